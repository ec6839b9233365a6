// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the SigMF metadata: what is written (checked field by field and against the
// schema), its reading, bad metadata, the datatypes, and the order in which the files
// beside a sample file are consulted.
#include "TidewellVersion.h"
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "metadata/SigMF.h"

#include "OtherToolMeta.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

Q_DECLARE_METATYPE(SampleFormat)

namespace {

// The macro has to be a string literal, because it is joined with the folder name at compile time.
// validate() takes both the checking script and the schema from this folder.
const QString schemaFolder = QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/sigmf");

// The baseline that other tests change or compare with. The start time is fixed, so
// formatSigMFMeta() of two such recordings gives the same bytes, which writeBesideCapture() relies
// on. The two gains differ (24 and 30), so swapping them would show. Serial number, baseband
// filter, amplifier and antenna power keep their defaults.
SigMFRecording recording(const QString &dataset = u"rec.c8"_s)
{
    SigMFRecording recording;
    recording.metadata = {433920000, 2000000};
    recording.datasetName = dataset;
    // The 250 ms are there to show that fractions of a second survive: writtenFields() expects
    // "2026-12-22T09:30:15.250Z".
    recording.startedAt = QDateTime(QDate(2026, 12, 22), QTime(9, 30, 15, 250), Qt::UTC);
    recording.lnaGainDB = 24;
    recording.vgaGainDB = 30;
    return recording;
}

// Turns a parsing result into one line of text, so that a single QCOMPARE covers every field and a
// failure prints all of them. An error becomes "error: " and its reason, which can't equal any
// expected description, so a comparison that passes also proves that the result may be
// dereferenced.
QString describe(const Result<SigMFDescription> &parsed)
{
    if (!parsed)
        return u"error: "_s + parsed.error();
    const SigMFDescription &d = *parsed;
    // The last two texts go into one arg() call, which fills both places at once. With separate
    // calls, a dataset name that holds "%6" would have that part replaced as well.
    return u"%1 Hz at %2 Hz, %3 ×%4, dataset %5%6"_s.arg(d.metadata.centerFrequencyHz)
        .arg(d.metadata.sampleRateHz)
        .arg(d.datatype)
        .arg(d.channels)
        .arg(d.datasetName.value_or(u"(none)"_s), d.frequencyChanges ? u", changes"_s : QString());
}

// The interpreter that has the system's jsonschema, or nothing.
QString python()
{
    // The system's interpreter goes first because a python3 found earlier in PATH, such as one of
    // a virtual environment, may lack the jsonschema package. The result is empty when neither is
    // found, and validate() then reports 77.
    if (QFileInfo(u"/usr/bin/python3"_s).isExecutable())
        return u"/usr/bin/python3"_s;
    return QStandardPaths::findExecutable(u"python3"_s);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot with a partner ending
// in _data runs once for each row of that table, and init() comes before each of those runs, so no
// row sees files left by another.
class SigMFTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can replace the folder for each run. A QTemporaryDir removes its
    // folder when it is destroyed, so nothing is cleaned up by hand.
    std::optional<QTemporaryDir> m_dir;
    // Needs the folder that init() makes. The _data functions run before init() does, so their
    // tables hold bare file names, and the tests put them through path() themselves.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Writes files given as name=content; "meta:X" is SigMF metadata of other tools at
    // 500 kHz with dataset X ("-" for none), "bad" a broken one.
    void writeFiles(const QStringList &files) const;
    // Exit status of the schema check of `files`; 77 when it cannot run.
    int validate(const QStringList &files, QString *errors = nullptr) const;

private Q_SLOTS:
    void init();
    void recordingFromSettings();
    void writtenFields_data();
    void writtenFields();
    void writtenMetaValidatesAgainstSchema_data();
    void writtenMetaValidatesAgainstSchema();
    void schemaCheckRejectsBadMeta();
    void writeBesideCapture();
    void writeRefusesMetaCapture_data();
    void writeRefusesMetaCapture();
    void writeOverFolderFails();
    void writtenMetaReadsBack_data();
    void writtenMetaReadsBack();

    void goodMetadata_data();
    void goodMetadata();
    void badMetadata_data();
    void badMetadata();
    void unreadableMetaFiles();
    void sizeCap_data();
    void sizeCap();
    void rewrittenMetadataIsReadAgain();
    void datatypes_data();
    void datatypes();

    void readOrder_data();
    void readOrder();
    void metaLocationForWriting_data();
    void metaLocationForWriting();
    void pickedMetaSelectsItsDataset_data();
    void pickedMetaSelectsItsDataset();

    void fuzzedMetadataIsHandled();
};

// Gives the script's own exit status when it ran to its end, 77 when no interpreter is found, and
// -1 when it could not start, crashed or took longer than two minutes. `errors` is filled only in
// the first case, so callers look at the status before the text.
int SigMFTest::validate(const QStringList &files, QString *errors) const
{
    const QString interpreter = python();
    if (interpreter.isEmpty())
        return 77;
    QProcess process;
    process.start(interpreter, QStringList{schemaFolder + u"/validate-sigmf.py"_s,
                                           schemaFolder + u"/sigmf-schema.json"_s} +
                                   files);
    // waitForFinished() also returns false when the process failed to start, so an interpreter
    // that can't be run ends here too. A crash is tested apart, because exitCode() means nothing
    // after one.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

void SigMFTest::init()
{
    // Destroys the previous run's folder with its files before making a new one. The new path also
    // keeps metadata remembered for an earlier file from being taken for this run's.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void SigMFTest::recordingFromSettings()
{
    TransferSettings settings;
    settings.frequencyMHz = 433.92;
    settings.sampleRateMHz = 0.5;
    settings.serialNumber = u" 0000000000000000a06063c8234e925f\t"_s;
    settings.basebandFilterMHz = 1.75;
    settings.lnaGain = 32;
    settings.vgaGain = 12;
    settings.ampEnabled = true;
    const QDateTime start = QDateTime::currentDateTimeUtc();

    const std::optional<SigMFRecording> made = sigmfRecording(settings, u"/data/rec.c8"_s, start);

    QVERIFY(made.has_value());
    QCOMPARE(made->metadata, (CaptureMetadata{433920000, 500000}));
    QCOMPARE(made->datasetName, u"rec.c8"_s);
    QCOMPARE(made->serialNumber, u"0000000000000000a06063c8234e925f"_s);
    QCOMPARE(made->startedAt, start);
    QCOMPARE(made->basebandFilterHz, std::optional<qint64>(1750000));
    QVERIFY(made->ampEnabled && !made->antennaPowerEnabled);
    QCOMPARE(made->lnaGainDB, 32);
    QCOMPARE(made->vgaGainDB, 12);

    // A filter width that is not a number can't be turned into hertz, so no recording is made at
    // all, rather than one without the filter.
    settings.basebandFilterMHz = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!sigmfRecording(settings, u"/data/rec.c8"_s, start));
}

void SigMFTest::writtenFields_data()
{
    QTest::addColumn<QString>("serial");
    // One flag drives the amplifier, the antenna power and whether a baseband filter is set, so
    // the two rows cover everything absent and everything present.
    QTest::addColumn<bool>("switches");
    QTest::addColumn<QString>("hardware");
    QTest::newRow("any HackRF, all off") << QString() << false << u"HackRF"_s;
    QTest::newRow("serial number, all on")
        << u"0000000000000000a06063c8234e925f"_s << true
        << u"HackRF, serial number 0000000000000000a06063c8234e925f"_s;
}

void SigMFTest::writtenFields()
{
    QFETCH(QString, serial);
    QFETCH(bool, switches);
    QFETCH(QString, hardware);
    SigMFRecording written = recording();
    written.serialNumber = serial;
    written.ampEnabled = switches;
    written.antennaPowerEnabled = switches;
    if (switches)
        written.basebandFilterHz = 1750000;

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(formatSigMFMeta(written), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = document.object();
    // keys() returns the names sorted, hence the alphabetical list. Comparing the whole list also
    // catches a top-level object too many, which looking up each name would miss.
    QCOMPARE(root.keys(), (QStringList{u"annotations"_s, u"captures"_s, u"global"_s}));
    QCOMPARE(root.value(u"annotations"), QJsonValue(QJsonArray{}));

    const QJsonObject global = root.value(u"global").toObject();
    QCOMPARE(global.value(u"core:datatype"), u"ci8"_s);
    QCOMPARE(global.value(u"core:sample_rate").toDouble(), 2000000.0);
    QCOMPARE(global.value(u"core:version"), u"1.2.5"_s);
    QCOMPARE(global.value(u"core:dataset"), u"rec.c8"_s);
    QCOMPARE(global.value(u"core:recorder"), u"Tidewell " TIDEWELL_VERSION ""_s);
    QCOMPARE(global.value(u"core:hw"), hardware);
    const QString onOrOff = switches ? u"on"_s : u"off"_s;
    QCOMPARE(global.value(u"core:description").toString(),
             u"HackRF receive through hackrf_transfer: LNA gain 24 dB, VGA gain 30 dB, RF "
             "amplifier "_s +
                 onOrOff + u", antenna power "_s + onOrOff + u"."_s);
    // The array is compared as a whole, so a second extension or an extra field in this one fails
    // the test. Being optional, the extension does not keep tools that don't know it from reading
    // the recording.
    QCOMPARE(global.value(u"core:extensions"),
             QJsonValue(QJsonArray{QJsonObject{
                 {u"name"_s, u"tidewell"_s}, {u"version"_s, u"1.0.0"_s}, {u"optional"_s, true}}}));

    const QJsonArray captures = root.value(u"captures").toArray();
    QCOMPARE(captures.size(), 1);
    const QJsonObject capture = captures.first().toObject();
    // The default of -1 matters here: the expected value is 0, which toInteger() would also give
    // for a missing field. The gains below use the same default, so that a missing one can't pass
    // for a number.
    QCOMPARE(capture.value(u"core:sample_start").toInteger(-1), 0);
    QCOMPARE(capture.value(u"core:frequency").toDouble(), 433920000.0);
    QCOMPARE(capture.value(u"core:datetime"), u"2026-12-22T09:30:15.250Z"_s);
    QCOMPARE(capture.value(u"tidewell:lna_gain_db").toInteger(-1), 24);
    QCOMPARE(capture.value(u"tidewell:vga_gain_db").toInteger(-1), 30);
    QCOMPARE(capture.value(u"tidewell:amp_enabled"), switches);
    QCOMPARE(capture.value(u"tidewell:antenna_power_enabled"), switches);
    // Without a filter the field has to be left out, not written as 0 or null. That is why its
    // presence is compared with the flag, and its value is read only when it is there.
    QCOMPARE(capture.contains(u"tidewell:baseband_filter_hz"), switches);
    if (switches)
        QCOMPARE(capture.value(u"tidewell:baseband_filter_hz").toInteger(), 1750000);
    // Every extension field carries the declared extension's name.
    for (const QString &key : capture.keys())
        QVERIFY2(key.startsWith(u"core:"_s) || key.startsWith(u"tidewell:"_s), qPrintable(key));
}

void SigMFTest::writtenMetaValidatesAgainstSchema_data()
{
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("filter");
    QTest::newRow("rec.c8") << u"rec.c8"_s << QString() << false;
    QTest::newRow("serial and filter")
        << u"rec.c8"_s << u"000000000000000075b068dc317bae07"_s << true;
    // The name reaches core:dataset and the metadata's own file name, so this row takes characters
    // beyond ASCII through the JSON, the file system and the script's command line.
    QTest::newRow("spaces and accents") << u"Übung 2 – Bake.c8"_s << QString() << false;
    QTest::newRow("no extension") << u"capture"_s << QString() << true;
    QTest::newRow("conforming name") << u"rec.sigmf-data"_s << QString() << false;
}

// Takes the path a real recording takes, from settings through sigmfRecording() to
// writeSigMFMeta(), and has the written file checked by a program independent of Tidewell's own
// reader. The capture itself is never created: writing the metadata needs only its path.
void SigMFTest::writtenMetaValidatesAgainstSchema()
{
    QFETCH(QString, capture);
    QFETCH(QString, serial);
    QFETCH(bool, filter);
    TransferSettings settings;
    settings.frequencyMHz = 7250.0;
    settings.sampleRateMHz = 20.0;
    settings.serialNumber = serial;
    if (filter)
        settings.basebandFilterMHz = 15.0;
    const auto made = sigmfRecording(settings, path(capture), QDateTime::currentDateTimeUtc());
    QVERIFY(made.has_value());
    const Result<QString> result = writeSigMFMeta(*made, path(capture));
    // Has to come before the result is used. QCOMPARE leaves the function on a mismatch, so
    // *result below is reached only when there is a path to read.
    QCOMPARE(failureOf(result), QString());

    QString errors;
    const int status = validate({*result}, &errors);
    // A missing tool skips the test instead of failing it, whether validate() found no interpreter
    // or the script itself ended with 77. Every other status but 0 is a failure, including the -1
    // of a timeout.
    if (status == 77)
        QSKIP("python3 with jsonschema is not installed (scripts/install-deps installs it)");
    QVERIFY2(status == 0, qPrintable(errors));
}

// The check above means something only if the checker turns bad metadata down.
void SigMFTest::schemaCheckRejectsBadMeta()
{
    // Starts from metadata that is otherwise as written by Tidewell and puts in two faults, a
    // missing version and a rate of 0, so a rejection can be traced to them.
    QJsonObject root = QJsonDocument::fromJson(formatSigMFMeta(recording())).object();
    QJsonObject global = root.value(u"global").toObject();
    global.remove(u"core:version");
    global.insert(u"core:sample_rate"_s, 0);
    // Qt's JSON objects are values: `global` is a copy, and its changes reach the document only
    // when it is inserted again.
    root.insert(u"global"_s, global);
    writeFile(path(u"bad.sigmf-meta"_s), QJsonDocument(root).toJson());

    QString errors;
    const int status = validate({path(u"bad.sigmf-meta"_s)}, &errors);
    if (status == 77)
        QSKIP("python3 with jsonschema is not installed (scripts/install-deps installs it)");
    // Python also exits with 1 after an uncaught exception, so the status alone does not prove a
    // rejection. The texts checked next do, as both faulty fields must be named in the output.
    QCOMPARE(status, 1);
    QVERIFY2(errors.contains(u"core:version"_s) && errors.contains(u"sample_rate"_s),
             qPrintable(errors));
}

void SigMFTest::writeBesideCapture()
{
    // Only the last extension is replaced, so "rec.day2.c8" keeps ".day2", and a dot in a folder's
    // name does not count as the start of one: "my.runs/rec" just gets the extension added. These
    // calls work on the path alone, as nothing exists under /data here.
    QCOMPARE(sigmfMetaLocation(u"/data/rec.c8"_s), u"/data/rec.sigmf-meta"_s);
    QCOMPARE(sigmfMetaLocation(u"/data/rec.day2.c8"_s), u"/data/rec.day2.sigmf-meta"_s);
    QCOMPARE(sigmfMetaLocation(u"/data/my.runs/rec"_s), u"/data/my.runs/rec.sigmf-meta"_s);
    QCOMPARE(sigmfMetaLocation(u"/data/rec.sigmf-data"_s), u"/data/rec.sigmf-meta"_s);

    // The file already there is longer than the new metadata, so writing over its start without
    // cutting it would leave old bytes at the end, and the comparison of the whole content below
    // would fail.
    writeFile(path(u"rec.sigmf-meta"_s), "an older and much longer file " + QByteArray(4096, 'x'));
    const Result<QString> result = writeSigMFMeta(recording(), path(u"rec.c8"_s));
    QCOMPARE(failureOf(result), QString());
    QCOMPARE(*result, path(u"rec.sigmf-meta"_s));
    QCOMPARE(readFile(*result), formatSigMFMeta(recording()));
    // Only the metadata may remain in the folder: no temporary file from the replacement, and no
    // capture, which was never there.
    QCOMPARE(entries(m_dir->path()), QStringList{u"rec.sigmf-meta"_s});
}

void SigMFTest::writeRefusesMetaCapture_data()
{
    QTest::addColumn<QString>("capture");
    QTest::newRow("rec.sigmf-meta") << u"rec.sigmf-meta"_s;
    // The extension is compared without regard to letter case, because on a file system that
    // ignores case both spellings are the same file, and the samples would be lost.
    QTest::newRow("REC.SIGMF-META") << u"REC.SIGMF-META"_s;
}

void SigMFTest::writeRefusesMetaCapture()
{
    QFETCH(QString, capture);
    writeFile(path(capture), "samples");
    const Result<QString> result = writeSigMFMeta(recording(capture), path(capture));
    QCOMPARE(failureOf(result),
             u"The capture file already has a .sigmf-meta extension, so its SigMF "
             "metadata would overwrite it."_s);
    // The refusal has to come before anything is opened for writing. An error reported after the
    // file was cut to nothing would still have destroyed the capture.
    QCOMPARE(readFile(path(capture)), "samples");
    QCOMPARE(entries(m_dir->path()), QStringList{capture});
}

// A folder in the metadata's place can't be replaced by a file. The wording of the error is left
// open, so the test asks only for one that is not blank, for the folder to be still there and for
// no temporary file beside it.
void SigMFTest::writeOverFolderFails()
{
    QVERIFY(QDir(m_dir->path()).mkdir(u"rec.sigmf-meta"_s));
    const Result<QString> result = writeSigMFMeta(recording(), path(u"rec.c8"_s));
    QVERIFY(!result && !result.error().trimmed().isEmpty());
    QVERIFY(QFileInfo(path(u"rec.sigmf-meta"_s)).isDir());
    QCOMPARE(entries(m_dir->path()), QStringList{u"rec.sigmf-meta"_s});
}

// Whatever a capture's name holds that a name may hold, its metadata reads back as
// describing it.
void SigMFTest::writtenMetaReadsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("two dots") << u"rec.day2.c8"_s;
    // The name is rec\2.c8. A backslash is an ordinary character in a file name on Unix-like
    // systems, so the check that core:dataset holds no path must not take it for a separator. The
    // next row does the same with what looks like a drive letter.
    QTest::newRow("a backslash") << u"rec\\2.c8"_s;
    QTest::newRow("a Windows-like path") << u"C:\\rec.c8"_s;
    // Both characters must be escaped in JSON, and the line break has to come back as part of the
    // name.
    QTest::newRow("a line break and a quote") << u"rec\n\"2\".c8"_s;
}

void SigMFTest::writtenMetaReadsBack()
{
    QFETCH(QString, name);
    const QString capture = path(name);
    writeFile(capture, QByteArray(64, '\0'));
    const Result<QString> result = writeSigMFMeta(recording(name), capture);
    QCOMPARE(failureOf(result), QString());

    const auto read = readSigMFMeta(*result);
    // The expected description is spelled out instead of being made from the recording: ci8, one
    // channel, the name unchanged and no later change of frequency.
    QCOMPARE(describe(read),
             describe(SigMFDescription{{433920000, 2000000}, u"ci8"_s, 1, name, false}));
    // Joins the metadata's folder with the dataset name, and has to arrive at the very path that
    // was written for.
    QCOMPARE(datasetOfMeta(*result, *read), capture);
    const Result<FileFormat> format = sampleFileFormat(capture);
    // The name ends in .c8, so the extension could also have given a format. Checking the source
    // shows that the metadata was found and used.
    QVERIFY(format && format->source == FormatSource::SigMF);
}

void SigMFTest::goodMetadata_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("description");

    QTest::newRow("conforming, integers")
        << otherToolMeta() << u"915000000 Hz at 500000 Hz, ci16_le ×1, dataset (none)"_s;
    // Fractions of a hertz are rounded to the nearest whole one: 2400000.5 becomes 2400001, and
    // 433.92e6 becomes 433920000.
    QTest::newRow("float rate and frequency, rounded")
        << otherToolMeta({{u"core:sample_rate"_s, 2.4e6 + 0.5}}, {{u"core:frequency"_s, 433.92e6}})
        << u"433920000 Hz at 2400001 Hz, ci16_le ×1, dataset (none)"_s;
    QTest::newRow("non-conforming dataset")
        << otherToolMeta({{u"core:dataset"_s, u"capture 1.cu8"_s}, {u"core:datatype"_s, u"cu8"_s}})
        << u"915000000 Hz at 500000 Hz, cu8 ×1, dataset capture 1.cu8"_s;
    // The segment at sample 2000 has no frequency of its own. That counts as no change, just like
    // one that repeats the first segment's 915 MHz.
    QTest::newRow("later segments at the same frequency")
        << otherToolMeta(
               {}, {},
               {QJsonObject{{u"core:sample_start"_s, 1000}, {u"core:frequency"_s, 915000000}},
                QJsonObject{{u"core:sample_start"_s, 2000}}})
        << u"915000000 Hz at 500000 Hz, ci16_le ×1, dataset (none)"_s;
    // The first segment's frequency stays the one reported, 915 MHz and not 916, and the change is
    // only flagged.
    QTest::newRow("a later segment changes frequency")
        << otherToolMeta(
               {}, {},
               {QJsonObject{{u"core:sample_start"_s, 1000}, {u"core:frequency"_s, 916000000}}})
        << u"915000000 Hz at 500000 Hz, ci16_le ×1, dataset (none), changes"_s;
    // Parsing accepts datatypes that can't be played. Whether one can be is decided afterwards by
    // sampleFormatForDatatype(), so that the user can be told which format the file has.
    QTest::newRow("unknown datatype is still metadata")
        << otherToolMeta({{u"core:datatype"_s, u"ri16_be"_s}, {u"core:num_channels"_s, 2}})
        << u"915000000 Hz at 500000 Hz, ri16_be ×2, dataset (none)"_s;
    QTest::newRow("no version, extra fields")
        << otherToolMeta({{u"core:version"_s, QJsonValue::Null}, {u"other:gain"_s, 40}},
                         {{u"core:datetime"_s, u"2020-01-01T00:00:00Z"_s}})
        << u"915000000 Hz at 500000 Hz, ci16_le ×1, dataset (none)"_s;
}

void SigMFTest::goodMetadata()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, description);
    QCOMPARE(describe(parseSigMFMeta(json)), description);
}

