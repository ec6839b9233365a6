// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal on the main thread: what an armed run refuses, what it logs and lists
// as the simulated radio's presses come, when it asks to stop, and its summary.
#include "HuntTestSupport.h"
#include "TestSupport.h"
#include "hunt/RecordOnSignal.h"
#include "process/OutputLog.h"
#include "process/StreamReader.h"
#include "run/RunFormat.h"
#include "settings/PreferencesWriter.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Runs the record-on-signal object against streams from the simulated radio and checks its
// refusals, captures, log lines, signals and summary. Most runs go through one helper that arms,
// feeds a recorded file through a sink, disarms and waits for the figures; the threshold test
// feeds the sink by hand to change a setting at a known point. Each test starts with a new folder,
// a new settings file and an empty log.
class RecordOnSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void settingsAreKept();
    void armingRefusals_data();
    void armingRefusals();
    void armedRunListsAndLogsCaptures();
    void limitAsksToStop();
    void thresholdMovesWhileArmed();

private:
    // The captures go to the folder of this file path. Arming and making the sink are given the
    // same folder, so both see the same settings.
    TransferSettings receiveInto(const QString &folder) const
    {
        TransferSettings settings = tuning();
        settings.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
        settings.filePath = QDir(folder).filePath(u"capture.c8"_s);
        return settings;
    }
    // Arms, feeds the file as the tool's stream, disarms; the figures of the run.
    ArmedRunFigures huntThrough(RecordOnSignal &hunt, const QString &streamPath);

    std::optional<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_settings;
    // Declared after the settings it writes to, so it is destroyed before them.
    std::unique_ptr<PreferencesWriter> m_preferences;
    OutputLog m_log;
};

void RecordOnSignalTest::init()
{
    m_folder.emplace();
    // The writer refers to the old settings object, so it has to go before that object is
    // replaced.
    m_preferences.reset();
    m_settings =
        std::make_unique<QSettings>(m_folder->filePath(u"prefs.ini"_s), QSettings::IniFormat);
    m_preferences = std::make_unique<PreferencesWriter>(*m_settings);
    m_log.clear();
}

void RecordOnSignalTest::settingsAreKept()
{
    TriggerSettings trigger = fobTrigger();
    trigger.maxCaptures = 3;
    {
        RecordOnSignal hunt(*m_preferences, m_log);
        // With an empty settings file the trigger has its default values.
        QCOMPARE(hunt.trigger(), TriggerSettings{});
        QSignalSpy changed(&hunt, &RecordOnSignal::triggerChanged);
        hunt.setTrigger(trigger);
        // Setting an equal trigger again must not signal a change, hence one signal for two calls.
        hunt.setTrigger(trigger);
        QCOMPARE(changed.size(), 1);
    }
    // The trigger has to be in the file before a second settings object opens it, which plays the
    // part of a restart.
    QVERIFY(m_preferences->flush());
    QSettings reopened(m_folder->filePath(u"prefs.ini"_s), QSettings::IniFormat);
    PreferencesWriter writer(reopened);
    RecordOnSignal hunt(writer, m_log);
    QCOMPARE(hunt.trigger(), trigger);
}

void RecordOnSignalTest::armingRefusals_data()
{
    // "change" picks the one setting the test spoils in an otherwise good setup; "failure" is how
    // the reason must begin, and empty means arming is allowed.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("failure");
    QTest::newRow("can arm") << QString() << QString();
    QTest::newRow("band elsewhere") << u"band"_s
                                    << u"The trigger band lies outside the received band (or on "
                                       "its centre only). Drag a new band on the spectrum."_s;
    QTest::newRow("pre-roll too long")
        << u"pre-roll"_s << u"The pre-roll must lie between 0 and 10 seconds."_s;
    QTest::newRow("no folder") << u"folder"_s << u"The folder for the captures does not exist: "_s;
    QTest::newRow("no file") << u"file"_s << u"Choose a file to receive into."_s;
}

