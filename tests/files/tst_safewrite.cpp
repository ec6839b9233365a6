// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"
#include "files/DerivedNames.h"
#include "files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif

using namespace Qt::StringLiterals;
using TestSupport::failureOf;

namespace {

// Checks that a file is replaced whole or not at all, and that no temporary is left beside it
// after success, failure or a discarded write. Before each test init() makes a fresh folder; the
// test sets up a situation there, writes through writeFileSafely or a SafeFileWriter, then
// compares bytes, file types and the names left in the folder. A writer is used in the order open,
// write, commit, and one destroyed before its commit leaves the old file standing. This value is
// what stood at a name before the write.
const QByteArray earlier = "center_frequency=1\nsample_rate=2\n";
// The new contents, 33 bytes just like the earlier ones, so only comparing the bytes tells the two
// apart, never the size.
const QByteArray later = "center_frequency=3\nsample_rate=4\n";

// Writes in place with plain QFile, apart from the code under test, to plant files. It is true
// only if the file opened and took all the bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, the same as an empty file, so a useful check
// compares with bytes that are not empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SafeWriteTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can put a new folder in place of the old one for each test and each
    // row.
    std::optional<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Hidden and System bring in dot files, dangling links, pipes and sockets, which a plain
    // listing leaves out, so that a stray temporary cannot go unnoticed. Sorting by name keeps
    // comparisons with a fixed list stable.
    QStringList entries() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

private Q_SLOTS:
    void init();
    void derivedNames_data();
    void derivedNames();
    void plantedLinkIsReplaced();
    void failureKeepsEarlierFile_data();
    void failureKeepsEarlierFile();
    void commitSyncsThenRenamesThenSyncsTheFolder();
    void modeIsTheUmasks_data();
    void modeIsTheUmasks();
    void killedWriterLeavesEarlierFile_data();
    void killedWriterLeavesEarlierFile();
    void discardedWriterLeavesNothing();
    void devicesAreWrittenAsStreams();
    void unfitTargetsAreRefused_data();
    void unfitTargetsAreRefused();
    void commitWithoutReplacingTakesAFreeName_data();
    void commitWithoutReplacingTakesAFreeName();
};

void SafeWriteTest::init()
{
    // emplace destroys the previous QTemporaryDir first, which removes its folder with everything
    // in it, and then creates the next one.
    m_dir.emplace();
}

void SafeWriteTest::derivedNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("derived");
    QTest::addColumn<QString>("extension");
    QTest::newRow("one extension") << u"/d/rec.c8"_s << u"/d/rec.TXT"_s << u"c8"_s;
    // Only the last dot starts the extension, so "day2" stays in the derived name.
    QTest::newRow("two dots") << u"/d/rec.day2.cs16"_s << u"/d/rec.day2.TXT"_s << u"cs16"_s;
    QTest::newRow("no extension") << u"/d/rec"_s << u"/d/rec.TXT"_s << QString();
    // A dot that begins the name does not start an extension: ".a" gains ".TXT" and is not cut
    // down to an empty name.
    QTest::newRow("leading dot only") << u"/d/.a"_s << u"/d/.a.TXT"_s << QString();
    QTest::newRow("leading dot, bare name") << u".a"_s << u".a.TXT"_s << QString();
    QTest::newRow("leading dots only") << u"/d/..b"_s << u"/d/..b.TXT"_s << QString();
    QTest::newRow("leading dot and extension") << u"/d/.a.c8"_s << u"/d/.a.TXT"_s << u"c8"_s;
    // The dot must be looked for in the last part of the path only. Cutting at the folder's dot
    // would give "/my.TXT".
    QTest::newRow("dot in folder only") << u"/my.runs/rec"_s << u"/my.runs/rec.TXT"_s << QString();
    QTest::newRow("dotted folder, dotted name")
        << u"/my.runs/.a"_s << u"/my.runs/.a.TXT"_s << QString();
    // The extension is empty but the dot still goes, so the result is "rec.TXT" and not
    // "rec..TXT".
    QTest::newRow("trailing dot") << u"/d/rec."_s << u"/d/rec.TXT"_s << QString();
    QTest::newRow("case kept") << u"/d/REC.C16"_s << u"/d/REC.TXT"_s << u"C16"_s;
}

