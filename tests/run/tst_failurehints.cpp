// SPDX-License-Identifier: GPL-3.0-or-later
// What a failed run's output says: the HackRF tools' own words mapped to a cause and its
// remedy, drops counted from the tool's reports, and the summary's sizes and durations.
#include "process/FailureHints.h"
#include "run/RunFormat.h"
#include "run/RunSummary.h"

#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Test tables hold their values by meta type, so a type used as a column has to be known to Qt's
// type system.
Q_DECLARE_METATYPE(std::optional<FailureCause>)
Q_DECLARE_METATYPE(RunOutcome)

namespace {

// The usage text hackrf_transfer prints after a failed open, as the line splitter hands
// it over (leading tabs kept).
const QStringList usage{
    u"Usage:"_s,
    u"\t-h # this help"_s,
    u"\t[-d serial_number] # Serial number of desired HackRF."_s,
    u"\t-w # Receive data into file with WAV header and automatic name."_s,
    u"\t   # This is for SDR# compatibility and may not work with other software."_s,
    u"\tPossible values: 1.75/2.5/3.5/5/5.5/6/7/8/9/10/12/14/15/20/24/28MHz, default <= 0.75 * sample_rate_hz."_s,
    u"\t[-H] # Synchronize RX/TX to external trigger input."_s};

// hackrf_sweep's usage text, which it prints after a failed open.
const QStringList sweepUsage{
    u"Usage:"_s,
    u"\t[-h] # this help"_s,
    u"\t[-w bin_width] # FFT bin width (frequency resolution) in Hz, 2445-5000000"_s,
    u"\t-r filename # output file"_s,
    u"Output fields:"_s,
    u"\tdate, time, hz_low, hz_high, hz_bin_width, num_samples, dB, dB, . . ."_s};

} // namespace

class FailureHintsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before any _data slot. That order matters because formats_data
    // already calls the formatting functions while it builds its rows.
    void initTestCase();
    void causes_data();
    void causes();
    void hintsNameTheRemedy_data();
    void hintsNameTheRemedy();
    void unknownFailureKeepsLastToolLine();
    void realToolWithoutRadio_data();
    void realToolWithoutRadio();
    void drops_data();
    void drops();
    void formats_data();
    void formats();
    void summaries_data();
    void summaries();
};

