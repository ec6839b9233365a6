// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings document: reading with fallbacks, writing, and the store's saves.
#include "SettingsTestSupport.h"
#include "settings/PreferencesWriter.h"
#include "settings/SettingsStore.h"

#include <QTimer>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

// Drives the settings document from both ends: through the free functions that load, decode,
// encode and save a TransferSettings, and through SettingsStore, which holds one in memory and
// hands changes to its PreferencesWriter. Each test gets its own empty preferences folder, while a
// single tool folder serves them all, because a loaded record depends on which executables exist.
// Table-driven tests pair a _data slot with the slot that runs once per row. Stored results are
// looked at through fresh QSettings objects on the same file, so a check does not lean on the
// store's own memory.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and read by the _data slots too, since expected records hold real paths
    // into it.
    ToolFolder m_tools;
    // Null until the first init(). Qt Test runs a _data slot before init() for its rows, so a
    // _data slot must not touch this or anything built on it.
    std::unique_ptr<QTemporaryDir> m_preferencesDir;

    // Only names the file; nothing creates it until something is saved.
    // constructionWritesNothing() relies on that.
    QString preferencesFile() const { return m_preferencesDir->filePath(u"prefs.ini"_s); }
    // Gives a new QSettings object per call. Qt shows a value set through one object at once to
    // others in the process on the same file, so a fresh one also sees values not yet synced to
    // disk.
    std::unique_ptr<QSettings> openPreferences() const
    {
        return std::make_unique<QSettings>(preferencesFile(), QSettings::IniFormat);
    }
    // The record every fallback leads to: defaults, with the tool found in the folder.
    TransferSettings defaults() const
    {
        TransferSettings settings;
        // The fallback rows expect the search over m_tools.searchPaths() to end at this file. Rows
        // that must prove a stored path was kept use tool-b instead.
        settings.executablePath = m_tools.path(u"tool-a"_s);
        return settings;
    }
    // Empty when the key is absent. A stored string would be converted as well, so this cannot
    // tell bytes from text; defaultDocumentText() checks the type separately.
    QByteArray storedBytes() const
    {
        return openPreferences()->value(u"TransferSettings"_s).toByteArray();
    }

private Q_SLOTS:
    void initTestCase();
    void init();

    void loadFallbacks_data();
    void loadFallbacks();
    void defaultDocumentText();
    void documentRoundTrip_data();
    void documentRoundTrip();
    void eachModeKeepsItsFile_data();
    void eachModeKeepsItsFile();
    void nonFiniteFloatIsNotSaved_data();
    void nonFiniteFloatIsNotSaved();
    void constructionWritesNothing();
    void savesOncePerBurst();
    void steadyChangesAreWrittenInTime();
    void failedSaveIsToldOnce();
    void equalValueNeitherSavesNorSignals();
};

// A failure here makes Qt Test skip all the tests, which would otherwise compare against paths
// that do not exist.
void TestSettingsStore::initTestCase()
{
    QVERIFY(m_tools.isValid());
}

void TestSettingsStore::init()
{
    // The new folder is made before the assignment drops the old one, so the two paths differ and
    // QSettings cannot serve values cached for the previous test's file.
    m_preferencesDir = std::make_unique<QTemporaryDir>();
}