void SafeWriteTest::derivedNames()
{
    QFETCH(QString, path);
    QFETCH(QString, derived);
    QFETCH(QString, extension);
    QCOMPARE(derivedFilePath(path, u"TXT"), derived);
    QCOMPARE(fileExtension(path), extension);
    // The base and the full derived path must cut the name at the same place, or files named
    // through one would not match those named through the other.
    QCOMPARE(derivedFileBase(path) + u".TXT"_s, derived);
}

// The name is replaced; the file the link pointed at keeps its bytes.
void SafeWriteTest::plantedLinkIsReplaced()
{
    QVERIFY(writeFile(path(u"victim"_s), earlier));
    QVERIFY(QFile::link(path(u"victim"_s), path(u"rec.TXT"_s)));
    QCOMPARE(failureOf(writeFileSafely(path(u"rec.TXT"_s), later)), QString());
    QCOMPARE(fileBytes(path(u"victim"_s)), earlier);
    // isSymLink looks at the name itself, so this tells a replaced link from one that was written
    // through.
    QVERIFY(!QFileInfo(path(u"rec.TXT"_s)).isSymLink());
    QCOMPARE(fileBytes(path(u"rec.TXT"_s)), later);
    QCOMPARE(entries(), (QStringList{u"rec.TXT"_s, u"victim"_s}));
}

void SafeWriteTest::failureKeepsEarlierFile_data()
{
    // The fault selects a branch of the test below, and %1 in the reason is filled with the
    // destination that branch used.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder at the name") << u"folder"_s << u"Could not create %1: Is a directory"_s;
    QTest::newRow("missing folder")
        << u"missing"_s << u"Could not create %1: No such file or directory"_s;
    QTest::newRow("file size limit") << u"limit"_s << u"Could not write %1: File too large"_s;
    QTest::newRow("full disk") << u"tmpfs"_s << u"Could not write %1: No space left on device"_s;
}

void SafeWriteTest::failureKeepsEarlierFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QString destination = path(u"rec.TXT"_s);
    // 262144 bytes: more than the 100000-byte limit and the 64 KiB disk used below, so the write
    // must fail part way in both cases.
    const QByteArray big(256 * 1024, 'x');
    Result<void> error;
    if (fault == u"folder"_s) {
        QVERIFY(QDir().mkpath(destination));
        // A file inside shows that the folder was neither emptied nor replaced.
        QVERIFY(writeFile(destination + u"/inside"_s, earlier));
        error = writeFileSafely(destination, later);
        QCOMPARE(fileBytes(destination + u"/inside"_s), earlier);
    } else if (fault == u"missing"_s) {
        destination = path(u"no/such/rec.TXT"_s);
        error = writeFileSafely(destination, later);
    } else if (fault == u"limit"_s) {
        QVERIFY(writeFile(destination, earlier));
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit small = previous;
        // Only the soft limit is lowered. The hard one stays, so the old value can be put back
        // without special rights.
        small.rlim_cur = 100000;
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with "File too large", which is the error under test.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        error = writeFileSafely(destination, big);
        // Put back before the results are compared: a failing check returns from the function and
        // would leave the limit on the tests that follow.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    } else {
        const QString mountPoint = path(u"small"_s);
        QVERIFY(QDir().mkpath(mountPoint));
        if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s,
                                           mountPoint}) != 0)
            QSKIP("mounting a small tmpfs needs root");
        destination = mountPoint + u"/rec.TXT"_s;
        // Only noted here and checked after the unmount, since a check that fails now would return
        // with the disk still mounted.
        const bool planted = writeFile(destination, earlier);
        error = writeFileSafely(destination, big);
        // The names and bytes are read while the disk is mounted; after the unmount they are gone
        // with it.
        const QStringList left = QDir(mountPoint).entryList(QDir::Files | QDir::Hidden);
        const QByteArray kept = fileBytes(destination);
        QCOMPARE(QProcess::execute(u"umount"_s, {mountPoint}), 0);
        QVERIFY(planted);
        QCOMPARE(left, QStringList{u"rec.TXT"_s});
        QCOMPARE(kept, earlier);
    }
    QCOMPARE(failureOf(error), reason.arg(destination));
    if (fault == u"limit"_s)
        QCOMPARE(fileBytes(destination), earlier);
    // With a full disk the folder holds the mount point instead, and that disk's names were
    // compared above. A missing folder must not be created, so nothing is expected there.
    if (fault != u"tmpfs"_s)
        QCOMPARE(entries(), fault == u"missing"_s ? QStringList() : QStringList{u"rec.TXT"_s});
}