void FailureHintsTest::initTestCase()
{
    // The expected texts write numbers as "24.0"; a fixed locale keeps the machine's own decimal
    // sign out of them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void FailureHintsTest::causes_data()
{
    QTest::addColumn<QStringList>("lines");
    // Optional, because output without a recognised failure must give an empty value rather than
    // some default cause.
    QTest::addColumn<std::optional<FailureCause>>("cause");
    // As hackrf_transfer and libhackrf 2022.09 word them.
    QTest::newRow("not found, under the usage text")
        << QStringList{u"hackrf_open() failed: HackRF not found (-5)"_s} + usage
        << std::optional(FailureCause::NotFound);
    // Letter case must not matter when the tool's words are matched.
    QTest::newRow("not found, in other letter case")
        << QStringList{u"hackrf_open() failed: hackrf NOT FOUND (-5)"_s}
        << std::optional(FailureCause::NotFound);
    QTest::newRow("no boards (hackrf_info)")
        << QStringList{u"No HackRF boards found."_s} << std::optional(FailureCause::NotFound);
    // The usage text follows the message, so a search of just the last lines would miss the cause.
    QTest::newRow("busy") << QStringList{u"hackrf_open() failed: HackRF busy (-6)"_s} + usage
                          << std::optional(FailureCause::Busy);
    // The number -1000 is the same as in the USB rows below, so the words have to decide: "Access
    // denied" must win over the general USB error.
    QTest::newRow("access denied, a USB error in libusb's words")
        << QStringList{u"hackrf_open() failed: Access denied (insufficient permissions) (-1000)"_s}
        << std::optional(FailureCause::AccessDenied);
    QTest::newRow("USB error without libusb's reason")
        << QStringList{u"hackrf_open() failed: USB error (-1000)"_s}
        << std::optional(FailureCause::UsbError);
    // The line never says "USB error", yet it must count as one. The call line before it is no
    // failure and must not get in the way.
    QTest::newRow("USB error while setting up")
        << QStringList{u"call hackrf_set_sample_rate(10000000 Hz/10.000 MHz)"_s,
                       u"hackrf_set_sample_rate() failed: Input/Output Error (-1000)"_s}
        << std::optional(FailureCause::UsbError);
    // Despite "No such device", this is a radio lost during setup, so the cause is UsbError and
    // not NotFound.
    QTest::newRow("unplugged")
        << QStringList{u"hackrf_set_freq() failed: No such device (it may have been disconnected) (-1000)"_s}
        << std::optional(FailureCause::UsbError);
    // The telling line stands between two harmless ones, so neither the first nor the last line
    // can be taken as the cause.
    QTest::newRow("stall") << QStringList{u"Stop with Ctrl-C"_s,
                                          u"Couldn't transfer any bytes for one second."_s,
                                          u"Exiting..."_s}
                           << std::optional(FailureCause::Stall);
    // hackrf_sweep says "data" where hackrf_transfer says "bytes"; both wordings must lead to
    // Stall.
    QTest::newRow("stall, in the sweep tool's words")
        << QStringList{u"Stop with Ctrl-C"_s, u"0 total sweeps completed, 0.00 sweeps/second"_s,
                       u"Couldn't transfer any data for one second."_s}
        << std::optional(FailureCause::Stall);
    QTest::newRow("not found, under the sweep tool's usage text")
        << QStringList{u"hackrf_open() failed: HackRF not found (-5)"_s} + sweepUsage
        << std::optional(FailureCause::NotFound);
    QTest::newRow("write failed") << QStringList{u"write failed"_s, u"Exiting..."_s}
                                  << std::optional(FailureCause::WriteFailure);
    // The system's reason stands at the end of a longer line with a file name and a byte count, so
    // it must be found inside the text.
    QTest::newRow("no space")
        << QStringList{u"Cannot write to 'a.c8' after 40 bytes: No space left on device"_s}
        << std::optional(FailureCause::WriteFailure);
    QTest::newRow("file not opened") << QStringList{u"Failed to open file: /nowhere/a.c8"_s}
                                     << std::optional(FailureCause::OpenFailure);
    // Ordinary progress output must yield no cause.
    QTest::newRow("status lines only")
        << QStringList{u" 3.9 MiB / 1.000 sec =  3.9 MiB/second, average power -43.1 dBfs"_s}
        << std::optional<FailureCause>();
}

void FailureHintsTest::causes()
{
    QFETCH(QStringList, lines);
    QFETCH(std::optional<FailureCause>, cause);
    QCOMPARE(recognisedCause(lines), cause);
    // For a known cause the hint must be exactly the cause's remedy, not the fallback that quotes
    // the tool. Without a cause nothing is asked of failureHint here;
    // unknownFailureKeepsLastToolLine covers that path.
    if (cause)
        QCOMPARE(failureHint(lines), causeHint(*cause));
}

// The remedies name what the user can do.
void FailureHintsTest::hintsNameTheRemedy_data()
{
    QTest::addColumn<FailureCause>("cause");
    // Pieces that must appear in the remedy, in this letter case and in any order. The rest of the
    // wording may change without breaking the test.
    QTest::addColumn<QStringList>("words");
    QTest::newRow("not found") << FailureCause::NotFound
                               << QStringList{u"plugged in"_s, u"other program"_s};
    QTest::newRow("access") << FailureCause::AccessDenied
                            << QStringList{u"udev rule"_s, u"plugdev"_s, u"hackrf_info"_s};
    QTest::newRow("USB") << FailureCause::UsbError << QStringList{u"cable"_s, u"plugdev"_s};
    QTest::newRow("busy") << FailureCause::Busy << QStringList{u"another program"_s};
    QTest::newRow("stall") << FailureCause::Stall
                           << QStringList{u"cable"_s, u"USB port"_s, u"sample rate"_s};
    QTest::newRow("write") << FailureCause::WriteFailure << QStringList{u"full"_s};
}

void FailureHintsTest::hintsNameTheRemedy()
{
    QFETCH(FailureCause, cause);
    QFETCH(QStringList, words);
    for (const QString &word : words)
        QVERIFY2(causeHint(cause).contains(word), qPrintable(word));
}

// An unknown failure keeps the last thing the tool said that is not usage text.
void FailureHintsTest::unknownFailureKeepsLastToolLine()
{
    // Neither of the first two lines matches a known cause. Going back from the end past the usage
    // text, the board revision line comes first, so it is quoted rather than the call line.
    const QStringList lines =
        QStringList{u"call hackrf_set_freq(433920000 Hz/433.920 MHz)"_s,
                    u"hackrf_board_rev_read() failed: something new (-42)"_s} +
        usage;
    QCOMPARE(failureHint(lines),
             u"The tool said: hackrf_board_rev_read() failed: something new (-42)"_s);
    // With nothing but usage text there is no line left to quote, so there is no hint at all.
    QCOMPARE(failureHint(usage), std::nullopt);
    QCOMPARE(failureHint(sweepUsage), std::nullopt);
    // An indented message of the tool's own is no usage text.
    QCOMPARE(failureHint({u"\t  No radio here."_s}), u"The tool said: No radio here."_s);
    // A tool that printed nothing must also give no hint, not an empty "The tool said".
    QCOMPARE(failureHint({}), std::nullopt);
}

// The installed tools, with no radio attached, fail to open it; their own words must
// be recognised, under their usage text.
void FailureHintsTest::realToolWithoutRadio_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    // Both commands are limited, to 1000 samples or one sweep, so with a radio attached they end
    // by themselves and the test can skip.
    QTest::newRow("transfer") << u"/usr/bin/hackrf_transfer"_s
                              << QStringList{u"-r"_s, u"a.c8"_s, u"-n"_s, u"1000"_s};
    QTest::newRow("sweep") << u"/usr/bin/hackrf_sweep"_s << QStringList{u"-1"_s, u"-B"_s};
}

