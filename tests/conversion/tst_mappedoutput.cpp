// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs writing their output into the mapped pages of a file in memory: what they do to
// the process's SIGBUS disposition, to a stray SIGBUS, to a real fault elsewhere in the
// process while they run, and to a full file system afterwards.
#include "conversion/ConversionJobs.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// What the process had for SIGBUS before the job.
enum class Earlier { handler, infoHandler, resetHandler, ignored, standard };
// What happens while the job writes in place: a SIGBUS sent by a process (kill -BUS), or
// a store beyond the end of another mapped file, outside the job's copies.
enum class Stray { kill, fault };

std::atomic<int> caught{0};
std::atomic<int> caughtCode{0};
std::atomic<void *> caughtAddress{nullptr};
sigjmp_buf back;
std::atomic<bool> backArmed{false};
// The small file system mounted for the test, unmounted on the way out below too.
char mounted[4096] = {};

void recordAndReturn()
{
    // A real fault would only repeat: go back to before the store.
    if (backArmed.exchange(false)) {
        ++caught;
        siglongjmp(back, 1);
    }
    // Many in a row: a fault of the job's own copies, which should never have come here,
    // repeating for ever.
    if (++caught > 100) {
        const char message[] = "a fault of the job's copies reached the earlier handler\n";
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, message, sizeof message - 1);
        if (mounted[0] != '\0')
            ::umount2(mounted, MNT_DETACH);
        ::_exit(70);
    }
}

void plainHandler(int)
{
    recordAndReturn();
}

void infoHandler(int, siginfo_t *info, void *)
{
    caughtCode = info->si_code;
    caughtAddress = info->si_addr;
    recordAndReturn();
}

struct sigaction dispositionFor(Earlier earlier)
{
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    switch (earlier) {
    case Earlier::handler:
        action.sa_handler = plainHandler;
        sigaddset(&action.sa_mask, SIGUSR2); // a mask of its own, which must stay too
        break;
    case Earlier::infoHandler:
        action.sa_sigaction = infoHandler;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        break;
    case Earlier::resetHandler:
        action.sa_handler = plainHandler;
        action.sa_flags = SA_RESETHAND;
        break;
    case Earlier::ignored:
        action.sa_handler = SIG_IGN;
        break;
    case Earlier::standard:
        action.sa_handler = SIG_DFL;
        break;
    }
    return action;
}

bool sameDisposition(const struct sigaction &a, const struct sigaction &b)
{
    const bool info = (a.sa_flags & SA_SIGINFO) != 0;
    if (info != ((b.sa_flags & SA_SIGINFO) != 0))
        return false;
    if (info ? a.sa_sigaction != b.sa_sigaction : a.sa_handler != b.sa_handler)
        return false;
    // Linux's C library adds SA_RESTORER (not in its headers) to every handler it sets.
    constexpr int restorer = 0x04000000;
    const int flags = ~restorer;
    if ((a.sa_flags & flags) != (b.sa_flags & flags))
        return false;
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&a.sa_mask, signal) != sigismember(&b.sa_mask, signal))
            return false;
    return true;
}

struct sigaction currentDisposition()
{
    struct sigaction now
    {
    };
    sigaction(SIGBUS, nullptr, &now);
    return now;
}

// A one-page mapping of an empty file: a store into it raises SIGBUS (BUS_ADRERR).
struct BeyondTheEnd
{
    std::byte *page = nullptr;
    std::size_t size = std::size_t(::sysconf(_SC_PAGESIZE));

    explicit BeyondTheEnd(const QString &path)
    {
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return;
        void *mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (mapped != MAP_FAILED)
            page = static_cast<std::byte *>(mapped);
    }
    ~BeyondTheEnd()
    {
        if (page)
            ::munmap(page, size);
    }
};

// Whether the job had a SIGBUS handler of its own in place at its first progress, that is
// wrote in place.
std::atomic<bool> inPlace{false};