void SigMFTest::badMetadata_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    // Makes an override that sets one key to null. The rows that expect a required field to be
    // reported as absent use it.
    const auto without = [](const QString &key) { return QJsonObject{{key, QJsonValue::Null}}; };

    // The text has the name=value form of the .txt files in readOrder_data(), so this is what
    // happens when such a file carries the metadata's extension.
    QTest::newRow("not JSON") << QByteArray("center_frequency=433920000\n")
                              << u"it is not JSON (illegal value at byte 1)"_s;
    QTest::newRow("cut off") << otherToolMeta().left(40) << u"it is not JSON"_s;
    QTest::newRow("empty") << QByteArray() << u"it is not JSON"_s;
    QTest::newRow("array") << QByteArray("[1, 2]") << u"it is not a JSON object"_s;
    QTest::newRow("no global") << QByteArray(R"({"captures": [], "annotations": []})")
                               << u"the global object is missing"_s;
    QTest::newRow("global is text")
        << QByteArray(R"({"global": "ci8"})") << u"the global object is missing"_s;
    QTest::newRow("no datatype") << otherToolMeta(without(u"core:datatype"_s))
                                 << u"core:datatype is missing or not a text"_s;
    QTest::newRow("datatype is a number")
        << otherToolMeta({{u"core:datatype"_s, 8}}) << u"core:datatype is missing or not a text"_s;
    QTest::newRow("no rate") << otherToolMeta(without(u"core:sample_rate"_s))
                             << u"core:sample_rate is missing"_s;
    QTest::newRow("rate is text") << otherToolMeta({{u"core:sample_rate"_s, u"500000"_s}})
                                  << u"core:sample_rate is not a number of hertz"_s;
    QTest::newRow("rate 0") << otherToolMeta({{u"core:sample_rate"_s, 0}})
                            << u"core:sample_rate is not above 0 Hz"_s;
    // The rate is tested after rounding: 0.4 is above 0, but as whole hertz it is 0, and a rate of
    // 0 must never reach the code that plays the file.
    QTest::newRow("rate rounds to 0")
        << otherToolMeta({{u"core:sample_rate"_s, 0.4}}) << u"core:sample_rate is not above 0 Hz"_s;
    QTest::newRow("negative rate") << otherToolMeta({{u"core:sample_rate"_s, -500000}})
                                   << u"core:sample_rate is not above 0 Hz"_s;
    // The value is valid JSON but far beyond a 64-bit integer, so it has to be refused before it
    // is converted, as converting such a double is undefined in C++. Its message differs from that
    // of a rate at or below 0.
    QTest::newRow("huge rate") << otherToolMeta({{u"core:sample_rate"_s, 1e300}})
                               << u"core:sample_rate is not a number of hertz"_s;
    QTest::newRow("channels 0") << otherToolMeta({{u"core:num_channels"_s, 0}})
                                << u"core:num_channels is not a whole number above 0"_s;
    QTest::newRow("channels 1.5") << otherToolMeta({{u"core:num_channels"_s, 1.5}})
                                  << u"core:num_channels is not a whole number above 0"_s;
    QTest::newRow("dataset is a number")
        << otherToolMeta({{u"core:dataset"_s, 7}}) << u"core:dataset is not a text"_s;
    // A dataset name comes from a file that may have been made by anyone, so it may only name a
    // file in the same folder. Relative paths, absolute paths and ".." are all turned down, and
    // the reason quotes the name.
    QTest::newRow("dataset up a folder")
        << otherToolMeta({{u"core:dataset"_s, u"../secret/rec.c8"_s}})
        << u"core:dataset \"../secret/rec.c8\" is not the name of a file beside the metadata"_s;
    QTest::newRow("dataset absolute")
        << otherToolMeta({{u"core:dataset"_s, u"/etc/passwd"_s}})
        << u"core:dataset \"/etc/passwd\" is not the name of a file beside the metadata"_s;
    QTest::newRow("dataset ..") << otherToolMeta({{u"core:dataset"_s, u".."_s}})
                                << u"core:dataset \"..\" is not the name of a file beside the "
                                   "metadata"_s;
    QTest::newRow("dataset empty") << otherToolMeta({{u"core:dataset"_s, u""_s}})
                                   << u"core:dataset \"\" is not the name of a file beside the "
                                      "metadata"_s;
    QTest::newRow("no captures")
        << QByteArray(R"({"global": {"core:datatype": "ci8", "core:sample_rate": 2e6}})")
        << u"captures is missing or not an array"_s;
    QTest::newRow("captures empty")
        << QByteArray(R"({"global": {"core:datatype": "ci8", "core:sample_rate": 2e6},
                          "captures": []})")
        << u"captures holds no capture segment"_s;
    QTest::newRow("capture is a number")
        << QByteArray(R"({"global": {"core:datatype": "ci8", "core:sample_rate": 2e6},
                          "captures": [5]})")
        << u"captures holds something other than a capture segment"_s;
    QTest::newRow("no frequency") << otherToolMeta({}, without(u"core:frequency"_s))
                                  << u"the first capture segment has no core:frequency"_s;
    QTest::newRow("frequency is text")
        << otherToolMeta({}, {{u"core:frequency"_s, u"915 MHz"_s}})
        << u"the first capture segment's core:frequency is not a number of hertz"_s;
    QTest::newRow("frequency 0")
        << otherToolMeta({}, {{u"core:frequency"_s, 0}})
        << u"the first capture segment's core:frequency is not above 0 Hz"_s;
    // The value here is the boolean true. Later segments are checked as strictly as the first,
    // although only the first one's frequency is used, and the message says "a capture segment's"
    // instead of "the first capture segment's".
    QTest::newRow("later frequency is text")
        << otherToolMeta({}, {}, {QJsonObject{{u"core:frequency"_s, true}}})
        << u"a capture segment's core:frequency is not a number of hertz"_s;
    // Built with append() because QJsonArray{QJsonArray{}} can be taken as a copy of the inner
    // array. That would be a list without segments, and the row would then test nothing.
    QJsonArray arrayAsSegment;
    arrayAsSegment.append(QJsonArray{});
    QTest::newRow("later segment is an array")
        << otherToolMeta({}, {}, arrayAsSegment)
        << u"captures holds something other than a capture segment"_s;
}

