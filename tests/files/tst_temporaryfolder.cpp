// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"
#include "files/TemporaryFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;
using TestSupport::failureOf;

namespace {

// Checks how the program picks, creates, cleans up and names things in its temporary folders.
// Before each test the runtime folder variable is pointed at a fresh temporary directory, so the
// real user's folders are not touched. Other running copies of the program are played by forked
// children, which report their folder through a pipe and then sleep until killed. A guard object
// ends such a child even when a check returns early from the test.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A second Tidewell: a child process that takes its own subfolder, leaves a file there and
// waits to be killed. Forked before this process uses the folder under the test's root.
pid_t startOtherTidewell(QString &folder)
{
    // The pipe carries the child's folder path back and also tells the parent when the child is
    // set up, so no sleep or polling is needed.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const Result<QString> own = processTemporaryFolder();
        const QByteArray path = own ? QFile::encodeName(*own) : QByteArray();
        // The file is written only if the child got a folder, so the parent receives a path only
        // when both steps worked.
        const bool ok = own && writeFile(*own + u"/rec.c8"_s, "playing");
        // On failure nothing is written, the parent reads an empty string and the caller's check
        // on the folder name fails.
        if (::write(ready[1], ok ? path.constData() : "", ok ? size_t(path.size()) : 0) < 0)
            ::_exit(1);
        ::close(ready[1]);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char buffer[4096];
    QByteArray got;
    ssize_t n = 0;
    // Reading goes on until end of file, which needs both write ends closed: the parent's just
    // above and the child's after its write. The child then lives on in pause() without blocking
    // this loop.
    while ((n = ::read(ready[0], buffer, sizeof buffer)) > 0)
        got.append(buffer, n);
    ::close(ready[0]);
    folder = QFile::decodeName(got);
    return child;
}

// Kills the child and waits for it, so that it is fully gone, not a zombie, when the caller looks
// at its folder again.
void stop(pid_t child)
{
    // kill() with 0 or -1 would signal the process group or every process this user may signal, so
    // the "no child" value and a failed fork must stop here.
    if (child <= 0)
        return;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Stops the child when the test ends, passed or failed.
struct ChildGuard
{
    pid_t pid = -1;
    ~ChildGuard() { stop(pid); }
};

} // namespace

class TemporaryFolderTest : public QObject
{
    Q_OBJECT

private:
    // Optional, so that each test can replace it with a new directory; replacing it removes the
    // previous one.
    std::optional<QTemporaryDir> m_dir;
    // The value from before the test, written back by cleanup().
    QByteArray m_runtime;

private Q_SLOTS:
    void init();
    void cleanup();
    void rootFollowsTheEnvironment_data();
    void rootFollowsTheEnvironment();
    void onlyEndedTidewellsLoseTheirFolders();
    void folderMustBePrivate_data();
    void folderMustBePrivate();
    void playbackFileName_data();
    void playbackFileName();
};

void TemporaryFolderTest::init()
{
    m_dir.emplace();
    m_runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->path()));
}

void TemporaryFolderTest::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", m_runtime);
}

void TemporaryFolderTest::rootFollowsTheEnvironment_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<QString>("root");
    // The data function runs before init(), when the test's directory does not exist yet. The rows
    // therefore hold {dir}, which the test replaces with the real path.
    const QString fallback = u"{dir}/tmp/Tidewell-"_s + QString::number(::geteuid());
    QTest::newRow("runtime folder") << u"{dir}/run"_s << u"{dir}/run/Tidewell"_s;
    QTest::newRow("no runtime folder") << QString() << fallback;
    QTest::newRow("relative runtime folder") << u"run"_s << fallback;
    QTest::newRow("missing runtime folder") << u"{dir}/gone"_s << fallback;
    QTest::newRow("another user's runtime folder") << u"{dir}/theirs"_s << fallback;
}