void TestSettingsStore::loadFallbacks_data()
{
    // A QVariant, so that a row can hold nothing, a string or bytes; the kind of value matters as
    // much as its content.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<TransferSettings>("expected");

    // Takes the characters as raw bytes, which lets a row hold text that is not valid UTF-8.
    const auto bytes = [](const char *json) { return QVariant(QByteArray(json)); };
    // A row names only what differs from the defaults, so each member it leaves out is checked to
    // have kept its default.
    const auto with = [this](auto edit) {
        TransferSettings settings = defaults();
        edit(settings);
        return settings;
    };

    // An invalid variant tells loadFallbacks() to store nothing at all.
    QTest::newRow("nothing stored") << QVariant() << defaults();
    // The text is a good document, yet lnaGain stays at its default: only a byte array is
    // accepted.
    QTest::newRow("a string, not bytes") << QVariant(u"{\"lnaGain\":24}"_s) << defaults();
    QTest::newRow("empty bytes") << bytes("") << defaults();
    // lnaGain is complete before the cut and is still dropped. A document that does not parse is
    // refused whole, not salvaged member by member.
    QTest::newRow("truncated") << bytes("{\"lnaGain\":24,\"vgaGain\":3") << defaults();
    QTest::newRow("not UTF-8") << bytes("{\"filePath\":\"\xff\xfe\",\"lnaGain\":24}") << defaults();
    QTest::newRow("top-level array") << bytes("[{\"lnaGain\":24}]") << defaults();
    // 1e400 is beyond the largest double, about 1.8e308, and costs the whole document, lnaGain
    // included. A number that merely does not fit its member, as in the 2^63 row, costs that
    // member alone.
    QTest::newRow("number too large for a double")
        << bytes("{\"frequencyMHz\":1e400,\"lnaGain\":24}") << defaults();

    const QString other = m_tools.path(u"tool-b"_s);
    // Each value differs from its default, so a member the loader forgot would show. The JSON
    // spells slashes as \/, which must read back as plain ones. The expected record is filled by
    // position and has to follow the declaration order of TransferSettings.
    QTest::newRow("every member")
        << QVariant(
               u"{\"executablePath\":\"%1\",\"mode\":\"transmit\",\"filePath\":\"\\/tmp\\/b.c8\","
               "\"serialNumber\":\"a/b\",\"frequencyMHz\":433.92,\"sampleRateMHz\":2,"
               "\"basebandFilterMHz\":1.75,\"ampEnabled\":true,\"antennaPowerEnabled\":true,"
               "\"lnaGain\":32,\"vgaGain\":40,\"txVGAGain\":47,\"limitSamples\":true,"
               "\"sampleCount\":1000,\"repeatTransmit\":true,\"saveC16Copy\":true,"
               "\"frequencyCorrectionPPM\":-7,\"otherModeFilePath\":\"\\/tmp\\/rec.c8\"}"_s
                   .arg(other)
                   .toUtf8())
        << TransferSettings{other,
                            TransferMode::Transmit,
                            u"/tmp/b.c8"_s,
                            u"a/b"_s,
                            433.92,
                            2,
                            1.75,
                            true,
                            true,
                            32,
                            40,
                            47,
                            true,
                            1000,
                            true,
                            true,
                            -7,
                            u"/tmp/rec.c8"_s};
    // Members are judged one at a time: seven have the wrong JSON type and fall back, and
    // sampleCount is still read. Nothing is converted, so 1 is not true, true is not 1 and "433"
    // is not 433.
    QTest::newRow("wrong member types")
        << bytes(
               "{\"mode\":1,\"filePath\":5,\"serialNumber\":false,\"frequencyMHz\":\"433\","
               "\"ampEnabled\":\"true\",\"limitSamples\":1,\"lnaGain\":true,\"sampleCount\":1000}")
        << with([](TransferSettings &s) { s.sampleCount = 1000; });
    // Mode strings are case-sensitive. "Transmit" leaves the mode at receive without harming the
    // other members.
    QTest::newRow("other mode string")
        << bytes("{\"mode\":\"Transmit\",\"filePath\":\"x.c8\",\"lnaGain\":24}")
        << with([](TransferSettings &s) {
               s.filePath = u"x.c8"_s;
               s.lnaGain = 24;
           });
    QTest::newRow("lnaGain as a string") << bytes("{\"lnaGain\":\"24\",\"vgaGain\":30}")
                                         << with([](TransferSettings &s) { s.vgaGain = 30; });
    // A limit without a count is kept and takes the default count, 10000000.
    QTest::newRow("no sampleCount") << bytes("{\"limitSamples\":true}")
                                    << with([](TransferSettings &s) { s.limitSamples = true; });
    // The filter is optional, and null reads as unset.
    QTest::newRow("filter null") << bytes("{\"basebandFilterMHz\":null}") << defaults();
    QTest::newRow("correction with a fraction")
        << bytes("{\"frequencyCorrectionPPM\":1.5,\"vgaGain\":30}")
        << with([](TransferSettings &s) { s.vgaGain = 30; });
    QTest::newRow("filter as a string") << bytes("{\"basebandFilterMHz\":\"1.75\"}") << defaults();
    QTest::newRow("null members")
        << bytes("{\"filePath\":null,\"frequencyMHz\":null,\"lnaGain\":null,\"mode\":null}")
        << defaults();
    // An integer member accepts any spelling of a whole number: 30.0 gives 30 and 1e1 gives 10.
    // Real fractions are dropped, not rounded. sampleCount shows this best: truncating 0.5 would
    // give 0 instead of the default 10000000, while truncating 16.5 would give lnaGain's default
    // of 16 anyway.
    QTest::newRow("fractions for integers")
        << bytes("{\"lnaGain\":16.5,\"vgaGain\":30.0,\"txVGAGain\":1e1,\"sampleCount\":0.5}")
        << with([](TransferSettings &s) {
               s.vgaGain = 30;
               s.txVGAGain = 10;
           });
    // Negative zero counts as a whole number and as present, so these become 0 and do not fall
    // back to 16, 20 and 100.
    QTest::newRow("negative zero") << bytes("{\"lnaGain\":-0,\"vgaGain\":-0.0,\"frequencyMHz\":-0}")
                                   << with([](TransferSettings &s) {
                                          s.lnaGain = 0;
                                          s.vgaGain = 0;
                                          s.frequencyMHz = 0;
                                      });
    // The largest qint64 is 2^63 - 1, so the first value is one too many and 1e19 is further out.
    // Both members fall back; neither wraps nor clamps.
    QTest::newRow("2^63 does not fit")
        << bytes("{\"sampleCount\":9223372036854775808,\"txVGAGain\":1e19,\"lnaGain\":24}")
        << with([](TransferSettings &s) { s.lnaGain = 24; });
    // These fail if integers pass through a double on the way: 9007199254740993 is 2^53 + 1, which
    // a double would turn into 9007199254740992.
    QTest::newRow("64-bit integers exactly")
        << bytes("{\"sampleCount\":9223372036854775807,\"txVGAGain\":-9223372036854775808,"
                 "\"vgaGain\":9007199254740993}")
        << with([](TransferSettings &s) {
               s.sampleCount = std::numeric_limits<qint64>::max();
               s.txVGAGain = std::numeric_limits<qint64>::min();
               s.vgaGain = 9007199254740993;
           });
    QTest::newRow("nested values")
        << bytes("{\"lnaGain\":{\"value\":24},\"filePath\":[\"x.c8\"],\"serialNumber\":{},"
                 "\"basebandFilterMHz\":[1.75],\"vgaGain\":30}")
        << with([](TransferSettings &s) { s.vgaGain = 30; });
    // Unknown members are ignored, and a known name inside a nested object is not picked up:
    // vgaGain stays 20, not 40.
    QTest::newRow("extra members")
        << bytes("{\"colour\":\"blue\",\"lnaGain\":24,\"nested\":{\"vgaGain\":40}}")
        << with([](TransferSettings &s) { s.lnaGain = 24; });
    // This row and the next two store a path that fails the executable test for a different reason
    // each; all are replaced by the search result, tool-a.
    QTest::newRow("tool not executable")
        << QVariant(u"{\"executablePath\":\"%1\"}"_s.arg(m_tools.path(u"plain"_s)).toUtf8())
        << defaults();
    QTest::newRow("tool is a folder")
        << QVariant(u"{\"executablePath\":\"%1\"}"_s.arg(m_tools.path(u"folder"_s)).toUtf8())
        << defaults();
    QTest::newRow("tool gone")
        << QVariant(u"{\"executablePath\":\"%1\"}"_s.arg(m_tools.path(u"missing"_s)).toUtf8())
        << defaults();
}