// The converter's progress, the first time: the job is then writing in place.
ProgressCallback strayOnFirstProgress(Stray stray, BeyondTheEnd &beyond,
                                      const struct sigaction &before)
{
    return [stray, &beyond, &before, done = false](double) mutable {
        if (std::exchange(done, true))
            return;
        inPlace = !sameDisposition(currentDisposition(), before);
        if (!inPlace)
            return; // nothing to show
        if (stray == Stray::kill) {
            ::kill(::getpid(), SIGBUS);
            return;
        }
        if (sigsetjmp(back, 1) == 0) {
            backArmed = true;
            *static_cast<volatile std::byte *>(beyond.page) = std::byte{1};
        }
        backArmed = false;
    };
}

// A copy to C16 of 32 MiB: eight chunks, on four converting threads so that it writes in
// place on any machine.
ConversionOutcome copyInPlace(const QString &source, const QString &destination,
                              const ProgressCallback &progress)
{
    PipelineShape shape;
    shape.threads = 4;
    return convertC8FileToC16(source, destination, progress, {}, SourceRule::AnyReadable,
                              OutputDevices::Replace, shape);
}

} // namespace

class MappedOutputTest : public QObject
{
    Q_OBJECT

private:
    std::optional<QTemporaryDir> m_memory;
    QByteArray m_input;
    struct sigaction m_before
    {
    };

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void strayBusErrorMeetsTheEarlierDisposition_data();
    void strayBusErrorMeetsTheEarlierDisposition();
    void strayBusErrorEndsAProcessAsBefore_data();
    void strayBusErrorEndsAProcessAsBefore();
};

void MappedOutputTest::initTestCase()
{
    m_memory = memoryFolder();
    if (!m_memory)
        QSKIP("/dev/shm is not a memory file system here: nothing is written in place");
    m_input = randomBytes(32 << 20, 11);
    QVERIFY(writeFile(m_memory->filePath(u"in.c8"_s), m_input));
}

void MappedOutputTest::init()
{
    m_before = currentDisposition();
    caught = 0;
    inPlace = false;
    caughtCode = 0;
    caughtAddress = nullptr;
}

void MappedOutputTest::cleanup()
{
    sigaction(SIGBUS, &m_before, nullptr);
    QFile::remove(m_memory->filePath(u"out.c16"_s));
}

void MappedOutputTest::strayBusErrorMeetsTheEarlierDisposition_data()
{
    QTest::addColumn<Earlier>("earlier");
    QTest::addColumn<Stray>("stray");
    QTest::newRow("handler, kill -BUS") << Earlier::handler << Stray::kill;
    QTest::newRow("handler, fault elsewhere") << Earlier::handler << Stray::fault;
    QTest::newRow("siginfo handler, kill -BUS") << Earlier::infoHandler << Stray::kill;
    QTest::newRow("siginfo handler, fault elsewhere") << Earlier::infoHandler << Stray::fault;
    QTest::newRow("handler that resets itself, kill -BUS") << Earlier::resetHandler << Stray::kill;
    QTest::newRow("ignored, kill -BUS") << Earlier::ignored << Stray::kill;
}

