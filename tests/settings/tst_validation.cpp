// SPDX-License-Identifier: GPL-3.0-or-later
// The tool search and executable test, and the validation rules with their messages.
#include "SettingsTestSupport.h"
#include "TestSupport.h"
#include "files/TemporaryFolder.h"
#include "settings/ToolLocation.h"
#include "settings/Validation.h"

#include <QLocale>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;
using TestSupport::failureOf;

// Checks the tool search and the validation rules against real files in a temporary tool folder.
// Most of it is the rules table: each row alters one valid record and names the message expected
// from validateRadio() and from validateTransfer(), so a row with several faults also fixes which
// rule speaks first. The list-returning functions are then checked to give all the problems in
// that same order. Messages contain numbers formatted for the default locale, which is
// process-wide, so it is set before the first test and put back after each one.
class TestValidation : public QObject
{
    Q_OBJECT

private:
    // Holds executables, a plain file, a folder and links to them. The rows build their paths from
    // it, so it must exist before any _data slot runs.
    ToolFolder m_tools;

    // A receive that passes every rule.
    TransferSettings valid() const
    {
        TransferSettings settings;
        settings.executablePath = m_tools.path(u"tool-a"_s);
        settings.filePath = m_tools.path(u"capture.c8"_s);
        return settings;
    }

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void fixedSearchList();
    void executableTest_data();
    void executableTest();
    void searchOrder_data();
    void searchOrder();
    void rules_data();
    void rules();
    void everyProblemAtOnce();
    void transmitRateMessageFollowsLocale();
};

// The messages below are written for the C locale, whatever the environment says.
void TestValidation::initTestCase()
{
    // Fails the whole run early; without the folder, rows expecting "not found" would pass for the
    // wrong reason.
    QVERIFY(m_tools.isValid());
    QLocale::setDefault(QLocale::c());
}

// Runs even when a test has failed, and a failed QCOMPARE returns from its test at once, so a test
// that changes the locale cannot restore it reliably itself.
void TestValidation::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// The order matters as well as the entries, because the first executable in the list wins.
void TestValidation::fixedSearchList()
{
    QCOMPARE(
        toolSearchPaths(),
        QStringList({u"/opt/homebrew/bin/hackrf_transfer"_s, u"/usr/local/bin/hackrf_transfer"_s,
                     u"/opt/local/bin/hackrf_transfer"_s, u"/usr/bin/hackrf_transfer"_s}));
}

void TestValidation::executableTest_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");

    QTest::newRow("executable file") << m_tools.path(u"tool-a"_s) << true;
    QTest::newRow("link to an executable") << m_tools.path(u"link-to-tool"_s) << true;
    // True only because executableTest() makes the tool folder the working folder for the call.
    QTest::newRow("relative to the working folder") << u"tool-a"_s << true;
    QTest::newRow("not executable") << m_tools.path(u"plain"_s) << false;
    // A link is judged by its target: it needs an executable file at the end, so this one and the
    // dangling one fail.
    QTest::newRow("link to a plain file") << m_tools.path(u"link-to-plain"_s) << false;
    QTest::newRow("dangling link") << m_tools.path(u"dangling-link"_s) << false;
    QTest::newRow("folder") << m_tools.path(u"folder"_s) << false;
    QTest::newRow("missing") << m_tools.path(u"missing"_s) << false;
    QTest::newRow("empty") << QString() << false;
    // The trailing space is part of the name, and no file has that name; trimming would wrongly
    // find tool-a.
    QTest::newRow("not trimmed") << m_tools.path(u"tool-a "_s) << false;
    // A system call would stop reading at the NUL and find tool-a, so the path has to be refused
    // before it gets that far.
    QTest::newRow("NUL inside") << m_tools.path(u"tool-a"_s) + QChar(u'\0') + u"x"_s << false;
}

void TestValidation::executableTest()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);

    // The working folder belongs to the whole process. It is restored before the result is
    // compared, because a failed comparison would return and leave the later tests in the wrong
    // place.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_tools.root()));
    const bool result = isExecutableFile(path);
    QDir::setCurrent(previous);
    QCOMPARE(result, executable);
}