void TestSettingsStore::loadFallbacks()
{
    QFETCH(QVariant, stored);
    QFETCH(TransferSettings, expected);

    // The status is checked after the sync, because a write that failed would leave nothing stored
    // and make a fallback row pass for the wrong reason.
    if (stored.isValid()) {
        auto writer = openPreferences();
        writer->setValue(u"TransferSettings"_s, stored);
        writer->sync();
        QCOMPARE(writer->status(), QSettings::NoError);
    }
    auto preferences = openPreferences();
    const TransferSettings loaded = loadSettings(*preferences, m_tools.searchPaths());
    QCOMPARE(loaded, expected);
    // Loading never writes, whatever it had to correct.
    QCOMPARE(openPreferences()->value(u"TransferSettings"_s), stored);
}

// Pins the exact text: member order, escaped slashes and whole numbers without a decimal point.
// The filter, the frequency correction and the other mode's file are absent, so those are written
// only when they hold something other than their defaults.
void TestSettingsStore::defaultDocumentText()
{
    TransferSettings settings;
    // Saving does not look for the tool, so the expected text holds whether or not it is installed
    // here.
    settings.executablePath = u"/opt/homebrew/bin/hackrf_transfer"_s;
    auto preferences = openPreferences();
    QVERIFY(saveSettings(*preferences, settings));
    QCOMPARE(storedBytes(),
             QByteArray("{\"executablePath\":\"\\/opt\\/homebrew\\/bin\\/hackrf_transfer\","
                        "\"mode\":\"receive\",\"filePath\":\"\",\"serialNumber\":\"\","
                        "\"frequencyMHz\":100,\"sampleRateMHz\":10,\"ampEnabled\":false,"
                        "\"antennaPowerEnabled\":false,\"lnaGain\":16,\"vgaGain\":20,"
                        "\"txVGAGain\":0,\"limitSamples\":false,\"sampleCount\":10000000,"
                        "\"repeatTransmit\":false,\"saveC16Copy\":false}"));
    // Stored as bytes, not as text.
    QCOMPARE(openPreferences()->value(u"TransferSettings"_s).typeId(), QMetaType::QByteArray);
}

