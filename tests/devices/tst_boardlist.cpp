// SPDX-License-Identifier: GPL-3.0-or-later
// The boards hackrf_info lists: its report read from the real tool's format and the
// simulator's, and the search that runs it in the background.
#include "TestSupport.h"
#include "devices/BoardList.h"
#include "devices/BoardSearch.h"
#include "process/FailureHints.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks how the text a board-listing tool prints becomes a BoardListing, and how BoardSearch
// behaves when such a tool answers, fails, hangs or floods it. The parsing tests hand
// parseBoardList fixed lines, or the lines outputOf collects from a finished process. The search
// tests start a BoardSearch on the simulator or on a shell script made for the case, wait for
// listingChanged and then read listing(). When a listing has no boards, its message carries the
// reason. The metatype declaration lets a test table hold a BoardListing column.
Q_DECLARE_METATYPE(BoardListing)

namespace {

// Milliseconds, so 30 seconds. It is an upper bound for the waits, which return as soon as the
// awaited event comes.
constexpr int timeout = 30000;
// Taken from the folder of the simulated transfer program by cutting the last name off its path,
// so a link is not followed: /b/sim gives /b/hackrf_info.
const QString simulatorInfo =
    QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).path() + u"/hackrf_info"_s;

// Blocks until the program ends or the time-out passes. A program that cannot be started gives an
// empty list, not an error, so callers notice it only by what is missing from the parsed listing.
QStringList outputOf(const QString &program, const QProcessEnvironment &environment = {})
{
    QProcess process;
    // Set only when the caller passes variables. With the default argument the program keeps the
    // test's own environment.
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // The tool may report a failure on standard error, and the parser has to see such lines among
    // the others.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList{});
    process.waitForFinished(timeout);
    return QString::fromUtf8(process.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The class holds no fields: the tests that need a folder or a search build their own, so no test
// depends on another having run before it.
class BoardListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a test with the function of the same name ending in _data and runs it once for
    // each row that function adds.
    void parses_data();
    void parses();
    void realToolWithoutRadio();
    void simulatorsList();
    void infoToolBesideTheTransferTool();
    void searchRunsTheTool();
    void searchReportsAMissingTool();
    void searchEndsAToolThatDoesNotAnswer_data();
    void searchEndsAToolThatDoesNotAnswer();
    void searchStopsAToolThatPrintsWithoutEnd();
    void searchSaysWhyAToolListedNothing_data();
    void searchSaysWhyAToolListedNothing();
};

void BoardListTest::parses_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<BoardListing>("listing");
    // hackrf_info 2022.09's layout: "Found HackRF", "Index: %d", "Serial number: %s",
    // "Board ID Number: %d (%s)", then the firmware and part lines.
    const QStringList header{u"hackrf_info version: 2022.09.1"_s,
                             u"libhackrf version: 2022.09.1 (0.7)"_s};
    QTest::newRow("no boards, as the installed tool prints it")
        << header + QStringList{u"No HackRF boards found."_s}
        << BoardListing{{}, u"No HackRF boards found."_s};
    // The second board has no firmware line, so its firmware must stay empty and not take over
    // 2022.09.1 from the first. The board name is the part in brackets: "4 (rad1o)" gives "rad1o".
    // With boards found there is no message.
    QTest::newRow("two boards")
        << header + QStringList{u"Found HackRF"_s,
                                u"Index: 0"_s,
                                u"Serial number: 0000000000000000457863c82b3e5c5f"_s,
                                u"Board ID Number: 2 (HackRF One)"_s,
                                u"Firmware Version: 2022.09.1 (API:1.07)"_s,
                                u"Part ID Number: 0xa000cb3c 0x004d4756"_s,
                                u"Found HackRF"_s,
                                u"Index: 1"_s,
                                u"Serial number: 000000000000000014d463dc2f5d5ae1"_s,
                                u"Board ID Number: 4 (rad1o)"_s}
        << BoardListing{
               {{u"0000000000000000457863c82b3e5c5f"_s, u"HackRF One"_s, u"2022.09.1 (API:1.07)"_s},
                {u"000000000000000014d463dc2f5d5ae1"_s, u"rad1o"_s, QString()}},
               std::nullopt};
    // "Found HackRF" alone does not make a board. When opening it fails, the list stays empty and
    // the message is the hint for the cause, not the tool's raw line.
    QTest::newRow("a board that may not be opened")
        << header +
               QStringList{
                   u"Found HackRF"_s, u"Index: 0"_s,
                   u"hackrf_open() failed: Access denied (insufficient permissions) (-1000)"_s}
        << BoardListing{{}, causeHint(FailureCause::AccessDenied)};
}

