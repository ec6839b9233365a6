// SPDX-License-Identifier: GPL-3.0-or-later
// The survey settings: their stored document, validation, hackrf_sweep's argument list
// and display command (checked against the real tool), and where that tool is found.
#include "settings/PreferencesWriter.h"
#include "settings/SettingsStore.h"
#include "settings/ToolLocation.h"
#include "survey/SurveyDocument.h"
#include "survey/SurveyStore.h"
#include "survey/SweepCommand.h"
#include "survey/SweepValidation.h"

#include "TestSupport.h"

#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the type be used as a test data column. It must come at global scope, before the first
// addColumn or QFETCH with SweepSettings.
Q_DECLARE_METATYPE(SweepSettings)

namespace {

// Returns the default settings with one edit applied, so a row states only what differs. A change
// of a default therefore affects the rows that leave that field alone.
template <typename Edit> SweepSettings edited(Edit &&edit)
{
    SweepSettings settings;
    edit(settings);
    return settings;
}

// qstrdup() allocates the copy with new[], which is what Qt Test expects of a toString() result:
// it frees the text itself.
char *describe(const SweepSettings &settings)
{
    return qstrdup(encodeSurveySettings(settings).constData());
}

} // namespace

// Failed comparisons print the document.
inline char *toString(const SweepSettings &settings)
{
    // Qt Test finds this overload through the type of its argument, so it has to stand in the same
    // namespace as SweepSettings. Inside the unnamed namespace above it would not be found.
    return describe(settings);
}

class TestSweepSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The C locale keeps numbers in the expected messages the same on machines with other regional
    // settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void documentRoundTrip();
    void documentDecoding_data();
    void documentDecoding();
    void storeSavesBesideTheTransferSettings();
    void arguments_data();
    void arguments();
    void displayCommandQuotes();
    void rules_data();
    void rules();
    void realToolAcceptsArguments_data();
    void realToolAcceptsArguments();
    void toolIsFoundBesideTheTransferTool();
    void fftSizes_data();
    void fftSizes();

private:
    // One folder for the whole class, so a file written by one test is still there in later ones.
    // Tests that use it must not depend on its being empty of other names.
    QTemporaryDir m_folder;
};

void TestSweepSettings::documentRoundTrip()
{
    // The values differ from the defaults, so that a field left out by the encoder or the decoder
    // comes back as its default and fails the comparison.
    const SweepSettings settings = edited([](SweepSettings &s) {
        s.ranges = {{0, 100}, {2400, 2500}, {5725, 5875}};
        s.binWidthHz = 2445;
        s.lnaGain = 40;
        s.vgaGain = 62;
        s.ampEnabled = true;
        s.antennaPowerEnabled = true;
        s.limitSweeps = true;
        // The largest unsigned 32-bit number, which would come back changed if the count passed
        // through a signed 32-bit integer.
        s.sweepCount = 4'294'967'295;
        s.executablePath = u"/opt/my tools/hackrf_sweep"_s;
    });
    QCOMPARE(decodeSurveySettings(encodeSurveySettings(settings)), settings);
    QCOMPARE(decodeSurveySettings(encodeSurveySettings(SweepSettings{})), SweepSettings{});
}

// Decoding has no error result: a document that cannot be used gives the defaults, and within a
// usable one each bad member falls back by itself.
void TestSweepSettings::documentDecoding_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<SweepSettings>("expected");

    QTest::newRow("not JSON") << QByteArray("{\"ranges\":") << SweepSettings{};
    QTest::newRow("an array") << QByteArray("[1,2]") << SweepSettings{};
    // No member is converted: text is not a number, 16.5 is not a whole gain, 1 is not a boolean
    // and an object is not a list. Each keeps its default.
    QTest::newRow("members of other types")
        << QByteArray(R"({"binWidthHz":"fine","lnaGain":16.5,"ampEnabled":1,"ranges":{}})")
        << SweepSettings{};
    // Of five entries two remain. 1.5 is not a whole number of MHz, one range has no upper edge,
    // and 7 is not an object; the entries after them are still read.
    QTest::newRow("only usable ranges taken")
        << QByteArray(R"({"ranges":[{"lowMHz":88,"highMHz":108},{"lowMHz":1.5,"highMHz":3},)"
                      R"({"lowMHz":400},7,{"lowMHz":430,"highMHz":440}]})")
        << edited([](SweepSettings &s) {
               s.ranges = {{88, 108}, {430, 440}};
           });
    // An empty list does not replace the default range, while the gain beside it is still taken.
    QTest::newRow("no usable range keeps the default")
        << QByteArray(R"({"ranges":[],"vgaGain":30})")
        << edited([](SweepSettings &s) { s.vgaGain = 30; });
    // Values validation refuses are kept, so the user sees them and the reason.
    QTest::newRow("out of range values kept")
        << QByteArray(R"({"ranges":[{"lowMHz":6000,"highMHz":1}],"binWidthHz":1})")
        << edited([](SweepSettings &s) {
               // Reversed edges are whole numbers and so decode. Refusing them is left to
               // validateSweep(), which can give a reason.
               s.ranges = {{6000, 1}};
               s.binWidthHz = 1;
           });
}