// Each text is tried twice: given directly to the parser, then as a file beside a recording, where
// the same reason has to come through the search in one line that names the file.
void SigMFTest::badMetadata()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    const auto parsed = parseSigMFMeta(json);
    QVERIFY2(!parsed, qPrintable(describe(parsed)));
    // Only the start of the reason is compared, because what follows "it is not JSON" is the JSON
    // parser's own account of the error.
    QVERIFY2(parsed.error().startsWith(reason), qPrintable(describe(parsed)));

    // Through the search: one line, nothing loaded.
    writeFile(path(u"rec.sigmf-data"_s), QByteArray(16, '\0'));
    writeFile(path(u"rec.sigmf-meta"_s), json);
    const Result<std::optional<FoundCaptureSettings>> search =
        findCaptureSettings(path(u"rec.sigmf-data"_s));
    // An error differs from an empty success: the latter means that nothing describes the file, as
    // in readOrder()'s row "nothing beside". Metadata that is there but broken has to be reported.
    QVERIFY(!search);
    const QString problem = search.error();
    QVERIFY2(problem.startsWith(u"Could not read SigMF metadata from "_s +
                                path(u"rec.sigmf-meta"_s) + u": "_s + reason) &&
                 problem.endsWith(u'.') && !problem.contains(u'\n'),
             qPrintable(problem));
    // The lookup of the sample format fails as well, instead of falling back to a guess that would
    // play the file wrongly.
    QVERIFY(!sampleFileFormat(path(u"rec.sigmf-data"_s)));
}