void FailureHintsTest::realToolWithoutRadio()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    // Also false when the file does not exist, so one check covers both cases.
    if (!QFileInfo(tool).isExecutable())
        QSKIP("the HackRF tools are not installed");
    // Holds a.c8 if the tool creates it. Declared before the process, so the folder is removed
    // after the process object is gone.
    QTemporaryDir folder;
    QProcess process;
    process.setWorkingDirectory(folder.path());
    // Joins both output channels into one stream, so the failure and the usage text are read
    // together whichever channel each was written to.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    QVERIFY(process.waitForFinished(30000));
    // Exit code 0 means the radio was opened, so there is no failure to examine.
    if (process.exitCode() == 0)
        QSKIP("a HackRF is attached");
    // Blank lines are dropped, so lines.first() and lines.last() below are lines with text.
    const QStringList lines = QString::fromUtf8(process.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(recognisedCause(lines), std::optional(FailureCause::NotFound));
    // Makes sure that usage text really follows the failure; otherwise the next check would show
    // nothing about skipping it.
    QVERIFY(lines.size() > 3 && isUsageLine(lines.last()));
    // The failure is the first line, so lastToolLine must pass over each line after it, and one
    // usage line taken for a message would break this.
    QCOMPARE(lastToolLine(lines), lines.first());
}

void FailureHintsTest::drops_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("drops");
    // The count stands in brackets. The cast is needed because a row's values must have exactly
    // the column's type, and a plain 12 is an int.
    QTest::newRow("dropped frames") << u"dropped frames: [12]"_s << qint64(12);
    // Several numbers share this line; the 3 belongs to "overruns", while 16384 and 4096 are byte
    // counts and must not be picked.
    QTest::newRow("overruns in the buffer statistics")
        << u" 3.9 MiB / 1.000 sec =  3.9 MiB/second, average power -43.1 dBfs, 16384 bytes free in buffer, 3 overruns, longest 4096 bytes"_s
        << qint64(3);
    // Numbers in an ordinary status line are no drops, so the result is 0.
    QTest::newRow("status line") << u"4000000 bytes, 4.0 MB/s, level -18.6 dBFS"_s << qint64(0);
}

void FailureHintsTest::drops()
{
    QFETCH(QString, line);
    QFETCH(qint64, drops);
    QCOMPARE(reportedDrops(line), drops);
}