void RecordOnSignalTest::armingRefusals()
{
    QFETCH(QString, change);
    QFETCH(QString, failure);
    RecordOnSignal hunt(*m_preferences, m_log);
    TriggerSettings trigger = fobTrigger();
    TransferSettings settings = receiveInto(m_folder->path());
    // Reception covers 2 MHz around 433.92 MHz, about 432.92 to 434.92 MHz, so a band at 900 MHz
    // lies far outside it.
    if (change == u"band")
        trigger.band = TriggerBand{900'000'000, 901'000'000};
    else if (change == u"pre-roll")
        trigger.preRollSeconds = 12;
    else if (change == u"folder")
        settings.filePath = m_folder->filePath(u"gone/capture.c8"_s);
    else if (change == u"file")
        settings.filePath.clear();
    hunt.setTrigger(trigger);
    const QString reason = TestSupport::failureOf(hunt.checkArming(settings));
    // Every string starts with an empty one, so the row that can arm needs its own check that
    // there is no reason at all. The others compare only the beginning, as the folder message goes
    // on after the colon.
    QVERIFY2(failure.isEmpty() ? reason.isEmpty() : reason.startsWith(failure), qPrintable(reason));
}

ArmedRunFigures RecordOnSignalTest::huntThrough(RecordOnSignal &hunt, const QString &streamPath)
{
    hunt.arm(receiveInto(m_folder->path()), true);
    {
        const int fd = ::open(QFile::encodeName(streamPath).constData(), O_RDONLY | O_CLOEXEC);
        // The sink lives only in this block, so the helper has let go of it before it disarms the
        // run.
        const std::shared_ptr<StreamSink> sinks[] = {hunt.makeSink(receiveInto(m_folder->path()))};
        StreamReader::readStream(fd, sinks);
        ::close(fd);
    }
    std::optional<ArmedRunFigures> figures;
    // The figures arrive through a callback, possibly after this call returns, so the event loop
    // is kept running until they are there or 60 seconds have passed.
    hunt.disarmFor([&](const ArmedRunFigures &f) { figures = f; });
    // QVERIFY cannot be used here, since it returns without a value and this method must return
    // figures.
    if (!QTest::qWaitFor([&] { return figures.has_value(); }, 60'000))
        QTest::qFail("the armed run did not finish", __FILE__, __LINE__);
    return figures.value_or(ArmedRunFigures{});
}

void RecordOnSignalTest::armedRunListsAndLogsCaptures()
{
    const QString streamPath = m_folder->filePath(u"stream.c8"_s);
    // The presses start at 300, 900 and 1500 ms, so all three fit in the 2 seconds recorded.
    QVERIFY(recordStream(streamPath, u"3,1,600,300"_s, 2.0));
    RecordOnSignal hunt(*m_preferences, m_log);
    hunt.setTrigger(fobTrigger());
    QSignalSpy armed(&hunt, &RecordOnSignal::armedChanged);
    QSignalSpy level(&hunt, &RecordOnSignal::bandLevelChanged);
    const ArmedRunFigures figures = huntThrough(hunt, streamPath);
    // One change on arming and one on disarming.
    QCOMPARE(armed.size(), 2);
    QVERIFY(!hunt.isArmed());
    // Two seconds would give about 20 levels; half of that is enough to pass.
    QVERIFY(level.size() >= 10); // ten a second of stream
    QCOMPARE(figures.captures, 3);
    QCOMPARE(figures.failed, 0);
    QCOMPARE(figures.stopLine, std::nullopt);

    const CaptureList &list = hunt.captures();
    QCOMPARE(list.rowCount(), 3);
    qint64 bytes = 0;
    for (int row = 0; row < 3; ++row) {
        const QString path =
            list.data(list.index(row, CaptureList::File), CaptureList::PathRole).toString();
        QVERIFY(QFileInfo::exists(path));
        // The same cell shows the bare file name and gives the full path under PathRole.
        QCOMPARE(list.data(list.index(row, CaptureList::File)).toString(),
                 QFileInfo(path).fileName());
        QVERIFY(list.data(list.index(row, CaptureList::Peak)).toString().endsWith(u" dBFS"_s));
        QVERIFY(list.data(list.index(row, CaptureList::Duration)).toString().endsWith(u" s"_s));
        bytes += QFileInfo(path).size();
        // Each capture is logged exactly once, with its full path.
        QVERIFY2(m_log.lines().filter(u"Captured "_s).filter(path).size() == 1,
                 qPrintable(m_log.lines().join(u'\n')));
    }
    // The run's byte count must equal the sizes of the files on disk added together.
    QCOMPARE(figures.keptBytes, bytes);
    // All three values go into one arg() call, so a percent sign in the folder path cannot be
    // taken for a placeholder.
    QCOMPARE(armedRunSummary(figures), u"Armed for %1: 3 captures, %2 in %3."_s.arg(
                                           formatDuration(figures.armedSeconds),
                                           formatBytes(double(bytes)), m_folder->path()));

    // A second armed run numbers its captures from 1 again, below the first run's.
    huntThrough(hunt, streamPath);
    // Arming again adds to the list and does not clear it: 3 rows from the first run and 3 from
    // the second.
    QCOMPARE(list.rowCount(), 6);
}

void RecordOnSignalTest::limitAsksToStop()
{
    const QString streamPath = m_folder->filePath(u"stream.c8"_s);
    QVERIFY(recordStream(streamPath, u"3,1,600,300"_s, 2.0));
    RecordOnSignal hunt(*m_preferences, m_log);
    TriggerSettings trigger = fobTrigger();
    // One fewer than the presses in the stream, so the limit is reached while signal is still to
    // come.
    trigger.maxCaptures = 2;
    hunt.setTrigger(trigger);
    QSignalSpy stop(&hunt, &RecordOnSignal::stopRequested);
    const ArmedRunFigures figures = huntThrough(hunt, streamPath);
    // The helper does not act on the request and feeds the stream to its end, yet the third press
    // must bring neither a second request nor a third capture.
    QCOMPARE(stop.size(), 1);
    QCOMPARE(stop.at(0).at(0).toString(), u"Stopped after 2 captures, the limit."_s);
    QCOMPARE(figures.stopLine, std::optional<QString>(u"Stopped after 2 captures, the limit."_s));
    QCOMPARE(figures.captures, 2);
    QVERIFY(m_log.lines().contains(u"Stopped after 2 captures, the limit."_s));
}

// The threshold dragged during an armed run applies from the next window on: the presses
// before it are not caught, those after it are; and it is kept for the next Start.
void RecordOnSignalTest::thresholdMovesWhileArmed()
{
    const QString streamPath = m_folder->filePath(u"stream.c8"_s);
    QVERIFY(recordStream(streamPath, u"3,1,600,300"_s, 2.0));
    const QByteArray stream = TestSupport::readFile(streamPath);
    RecordOnSignal hunt(*m_preferences, m_log);
    TriggerSettings trigger = fobTrigger();
    trigger.thresholdDBFS = -1;
    hunt.setTrigger(trigger);
    hunt.arm(receiveInto(m_folder->path()), true);
    const std::shared_ptr<StreamSink> sink = hunt.makeSink(receiveInto(m_folder->path()));
    // Positions are in pairs of two one-byte samples, so both offset and length are doubled. At
    // 2000 pairs a millisecond, 700 ms is pair 1,400,000 and byte 2,800,000.
    const auto feed = [&](qint64 from, qint64 to) {
        sink->consume(reinterpret_cast<const std::int8_t *>(stream.constData()) + 2 * from,
                      std::size_t(2 * (to - from)));
    };
    feed(0, 700 * msPairs); // the first press, at 300 ms
    trigger.thresholdDBFS = -50;
    hunt.setTrigger(trigger);
    // Half the byte count is the number of pairs, so this feeds all that remains.
    feed(700 * msPairs, stream.size() / 2); // the presses at 900 and 1500 ms
    // No reader runs here to end the stream, so the test does it before disarming.
    sink->finish();
    std::optional<ArmedRunFigures> figures;
    hunt.disarmFor([&](const ArmedRunFigures &f) { figures = f; });
    QTRY_VERIFY_WITH_TIMEOUT(figures.has_value(), 60'000);
    QCOMPARE(figures->captures, 2);
    // The first capture in the list must come from after the change, beyond pair 1,400,000, which
    // rules out the press at 300 ms.
    QVERIFY(hunt.captures().captures().front().crossingPair > 700 * msPairs);
    QCOMPARE(hunt.trigger().thresholdDBFS, -50.0);
}

QTEST_GUILESS_MAIN(RecordOnSignalTest)
#include "tst_recordonsignal.moc"