// These records must come back unchanged. Several values lie outside what validation allows, since
// storing applies no range rules.
void TestSettingsStore::documentRoundTrip_data()
{
    QTest::addColumn<TransferSettings>("settings");

    const auto with = [this](auto edit) {
        TransferSettings settings = defaults();
        edit(settings);
        return settings;
    };
    QTest::newRow("defaults") << defaults();
    // The tool must be a real executable, or loading would swap it for tool-a. The strings cover
    // JSON's own escapes, control characters, a character outside the basic plane and U+2028, plus
    // outer spaces that must not be trimmed.
    QTest::newRow("awkward strings") << with([this](TransferSettings &s) {
        s.executablePath = m_tools.path(u"tool-b"_s);
        s.filePath = u"/tmp/a \"b\" \\ c/\u00e9\u65e5/\U0001F600\n\t\u0001.c8"_s;
        s.serialNumber = u" 0000/\u2028 "_s;
    });
    // The largest and the smallest positive double need full precision and exponent range. A
    // filter of -0.0 is set, and must not come back as unset.
    QTest::newRow("extreme floats") << with([](TransferSettings &s) {
        s.frequencyMHz = std::numeric_limits<double>::max();
        s.sampleRateMHz = std::numeric_limits<double>::denorm_min();
        s.basebandFilterMHz = -0.0;
    });
    // 0.1 and 2.4000005 have no exact binary form, so enough digits must be written for the same
    // double to be read back.
    QTest::newRow("decimal floats") << with([](TransferSettings &s) {
        s.frequencyMHz = 2.4000005;
        s.sampleRateMHz = 0.1;
        s.basebandFilterMHz = 1e300;
    });
    QTest::newRow("extreme integers") << with([](TransferSettings &s) {
        s.lnaGain = std::numeric_limits<qint64>::min();
        s.vgaGain = 9007199254740993;
        s.txVGAGain = -1;
        s.sampleCount = std::numeric_limits<qint64>::max();
        s.frequencyCorrectionPPM = std::numeric_limits<qint64>::min();
    });
    QTest::newRow("a file for each mode") << with([](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.filePath = u"/data/big.c8"_s;
        s.otherModeFilePath = u"/data/new capture.c8"_s;
    });
    QTest::newRow("every switch on") << with([](TransferSettings &s) {
        s.mode = TransferMode::Transmit;
        s.ampEnabled = s.antennaPowerEnabled = s.limitSamples = true;
        s.repeatTransmit = s.saveC16Copy = true;
    });
}