// Covers what must be refused before any content is read. A folder, a missing file and a pipe
// share one reason, so the check has to look at the kind of file first and open it afterwards.
void SigMFTest::unreadableMetaFiles()
{
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder.sigmf-meta"_s));
    QCOMPARE(failureOf(readSigMFMeta(path(u"folder.sigmf-meta"_s))), u"it is not a regular file"_s);
    QCOMPARE(failureOf(readSigMFMeta(path(u"missing.sigmf-meta"_s))),
             u"it is not a regular file"_s);
    // Opening a pipe would wait for a writer.
    QCOMPARE(::mkfifo(QFile::encodeName(path(u"pipe.sigmf-meta"_s)).constData(), 0600), 0);
    QCOMPARE(failureOf(readSigMFMeta(path(u"pipe.sigmf-meta"_s))), u"it is not a regular file"_s);
    QFile huge(path(u"huge.sigmf-meta"_s));
    // Setting the size is enough, since the file is refused for its length alone. The limit is
    // 16777216 bytes, and this is one more.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((16 << 20) + 1));
    huge.close();
    QCOMPARE(failureOf(readSigMFMeta(path(u"huge.sigmf-meta"_s))), u"it is larger than 16 MiB"_s);
}

// Large metadata (many annotations) is read up to 16 MiB, and a byte more is not.
void SigMFTest::sizeCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("failure");
    QTest::newRow("1 MiB") << qint64(1 << 20) << QString();
    // The limit itself is still allowed: 16777216 bytes are read, 16777217 are not.
    QTest::newRow("16 MiB") << qint64(16 << 20) << QString();
    QTest::newRow("16 MiB and a byte") << qint64((16 << 20) + 1) << u"it is larger than 16 MiB"_s;
}