void BoardListTest::parses()
{
    QFETCH(QStringList, lines);
    QFETCH(BoardListing, listing);
    QCOMPARE(parseBoardList(lines), listing);
}

// The installed tool, with no radio attached here.
void BoardListTest::realToolWithoutRadio()
{
    const QString tool = u"/usr/bin/hackrf_info"_s;
    if (!QFileInfo(tool).isExecutable())
        QSKIP("hackrf_info is not installed");
    const BoardListing listing = parseBoardList(outputOf(tool));
    // The message checked next is printed only when no radio is there, so a machine that has one
    // skips the test and does not fail it.
    if (!listing.boards.isEmpty())
        QSKIP("a HackRF is attached");
    QCOMPARE(listing.message, std::optional(u"No HackRF boards found."_s));
}

void BoardListTest::simulatorsList()
{
    // Starts from the system's variables so that the simulator keeps its usual surroundings and
    // only the number of boards is added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TIDEWELL_SIM_BOARDS"_s, u"2"_s);
    const BoardListing listing = parseBoardList(outputOf(simulatorInfo, environment));
    QCOMPARE(listing.boards.size(), 2);
    QCOMPARE(listing.boards[0], (HackRFBoard{u"0000000000000000a06063c8234e925f"_s, u"HackRF One"_s,
                                             u"simulated (API:1.08)"_s}));
    QCOMPARE(
        boardDescription(listing.boards[0]),
        u"0000000000000000a06063c8234e925f  \u00b7  HackRF One, firmware simulated (API:1.08)"_s);
    // The serial number is what tells two boards of the same kind apart, so the simulator must not
    // repeat it.
    QVERIFY(listing.boards[1].serialNumber != listing.boards[0].serialNumber);
    QCOMPARE(listing.message, std::nullopt);
}

// Beside the transfer tool in use first, so the simulator's link is found for it.
void BoardListTest::infoToolBesideTheTransferTool()
{
    QCOMPARE(infoToolPath(QString::fromUtf8(TIDEWELL_RADIO_SIM)), simulatorInfo);
    QTemporaryDir empty;
    const QString fallback = infoToolPath(empty.filePath(u"hackrf_transfer"_s));
    // Either result is right, depending on the machine: an installed, executable tool in some bin
    // folder, or, without one, the path beside the transfer tool even though nothing stands there.
    QVERIFY(fallback == empty.filePath(u"hackrf_info"_s) ||
            (fallback.endsWith(u"bin/hackrf_info"_s) && QFileInfo(fallback).isExecutable()));
}

void BoardListTest::searchRunsTheTool()
{
    BoardSearch search;
    // Connected before the search starts, so that no signal can be missed.
    QSignalSpy listed(&search, &BoardSearch::listingChanged);
    search.start(simulatorInfo);
    QVERIFY(search.isSearching());
    search.start(simulatorInfo); // ignored while the first runs
    QVERIFY(listed.wait(timeout));
    QVERIFY(!search.isSearching());
    // Two calls of start() but a single signal: the second call neither began a run of its own nor
    // queued one that had reported by now.
    QCOMPARE(listed.count(), 1);
    QVERIFY(search.listing());
    QCOMPARE(search.listing()->boards.size(), 1);
}

void BoardListTest::searchReportsAMissingTool()
{
    QTemporaryDir empty;
    BoardSearch search;
    search.start(empty.filePath(u"hackrf_info"_s));
    // There is no wait here: the failed start must have produced its listing by the time start()
    // returns.
    QVERIFY(search.listing() && search.listing()->boards.isEmpty());
    QVERIFY2(search.listing()->message->startsWith(u"Could not run "_s +
                                                   empty.filePath(u"hackrf_info"_s)),
             qPrintable(*search.listing()->message));
}

// A tool that does not answer is ended after the time-out, by the whole ending sequence
// if need be, and the picker says so once it is gone.
void BoardListTest::searchEndsAToolThatDoesNotAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    // exec puts sleep in the shell's place under the same process number, so the number in the pid
    // file is that of the process to be ended.
    QTest::newRow("silent") << QByteArray("exec sleep 600");
    // Signals ignored by the shell stay ignored across exec, so sleep outlives both the interrupt
    // and the terminate signal and only a kill ends it.
    QTest::newRow("silent, ignoring interrupt and terminate")
        << QByteArray("trap '' INT TERM\nexec sleep 600");
}