// Reads through a second QSettings object, with the same search list the expected paths were built
// from.
void TestSettingsStore::documentRoundTrip()
{
    QFETCH(TransferSettings, settings);

    auto preferences = openPreferences();
    QVERIFY(saveSettings(*preferences, settings));
    auto reopened = openPreferences();
    QCOMPARE(loadSettings(*reopened, m_tools.searchPaths()), settings);
}

// Switching the mode gives back the other mode's last file: the transmit source is never
// offered as the output of a recording (an older document, without the other mode's
// file, gives a recording none); a transmit takes the recording when it has no file.
void TestSettingsStore::eachModeKeepsItsFile_data()
{
    QTest::addColumn<TransferMode>("from");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<QString>("expectedOther");
    const auto R = TransferMode::Receive;
    const auto T = TransferMode::Transmit;
    // A plain swap: transmit with big.c8 and rec.c8 set aside becomes receive with rec.c8 and
    // big.c8 set aside.
    QTest::newRow("transmit to receive: the recording's file")
        << T << u"big.c8"_s << u"rec.c8"_s << u"rec.c8"_s << u"big.c8"_s;
    QTest::newRow("transmit to receive, no recording yet: none")
        << T << u"big.c8"_s << QString() << QString() << u"big.c8"_s;
    QTest::newRow("receive to transmit: the transmit file")
        << R << u"rec.c8"_s << u"big.c8"_s << u"big.c8"_s << u"rec.c8"_s;
    // The one case that copies: rec.c8 stays as the file and is also set aside, so going back to
    // receive finds it again.
    QTest::newRow("receive to transmit, none yet: play the recording")
        << R << u"rec.c8"_s << QString() << u"rec.c8"_s << u"rec.c8"_s;
}

// Checks the pure function withMode() first, then expects the same results from
// SettingsStore::switchMode().
void TestSettingsStore::eachModeKeepsItsFile()
{
    QFETCH(TransferMode, from);
    QFETCH(QString, file);
    QFETCH(QString, other);
    QFETCH(QString, expectedFile);
    QFETCH(QString, expectedOther);
    TransferSettings settings = defaults();
    settings.mode = from;
    settings.filePath = file;
    settings.otherModeFilePath = other;
    const TransferMode to =
        from == TransferMode::Receive ? TransferMode::Transmit : TransferMode::Receive;
    const TransferSettings switched = withMode(settings, to);
    QCOMPARE(switched.mode, to);
    QCOMPARE(switched.filePath, expectedFile);
    QCOMPARE(switched.otherModeFilePath, expectedOther);
    // Asking for the current mode must change nothing; a swap here would lose track of which file
    // belongs to which mode.
    QCOMPARE(withMode(settings, from), settings);
    // And back again: each file is where it was.
    const TransferSettings back = withMode(switched, from);
    // Only filePath has to return. otherModeFilePath may differ: in the last row it starts empty
    // and holds rec.c8 after the trip.
    QCOMPARE(back.filePath, file);

    // Through the store, as the window switches.
    auto preferences = openPreferences();
    SettingsStore store(*preferences, m_tools.searchPaths());
    store.setSettings(settings);
    store.switchMode(to);
    QCOMPARE(store.settings(), switched);
    // A file passed with the switch becomes the new mode's file. The mode being left still sets
    // its own aside, hence expectedFile in otherModeFilePath.
    store.switchMode(from, u"dropped.c8"_s);
    QCOMPARE(store.settings().filePath, u"dropped.c8"_s);
    QCOMPARE(store.settings().otherModeFilePath, expectedFile);
}

// JSON has no notation for infinity or NaN. The record is reset to the defaults between rows so
// that each has exactly one bad value.
void TestSettingsStore::nonFiniteFloatIsNotSaved_data()
{
    QTest::addColumn<TransferSettings>("settings");

    TransferSettings settings = defaults();
    settings.frequencyMHz = std::numeric_limits<double>::infinity();
    QTest::newRow("infinite frequency") << settings;
    settings = defaults();
    settings.sampleRateMHz = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("NaN sample rate") << settings;
    settings = defaults();
    settings.basebandFilterMHz = -std::numeric_limits<double>::infinity();
    QTest::newRow("infinite filter") << settings;
}