void SigMFTest::sizeCap()
{
    QFETCH(qint64, size);
    QFETCH(QString, failure);
    QByteArray text = otherToolMeta();
    // Blanks after the object are valid JSON, and make the file as large as asked.
    text.append(QByteArray(size - text.size(), ' '));
    writeFile(path(u"big.sigmf-meta"_s), text);
    const auto read = readSigMFMeta(path(u"big.sigmf-meta"_s));
    QCOMPARE(failureOf(read), failure);
    // Reading the frequency shows that the whole text was parsed and not merely accepted. The row
    // above the limit has no description to look into, hence the condition.
    if (read)
        QCOMPARE(read->metadata.centerFrequencyHz, 915000000);
}

// What was read is kept while the file stays the same; a rewrite of the same size but a
// later modification time is read again.
void SigMFTest::rewrittenMetadataIsReadAgain()
{
    const QString data = path(u"rec.sigmf-data"_s);
    const QString meta = path(u"rec.sigmf-meta"_s);
    writeFile(data, QByteArray(64, '\0'));
    const QByteArray first = otherToolMeta({}, {{u"core:frequency"_s, 915000000}});
    const QByteArray second = otherToolMeta({}, {{u"core:frequency"_s, 868000000}});
    // Both frequencies have nine digits. If the sizes differed, a comparison of sizes alone would
    // notice the rewrite, and the test would no longer prove that the time counts.
    QCOMPARE(first.size(), second.size());
    writeFile(meta, first);
    const QDateTime written = QFileInfo(meta).lastModified();
    QCOMPARE(findCaptureSettings(data)->value_or(FoundCaptureSettings{}).metadata.centerFrequencyHz,
             915000000);

    writeFile(meta, second);
    QFile file(meta);
    // The time is set by hand because both writes may fall within one step of the file system's
    // clock. Opening for reading and writing leaves the content as it is, whereas write-only would
    // empty the file.
    QVERIFY(file.open(QIODevice::ReadWrite) &&
            file.setFileTime(written.addSecs(2), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(findCaptureSettings(data)->value_or(FoundCaptureSettings{}).metadata.centerFrequencyHz,
             868000000);
}

void SigMFTest::datatypes_data()
{
    QTest::addColumn<QString>("datatype");
    QTest::addColumn<qint64>("channels");
    // Without a value the datatype can't be played, and the reason column then holds the whole
    // text expected. Rows with a format leave the reason empty, and it is not compared.
    QTest::addColumn<std::optional<SampleFormat>>("format");
    QTest::addColumn<QString>("reason");
    const std::optional<SampleFormat> none;
    const QString plays = u" is not supported; Tidewell plays ci8, ci16_le, cu8 and cf32_le"_s;

    QTest::newRow("ci8") << u"ci8"_s << qint64(1) << std::optional(SampleFormat::C8) << QString();
    QTest::newRow("ci16_le") << u"ci16_le"_s << qint64(1) << std::optional(SampleFormat::C16)
                             << QString();
    QTest::newRow("cu8") << u"cu8"_s << qint64(1) << std::optional(SampleFormat::CU8) << QString();
    QTest::newRow("cf32_le") << u"cf32_le"_s << qint64(1) << std::optional(SampleFormat::CF32)
                             << QString();
    QTest::newRow("ci16_be") << u"ci16_be"_s << qint64(1) << none
                             << u"the sample format ci16_be (big-endian)"_s + plays;
    QTest::newRow("ri8") << u"ri8"_s << qint64(1) << none
                         << u"the sample format ri8 (real-valued)"_s + plays;
    // The remarks in brackets are gathered in a fixed order: real-valued, then big-endian.
    // Little-endian is not remarked on, which is why cf64_le and cu16_le below get no brackets at
    // all.
    QTest::newRow("rf32_be") << u"rf32_be"_s << qint64(1) << none
                             << u"the sample format rf32_be (real-valued, big-endian)"_s + plays;
    QTest::newRow("cf64_le") << u"cf64_le"_s << qint64(1) << none
                             << u"the sample format cf64_le"_s + plays;
    QTest::newRow("cu16_le") << u"cu16_le"_s << qint64(1) << none
                             << u"the sample format cu16_le"_s + plays;
    QTest::newRow("letter case counts")
        << u"CI8"_s << qint64(1) << none << u"the sample format CI8"_s + plays;
    // The format alone would be playable, so the sentence is about the channels instead. The next
    // row, unplayable in any number of channels, keeps the usual sentence and lists its 4 channels
    // among the remarks.
    QTest::newRow("ci8 in two channels")
        << u"ci8"_s << qint64(2) << none
        << u"the samples are ci8 in 2 channels; Tidewell plays one channel of ci8, ci16_le, cu8 "
           "or cf32_le"_s;
    QTest::newRow("ri16_le in four channels")
        << u"ri16_le"_s << qint64(4) << none
        << u"the sample format ri16_le (real-valued, 4 channels)"_s + plays;
}

void SigMFTest::datatypes()
{
    QFETCH(QString, datatype);
    QFETCH(qint64, channels);
    QFETCH(std::optional<SampleFormat>, format);
    QFETCH(QString, reason);
    QCOMPARE(sampleFormatForDatatype(datatype, channels), format);
    if (!format)
        QCOMPARE(unplayableDatatypeReason(datatype, channels), reason);
}

void SigMFTest::writeFiles(const QStringList &files) const
{
    for (const QString &file : files) {
        // Only the first "=" separates name and content, because the content may hold more of
        // them: "rec.TXT=sample_rate=0" gives the name rec.TXT and the content "sample_rate=0". An
        // entry ending in "=" makes an empty file.
        const QString name = file.section(u'=', 0, 0);
        const QString content = file.section(u'=', 1);
        if (content == u"bad")
            writeFile(path(name), "{\"global\": ");
        else if (content.startsWith(u"meta:"))
            writeFile(path(name),
                      otherToolMeta(content == u"meta:-"
                                        ? QJsonObject{}
                                        : QJsonObject{{u"core:dataset"_s, content.sliced(5)}}));
        else
            writeFile(path(name), content.toUtf8());
    }
}

void SigMFTest::readOrder_data()
{
    // Files as name=content; "meta:X" is SigMF metadata of other tools at 500 kHz with
    // dataset X ("-" for none), "bad" a broken one.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("found"); // the file read, empty for none
    QTest::addColumn<qint64>("rateHz");
    QTest::addColumn<bool>("problem");
    // Its rate of 8 MHz differs from the 500 kHz of the metadata, so the rate in the result also
    // tells which file was read.
    const QString sidecar = u"center_frequency=100000000\nsample_rate=8000000\n"_s;

    QTest::newRow(".TXT before the metadata")
        << QStringList{u"rec.sigmf-data="_s, u"rec.TXT="_s + sidecar, u"rec.sigmf-meta=meta:-"_s}
        << u"rec.sigmf-data"_s << u"rec.TXT"_s << qint64(8000000) << false;
    QTest::newRow(".txt before the metadata")
        << QStringList{u"rec.c8="_s, u"rec.txt="_s + sidecar, u"rec.sigmf-meta=meta:rec.c8"_s}
        << u"rec.c8"_s << u"rec.txt"_s << qint64(8000000) << false;
    // The search stops at the first file that gives settings. The broken metadata behind it is
    // never reported, so the row expects no problem.
    QTest::newRow("a .TXT hides bad metadata")
        << QStringList{u"rec.sigmf-data="_s, u"rec.TXT="_s + sidecar, u"rec.sigmf-meta=bad"_s}
        << u"rec.sigmf-data"_s << u"rec.TXT"_s << qint64(8000000) << false;
    QTest::newRow("conforming recording")
        << QStringList{u"rec.sigmf-data="_s, u"rec.sigmf-meta=meta:-"_s} << u"rec.sigmf-data"_s
        << u"rec.sigmf-meta"_s << qint64(500000) << false;
    // A rate of 0 makes the .TXT unusable, and the search goes on to the metadata instead of
    // failing. Broken SigMF metadata, by contrast, ends the search with an error.
    QTest::newRow("invalid .TXT, then the metadata")
        << QStringList{u"rec.sigmf-data="_s, u"rec.TXT=sample_rate=0\n"_s,
                       u"rec.sigmf-meta=meta:-"_s}
        << u"rec.sigmf-data"_s << u"rec.sigmf-meta"_s << qint64(500000) << false;
    QTest::newRow("non-conforming recording")
        << QStringList{u"rec.c16="_s, u"rec.sigmf-meta=meta:rec.c16"_s} << u"rec.c16"_s
        << u"rec.sigmf-meta"_s << qint64(500000) << false;
    // The metadata has the right name but names rec.c8, so it says nothing about rec.c16. That is
    // neither a result nor a problem, only nothing found.
    QTest::newRow("metadata of another file of the name")
        << QStringList{u"rec.c16="_s, u"rec.sigmf-meta=meta:rec.c8"_s} << u"rec.c16"_s << QString()
        << qint64(0) << false;
    QTest::newRow("conforming metadata, other file of the name")
        << QStringList{u"rec.c8="_s, u"rec.sigmf-meta=meta:-"_s} << u"rec.c8"_s << QString()
        << qint64(0) << false;
    // When rec.sigmf-meta belongs to another file, the metadata named after the whole file name is
    // consulted. metaLocationForWriting_data() expects the writer to use that same place for a
    // copy beside its source.
    QTest::newRow("own metadata by the whole name, beside another file's")
        << QStringList{u"rec.c16="_s, u"rec.sigmf-meta=meta:rec.c8"_s,
                       u"rec.c16.sigmf-meta=meta:rec.c16"_s}
        << u"rec.c16"_s << u"rec.c16.sigmf-meta"_s << qint64(500000) << false;
    // The second file is broken on purpose: if it were read at all, the row would report a
    // problem.
    QTest::newRow("metadata by the name before the whole name's")
        << QStringList{u"rec.c8="_s, u"rec.sigmf-meta=meta:rec.c8"_s, u"rec.c8.sigmf-meta=bad"_s}
        << u"rec.c8"_s << u"rec.sigmf-meta"_s << qint64(500000) << false;
    QTest::newRow("bad metadata") << QStringList{u"rec.sigmf-data="_s, u"rec.sigmf-meta=bad"_s}
                                  << u"rec.sigmf-data"_s << QString() << qint64(0) << true;
    QTest::newRow("nothing beside") << QStringList{u"rec.sigmf-data="_s} << u"rec.sigmf-data"_s
                                    << QString() << qint64(0) << false;
    QTest::newRow("the metadata itself") << QStringList{u"rec.sigmf-meta=meta:-"_s}
                                         << u"rec.sigmf-meta"_s << QString() << qint64(0) << false;
}

void SigMFTest::readOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    QFETCH(QString, found);
    QFETCH(qint64, rateHz);
    QFETCH(bool, problem);
    writeFiles(files);

    const Result<std::optional<FoundCaptureSettings>> result = findCaptureSettings(path(chosen));
    // An error is turned into "nothing loaded" here, so the checks below work for every row. The
    // first of them still tells a failed search from one that found nothing.
    const std::optional<FoundCaptureSettings> loaded = result ? *result : std::nullopt;

    QCOMPARE(!result.ok(), problem);
    QCOMPARE(loaded.has_value(), !found.isEmpty());
    if (loaded) {
        QCOMPARE(loaded->location, path(found));
        QCOMPARE(loaded->metadata.sampleRateHz, rateHz);
        // No row expects a note, not even the one in which an invalid .TXT was passed over.
        QCOMPARE(loaded->notes, QStringList());
    }
}

// Metadata written for a file replaces what described that file, or what describes
// nothing, and never another file's.
void SigMFTest::metaLocationForWriting_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("location");
    QTest::newRow("nothing there") << QStringList() << u"rec.c8"_s << u"rec.sigmf-meta"_s;
    QTest::newRow("its own earlier metadata")
        << QStringList{u"rec.sigmf-meta=meta:rec.c8"_s} << u"rec.c8"_s << u"rec.sigmf-meta"_s;
    QTest::newRow("a conforming pair's earlier metadata")
        << QStringList{u"rec.sigmf-meta=meta:-"_s} << u"rec.sigmf-data"_s << u"rec.sigmf-meta"_s;
    // Text that can't be read belongs to no file, so it may be replaced. Keeping it would leave
    // the new recording with broken metadata in the first place searched.
    QTest::newRow("broken metadata describes nothing")
        << QStringList{u"rec.sigmf-meta=bad"_s} << u"rec.c8"_s << u"rec.sigmf-meta"_s;
    // rec.sigmf-meta still describes the capture, and replacing it would leave rec.c8 without its
    // settings. The copy's metadata therefore gets the copy's whole name, with .sigmf-meta added.
    QTest::newRow("the capture's, for its C16 copy")
        << QStringList{u"rec.sigmf-meta=meta:rec.c8"_s} << u"rec.c16"_s << u"rec.c16.sigmf-meta"_s;
    QTest::newRow("a conforming pair's, for a cut beside it")
        << QStringList{u"rec.sigmf-meta=meta:-"_s} << u"rec.c8"_s << u"rec.c8.sigmf-meta"_s;
    // The path comes back unchanged, although writing there would destroy the samples. Preventing
    // that is left to writeSigMFMeta(), as writeRefusesMetaCapture() shows.
    QTest::newRow("a capture named as metadata, which the writer refuses")
        << QStringList{u"rec.sigmf-meta=samples"_s} << u"rec.sigmf-meta"_s << u"rec.sigmf-meta"_s;
}

