// SPDX-License-Identifier: GPL-3.0-or-later
// The one launcher, for what its users do not show by themselves: a byte stream read
// whole before the run is over, beside a text stream of its own, and a run whose owner
// has gone still ending its tool and counting until it is gone.
#include "TestSupport.h"
#include "process/OutputLog.h"
#include "process/ToolRun.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

constexpr int longWait = 30000;

// Hashes what it is given on the reader's thread; read on the main thread only after the
// run has finished.
class HashingSink : public StreamSink
{
public:
    void consume(const std::int8_t *bytes, std::size_t count) override
    {
        const std::lock_guard lock(m_mutex);
        m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(count)));
        m_count += qint64(count);
        m_blocksAfterFinish += m_finished ? 1 : 0;
    }
    void finish() override
    {
        const std::lock_guard lock(m_mutex);
        ++m_finishes;
        m_finished = true;
    }
    QByteArray hash() const
    {
        const std::lock_guard lock(m_mutex);
        return m_hash.result();
    }
    qint64 count() const
    {
        const std::lock_guard lock(m_mutex);
        return m_count;
    }
    int finishes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_finishes;
    }
    int blocksAfterFinish() const
    {
        const std::lock_guard lock(m_mutex);
        return m_blocksAfterFinish;
    }

private:
    mutable std::mutex m_mutex;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_count = 0;
    int m_finishes = 0;
    int m_blocksAfterFinish = 0;
    bool m_finished = false;
};

bool isGone(qint64 pid)
{
    return pid > 0 && isReaped(pid_t(pid));
}

} // namespace

class ToolRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamIsWholeWhenFinished();
    void droppedRunStillEndsItsTool_data();
    void droppedRunStillEndsItsTool();

private:
    QTemporaryDir m_dir;
};

// 24 MiB written as fast as the pipe takes them, after a few lines on standard error:
// at finished() every byte has reached the sink, in order, and the sink has heard the
// end once; the lines came on the main thread.
void ToolRunTest::streamIsWholeWhenFinished()
{
    const QByteArray data = randomBytes(24 * 1024 * 1024, 7);
    const QString file = m_dir.filePath(u"data"_s);
    QVERIFY(writeFile(file, data));
    const QString tool =
        writeScript(m_dir.filePath(u"tool"_s), "printf 'first\\nsecond\\n' >&2\ncat '" +
                                                   file.toUtf8() + "'\necho last >&2\nexit 3");
    auto sink = std::make_shared<HashingSink>();
    QStringList lines;
    OutputLog log;

    ToolRun::Handle run = ToolRun::create();
    QSignalSpy finished(run.get(), &ToolRun::finished);
    bool wholeAtFinish = false;
    connect(run.get(), &ToolRun::finished, this,
            [&] { wholeAtFinish = sink->count() == data.size() && sink->finishes() == 1; });
    const Result<void> started = run->start({
        .program = tool,
        .output = StreamSinks{sink},
        .error = ToolRun::Lines{.lines = [&](const QStringList &more) { lines << more; }},
        .log = &log,
    });
    QCOMPARE(failureOf(started), QString());
    QVERIFY(run->isRunning());
    QVERIFY(finished.wait(longWait));
    QVERIFY(wholeAtFinish);
    QCOMPARE(sink->hash(), QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    QCOMPARE(sink->blocksAfterFinish(), 0);
    QCOMPARE(lines, (QStringList{u"first"_s, u"second"_s, u"last"_s}));
    const auto exit = finished.first().first().value<ProcessExit>();
    QCOMPARE(exit.reason, ProcessExit::Reason::Exited);
    QCOMPARE(exit.status, 3);
    QCOMPARE(finished.first().last().toBool(), false);
    QCOMPARE(log.lines(), QStringList{}); // nothing was ended
    QCOMPARE(RunningTools::instance().count(), 0);
}

void ToolRunTest::droppedRunStillEndsItsTool_data()
{
    QTest::addColumn<QByteArray>("traps");
    QTest::addColumn<int>("stepsAtLeast"); // how many of SIGINT, SIGTERM, SIGKILL it takes
    QTest::newRow("honours the interrupt") << QByteArray() << 1;
    QTest::newRow("ignores the interrupt") << QByteArray("trap '' INT\n") << 2;
    QTest::newRow("ignores interrupt and terminate") << QByteArray("trap '' INT TERM\n") << 3;
}

// The owner goes while its tool runs: the run ends the tool with the whole sequence on
// its own, counts among the running tools until it is gone, and writes nothing more to
// the owner's log or receivers.
void ToolRunTest::droppedRunStillEndsItsTool()
{
    QFETCH(QByteArray, traps);
    QFETCH(int, stepsAtLeast);
    const QString pidFile = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    const QString tool =
        writeScript(pidFile + u".sh"_s, "echo $$ > '" + pidFile.toUtf8() + "'\n" + traps +
                                            "while :; do echo tick; sleep 0.05; done");
    auto log = std::make_unique<OutputLog>();
    int linesAfterDrop = 0;
    bool dropped = false;

    ToolRun::Handle run = ToolRun::create();
    QSignalSpy finished(run.get(), &ToolRun::finished);
    QCOMPARE(failureOf(run->start({.program = tool,
                                   .output = ToolRun::Lines{.lines =
                                                                [&](const QStringList &) {
                                                                    linesAfterDrop +=
                                                                        dropped ? 1 : 0;
                                                                }},
                                   .log = log.get()})),
             QString());
    qint64 pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((pid = readFile(pidFile).trimmed().toLongLong()) > 0, longWait);
    QCOMPARE(RunningTools::instance().count(), 1);

    QElapsedTimer elapsed;
    elapsed.start();
    run.reset();
    dropped = true;
    log.reset(); // the owner's log goes with it
    QCOMPARE(RunningTools::instance().count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(RunningTools::instance().count(), 0, longWait);
    QVERIFY(isGone(pid));
    const qint64 delays[] = {0, ToolRun::defaultTerminateAfterMilliseconds,
                             ToolRun::defaultTerminateAfterMilliseconds +
                                 ToolRun::killAfterMilliseconds};
    QVERIFY2(elapsed.elapsed() >= delays[stepsAtLeast - 1] - 200,
             qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(linesAfterDrop, 0);
    QCOMPARE(finished.size(), 0);
}

QTEST_GUILESS_MAIN(ToolRunTest)
#include "tst_toolrun.moc"