void TestSettingsStore::nonFiniteFloatIsNotSaved()
{
    QFETCH(TransferSettings, settings);

    QVERIFY(!encodeSettings(settings));
    auto preferences = openPreferences();
    SettingsStore store(*preferences, m_tools.searchPaths());
    // Puts a good document in place first, so that the refused saves below have something to
    // preserve. flush() writes now instead of after the delay.
    store.update([](TransferSettings &s) { s.lnaGain = 24; });
    QVERIFY(store.preferencesWriter().flush());
    const QByteArray before = storedBytes();
    QVERIFY(!before.isEmpty());

    QVERIFY(!saveSettings(*preferences, settings));
    QCOMPARE(storedBytes(), before);
    // Created after the first update, so it counts only the change to the bad value.
    QSignalSpy changed(&store, &SettingsStore::settingsChanged);
    store.setSettings(settings);
    // The value in memory keeps the change; the last good document stays stored.
    QCOMPARE(changed.count(), 1);
    // Encoding what the store holds shows that it really took the bad value; comparing records
    // would not do for NaN, which is unequal to itself.
    QVERIFY(!encodeSettings(store.settings()));
    // Known without waiting for a write, because encoding already failed. The flush() that follows
    // still succeeds: it reports on writing, and no bad document was passed on to be written.
    QVERIFY(store.isSaveFailing());
    QVERIFY(store.preferencesWriter().flush());
    QCOMPARE(storedBytes(), before);
}

void TestSettingsStore::constructionWritesNothing()
{
    auto preferences = openPreferences();
    SettingsStore store(*preferences, m_tools.searchPaths());
    QCOMPARE(store.settings(), defaults());
    QVERIFY(!openPreferences()->contains(u"TransferSettings"_s));
    // Stronger than the missing key: reading, here and through openPreferences(), must not even
    // create the file.
    QVERIFY(!QFile::exists(preferencesFile()));
}

// Each change is told at once; a burst of them is written once, off the main thread, when
// the changes have stopped for a moment, and whatever is pending is written at the end.
void TestSettingsStore::savesOncePerBurst()
{
    auto preferences = openPreferences();
    // On the heap so that the test can destroy the store at a chosen moment while the preferences
    // and the spies live on.
    auto store = std::make_unique<SettingsStore>(*preferences, m_tools.searchPaths());
    QSignalSpy changed(store.get(), &SettingsStore::settingsChanged);
    QSignalSpy written(&store->preferencesWriter(), &PreferencesWriter::written);

    store->update([](TransferSettings &s) { s.lnaGain = 24; });
    QCOMPARE(changed.count(), 1);
    // The signal carries the new value first and the previous one second.
    QCOMPARE(changed.at(0).at(0).value<TransferSettings>(), store->settings());
    QCOMPARE(changed.at(0).at(1).value<TransferSettings>(), defaults());
    QCOMPARE(store->settings().lnaGain, 24);
    // Typing 433.92: one change a key, one write for them all.
    for (const double mhz : {4.0, 43.0, 433.0, 433.9, 433.92})
        store->update([mhz](TransferSettings &s) { s.frequencyMHz = mhz; });
    // One for lnaGain and five for the frequency. The event loop has not run since, so nothing may
    // be stored yet.
    QCOMPARE(changed.count(), 6);
    QVERIFY(!openPreferences()->contains(u"TransferSettings"_s));
    // wait() runs the event loop and returns at the first signal; five times the longest delay is
    // only an upper bound for a slow machine.
    QVERIFY(written.wait(PreferencesWriter::longestDelayMilliseconds * 5));
    QCOMPARE(written.count(), 1);
    QCOMPARE(written.at(0).at(0).toBool(), true);
    // The single write must hold the final state, 433.92 and the earlier lnaGain together, not the
    // value that started the burst.
    QCOMPARE(decodeSettings(storedBytes(), m_tools.searchPaths()), store->settings());

    // A change pending when the store goes is written before it has gone.
    store->update([](TransferSettings &s) { s.filePath = u"/tmp/a.c8"_s; });
    const TransferSettings last = store->settings();
    store.reset();
    // Still 1: the write made during destruction is not signalled to the spy, so the stored
    // document is the evidence for it.
    QCOMPARE(written.count(), 1);
    auto reopened = openPreferences();
    QCOMPARE(loadSettings(*reopened, m_tools.searchPaths()), last);
}