void FailureHintsTest::formats_data()
{
    // The result is worked out while the table is built, so one column of text serves the
    // different formatting functions.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Below 1000 the count is shown whole, without a decimal.
    QTest::newRow("bytes") << formatBytes(999) << u"999 B"_s;
    QTest::newRow("kilobytes") << formatBytes(1500) << u"1.5 kB"_s;
    // 999,960 bytes is 999.96 kB, which would round to "1000.0 kB"; the formatter must move up to
    // the next unit instead.
    QTest::newRow("rounds up a unit") << formatBytes(999'960) << u"1.0 MB"_s;
    QTest::newRow("megabytes") << formatBytes(24'000'000) << u"24.0 MB"_s;
    // Units step by 1000, and 1.5e15 is five steps up, so the result is in PB.
    QTest::newRow("gigabytes with grouping") << formatBytes(1.5e15) << u"1.5 PB"_s;
    QTest::newRow("rate") << formatByteRate(4e6) << u"4.0 MB/s"_s;
    QTest::newRow("seconds") << formatDuration(6.04) << u"6.0 s"_s;
    QTest::newRow("just under a minute") << formatDuration(59.94) << u"59.9 s"_s;
    // 65 s is one minute and 5 s, and the seconds are padded to two digits.
    QTest::newRow("minutes") << formatDuration(65) << u"1 min 05 s"_s;
    // From an hour on the seconds are dropped: the 10 s here do not show, and the 7 minutes are
    // padded to 07.
    QTest::newRow("hours") << formatDuration(2 * 3600 + 7 * 60 + 10) << u"2 h 07 min"_s;
    // A negative time is shown as zero rather than with a minus sign.
    QTest::newRow("negative") << formatDuration(-3) << u"0.0 s"_s;
}

void FailureHintsTest::formats()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void FailureHintsTest::summaries_data()
{
    QTest::addColumn<RunOutcome>("outcome");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    // The base the recording rows are copied from, directly or through one another; each changes
    // the few fields its case is about, so a new value here reaches them too.
    RunOutcome full;
    full.path = u"/data/rec.c8"_s;
    full.sampleRateHz = 2e6;
    full.elapsedSeconds = 6.2;
    // At 2 bytes a sample, 24,000,000 bytes are 12,000,000 samples, or 6.0 s at 2 MHz. The text
    // gives this length from the data and not the 6.2 s that the process ran.
    full.bytes = 24'000'000;
    full.expectedBytes = 24'000'000;
    full.exit = ProcessExit{ProcessExit::Reason::Exited, 0};
    full.freeBytesAfter = 1'000'000'000;
    QTest::newRow("complete recording")
        << full << u"Recorded 6.0 s, 24.0 MB to /data/rec.c8."_s << false;

    RunOutcome truncated = full;
    // 4,000,000 bytes are 1.0 s of the 6.0 s expected. The exit code is still 0, so the shortfall
    // alone must turn the run into a failure.
    truncated.bytes = 4'000'000;
    QTest::newRow("short of its limit, exit 0")
        << truncated
        << u"Recording failed after 6.2 s: /data/rec.c8 holds 1.0 s, 4.0 MB of the 6.0 s asked for. The tool ended early."_s
        << true;

    RunOutcome stopped = truncated;
    // The same short file is no failure once the stop was asked for; the text then names the
    // requested length instead.
    stopped.stop = StopReason::Request;
    QTest::newRow("short because stopped")
        << stopped
        << u"Recorded 1.0 s, 4.0 MB to /data/rec.c8, stopped before the 6.0 s asked for."_s
        << false;

    RunOutcome diskFull = truncated;
    // Without an expected size a shortfall cannot be noticed, so the failure has to come from the
    // free space: 4096 bytes, shown as 4.1 kB.
    diskFull.expectedBytes.reset();
    diskFull.freeBytesAfter = 4096;
    QTest::newRow("no limit, exit 0 on a full disk")
        << diskFull
        << u"Recording failed after 6.2 s: /data/rec.c8 holds 1.0 s, 4.0 MB. The disk is full (4.1 kB free)."_s
        << true;

    RunOutcome guarded = diskFull;
    // The guard's stop is deliberate, so the recording counts as good although space is low and no
    // size was set.
    guarded.stop = StopReason::DiskGuard;
    guarded.freeBytesAfter = 19'000'000;
    QTest::newRow("stopped by the guard")
        << guarded
        << u"Recorded 1.0 s, 4.0 MB to /data/rec.c8, stopped because the disk is nearly full."_s
        << false;

    RunOutcome notFound = full;
    // With no bytes the text gives no length or size and says that nothing reached the file. The
    // expected size is still set from full.
    notFound.bytes = 0;
    notFound.elapsedSeconds = 0.05;
    notFound.exit = ProcessExit{ProcessExit::Reason::Exited, 1};
    notFound.toolLines = QStringList{u"hackrf_open() failed: HackRF not found (-5)"_s} + usage;
    QTest::newRow("radio not found")
        << notFound
        << u"Recording failed, nothing reached /data/rec.c8. "_s + causeHint(FailureCause::NotFound)
        << true;

    // The tool never opened the capture, and an earlier one is still there.
    RunOutcome earlierKept = notFound;
    earlierKept.earlierCaptureKept = true;
    QTest::newRow("radio not found, earlier capture kept")
        << earlierKept
        << u"Recording failed, nothing was recorded: /data/rec.c8 still holds the earlier "
           "capture. "_s +
               causeHint(FailureCause::NotFound)
        << true;
    // Copied with exit code 1 and zero bytes, yet not a failure, because the stop was asked for.
    // The tool lines are cleared, so no hint follows the text.
    RunOutcome stoppedFirst = earlierKept;
    stoppedFirst.stop = StopReason::Request;
    stoppedFirst.toolLines.clear();
    QTest::newRow("stopped before the tool wrote, earlier capture kept")
        << stoppedFirst << u"Nothing was recorded: /data/rec.c8 still holds the earlier capture."_s
        << false;

    // Built afresh, not from full, so no recording values leak in. The time in the text is the
    // elapsed one, and the drops add a second sentence without making the run a failure.
    RunOutcome transmit;
    transmit.mode = TransferMode::Transmit;
    transmit.path = u"/data/play.c8"_s;
    transmit.elapsedSeconds = 30.0;
    transmit.passes = 3;
    transmit.dropped = 2;
    transmit.exit = ProcessExit{ProcessExit::Reason::Exited, 0};
    QTest::newRow("repeated transmit with drops")
        << transmit
        << u"Transmitted 30.0 s from /data/play.c8 (3 passes). The tool reported 2 dropped frames or overruns."_s
        << false;

    RunOutcome killed = transmit;
    killed.passes = 1;
    killed.dropped = 0;
    // The number here is the signal, not an exit code. With a single pass the text leaves out the
    // count of passes.
    killed.exit = ProcessExit{ProcessExit::Reason::Signalled, 11};
    QTest::newRow("transmit ended by a signal")
        << killed << u"Transmit failed after 30.0 s: The tool was ended by signal 11."_s << true;

    RunOutcome stoppedEarly = killed;
    stoppedEarly.elapsedSeconds = 1.4;
    // The stop at 1.4 s falls short of the 3.0 s of air time, so the text gives both.
    stoppedEarly.airTimeSeconds = 3.0;
    stoppedEarly.exit = ProcessExit{ProcessExit::Reason::Exited, 0};
    stoppedEarly.stop = StopReason::Request;
    QTest::newRow("transmit stopped within its pass")
        << stoppedEarly << u"Transmitted 1.4 s of 3.0 s from /data/play.c8, stopped."_s << false;
    RunOutcome stoppedRepeat = transmit;
    // 30.0 s is three passes of 10.0 s, longer than the air time, so the text names the passes and
    // leaves out the "of".
    stoppedRepeat.airTimeSeconds = 10.0;
    stoppedRepeat.stop = StopReason::Request;
    stoppedRepeat.dropped = 0;
    QTest::newRow("repeated transmit stopped")
        << stoppedRepeat << u"Transmitted 30.0 s from /data/play.c8 (3 passes), stopped."_s
        << false;
}

void FailureHintsTest::summaries()
{
    QFETCH(RunOutcome, outcome);
    QFETCH(QString, text);
    QFETCH(bool, failed);
    // warned has no column of its own: it is worked out below from the row's failed flag and
    // drops, so the transmit row with 2 drops must warn.
    const RunSummary summary = summarizeRun(outcome);
    QCOMPARE(summary.text, text);
    QCOMPARE(summary.failed, failed);
    // Dropped frames earn a second look, not the icon of a clean run.
    QCOMPARE(summary.warned, !failed && outcome.dropped > 0);
    // Mode and path must come through unchanged from the outcome.
    QCOMPARE(summary.mode, outcome.mode);
    QCOMPARE(summary.path, outcome.path);
}

// A main function without a GUI application, so the tests also run where there is no display.
QTEST_GUILESS_MAIN(FailureHintsTest)
#include "tst_failurehints.moc"