void TemporaryFolderTest::rootFollowsTheEnvironment()
{
    QFETCH(QString, runtime);
    QFETCH(QString, root);
    runtime.replace(u"{dir}"_s, m_dir->path());
    root.replace(u"{dir}"_s, m_dir->path());
    // "run", "tmp" and "theirs" are made for every row, but "gone" is not, which is what makes the
    // missing-folder row true.
    QVERIFY(QDir(m_dir->path()).mkpath(u"run"_s) && QDir(m_dir->path()).mkpath(u"tmp"_s));
    QVERIFY(QDir(m_dir->path()).mkpath(u"theirs"_s));
    // A group of -1 leaves the group as it is; only the owner changes. Without root the call fails
    // and the row is skipped.
    if (runtime.endsWith(u"/theirs"_s) &&
        ::chown(QFile::encodeName(runtime).constData(), ::geteuid() + 1, gid_t(-1)) != 0)
        QSKIP("giving a folder to another user needs root");
    const QByteArray previousTmp = qgetenv("TMPDIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("TMPDIR", QFile::encodeName(m_dir->filePath(u"tmp"_s)));
    const QString got = temporaryFolderRoot();
    // Put back before the comparison, because a failing QCOMPARE returns at once and cleanup()
    // restores only the runtime folder variable.
    qputenv("TMPDIR", previousTmp);
    QCOMPARE(got, root);
}

// The folders of Tidewells that ended are removed by the next one; a running one's stay.
void TemporaryFolderTest::onlyEndedTidewellsLoseTheirFolders()
{
    const QString root = temporaryFolderRoot();
    QString otherFolder;
    ChildGuard other{startOtherTidewell(otherFolder)};
    QVERIFY(other.pid > 0);
    QVERIFY(!otherFolder.isEmpty());
    // Folders are named by process ID, as the check of this process's own folder shows. This
    // number is above the largest ID Linux hands out, 4194304, so no running process can have it.
    const QString dead = root + u"/2147483000"_s;
    QVERIFY(QDir().mkpath(dead));
    QVERIFY(writeFile(dead + u"/.owner"_s, {}));
    QVERIFY(writeFile(dead + u"/old.c8"_s, "left over"));
    QVERIFY(writeFile(root + u"/notes.txt"_s, "not ours to remove"));
    // A link of the same shape, to a folder whose files are somebody else's.
    const QString elsewhere = m_dir->filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeFile(elsewhere + u"/keep.c8"_s, "not ours either"));
    // The name looks like an ended process's folder, but following the link during removal would
    // delete files outside the root.
    const QString link = root + u"/2147483001"_s;
    QVERIFY(QFile::link(elsewhere, link));

    // This one call both creates the process's own folder and clears out the ended ones, so
    // everything it must remove or spare is set up before it.
    const Result<QString> own = processTemporaryFolder();
    QCOMPARE(failureOf(own), QString());
    QCOMPARE(*own, root + u'/' + QString::number(QCoreApplication::applicationPid()));
    QVERIFY(!QFileInfo::exists(dead));
    QVERIFY(QFileInfo::exists(otherFolder + u"/rec.c8"_s));
    QVERIFY(QFileInfo::exists(root + u"/notes.txt"_s));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{u"keep.c8"_s});

    // The guard's pid becomes -1 first, so its destructor does not signal the same number again
    // after the child has been reaped and the ID may be in use elsewhere.
    stop(std::exchange(other.pid, -1));
    QString nextFolder;
    ChildGuard next{startOtherTidewell(nextFolder)};
    QVERIFY(next.pid > 0);
    QVERIFY(!QFileInfo::exists(otherFolder));
    QVERIFY(QFileInfo::exists(nextFolder + u"/rec.c8"_s));
    // This process is still running, so the second child's cleanup must leave its folder in place.
    QVERIFY(QFileInfo::exists(*own));
}

void TemporaryFolderTest::folderMustBePrivate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("othersOwn");
    QTest::addColumn<bool>("fit");
    QTest::newRow("0700") << 0700 << false << true;
    QTest::newRow("0770, open to its group") << 0770 << false << false;
    QTest::newRow("0710, group may enter") << 0710 << false << false;
    QTest::newRow("0701, others may enter") << 0701 << false << false;
    QTest::newRow("0700, another user's") << 0700 << true << false;
}

void TemporaryFolderTest::folderMustBePrivate()
{
    QFETCH(int, mode);
    QFETCH(bool, othersOwn);
    QFETCH(bool, fit);
    const QString folder = m_dir->filePath(u"private"_s);
    QCOMPARE(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    // mkdir() filters its mode through the umask, so 0770 could end up as 0750. chmod() sets the
    // exact mode the row asks for.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
    if (othersOwn &&
        ::chown(QFile::encodeName(folder).constData(), ::geteuid() + 1, gid_t(-1)) != 0)
        QSKIP("giving a folder to another user needs root");
    // The folder already exists here, so this checks what is accepted as found: mode 0700 and this
    // user as owner, nothing wider.
    const Result<void> made = makePrivateFolder(folder);
    QCOMPARE(made.ok(), fit);
    if (!made)
        QCOMPARE(made.error(),
                 u"the folder "_s + folder + u" is not a private folder of this user"_s);
}

void TemporaryFolderTest::playbackFileName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::newRow("C16") << u"/data/rec.cs16"_s << u"rec.c8"_s;
    QTest::newRow("C8") << u"/data/rec.c8"_s << u"rec.c8"_s;
    QTest::newRow("no extension") << u"/data/rec"_s << u"rec.c8"_s;
    // The only dot starts the name, so it does not begin an extension: ".a" is kept whole and
    // becomes ".a.c8", not ".c8".
    QTest::newRow("leading dot") << u"/data/.a"_s << u".a.c8"_s;
}

void TemporaryFolderTest::playbackFileName()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QCOMPARE(playbackFileIn(u"/f"_s, source), u"/f/"_s + name);
}

QTEST_GUILESS_MAIN(TemporaryFolderTest)
#include "tst_temporaryfolder.moc"