void SigMFTest::metaLocationForWriting()
{
    QFETCH(QStringList, files);
    QFETCH(QString, file);
    QFETCH(QString, location);
    writeFiles(files);
    // Only the metadata exists in these rows, never the sample file, so the choice rests on the
    // file's name and on what the metadata says.
    QCOMPARE(sigmfMetaLocationFor(path(file)), path(location));
}

void SigMFTest::pickedMetaSelectsItsDataset_data()
{
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QByteArray>("meta");
    QTest::addColumn<QString>("selected");
    QTest::newRow("conforming") << u"rec.sigmf-meta"_s << otherToolMeta() << u"rec.sigmf-data"_s;
    // The name keeps its capitals, but the extension put in place of the old one is in lower case,
    // whatever the picked file used.
    QTest::newRow("upper-case extension")
        << u"REC.SIGMF-META"_s << otherToolMeta() << u"REC.sigmf-data"_s;
    QTest::newRow("non-conforming")
        << u"rec.sigmf-meta"_s << otherToolMeta({{u"core:dataset"_s, u"night run.cu8"_s}})
        << u"night run.cu8"_s;
    // A picked metadata file always leads to some sample file. When its content can't be used, as
    // here and in the next row, the name of a conforming pair is assumed, so the user sees which
    // file was expected.
    QTest::newRow("bad metadata: the conforming name")
        << u"rec.sigmf-meta"_s << QByteArray("{") << u"rec.sigmf-data"_s;
    QTest::newRow("a path in core:dataset is not followed")
        << u"rec.sigmf-meta"_s << otherToolMeta({{u"core:dataset"_s, u"../../etc/passwd"_s}})
        << u"rec.sigmf-data"_s;
    // Empty content means that the test writes no file. A path without the metadata's extension
    // comes back as it is.
    QTest::newRow("not metadata") << u"rec.c8"_s << QByteArray() << u"rec.c8"_s;
}