// A steady stream of changes, never quiet for long enough, is still written: the longest
// delay is not put off by every change.
void TestSettingsStore::steadyChangesAreWrittenInTime()
{
    auto preferences = openPreferences();
    SettingsStore store(*preferences, m_tools.searchPaths());
    QSignalSpy written(&store.preferencesWriter(), &PreferencesWriter::written);
    QTimer steady;
    qint64 gain = 0;
    connect(&steady, &QTimer::timeout, &store, [&] {
        // Steps through the even numbers 2 to 60 and then 0, as (60 + 2) % 62 is 0. Each tick thus
        // differs from the one before; an equal value would not count as a change.
        gain = (gain + 2) % 62;
        store.update([gain](TransferSettings &s) { s.vgaGain = gain; });
    });
    // Five ticks fit into one quiet period, so that period never runs out and only the longest
    // delay can cause the write.
    steady.start(PreferencesWriter::quietMilliseconds / 5);
    QVERIFY(written.wait(PreferencesWriter::longestDelayMilliseconds * 5));
    // Shows that the write came while changes were still arriving, not after they had stopped.
    QVERIFY(steady.isActive());
    steady.stop();
    QVERIFY(openPreferences()->contains(u"TransferSettings"_s));
}

void TestSettingsStore::failedSaveIsToldOnce()
{
    // A folder where the preferences file goes: every sync fails.
    QVERIFY(QDir().mkpath(preferencesFile()));
    QSettings preferences(preferencesFile(), QSettings::IniFormat);
    SettingsStore store(preferences, m_tools.searchPaths());
    QSignalSpy failed(&store, &SettingsStore::saveFailed);
    QSignalSpy changed(&store, &SettingsStore::settingsChanged);
    QSignalSpy written(&store.preferencesWriter(), &PreferencesWriter::written);

    store.update([](TransferSettings &s) { s.lnaGain = 24; });
    QVERIFY(!store.preferencesWriter().flush());
    // A second, different change while saving already fails: it must still be signalled and tried,
    // but not reported as a new failure.
    store.update([](TransferSettings &s) { s.lnaGain = 32; });
    QVERIFY(!store.preferencesWriter().flush());
    // The change itself holds, for this run of the application.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(store.settings().lnaGain, 32);
    // The writer's signals arrive through the event loop, so this has to wait. Counting failures
    // before both writes were in could miss a second report.
    QTRY_COMPARE(written.count(), 2);
    QCOMPARE(failed.count(), 1);
    QVERIFY(store.isSaveFailing());
}

void TestSettingsStore::equalValueNeitherSavesNorSignals()
{
    auto preferences = openPreferences();
    SettingsStore store(*preferences, m_tools.searchPaths());
    // Sets an optional member, so the repeats below also compare a filter that is present.
    store.update([](TransferSettings &s) { s.basebandFilterMHz = 1.75; });
    QVERIFY(store.preferencesWriter().flush());
    QVERIFY(!storedBytes().isEmpty());

    // Remove the document behind the store's back: a save would put it back.
    {
        // Scoped so that this object is gone, with its removal synced, before the store is used
        // again.
        auto other = openPreferences();
        other->remove(u"TransferSettings"_s);
        other->sync();
    }
    QSignalSpy changed(&store, &SettingsStore::settingsChanged);
    TransferSettings same = store.settings();
    // Assigns the value the member already has, so setSettings() gets an equal record through an
    // ordinary edit.
    same.frequencyMHz = 100.0 + 0.0;
    store.setSettings(same);
    store.update([](TransferSettings &s) { s.basebandFilterMHz = 1.75; });
    QCOMPARE(changed.count(), 0);
    QVERIFY(!store.preferencesWriter().hasPendingChanges());
    // With nothing pending, flush() succeeds without writing, and the document stays removed.
    QVERIFY(store.preferencesWriter().flush());
    QVERIFY(!openPreferences()->contains(u"TransferSettings"_s));
}

// Supplies a QCoreApplication without a GUI; the timers and spy waits above need its event loop.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