// What makes the new file durable, in this order: its bytes reach the disk, the new file
// takes the name, and the folder's new entry reaches the disk. Traced by a library loaded
// into a program that writes the file (LD_PRELOAD), so only Linux runs it.
void SafeWriteTest::commitSyncsThenRenamesThenSyncsTheFolder()
{
#if !defined(__linux__)
    QSKIP("the calls are traced through LD_PRELOAD");
#endif
    // Canonical, as the traced descriptors' paths are.
    const QString folder = QFileInfo(m_dir->path()).canonicalFilePath();
    const QString destination = folder + u"/rec.TXT"_s;
    QVERIFY(writeFile(destination, earlier));
    // A folder of its own keeps the trace out of the folder under test.
    QTemporaryDir traceFolder;
    const QString trace = traceFolder.filePath(u"calls"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LD_PRELOAD"_s, QStringLiteral(TIDEWELL_SYNC_TRACE_LIBRARY));
    environment.insert(u"TIDEWELL_SYNC_TRACE"_s, trace);
    // The sanitizers' runtime would otherwise insist on being loaded first.
    environment.insert(u"ASAN_OPTIONS"_s,
                       environment.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
    QProcess writer;
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(TIDEWELL_WRITE_FILE), {destination, QString::fromLatin1(later)});
    QVERIFY(writer.waitForFinished(60000));
    // Compared before the exit code, so that a failed run shows the writer's own message.
    QCOMPARE(writer.readAllStandardError(), QByteArray());
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(fileBytes(destination), later);

    QStringList calls;
    // Calls that do not concern the folder are dropped, and so is the empty piece after the last
    // line's end.
    for (const QString &call : QString::fromUtf8(fileBytes(trace)).split(u'\n'))
        if (call.contains(folder))
            calls << call;
    QCOMPARE(calls.size(), 3);
    const QString syncedFile = u"fsync file "_s;
    QVERIFY2(calls[0].startsWith(syncedFile + destination + u".partial-"_s), qPrintable(calls[0]));
    // The path after "fsync file " is the temporary's name, and the rename must start from that
    // same name. Were the name moved before the bytes were synced, a power cut could leave it on a
    // file whose contents never reached the disk.
    const QString temporary = calls[0].sliced(syncedFile.size());
    QCOMPARE(calls[1], u"rename "_s + temporary + u' ' + destination);
    QCOMPARE(calls[2], u"fsync folder "_s + folder);
}

void SafeWriteTest::modeIsTheUmasks_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");
    // The modes are octal: 0666 without the bits of the umask, so 022 leaves 0644.
    QTest::newRow("022") << 022 << 0644;
    QTest::newRow("077") << 077 << 0600;
    QTest::newRow("002") << 002 << 0664;
}

void SafeWriteTest::modeIsTheUmasks()
{
    QFETCH(int, umask);
    QFETCH(int, mode);
    // The umask belongs to the whole process, so it is put back straight after the write and
    // before any check can return.
    const mode_t previous = ::umask(mode_t(umask));
    const Result<void> written = writeFileSafely(path(u"rec.TXT"_s), later);
    ::umask(previous);
    QCOMPARE(failureOf(written), QString());
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(path(u"rec.TXT"_s)).constData(), &status), 0);
    // 07777 keeps the permission bits and the set-id and sticky bits, and leaves out the file type
    // that st_mode also holds.
    QCOMPARE(int(status.st_mode & 07777), mode);
}

// A writer killed half way leaves the earlier file and its own temporary; a later
// clean-up removes that temporary, never one a live writer still holds.
void SafeWriteTest::killedWriterLeavesEarlierFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << u"rec.c16"_s;
    // The clean-up has to take the name literally. Read as a pattern, "[1]" would match "1" and
    // not the brackets in the name.
    QTest::newRow("wildcard characters") << u"rec[1]*?.c16"_s;
}