// Rows hold bare names, which searchOrder() turns into paths, in order.
void TestValidation::searchOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("found");

    QTest::newRow("first executable after misses")
        << QStringList{u"missing"_s, u"plain"_s, u"folder"_s, u"tool-a"_s, u"tool-b"_s}
        << u"tool-a"_s;
    // Position decides, not the name: tool-b comes first here and wins.
    QTest::newRow("earlier copy wins") << QStringList{u"tool-b"_s, u"tool-a"_s} << u"tool-b"_s;
    // The result is the link's own path, not the path of the file it leads to.
    QTest::newRow("links are followed")
        << QStringList{u"dangling-link"_s, u"link-to-plain"_s, u"link-to-tool"_s}
        << u"link-to-tool"_s;
    // With nothing executable the first entry is returned all the same, so the result still names
    // a place where the tool was expected.
    QTest::newRow("none: the first entry")
        << QStringList{u"plain"_s, u"missing"_s, u"folder"_s} << u"plain"_s;
}

void TestValidation::searchOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QString, found);

    QStringList paths;
    for (const QString &name : names)
        paths << m_tools.path(name);
    QCOMPARE(defaultExecutablePath(paths), m_tools.path(found));
}

// Where validateRadio() gives a message, validateTransfer() gives the same one, because the
// radio's rules come first. A message in the second column alone marks a rule about the file or
// the sample count.
void TestValidation::rules_data()
{
    QTest::addColumn<TransferSettings>("settings");
    QTest::addColumn<QString>("radioMessage");    // empty: none
    QTest::addColumn<QString>("transferMessage"); // empty: none

    const QString frequency = u"Frequency must be between 1 and 6000 MHz."_s;
    const QString receiveRate = u"Sample rate must be between 2 and 20 MHz."_s;
    const QString transmitRate =
        u"Sample rate must be between 0.01 and 20 MHz. Rates below 2 MHz are upsampled for playback."_s;
    const QString filter =
        u"Baseband filter bandwidth is not a valid number. Choose one in the Radio section."_s;
    const QString noReceiveFile = u"Choose a file to receive into."_s;
    const QString noTransmitFile = u"Choose a file to transmit."_s;
    const QString missingTransmitFile = u"The transmit file does not exist."_s;
    const QString noSamples = u"Number of samples must be greater than zero."_s;
    // The return type is spelled out because, with Qt's string builder enabled, + yields a
    // temporary expression object and not a QString.
    const auto notFound = [](const QString &path) -> QString {
        return u"hackrf_transfer was not found at "_s + path + u". Set its location in Settings."_s;
    };
    const auto with = [this](auto edit) {
        TransferSettings settings = valid();
        edit(settings);
        return settings;
    };
    // The plain file serves as a source that exists. The edit is applied last, so a row can still
    // replace the file.
    const auto transmit = [this](auto edit) {
        TransferSettings settings = valid();
        settings.mode = TransferMode::Transmit;
        settings.filePath = m_tools.path(u"plain"_s);
        edit(settings);
        return settings;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("valid receive") << valid() << QString() << QString();
    QTest::newRow("valid transmit") << transmit([](auto &) {}) << QString() << QString();

    const QString missingTool = m_tools.path(u"missing"_s);
    // Both are wrong and only the tool is named: its rule comes before the frequency's.
    QTest::newRow("missing tool before bad frequency") << with([&](TransferSettings &s) {
        s.executablePath = missingTool;
        s.frequencyMHz = 0;
    }) << notFound(missingTool) << notFound(missingTool);
    // The empty path is quoted as it stands, so the message reads "not found at . Set its location
    // in Settings."
    QTest::newRow("empty tool path") << with([](TransferSettings &s) { s.executablePath.clear(); })
                                     << notFound(QString()) << notFound(QString());
    // The space must survive into the message, or the path shown would look like one that exists.
    QTest::newRow("tool path quoted untrimmed")
        << with([&](TransferSettings &s) { s.executablePath = m_tools.path(u"tool-a "_s); })
        << notFound(m_tools.path(u"tool-a "_s)) << notFound(m_tools.path(u"tool-a "_s));
    QTest::newRow("tool is a folder")
        << with([&](TransferSettings &s) { s.executablePath = m_tools.path(u"folder"_s); })
        << notFound(m_tools.path(u"folder"_s)) << notFound(m_tools.path(u"folder"_s));

    // Both ends of the range are allowed; the rows with 0.999 and 6000.001 fall just outside them.
    QTest::newRow("frequency 1") << with([](TransferSettings &s) { s.frequencyMHz = 1; })
                                 << QString() << QString();
    QTest::newRow("frequency 6000")
        << with([](TransferSettings &s) { s.frequencyMHz = 6000; }) << QString() << QString();
    QTest::newRow("frequency 0.999")
        << with([](TransferSettings &s) { s.frequencyMHz = 0.999; }) << frequency << frequency;
    QTest::newRow("frequency 6000.001")
        << with([](TransferSettings &s) { s.frequencyMHz = 6000.001; }) << frequency << frequency;
    // Every ordered comparison with NaN is false, so a test for "too low or too high" would let it
    // through. The rule has to require a value inside the range.
    QTest::newRow("frequency NaN")
        << with([=](TransferSettings &s) { s.frequencyMHz = nan; }) << frequency << frequency;
    // Frequency, rate and file are all wrong. The frequency is reported even by
    // validateTransfer(), ahead of the file.
    QTest::newRow("bad frequency before empty file") << with([](TransferSettings &s) {
        s.frequencyMHz = 7000;
        s.filePath.clear();
        s.sampleRateMHz = 0;
    }) << frequency << frequency;

    QTest::newRow("receive rate 2")
        << with([](TransferSettings &s) { s.sampleRateMHz = 2; }) << QString() << QString();
    QTest::newRow("receive rate 20")
        << with([](TransferSettings &s) { s.sampleRateMHz = 20; }) << QString() << QString();
    QTest::newRow("receive rate 1.999")
        << with([](TransferSettings &s) { s.sampleRateMHz = 1.999; }) << receiveRate << receiveRate;
    QTest::newRow("receive rate 20.001")
        << with([](TransferSettings &s) { s.sampleRateMHz = 20.001; }) << receiveRate
        << receiveRate;
    QTest::newRow("receive rate NaN")
        << with([=](TransferSettings &s) { s.sampleRateMHz = nan; }) << receiveRate << receiveRate;
    // The same rate is refused for a receive above: transmitting has a lower limit of 0.01 MHz and
    // its own message.
    QTest::newRow("transmit rate 1.999")
        << transmit([](TransferSettings &s) { s.sampleRateMHz = 1.999; }) << QString() << QString();
    QTest::newRow("transmit rate 0.01")
        << transmit([](TransferSettings &s) { s.sampleRateMHz = 0.01; }) << QString() << QString();
    QTest::newRow("transmit rate 0.009")
        << transmit([](TransferSettings &s) { s.sampleRateMHz = 0.009; }) << transmitRate
        << transmitRate;
    QTest::newRow("transmit rate 20.5")
        << transmit([](TransferSettings &s) { s.sampleRateMHz = 20.5; }) << transmitRate
        << transmitRate;
    QTest::newRow("transmit rate -inf")
        << transmit([=](TransferSettings &s) { s.sampleRateMHz = -inf; }) << transmitRate
        << transmitRate;

    QTest::newRow("filter 1.75") << with([](TransferSettings &s) { s.basebandFilterMHz = 1.75; })
                                 << QString() << QString();
    QTest::newRow("filter NaN") << with([=](TransferSettings &s) { s.basebandFilterMHz = nan; })
                                << filter << filter;
    QTest::newRow("filter infinite")
        << transmit([=](TransferSettings &s) { s.basebandFilterMHz = inf; }) << filter << filter;
    // Finite, yet still refused, so a check for NaN and infinity alone is not enough.
    QTest::newRow("filter enormous")
        << with([](TransferSettings &s) { s.basebandFilterMHz = 1e300; }) << filter << filter;
    // Together with the next row this fixes the order: rate, then filter, then file.
    QTest::newRow("bad rate before bad filter") << with([=](TransferSettings &s) {
        s.sampleRateMHz = 30;
        s.basebandFilterMHz = nan;
    }) << receiveRate << receiveRate;
    QTest::newRow("bad filter before empty file") << with([=](TransferSettings &s) {
        s.basebandFilterMHz = nan;
        s.filePath.clear();
    }) << filter << filter;

    // The tool would get these cut short at the NUL: another radio, another file.
    const QString nul(QChar(u'\0'));
    const QString serialNul = u"Serial number must not contain a NUL character."_s;
    const QString pathNul = u"File path must not contain a NUL character."_s;
    // Cut at the NUL, this would be "0000", a different serial number.
    QTest::newRow("NUL in the serial number")
        << with([&](TransferSettings &s) { s.serialNumber = u"0000"_s + nul + u"1"_s; })
        << serialNul << serialNul;
    // The serial number is checked before the frequency.
    QTest::newRow("NUL in the serial number before bad frequency")
        << with([&](TransferSettings &s) {
               s.serialNumber = nul;
               s.frequencyMHz = 0;
           })
        << serialNul << serialNul;
    // The first column is empty because validateRadio() does not look at the file.
    QTest::newRow("NUL in the capture path")
        << with([&](TransferSettings &s) { s.filePath += nul + u".c8"_s; }) << QString() << pathNul;
    // The part before the NUL is a file that exists, so an existence test on a shortened path
    // would pass. The NUL message must come instead.
    QTest::newRow("NUL in the transmit path")
        << transmit([&](TransferSettings &s) { s.filePath += nul + u"x"_s; }) << QString()
        << pathNul;

    QTest::newRow("no receive file")
        << with([](TransferSettings &s) { s.filePath.clear(); }) << QString() << noReceiveFile;
    QTest::newRow("no transmit file")
        << transmit([](TransferSettings &s) { s.filePath.clear(); }) << QString() << noTransmitFile;
    // Only an empty path counts as no file; spaces are a legal name and are not trimmed.
    QTest::newRow("receive file of spaces")
        << with([](TransferSettings &s) { s.filePath = u"  "_s; }) << QString() << QString();
    QTest::newRow("missing transmit file")
        << transmit([&](TransferSettings &s) { s.filePath = m_tools.path(u"missing"_s); })
        << QString() << missingTransmitFile;
    // The rule asks only whether the path exists, so a folder draws no message here.
    QTest::newRow("transmit from a folder")
        << transmit([&](TransferSettings &s) { s.filePath = m_tools.path(u"folder"_s); })
        << QString() << QString();
    // The file's problem is reported before the sample count's.
    QTest::newRow("missing transmit file before bad count") << transmit([&](TransferSettings &s) {
        s.filePath = m_tools.path(u"missing"_s);
        s.limitSamples = true;
        s.sampleCount = 0;
    }) << QString() << missingTransmitFile;

    const QString inTemporary =
        u"The receive file is in Tidewell's temporary folder, whose files are removed. "
        "Choose another folder."_s;
    const QString temporary = temporaryFolderRoot();
    QTest::newRow("receive into the temporary folder")
        << with([&](TransferSettings &s) { s.filePath = temporary + u"/rec.c8"_s; }) << QString()
        << inTemporary;
    // The path has to be resolved before it is compared: /123/sub/../rec.c8 is /123/rec.c8, which
    // is still inside, at a deeper level.
    QTest::newRow("receive into a run's temporary folder")
        << with([&](TransferSettings &s) { s.filePath = temporary + u"/123/sub/../rec.c8"_s; })
        << QString() << inTemporary;
    // Begins with the same text as the temporary folder but names a sibling, so the comparison
    // must respect whole folder names and not just the prefix.
    QTest::newRow("receive beside the temporary folder")
        << with([&](TransferSettings &s) { s.filePath = temporary + u"x/rec.c8"_s; }) << QString()
        << QString();

    QTest::newRow("limit with 0 samples") << with([](TransferSettings &s) {
        s.limitSamples = true;
        s.sampleCount = 0;
    }) << QString() << noSamples;
    // The count rule holds for both modes; this row covers transmit with the lowest possible
    // value.
    QTest::newRow("limit with negative samples") << transmit([](TransferSettings &s) {
        s.limitSamples = true;
        s.sampleCount = std::numeric_limits<qint64>::min();
    }) << QString() << noSamples;
    QTest::newRow("limit with 1 sample") << with([](TransferSettings &s) {
        s.limitSamples = true;
        s.sampleCount = 1;
    }) << QString() << QString();
    // Without the limit the count is unused, so a zero in it is no problem.
    QTest::newRow("no limit with 0 samples")
        << with([](TransferSettings &s) { s.sampleCount = 0; }) << QString() << QString();

    const QString correction = u"Frequency correction must be between -200 and 200 ppm."_s;
    // The end of the range is allowed; 201 in the next row is the first whole value past the other
    // end.
    QTest::newRow("correction -200 ppm")
        << with([](TransferSettings &s) { s.frequencyCorrectionPPM = -200; }) << QString()
        << QString();
    QTest::newRow("correction 201 ppm")
        << with([](TransferSettings &s) { s.frequencyCorrectionPPM = 201; }) << correction
        << correction;
    // Both are wrong and the filter is named, so the correction is the later of the two rules.
    QTest::newRow("correction after the filter") << with([=](TransferSettings &s) {
        s.frequencyCorrectionPPM = -201;
        s.basebandFilterMHz = nan;
    }) << filter << filter;
}

// An empty expected message stands for success.
void TestValidation::rules()
{
    QFETCH(TransferSettings, settings);
    QFETCH(QString, radioMessage);
    QFETCH(QString, transferMessage);

    QCOMPARE(failureOf(validateRadio(settings)), radioMessage);
    QCOMPARE(failureOf(validateTransfer(settings)), transferMessage);
}

// Every field at fault is told at once, each with its own reason, in the rules' order; the
// first is the message of the rules above.
void TestValidation::everyProblemAtOnce()
{
    // One record breaks three radio rules and two transfer rules. The tool, serial number and
    // filter stay valid and must not appear in the list.
    TransferSettings settings = valid();
    settings.frequencyMHz = 7000;
    settings.sampleRateMHz = 25;
    settings.frequencyCorrectionPPM = 500;
    settings.filePath.clear();
    settings.limitSamples = true;
    settings.sampleCount = 0;
    const QList<SettingsProblem> problems = transferProblems(settings);
    // Comparing the fields alone checks order, completeness and the absence of duplicates in one
    // step.
    QList<SettingsField> fields;
    for (const SettingsProblem &problem : problems)
        fields << problem.field;
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(fields, (QList<SettingsField>{SettingsField::Frequency, SettingsField::SampleRate,
                                           SettingsField::FrequencyCorrection, SettingsField::File,
                                           SettingsField::SampleCount}));
    // Ties the two interfaces together: the single message is the first entry of the full list.
    QCOMPARE(problems.first().message, validateTransfer(settings).error());
    // Index 3 is the file, after frequency, rate and correction.
    QCOMPARE(problems.at(3).message, u"Choose a file to receive into."_s);
    // The same record without the file and sample count problems: 5 - 2 = 3.
    QCOMPARE(radioProblems(settings).size(), 3);
}

void TestValidation::transmitRateMessageFollowsLocale()
{
    // Set before validating, because the number is formatted when the message is made. German
    // writes 0.01 as 0,01, while the words stay English.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TransferSettings settings = valid();
    settings.mode = TransferMode::Transmit;
    // Below the transmit limit of 0.01. The mode alone is enough here, since validateRadio()
    // ignores whether the file exists.
    settings.sampleRateMHz = 0.005;
    QCOMPARE(
        failureOf(validateRadio(settings)),
        u"Sample rate must be between 0,01 and 20 MHz. Rates below 2 MHz are upsampled for playback."_s);
}

// Runs without a GUI; the checks need only files and locale data.
QTEST_GUILESS_MAIN(TestValidation)
#include "tst_validation.moc"