void SigMFTest::pickedMetaSelectsItsDataset()
{
    QFETCH(QString, picked);
    QFETCH(QByteArray, meta);
    QFETCH(QString, selected);
    if (!meta.isEmpty())
        writeFile(path(picked), meta);
    QCOMPARE(transmitFileForChoice(path(picked)), path(selected));
}

// Random damage to valid metadata, and random values in its fields: every outcome is a
// description with usable numbers or one line saying what is wrong.
void SigMFTest::fuzzedMetadataIsHandled()
{
    // The seed is fixed, so each run makes the same damage, and a failure can be repeated under a
    // debugger.
    QRandomGenerator random(20261222);
    const QList<QByteArray> seeds{
        formatSigMFMeta(recording()),
        otherToolMeta({{u"core:dataset"_s, u"x.cu8"_s}}, {},
                      {QJsonObject{{u"core:frequency"_s, 1e9}}}),
    };
    const QList<QJsonValue> values{QJsonValue(),
                                   QJsonValue::Null,
                                   true,
                                   0,
                                   -1,
                                   0.5,
                                   1e308,
                                   -1e308,
                                   2e6,
                                   u""_s,
                                   u"ci8"_s,
                                   u"../x"_s,
                                   QJsonArray{},
                                   QJsonArray{1, u"a"_s},
                                   QJsonObject{},
                                   QJsonObject{{u"core:frequency"_s, 1e6}}};
    const QStringList keys{u"core:datatype"_s,     u"core:sample_rate"_s, u"core:dataset"_s,
                           u"core:num_channels"_s, u"core:frequency"_s,   u"core:sample_start"_s};
    const QByteArray tokens = "{}[]\",:0123456789.eE-+ntfaluse\\\x00\xff";

    int described = 0;
    int refused = 0;
    // Judges one text and counts its outcome. A refusal needs a reason without line breaks, as it
    // ends up inside a one-line message. A description needs a rate and a frequency above 0, at
    // least one channel, and a dataset name without a slash.
    const auto check = [&](const QByteArray &json) {
        const auto parsed = parseSigMFMeta(json);
        if (!parsed) {
            ++refused;
            const QString &reason = parsed.error();
            if (reason.isEmpty() || reason.contains(u'\n'))
                QFAIL(qPrintable(u"a reason must be one line: "_s + reason));
            return;
        }
        ++described;
        const SigMFDescription &d = *parsed;
        if (d.metadata.sampleRateHz <= 0 || d.metadata.centerFrequencyHz <= 0 ||
            d.datatype.isEmpty() || d.channels < 1 ||
            (d.datasetName && (d.datasetName->contains(u'/') || d.datasetName->isEmpty())))
            QFAIL(qPrintable(u"unusable description from "_s + QString::fromUtf8(json)));
    };

    for (int round = 0; round < 20000; ++round) {
        QByteArray json = seeds[random.bounded(seeds.size())];
        // One of four kinds of damage with equal chance, each applied to a fresh copy of a seed,
        // so damage does not pile up from round to round.
        switch (random.bounded(4)) {
        case 0: // bytes changed
            // The upper bound is excluded, so 1 to 5 bytes are changed, possibly the same one
            // twice.
            for (int n = random.bounded(1, 6); n > 0; --n)
                json[random.bounded(json.size())] = tokens[random.bounded(tokens.size())];
            break;
        case 1: // cut off
            // The new length runs from 0 to one less than the old, so at least the last byte goes,
            // and an empty text is possible too.
            json.truncate(random.bounded(json.size()));
            break;
        case 2: // bytes inserted
            for (int n = random.bounded(1, 6); n > 0; --n)
                json.insert(random.bounded(json.size()), tokens[random.bounded(tokens.size())]);
            break;
        default: { // a field of the right name with a value of any type
            // The text is still an undamaged seed here, so it parses. The result is valid JSON
            // again, which takes this kind of damage past the parser to the checks of single
            // fields that random bytes seldom reach.
            QJsonObject root = QJsonDocument::fromJson(json).object();
            const QString key = keys[random.bounded(keys.size())];
            const QJsonValue value = values[random.bounded(values.size())];
            // The key is drawn without regard to where it belongs, so a core:frequency may land in
            // the global object, where it should make no difference.
            if (random.bounded(2) == 0) {
                QJsonObject global = root.value(u"global").toObject();
                global.insert(key, value);
                root.insert(u"global"_s, global);
            } else {
                // The array and its first segment are copies, so the changed segment is put back
                // into the array and the array into the root. An empty array gets a new segment,
                // since there is no element 0 to assign to.
                QJsonArray captures = root.value(u"captures").toArray();
                QJsonObject first = captures.isEmpty() ? QJsonObject() : captures[0].toObject();
                first.insert(key, value);
                if (captures.isEmpty())
                    captures.append(first);
                else
                    captures[0] = first;
                root.insert(u"captures"_s, captures);
            }
            json = QJsonDocument(root).toJson(QJsonDocument::Compact);
        }
        }
        check(json);
        // QFAIL inside the lambda only leaves the lambda. Without this check the loop would go on
        // and could report thousands of failures for one fault.
        if (QTest::currentTestFailed())
            return;
    }
    // Both outcomes were reached, so the damage was neither always fatal nor always harmless.
    QVERIFY2(described > 100 && refused > 100,
             qPrintable(u"%1 described, %2 refused"_s.arg(described).arg(refused)));
}

// Starts without a GUI application, so the tests also run where there is no display. The include
// after it brings in the meta-object code, which is needed here because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(SigMFTest)
#include "tst_sigmf.moc"