void SafeWriteTest::killedWriterLeavesEarlierFile()
{
    QFETCH(QString, name);
    const QString destination = path(name);
    QVERIFY(writeFile(destination, earlier));
    // Through this pipe the child says that its temporary is open and written, so the parent does
    // not act too early.
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child keeps its writer open and waits to be killed. It leaves through _exit, which runs
    // neither the writer's destructor nor the test program's own clean-up.
    if (child == 0) {
        SafeFileWriter writer;
        const bool ok = writer.open(destination) && writer.write(later);
        const char byte = ok ? '1' : '0';
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its write end, so a child that dies early gives end of file and a
    // result of 0, not an endless wait.
    QCOMPARE(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    QCOMPARE(byte, '1');

    // A second writer, in this process, for the same destination: the clean-up must spare its
    // temporary both before and after the child dies.
    SafeFileWriter live;
    QVERIFY(live.open(destination));
    removeAbandonedTemporaries(destination);
    QCOMPARE(entries().size(), 3); // the destination and both temporaries

    // SIGKILL cannot be caught, so the child has no chance to remove its temporary.
    QCOMPARE(::kill(child, SIGKILL), 0);
    int status = 0;
    // Waiting makes sure the child is gone, and with it whatever it held open, before the clean-up
    // decides which temporaries are abandoned.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(fileBytes(destination), earlier);

    removeAbandonedTemporaries(destination);
    QCOMPARE(entries().size(), 2); // the live writer's temporary stays
    QVERIFY(live.write(later));
    QVERIFY2(live.commit(), qPrintable(live.errorString()));
    // The commit turned the last temporary into the destination, so one name is left.
    QCOMPARE(entries(), QStringList{name});
    QCOMPARE(fileBytes(destination), later);
}

void SafeWriteTest::discardedWriterLeavesNothing()
{
    QVERIFY(writeFile(path(u"rec.TXT"_s), earlier));
    {
        SafeFileWriter writer;
        QVERIFY(writer.open(path(u"rec.TXT"_s)));
        QVERIFY(writer.write(later));
    }
    // The writer went out of scope without a commit, so its destructor had to remove the
    // temporary.
    QCOMPARE(entries(), QStringList{u"rec.TXT"_s});
    QCOMPARE(fileBytes(path(u"rec.TXT"_s)), earlier);
}

// Written through: a FIFO and character devices stay what they are.
void SafeWriteTest::devicesAreWrittenAsStreams()
{
    const QString fifo = path(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO needs a reader before it can be opened for writing without blocking or failing.
    // O_NONBLOCK lets this end open at once although no writer is there yet.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    SafeFileWriter writer;
    QVERIFY2(writer.open(fifo, SafeFileWriter::Devices::WriteThrough),
             qPrintable(writer.errorString()));
    QVERIFY(writer.isStream());
    QVERIFY(writer.write(later));
    QVERIFY(writer.commit());
    // One byte more than expected, 34 for 33, so that an extra byte written would show in the
    // count read returns.
    QByteArray got(later.size() + 1, '\0');
    QCOMPARE(::read(reader, got.data(), got.size()), later.size());
    ::close(reader);
    QCOMPARE(got.left(later.size()), later);
    struct stat status = {};
    QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));

    SafeFileWriter null;
    QVERIFY(null.open(u"/dev/null"_s, SafeFileWriter::Devices::WriteThrough));
    QVERIFY(null.write(later) && null.commit());
    QCOMPARE(::stat("/dev/null", &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));

    SafeFileWriter full;
    // Writes to /dev/full fail as on a full disk while opening it works, so the error has to come
    // from write itself.
    QVERIFY(full.open(u"/dev/full"_s, SafeFileWriter::Devices::WriteThrough));
    QVERIFY(!full.write(later));
    QCOMPARE(full.errorString(), u"Could not write /dev/full: No space left on device"_s);
    QCOMPARE(::stat("/dev/full", &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));
    // The stream was written directly: no temporary was left beside the FIFO.
    QCOMPARE(entries(), QStringList{u"pipe"_s});
}

void SafeWriteTest::unfitTargetsAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("socket") << u"socket"_s << u"it is a socket, not a file"_s;
    QTest::newRow("folder") << u"folder"_s << u"Is a directory"_s;
    QTest::newRow("block device") << u"block"_s << u"it is a block device, not a file"_s;
}