// The stray SIGBUS reaches what the process had, the job goes on to a whole file, the
// disposition is the earlier one afterwards, and a full file system then is a failure
// that leaves nothing behind, as without the mapping.
void MappedOutputTest::strayBusErrorMeetsTheEarlierDisposition()
{
    QFETCH(Earlier, earlier);
    QFETCH(Stray, stray);
    const struct sigaction set = dispositionFor(earlier);
    QCOMPARE(sigaction(SIGBUS, &set, nullptr), 0);
    // What the kernel would have left: a handler with SA_RESETHAND gives way to the default.
    const struct sigaction after =
        dispositionFor(earlier == Earlier::resetHandler ? Earlier::standard : earlier);
    BeyondTheEnd beyond(m_memory->filePath(u"empty"_s));
    QVERIFY(beyond.page);

    const ConversionOutcome outcome =
        copyInPlace(m_memory->filePath(u"in.c8"_s), m_memory->filePath(u"out.c16"_s),
                    strayOnFirstProgress(stray, beyond, set));
    QVERIFY(inPlace);
    QVERIFY2(outcome.ok(), qPrintable(failureDescription(outcome)));
    QCOMPARE(caught.load(), earlier == Earlier::ignored ? 0 : 1);
    if (earlier == Earlier::infoHandler) {
        QCOMPARE(caughtCode.load(), stray == Stray::kill ? int(SI_USER) : int(BUS_ADRERR));
        if (stray == Stray::fault)
            QCOMPARE(caughtAddress.load(), static_cast<void *>(beyond.page));
    }
    const QByteArray output = readFile(m_memory->filePath(u"out.c16"_s));
    QCOMPARE(output.size(), 2 * m_input.size());
    QCOMPARE(output.mid(2 * 1000, 2), QByteArray(1, '\0') + m_input.at(1000));
    QVERIFY(sameDisposition(currentDisposition(), after));

    const QString small = m_memory->filePath(u"small"_s);
    QVERIFY(QDir().mkpath(small));
    if (QProcess::execute(u"mount"_s,
                          {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=1m"_s, u"tmpfs"_s, small}) != 0)
        QSKIP("mounting a small tmpfs needs root");
    const QByteArray smallPath = QFile::encodeName(small);
    std::memcpy(mounted, smallPath.constData(),
                std::min<std::size_t>(smallPath.size(), sizeof mounted - 1));
    const ConversionOutcome full =
        copyInPlace(m_memory->filePath(u"in.c8"_s), small + u"/out.c16"_s, {});
    const QStringList left = entries(small);
    QCOMPARE(QProcess::execute(u"umount"_s, {small}), 0);
    mounted[0] = '\0';
    QVERIFY(!full.ok());
    QVERIFY2(failureDescription(full).endsWith(u": No space left on device"_s),
             qPrintable(failureDescription(full)));
    QCOMPARE(left, QStringList());
    QCOMPARE(caught.load(), earlier == Earlier::ignored ? 0 : 1);
    QVERIFY(sameDisposition(currentDisposition(), after));
}

void MappedOutputTest::strayBusErrorEndsAProcessAsBefore_data()
{
    QTest::addColumn<Earlier>("earlier");
    QTest::addColumn<Stray>("stray");
    QTest::newRow("default, kill -BUS") << Earlier::standard << Stray::kill;
    QTest::newRow("default, fault elsewhere") << Earlier::standard << Stray::fault;
    // A fault's SIGBUS cannot be ignored: the process ends as with the default.
    QTest::newRow("ignored, fault elsewhere") << Earlier::ignored << Stray::fault;
}

// Where the stray SIGBUS would end the process, it still does, by that signal: a child
// of this test runs the job and exits normally only if the signal was swallowed.
void MappedOutputTest::strayBusErrorEndsAProcessAsBefore()
{
    QFETCH(Earlier, earlier);
    QFETCH(Stray, stray);
    BeyondTheEnd beyond(m_memory->filePath(u"empty"_s));
    QVERIFY(beyond.page);
    const QString source = m_memory->filePath(u"in.c8"_s);
    const QString destination = m_memory->filePath(u"out.c16"_s);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const struct sigaction set = dispositionFor(earlier);
        sigaction(SIGBUS, &set, nullptr);
        const ConversionOutcome outcome =
            copyInPlace(source, destination, strayOnFirstProgress(stray, beyond, set));
        // 3: the job did not write in place, so the test shows nothing.
        ::_exit(!inPlace ? 3 : outcome.ok() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status), qPrintable(u"exit status %1"_s.arg(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), SIGBUS);
}

QTEST_GUILESS_MAIN(MappedOutputTest)
#include "tst_mappedoutput.moc"