void TestSweepSettings::documentDecoding()
{
    QFETCH(QByteArray, document);
    QFETCH(SweepSettings, expected);
    QCOMPARE(decodeSurveySettings(document), expected);
}

// Versions without the survey read only the transfer document, which stays as it was.
void TestSweepSettings::storeSavesBesideTheTransferSettings()
{
    QSettings preferences(m_folder.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    TransferSettings transfer;
    transfer.frequencyMHz = 433.92;
    QVERIFY(saveSettings(preferences, transfer));
    // The stored form is taken before the survey store touches the file, so that the check at the
    // end can compare the whole document and not just the one field set here.
    const QVariant transferDocument = preferences.value(u"TransferSettings"_s);

    {
        // The block ends the writer and both stores before the file is opened again below.
        PreferencesWriter writer(preferences);
        SurveyStore store(writer);
        QCOMPARE(store.settings(), SweepSettings{});
        QSignalSpy changes(&store, &SurveyStore::settingsChanged);
        store.update([](SweepSettings &s) { s.ranges = {{400, 500}}; });
        store.update([](SweepSettings &s) { s.ranges = {{400, 500}}; }); // no change, no save
        // Two updates but one signal: the second sets the ranges to what they already are, and an
        // update that changes nothing is not announced.
        QCOMPARE(changes.count(), 1);
        // Pending changes must be written, and written successfully, before another store or
        // QSettings is asked for them.
        QVERIFY(writer.flush());
        // A store made again reads what was saved.
        SurveyStore again(writer);
        // The outer parentheses are needed because the preprocessor would otherwise take the comma
        // inside the braces as the start of another macro argument.
        QCOMPARE(again.settings().ranges, (QList<SweepRange>{{400, 500}}));
    }

    QSettings reread(m_folder.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    // Saving the survey left the transfer document as it was, while the survey is found under its
    // own entry of the same file.
    QCOMPARE(reread.value(u"TransferSettings"_s), transferDocument);
    QCOMPARE(loadSettings(reread).frequencyMHz, 433.92);
    QCOMPARE(loadSurveySettings(reread).ranges, (QList<SweepRange>{{400, 500}}));
}

// The lists are compared whole, so the order counts as well: -d first if there is a serial number,
// then one -f for each range, the radio options, -N if sweeps are counted, and -B at the end.
void TestSweepSettings::arguments_data()
{
    QTest::addColumn<SweepSettings>("settings");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QStringList>("arguments");

    // The options between the ranges and the closing -B, as the default settings give them. The
    // two switches are passed as 0, not left out.
    const QStringList defaults{u"-w"_s, u"1000000"_s, u"-l"_s, u"16"_s, u"-g"_s,
                               u"20"_s, u"-a"_s,      u"0"_s,  u"-p"_s, u"0"_s};
    QTest::newRow("defaults") << SweepSettings{} << QString()
                              << QStringList{u"-f"_s, u"1:6000"_s} + defaults +
                                     QStringList{u"-B"_s};
    // The ranges keep the order in which they were entered, 2400 before 88. The blank and the tab
    // around the serial number must not reach the tool.
    QTest::newRow("serial trimmed, ranges in order, sweeps counted")
        << edited([](SweepSettings &s) {
               s.ranges = {{2400, 2500}, {88, 108}};
               s.binWidthHz = 2445;
               s.lnaGain = 32;
               s.vgaGain = 8;
               s.ampEnabled = true;
               s.antennaPowerEnabled = true;
               s.limitSweeps = true;
               s.sweepCount = 10;
           })
        << u" 0000000000000000457863dc2b2d4f6f\t"_s
        << QStringList{u"-d"_s, u"0000000000000000457863dc2b2d4f6f"_s,
                       u"-f"_s, u"2400:2500"_s,
                       u"-f"_s, u"88:108"_s,
                       u"-w"_s, u"2445"_s,
                       u"-l"_s, u"32"_s,
                       u"-g"_s, u"8"_s,
                       u"-a"_s, u"1"_s,
                       u"-p"_s, u"1"_s,
                       u"-N"_s, u"10"_s,
                       u"-B"_s};
    // Without limitSweeps there is no -N, even for a count of 0 that validation would otherwise
    // refuse. A serial number of nothing but blanks counts as none, so -d is missing too.
    QTest::newRow("sweep count kept but unused")
        << edited([](SweepSettings &s) { s.sweepCount = 0; }) << u"  "_s
        << QStringList{u"-f"_s, u"1:6000"_s} + defaults + QStringList{u"-B"_s};
}

void TestSweepSettings::arguments()
{
    QFETCH(SweepSettings, settings);
    QFETCH(QString, serial);
    QFETCH(QStringList, arguments);
    QCOMPARE(sweepArguments(settings, serial), arguments);
}

// Only the words with a blank in them are quoted. The quotes belong to the text shown to the user;
// sweepArguments() returns its words without them.
void TestSweepSettings::displayCommandQuotes()
{
    QCOMPARE(sweepDisplayCommand(SweepSettings{}, u"/opt/my tools/hackrf_sweep"_s, u"a b"_s),
             u"'/opt/my tools/hackrf_sweep' -d 'a b' -f 1:6000 -w 1000000 -l 16 -g 20 -a 0 "
             "-p 0 -B"_s);
}

// An empty message stands for valid settings, otherwise the text must match exactly. Limits are
// tested from both sides: the last value allowed and the first one refused.
void TestSweepSettings::rules_data()
{
    QTest::addColumn<SweepSettings>("settings");
    QTest::addColumn<QString>("toolPath");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("message"); // empty: valid

    const QString tool = QString::fromUtf8(TIDEWELL_RADIO_SIM);
    // Fills in a tool that exists and an empty serial number, so that only the settings can cause
    // the message. Rows about the tool or the serial number are written out below instead.
    const auto row = [&](const char *name, const SweepSettings &settings, const QString &message) {
        QTest::newRow(name) << settings << tool << QString() << message;
    };
    row("defaults", SweepSettings{}, {});
    QTest::newRow("no tool") << SweepSettings{} << u"/nowhere/hackrf_sweep"_s << QString()
                             << u"hackrf_sweep was not found at /nowhere/hackrf_sweep. Set its "
                                "location in Settings."_s;
    // Program arguments are NUL-terminated strings, so the serial number would be cut off at that
    // character.
    QTest::newRow("NUL in the serial") << SweepSettings{} << tool << u"ab"_s + QChar(0)
                                       << u"Serial number must not contain a NUL character."_s;
    row("no range", edited([](SweepSettings &s) { s.ranges.clear(); }),
        u"Add a frequency range to sweep."_s);
    // Ten copies of the same range: ten is the most allowed, and ranges may repeat or overlap.
    row("ten ranges", edited([](SweepSettings &s) {
            s.ranges = QList<SweepRange>(10, {1, 2});
        }),
        {});
    row("eleven ranges", edited([](SweepSettings &s) {
            s.ranges = QList<SweepRange>(11, {1, 2});
        }),
        u"At most 10 frequency ranges can be swept."_s);
    row("whole band", edited([](SweepSettings &s) { s.ranges = {{0, 7250}}; }), {});
    // With a single range the message says "The range"; with more it gives the number, counted
    // from 1, as in the next row.
    row("below zero", edited([](SweepSettings &s) {
            s.ranges = {{-1, 100}};
        }),
        u"The range must lie between 0 and 7250 MHz."_s);
    row("above 7250 MHz", edited([](SweepSettings &s) {
            s.ranges = {{100, 200}, {7000, 7251}};
        }),
        u"Range 2 must lie between 0 and 7250 MHz."_s);
    // Equal edges are refused as well as reversed ones, since such a range has no width.
    row("empty", edited([](SweepSettings &s) {
            s.ranges = {{100, 100}};
        }),
        u"The range must end above its start."_s);
    // The ranges on both sides are valid, so the number in the message must be that of the faulty
    // one, not the first or the last.
    row("reversed, second of three", edited([](SweepSettings &s) {
            s.ranges = {{1, 2}, {500, 400}, {3, 4}};
        }),
        u"Range 2 must end above its start."_s);
    // Both ends of the allowed widths are valid themselves. At 2445 Hz the FFT already has 8180
    // bins, the finest case in fftSizes_data().
    row("narrowest bins", edited([](SweepSettings &s) { s.binWidthHz = 2445; }), {});
    row("widest bins", edited([](SweepSettings &s) { s.binWidthHz = 5'000'000; }), {});
    const QString binMessage = u"Bin width must be between 2445 Hz and 5 MHz."_s;
    row("bins too narrow", edited([](SweepSettings &s) { s.binWidthHz = 2444; }), binMessage);
    row("bins too wide", edited([](SweepSettings &s) { s.binWidthHz = 5'000'001; }), binMessage);
    // 20 lies within 0 to 40 but is no multiple of 8. The next row has 48, which is a multiple but
    // too large, so step and limit are tested separately.
    row("LNA between steps", edited([](SweepSettings &s) { s.lnaGain = 20; }),
        u"LNA gain must be between 0 and 40 dB, in steps of 8 dB."_s);
    row("LNA above 40", edited([](SweepSettings &s) { s.lnaGain = 48; }),
        u"LNA gain must be between 0 and 40 dB, in steps of 8 dB."_s);
    row("VGA odd", edited([](SweepSettings &s) { s.vgaGain = 21; }),
        u"VGA gain must be between 0 and 62 dB, in steps of 2 dB."_s);
    // -2 is even, so only the lower limit can refuse it.
    row("VGA below 0", edited([](SweepSettings &s) { s.vgaGain = -2; }),
        u"VGA gain must be between 0 and 62 dB, in steps of 2 dB."_s);
    row("no sweeps", edited([](SweepSettings &s) {
            s.limitSweeps = true;
            s.sweepCount = 0;
        }),
        u"Number of sweeps must be greater than zero."_s);
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit counter holds. The
    // settings keep it in a wider type, so validation can see it and refuse it.
    row("more sweeps than the tool counts", edited([](SweepSettings &s) {
            s.limitSweeps = true;
            s.sweepCount = 4'294'967'296;
        }),
        u"Number of sweeps must be at most 4294967295."_s);
    // The same count of 0 that is refused above passes here, because limitSweeps is off and no
    // count will be sent.
    row("unlimited ignores the count", edited([](SweepSettings &s) { s.sweepCount = 0; }), {});
}

void TestSweepSettings::rules()
{
    QFETCH(SweepSettings, settings);
    QFETCH(QString, toolPath);
    QFETCH(QString, serial);
    QFETCH(QString, message);
    // error() is read only when validation failed; a valid result is compared as an empty text.
    const Result<void> valid = validateSweep(settings, toolPath, serial);
    QCOMPARE(valid ? QString() : valid.error(), message);
}

// The real tool checks every argument before it looks for the radio, so "HackRF not
// found" alone means it accepted the command. A serial number no radio has keeps an
// attached one out of it.
void TestSweepSettings::realToolAcceptsArguments_data()
{
    QTest::addColumn<SweepSettings>("settings");
    QTest::addColumn<bool>("accepted");

    const auto row = [](const char *name, const SweepSettings &settings) {
        QTest::newRow(name) << settings << true;
    };
    row("defaults", SweepSettings{});
    row("everything the tool sweeps, finest bins", edited([](SweepSettings &s) {
            s.ranges = {{0, 7250}};
            s.binWidthHz = 2445;
        }));
    row("ten ranges, widest bins, every switch", edited([](SweepSettings &s) {
            // The default range has to go first, or it would be the eleventh.
            s.ranges.clear();
            // Starts at 0, 700 and so on up to 6300, which makes ten ranges of 1 MHz, as many as
            // validation allows.
            for (qint64 low = 0; low < 7000; low += 700)
                s.ranges.append({low, low + 1});
            s.binWidthHz = 5'000'000;
            s.lnaGain = 40;
            s.vgaGain = 62;
            s.ampEnabled = true;
            s.antennaPowerEnabled = true;
        }));
    // Overlapping ranges out of ascending order, with the largest count, must be accepted as they
    // are.
    row("overlapping ranges, counted sweeps", edited([](SweepSettings &s) {
            s.ranges = {{2400, 2500}, {2450, 2460}, {88, 108}};
            s.binWidthHz = 123'457;
            s.lnaGain = 0;
            s.vgaGain = 0;
            s.limitSweeps = true;
            s.sweepCount = 4'294'967'295;
        }));
    // The control: a command the tool refuses is told apart from one it would run.
    QTest::newRow("refused: bins too narrow")
        << edited([](SweepSettings &s) { s.binWidthHz = 2444; }) << false;
}

void TestSweepSettings::realToolAcceptsArguments()
{
    QFETCH(SweepSettings, settings);
    QFETCH(bool, accepted);

    const QString tool = u"/usr/bin/hackrf_sweep"_s;
    if (!QFile::exists(tool))
        QSKIP("/usr/bin/hackrf_sweep is not installed (Debian package hackrf)");
    const QString serial = u"00000000000000000000000000dead00"_s;
    // Validation and the real tool must agree on each row, so that a command refused by the tool
    // is already stopped by the application.
    QCOMPARE(validateSweep(settings, tool, serial).ok(), accepted);
    const TestSupport::ProgramRun run =
        TestSupport::runProgram(tool, sweepArguments(settings, serial), m_folder.path());
    // The exit code is 1 whether the arguments were refused or only the radio was missing, so it
    // cannot tell the two apart. The first line of the error output does.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    // Only the first line is compared, so whatever the tool prints after it does not matter.
    const QString firstLine = run.err.section(u'\n', 0, 0);
    if (accepted)
        QCOMPARE(firstLine, u"hackrf_open() failed: HackRF not found (-5)"_s);
    else
        QVERIFY2(firstLine.startsWith(u"argument error"_s), qPrintable(run.err));
}

void TestSweepSettings::toolIsFoundBesideTheTransferTool()
{
    const QString sim = QString::fromUtf8(TIDEWELL_RADIO_SIM);
    const QString beside = QFileInfo(sim).dir().filePath(u"hackrf_sweep"_s);
    // With no path set, a sweep tool in the same folder as the transfer tool comes first.
    QCOMPARE(sweepToolPath(SweepSettings{}, sim), beside);
    // Set in Settings, the path is used as it stands.
    QCOMPARE(sweepToolPath(edited([](SweepSettings &s) { s.executablePath = u"/x/y"_s; }), sim),
             u"/x/y"_s);
    // Nothing beside the tool: the usual folders, where Debian puts it.
    const QString elsewhere = m_folder.filePath(u"hackrf_transfer"_s);
    // The expected result depends on the machine. If the usual place has no executable either, the
    // path beside the transfer tool is returned although nothing is there, so the caller still has
    // a location to name.
    const QString usual = u"/usr/bin/hackrf_sweep"_s;
    QCOMPARE(sweepToolPath(SweepSettings{}, elsewhere),
             isExecutableFile(usual) ? usual : m_folder.filePath(u"hackrf_sweep"_s));
}

// The FFT size is 20 MHz divided by the bin width, rounded up to the next number that is four more
// than a multiple of eight. The actual width is 20 MHz divided by that size, so it is never wider
// than asked for.
void TestSweepSettings::fftSizes_data()
{
    QTest::addColumn<qint64>("binWidthHz");
    QTest::addColumn<int>("fftSize");
    QTest::addColumn<double>("actualHz");

    QTest::newRow("default") << qint64(1'000'000) << 20 << 1e6;
    // 20 MHz / 100 kHz is 200, a multiple of eight, so it rises to 204 = 25 * 8 + 4 and the bins
    // narrow to about 98 kHz.
    QTest::newRow("raised to four more than eights") << qint64(100'000) << 204 << 20e6 / 204;
    // 20 MHz / 2445 Hz is about 8179.96, rounded up to 8180 = 1022 * 8 + 4, which already fits the
    // rule.
    QTest::newRow("finest") << qint64(2445) << 8180 << 20e6 / 8180;
    // Four bins is the smallest size that fits the rule, with zero eights, and gives exactly the 5
    // MHz asked for.
    QTest::newRow("widest") << qint64(5'000'000) << 4 << 5e6;
}

void TestSweepSettings::fftSizes()
{
    QFETCH(qint64, binWidthHz);
    QFETCH(int, fftSize);
    QFETCH(double, actualHz);
    QCOMPARE(sweepFFTSize(binWidthHz), fftSize);
    // QCOMPARE allows for rounding when it compares doubles, so quotients such as 20e6 / 204 need
    // no tolerance of their own.
    QCOMPARE(sweepActualBinWidthHz(binWidthHz), actualHz);
}

QTEST_GUILESS_MAIN(TestSweepSettings)
#include "tst_sweepsettings.moc"