// Refused even by a writer that writes into streams, and left as they were.
void SafeWriteTest::unfitTargetsAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString target = path(u"target"_s);
    const QByteArray encoded = QFile::encodeName(target);
    int server = -1;
    // Closes the socket on each way out, a failed check or a skip included. -1 means that none was
    // opened.
    const auto closeServer = qScopeGuard([&server] {
        if (server >= 0)
            ::close(server);
    });
    if (kind == u"socket"_s) {
        server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less leaves room for the ending zero, which the zeroed address already holds.
        QVERIFY(size_t(encoded.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        // Binding is what creates the socket's name in the folder.
        QCOMPARE(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkpath(target));
    } else if (::mknod(encoded.constData(), S_IFBLK | 0600, makedev(7, 250)) != 0) {
        QSKIP("making a block device node needs root");
    }
    struct stat before = {};
    QCOMPARE(::lstat(encoded.constData(), &before), 0);

    SafeFileWriter writer;
    QVERIFY(!writer.open(target, SafeFileWriter::Devices::WriteThrough));
    QCOMPARE(writer.errorString(), u"Could not create "_s + target + u": "_s + reason);
    struct stat after = {};
    QCOMPARE(::lstat(encoded.constData(), &after), 0);
    // The same inode, mode and device number show that the target was neither replaced nor changed
    // by the refused open.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_rdev, before.st_rdev);
    QCOMPARE(entries(), QStringList{u"target"_s});
}

QTEST_GUILESS_MAIN(SafeWriteTest)
#include "tst_safewrite.moc"

// What stands at the names tried first is left alone, a dangling link and a link to a
// file included; the capture takes the first free name.
void SafeWriteTest::commitWithoutReplacingTakesAFreeName_data()
{
    QTest::addColumn<QStringList>("taken"); // "file", "dangling link" or "link to file", by attempt
    QTest::addColumn<QString>("expected");
    QTest::newRow("first name free") << QStringList() << u"cap.c8"_s;
    QTest::newRow("file at the first") << QStringList{u"file"_s} << u"cap_2.c8"_s;
    // A dangling link counts as taken, although an existence check that follows links would call
    // the name free. With attempts 0 and 1 taken, attempt 2 gives cap_3.c8.
    QTest::newRow("dangling link, then a file")
        << QStringList{u"dangling link"_s, u"file"_s} << u"cap_3.c8"_s;
    QTest::newRow("link to a file") << QStringList{u"link to file"_s} << u"cap_2.c8"_s;
}

void SafeWriteTest::commitWithoutReplacingTakesAFreeName()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    // Attempts count from 0 while the names count from 2: attempt 0 is cap.c8 and attempt 1 is
    // cap_2.c8.
    const auto name = [](int attempt) {
        return attempt == 0 ? u"cap.c8"_s : u"cap_%1.c8"_s.arg(attempt + 1);
    };
    // The "link to file" row points here, so a write through that link would change these bytes.
    QVERIFY(writeFile(path(u"target"_s), earlier));
    for (int i = 0; i < taken.size(); ++i) {
        const QByteArray at = QFile::encodeName(path(name(i)));
        if (taken[i] == u"file"_s)
            QVERIFY(writeFile(path(name(i)), earlier));
        else if (taken[i] == u"dangling link"_s)
            QCOMPARE(::symlink("nowhere", at.constData()), 0);
        else
            QCOMPARE(::symlink("target", at.constData()), 0);
    }
    SafeFileWriter writer;
    // Opened for the first name even when it is taken. The final name is chosen only at the
    // commit, so destination() is read after that.
    QVERIFY(writer.open(path(name(0))));
    QVERIFY(writer.write(later));
    QVERIFY2(writer.commitWithoutReplacing(name), qPrintable(writer.errorString()));
    QCOMPARE(writer.destination(), path(expected));
    QCOMPARE(fileBytes(path(expected)), later);
    QCOMPARE(fileBytes(path(u"target"_s)), earlier);
    // The file the dangling link names must not have been created through it.
    QVERIFY(!QFileInfo::exists(path(u"nowhere"_s)));
    for (int i = 0; i < taken.size(); ++i) {
        if (taken[i] == u"file"_s)
            QCOMPARE(fileBytes(path(name(i))), earlier);
        else
            QVERIFY(QFileInfo(path(name(i))).isSymLink());
    }
    // With a dangling link and a file taken, that is 2 + 2 = 4 names; a leftover temporary would
    // make it 5.
    QCOMPARE(entries().size(), taken.size() + 2); // the taken names, the target, the new file
}