void BoardListTest::searchEndsAToolThatDoesNotAnswer()
{
    QFETCH(QByteArray, body);
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(u"pid"_s);
    const QString script = TestSupport::writeScript(
        folder.filePath(u"hackrf_info"_s), "echo $$ > '" + pidFile.toUtf8() + "'\n" + body);
    QVERIFY(!script.isEmpty());
    BoardSearch search;
    QSignalSpy listed(&search, &BoardSearch::listingChanged);
    search.start(script);
    qint64 pid = 0;
    // The script runs at the same time as the test, so its pid file may not exist yet or may be
    // empty. Both read as 0, and the macro tries again until a number is there.
    QTRY_VERIFY_WITH_TIMEOUT((pid = TestSupport::readFile(pidFile).trimmed().toLongLong()) > 0,
                             timeout);
    // The search's own time-out has to pass first; the extra 30 seconds leave room for the steps
    // that end a stubborn tool.
    QVERIFY(listed.wait(BoardSearch::timeoutMilliseconds + timeout));
    QVERIFY(!search.isSearching());
    QVERIFY2(search.listing()->message->endsWith(u" did not answer within 5 seconds."_s),
             qPrintable(*search.listing()->message));
    // Checked right after the listing arrives, so the message must not come out while the process
    // is still around.
    QVERIFY(TestSupport::isReaped(pid_t(pid)));
}

void BoardListTest::searchSaysWhyAToolListedNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("why");
    QTest::newRow("exits at once, silent") << QByteArray("exit 0") << u"Exited with status 0."_s;
    // The text goes to standard error, so this row also shows that error output reaches the
    // reason.
    QTest::newRow("its library missing")
        << QByteArray("echo 'hackrf_info: error while loading shared libraries: libhackrf.so.0: "
                      "cannot open shared object file' >&2\nexit 127")
        << u"Exited with status 127. It printed: hackrf_info: error while loading shared "
           "libraries: libhackrf.so.0: cannot open shared object file"_s;
    // The bare echo prints an empty line after the version. The reason must quote the last line
    // that has text, and name the signal in place of an exit status.
    QTest::newRow("crashes after a line")
        << QByteArray("echo 'hackrf_info version: 2022.09.1'\necho\nkill -SEGV $$")
        << u"Terminated by signal 11. It printed: hackrf_info version: 2022.09.1"_s;
    // printf pads 0 to 300 digits. The reason keeps the first 200 characters and marks the cut
    // with an ellipsis.
    QTest::newRow("one long line")
        << QByteArray("printf '%0300d\\n' 0")
        << u"Exited with status 0. It printed: "_s + QString(200, u'0') + u"…"_s;
}

// A tool that lists no board and says nothing the picker knows: how it ended and the last
// thing it printed are the reason, not "no boards".
void BoardListTest::searchSaysWhyAToolListedNothing()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, why);
    QTemporaryDir folder;
    const QString script = TestSupport::writeScript(folder.filePath(u"hackrf_info"_s), body);
    QVERIFY(!script.isEmpty());
    BoardSearch search;
    QSignalSpy listed(&search, &BoardSearch::listingChanged);
    search.start(script);
    QVERIFY(listed.wait(timeout));
    QVERIFY(search.listing()->boards.isEmpty());
    QCOMPARE(*search.listing()->message, u"No HackRF boards listed by "_s + script + u". "_s + why);
}

// Its output is bounded like any tool's: past what a board list can hold the tool is
// stopped, and the picker offers none of the "boards" it printed but says why.
void BoardListTest::searchStopsAToolThatPrintsWithoutEnd()
{
    QTemporaryDir folder;
    const QString pidFile = folder.filePath(u"pid"_s);
    const QString script = TestSupport::writeScript(
        folder.filePath(u"hackrf_info"_s),
        "echo $$ > '" + pidFile.toUtf8() +
            "'\nwhile :; do echo 'Found HackRF'; echo 'Serial number: 0123456789abcdef'; done");
    QVERIFY(!script.isEmpty());
    BoardSearch search;
    QSignalSpy listed(&search, &BoardSearch::listingChanged);
    search.start(script);
    QVERIFY(listed.wait(timeout));
    QVERIFY(!search.isSearching());
    // The script prints complete pairs of lines that would parse as boards, so an empty list shows
    // that they were thrown away and not merely cut short.
    QCOMPARE(search.listing()->boards, QList<HackRFBoard>{});
    QCOMPARE(search.listing()->message,
             std::optional(script + u" printed more than "_s +
                           QString::number(BoardSearch::maxLines) +
                           u" lines, more than any list of boards, and was stopped."_s));
    // The script writes its number before it begins to loop, so the file is there once the listing
    // is. A missing file would read as 0 and fail the check below.
    const qint64 pid = TestSupport::readFile(pidFile).trimmed().toLongLong();
    QVERIFY(pid > 0 && TestSupport::isReaped(pid_t(pid)));
}

QTEST_GUILESS_MAIN(BoardListTest)
#include "tst_boardlist.moc"
