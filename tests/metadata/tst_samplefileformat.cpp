// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the table that says how a file's samples are stored: by the SigMF metadata
// that describes it, by its name, or the radio's own C8 when the name says nothing; and
// the frequency and rate that gqrx puts in its recordings' names.
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"

#include "OtherToolMeta.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace TestSupport;

// Checks how a file's sample format, header and trailing bytes are decided, and how capture
// settings are taken from gqrx file names. Each test row starts with a fresh temporary folder,
// puts a dummy recording and perhaps metadata or a settings file into it, and compares the answer
// with the row. Metadata that describes the file wins over its name, and a name that says nothing
// falls back to an assumed format. The two enums are registered as metatypes here so that they can
// be columns of the tables.
Q_DECLARE_METATYPE(SampleFormat)
Q_DECLARE_METATYPE(FormatSource)

namespace {

// Metadata text with the given sample type and otherwise the defaults of `otherToolMeta`. Without
// `dataset` it names no file, and so describes the rec.sigmf-data beside it.
QByteArray datatype(const QString &type, const QString &dataset = QString())
{
    QJsonObject global{{u"core:datatype"_s, type}};
    if (!dataset.isEmpty())
        global.insert(u"core:dataset"_s, dataset);
    return otherToolMeta(global);
}

// The two numbers before "_fc" are the frequency and the rate in hertz; the two before them are
// date and time.
const QString gqrxName = u"gqrx_20240101_120000_433920000_2000000_fc.raw"_s;

} // namespace

class SampleFileFormatTest : public QObject
{
    Q_OBJECT

private:
    // Empty until `init` has run, so `path` may be used only inside a test. An optional allows the
    // folder to be replaced between rows.
    std::optional<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    // Qt Test calls this before every row of every test. emplace destroys the previous folder with
    // its files first, so no metadata left by one row can affect the next.
    void init() { m_dir.emplace(); }
    void formats_data();
    void formats();
    void everyPatternIsReadByName();
    void sampleBytesLeaveOutFraming_data();
    void sampleBytesLeaveOutFraming();
    void settingsInGqrxNames_data();
    void settingsInGqrxNames();
    void gqrxNameComesAfterTheSettingsFile();
};

// A row expects either a format, with an empty `problem`, or a refusal with its exact text. In a
// refusal, source, header and trailing are fillers that are not compared.
void SampleFileFormatTest::formats_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("metaText"); // beside it as rec.sigmf-meta; empty for none
    QTest::addColumn<std::optional<SampleFormat>>("format");
    QTest::addColumn<FormatSource>("source");
    // The values are written as 0ll because Qt Test checks that a cell has exactly the column's
    // type, and a plain 0 would be an int.
    QTest::addColumn<qint64>("header");
    QTest::addColumn<qint64>("trailing");
    QTest::addColumn<QString>("problem");
    const std::optional<SampleFormat> none;
    const auto C8 = std::optional(SampleFormat::C8);
    const auto C16 = std::optional(SampleFormat::C16);
    const auto CU8 = std::optional(SampleFormat::CU8);
    const auto CF32 = std::optional(SampleFormat::CF32);
    const FormatSource name = FormatSource::Name;
    const FormatSource sigmf = FormatSource::SigMF;
    const FormatSource assumed = FormatSource::Assumed;
    const QByteArray noMeta;
    const QString fine;

    // By name, in any letter case.
    for (const char *file : {"rec.c8", "rec.cs8", "REC.CS8", "rec.ci8", "rec.sc8"})
        QTest::addRow("%s", file) << QString::fromLatin1(file) << noMeta << C8 << name << 0ll << 0ll
                                  << fine;
    for (const char *file : {"rec.c16", "rec.CS16", "rec.ci16", "rec.sc16"})
        QTest::addRow("%s", file) << QString::fromLatin1(file) << noMeta << C16 << name << 0ll
                                  << 0ll << fine;
    for (const char *file : {"rec.cu8", "rec.u8", "rec.UC8"})
        QTest::addRow("%s", file) << QString::fromLatin1(file) << noMeta << CU8 << name << 0ll
                                  << 0ll << fine;
    for (const char *file : {"rec.cf32", "rec.fc32", "rec.cfile", "GQRX_REC_FC.RAW"})
        QTest::addRow("%s", file) << QString::fromLatin1(file) << noMeta << CF32 << name << 0ll
                                  << 0ll << fine;
    QTest::newRow("gqrx recording") << gqrxName << noMeta << CF32 << name << 0ll << 0ll << fine;
    // Names that say nothing: the radio's own format.
    for (const char *file : {"rec.bin", "rec.iq", "rec.dat", "rec.raw", "rec", "rec.c16.bak",
                             "rec.s16", ".c8", "rec.txt"})
        QTest::addRow("%s", file) << QString::fromLatin1(file) << noMeta << C8 << assumed << 0ll
                                  << 0ll << fine;

    // Names of files that hold no samples Tidewell reads.
    QTest::newRow("metadata names its recording")
        << u"rec.sigmf-meta"_s << datatype(u"cu8"_s, u"night run.cu8"_s) << none << assumed << 0ll
        << 0ll << u"it is SigMF metadata, not samples; choose its recording, night run.cu8"_s;
    // The text is broken JSON, so no recording can be read from it, and the message falls back to
    // the metadata's own base name with .sigmf-data.
    QTest::newRow("unreadable metadata: the conforming recording")
        << u"rec.sigmf-meta"_s << QByteArray("{") << none << assumed << 0ll << 0ll
        << u"it is SigMF metadata, not samples; choose its recording, rec.sigmf-data"_s;
    QTest::newRow("archive")
        << u"rec.sigmf"_s << noMeta << none << assumed << 0ll << 0ll
        << u"it is a SigMF archive (tar), which Tidewell does not read; unpack it first (tar -xf "
           "rec.sigmf) and choose the recording inside"_s;
    // Refused by its name, in any letter case; a later row shows that metadata describing a WAV
    // file lifts this refusal.
    QTest::newRow("WAV") << u"rec.WAV"_s << noMeta << none << assumed << 0ll << 0ll
                         << u"it is a WAV file, whose header Tidewell does not read; convert it "
                            "to raw .cs8, .cs16 or .cf32 samples first"_s;
    QTest::newRow("32-bit integers")
        << u"rec.cs32"_s << noMeta << none << assumed << 0ll << 0ll
        << u"its name says 32-bit integer samples, which Tidewell does not read; convert it to "
           ".cs16 or .cf32 samples first"_s;
    QTest::newRow("64-bit floats")
        << u"rec.cf64"_s << noMeta << none << assumed << 0ll << 0ll
        << u"its name says 64-bit float samples, which Tidewell does not read; convert it to "
           ".cf32 samples first"_s;

    // The metadata that describes a file comes first.
    QTest::newRow("datatype over extension")
        << u"rec.c8"_s << datatype(u"ci16_le"_s, u"rec.c8"_s) << C16 << sigmf << 0ll << 0ll << fine;
    QTest::newRow("datatype over a float name")
        << u"rec.cf32"_s << datatype(u"ci8"_s, u"rec.cf32"_s) << C8 << sigmf << 0ll << 0ll << fine;
    QTest::newRow("sigmf-data ci8")
        << u"rec.sigmf-data"_s << datatype(u"ci8"_s) << C8 << sigmf << 0ll << 0ll << fine;
    QTest::newRow("sigmf-data cu8")
        << u"rec.sigmf-data"_s << datatype(u"cu8"_s) << CU8 << sigmf << 0ll << 0ll << fine;
    QTest::newRow("sigmf-data cf32_le")
        << u"rec.sigmf-data"_s << datatype(u"cf32_le"_s) << CF32 << sigmf << 0ll << 0ll << fine;
    QTest::newRow("sigmf-data ri16_le")
        << u"rec.sigmf-data"_s << datatype(u"ri16_le"_s) << none << assumed << 0ll << 0ll
        << u"the sample format ri16_le (real-valued) is not supported; Tidewell plays ci8, "
           "ci16_le, cu8 and cf32_le"_s;
    // This extension does not tell the sample type, so without metadata the file is refused rather
    // than assumed to be C8.
    QTest::newRow("sigmf-data without metadata")
        << u"rec.sigmf-data"_s << noMeta << none << assumed << 0ll << 0ll
        << u"no SigMF metadata (rec.sigmf-meta) says how its samples are stored"_s;
    // Valid JSON but an array, which is reported differently from a sample type that is not
    // supported.
    QTest::newRow("sigmf-data with bad metadata")
        << u"rec.sigmf-data"_s << QByteArray("[]") << none << assumed << 0ll << 0ll
        << u"its SigMF metadata cannot be read: it is not a JSON object"_s;
    // The metadata lies beside the file but names rec.c8 as its dataset, so it is not about
    // rec.c16 and is ignored.
    QTest::newRow("metadata of another file: the name")
        << u"rec.c16"_s << datatype(u"ci8"_s, u"rec.c8"_s) << C16 << name << 0ll << 0ll << fine;
    // Unreadable metadata is no error here because the name settles the format. For a .sigmf-data
    // file the same situation is a refusal.
    QTest::newRow("bad metadata beside a c8: the name")
        << u"rec.c8"_s << QByteArray("nonsense") << C8 << name << 0ll << 0ll << fine;
    // The metadata names the WAV file and gives a 44-byte header to skip, so it can be read after
    // all. C16 comes from the default ci16_le of `otherToolMeta`.
    QTest::newRow("a WAV file described by its metadata")
        << u"rec.wav"_s
        << otherToolMeta({{u"core:dataset"_s, u"rec.wav"_s}}, {{u"core:header_bytes"_s, 44}}) << C16
        << sigmf << 44ll << 0ll << fine;

    // Bytes that are not samples.
    QTest::newRow("header and trailing bytes")
        << u"rec.sigmf-data"_s
        << otherToolMeta({{u"core:datatype"_s, u"ci8"_s}, {u"core:trailing_bytes"_s, 16}},
                         {{u"core:header_bytes"_s, 512}})
        << C8 << sigmf << 512ll << 16ll << fine;
    // A later segment with a header of 0 adds no bytes between the samples, so the 8 bytes at the
    // start remain the whole header.
    QTest::newRow("a header of 0 in a later segment")
        << u"rec.sigmf-data"_s
        << otherToolMeta({}, {{u"core:header_bytes"_s, 8}},
                         {QJsonObject{{u"core:sample_start"_s, 100}, {u"core:header_bytes"_s, 0}}})
        << C16 << sigmf << 8ll << 0ll << fine;
    // Four bytes in front of the second segment would lie in the middle of the samples. The layout
    // has room for one header at the start and one trailer at the end, so this is refused.
    QTest::newRow("headers between segments")
        << u"rec.sigmf-data"_s
        << otherToolMeta({}, {{u"core:header_bytes"_s, 4}},
                         {QJsonObject{{u"core:sample_start"_s, 500}, {u"core:header_bytes"_s, 4}}})
        << none << assumed << 0ll << 0ll
        << u"its SigMF metadata puts headers between the capture segments (core:header_bytes), "
           "which Tidewell does not read"_s;
    // JSON numbers may have fractions, so 1.5 has to be refused and not cut to 1.
    QTest::newRow("a header that is no byte count")
        << u"rec.sigmf-data"_s << otherToolMeta({}, {{u"core:header_bytes"_s, 1.5}}) << none
        << assumed << 0ll << 0ll
        << u"its SigMF metadata cannot be read: a capture segment's core:header_bytes is not a "
           "whole number of bytes"_s;
    QTest::newRow("negative trailing bytes")
        << u"rec.sigmf-data"_s << otherToolMeta({{u"core:trailing_bytes"_s, -1}}) << none << assumed
        << 0ll << 0ll
        << u"its SigMF metadata cannot be read: core:trailing_bytes is not a whole number of "
           "bytes"_s;
}

void SampleFileFormatTest::formats()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, metaText);
    QFETCH(std::optional<SampleFormat>, format);
    QFETCH(FormatSource, source);
    QFETCH(qint64, header);
    QFETCH(qint64, trailing);
    QFETCH(QString, problem);
    // When the metadata itself is chosen, the file is written from `metaText` below and needs no
    // dummy samples.
    if (!chosen.endsWith(u".sigmf-meta"_s))
        writeFile(path(chosen), QByteArray(64, '\0'));
    if (!metaText.isEmpty())
        writeFile(path(u"rec.sigmf-meta"_s), metaText);

    const Result<FileFormat> found = sampleFileFormat(path(chosen));
    // Must come first: an empty text means success, so this also settles which of the two branches
    // is the right one for the row.
    QCOMPARE(TestSupport::failureOf(found), problem);
    if (found) {
        QCOMPARE(std::optional(found->format()), format);
        QCOMPARE(found->source, source);
        QCOMPARE(found->layout.headerBytes, header);
        QCOMPARE(found->layout.trailingBytes, trailing);
    } else {
        // Keeps the table honest: a row that expects a refusal must not name a format.
        QCOMPARE(format, std::nullopt);
    }
}

// The file panel's filter lists exactly the names the table reads.
void SampleFileFormatTest::everyPatternIsReadByName()
{
    const QStringList patterns = sampleFileNamePatterns();
    QVERIFY(patterns.contains(u"*.cs8"_s));
    QVERIFY(patterns.contains(u"*_fc.raw"_s));
    QVERIFY(patterns.contains(u"*.sigmf-data"_s) && patterns.contains(u"*.sigmf-meta"_s));
    for (const QString &pattern : patterns) {
        // These names do not decide a format alone, as that takes the metadata, so they are left
        // out of the check by name.
        if (pattern.startsWith(u"*.sigmf"_s))
            continue;
        // Dropping the asterisk turns "*.cs8" into "/d/rec.cs8" and "*_fc.raw" into
        // "/d/rec_fc.raw". The path is made up, since the decision uses the name only.
        const Result<FileFormat> named = sampleFormatByName(u"/d/rec"_s + pattern.mid(1));
        // Success is not enough: a name that says nothing also succeeds, with the assumed format.
        // The source must therefore be the name.
        QVERIFY2(named && named->source == FormatSource::Name, qPrintable(pattern));
    }
}

void SampleFileFormatTest::sampleBytesLeaveOutFraming_data()
{
    QTest::addColumn<SampleLayout>("layout");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("samples");
    // A C8 sample takes two bytes, so the odd last byte of 1001 is left out: 1000 bytes, 500
    // samples.
    QTest::newRow("plain C8") << SampleLayout{} << 1001ll << 1000ll << 500ll;
    // 1000 - 100 - 8 leaves 892 bytes. A CF32 sample takes 8 bytes, so 111 whole samples fit,
    // which is 888 bytes.
    QTest::newRow("cf32, header and trailer")
        << SampleLayout{SampleFormat::CF32, 100, 8} << 1000ll << 888ll << 111ll;
    // Taking 5000 from 1000 would go negative. The result must stop at zero, for bytes and samples
    // alike.
    QTest::newRow("header beyond the end")
        << SampleLayout{SampleFormat::C16, 5000, 0} << 1000ll << 0ll << 0ll;
    QTest::newRow("trailer beyond the end")
        << SampleLayout{SampleFormat::CU8, 0, 5000} << 1000ll << 0ll << 0ll;
}

void SampleFileFormatTest::sampleBytesLeaveOutFraming()
{
    QFETCH(SampleLayout, layout);
    QFETCH(qint64, fileSize);
    QFETCH(qint64, bytes);
    QFETCH(qint64, samples);
    QCOMPARE(layout.sampleBytes(fileSize), bytes);
    QCOMPARE(layout.sampleCount(fileSize), samples);
}

void SampleFileFormatTest::settingsInGqrxNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<CaptureMetadata>>("settings");
    const std::optional<CaptureMetadata> none;
    QTest::newRow("gqrx's own") << gqrxName << std::optional(CaptureMetadata{433920000, 2000000});
    QTest::newRow("upper case") << u"GQRX_20240101_120000_100000000_240000_FC.RAW"_s
                                << std::optional(CaptureMetadata{100000000, 240000});
    // The date and time fields are required: without them the two remaining numbers are not taken
    // as frequency and rate.
    QTest::newRow("no time") << u"gqrx_433920000_2000000_fc.raw"_s << none;
    // Both numbers can be read, but a rate of 0 is no usable setting, so the whole name gives
    // nothing.
    QTest::newRow("zero rate") << u"gqrx_20240101_120000_433920000_0_fc.raw"_s << none;
    QTest::newRow("another program") << u"rec_433920000_2000000_fc.raw"_s << none;
    QTest::newRow("not its format") << u"gqrx_20240101_120000_433920000_2000000.wav"_s << none;
    // Twenty digits exceed a 64-bit integer (about 9.2e18). The name must be ignored, not read as
    // a wrapped or clipped number.
    QTest::newRow("digits beyond any frequency")
        << u"gqrx_20240101_120000_99999999999999999999_2000000_fc.raw"_s << none;
}

void SampleFileFormatTest::settingsInGqrxNames()
{
    QFETCH(QString, name);
    QFETCH(std::optional<CaptureMetadata>, settings);
    // Tests the name alone first, then the full search below with a real file, which must come to
    // the same answer.
    QCOMPARE(captureSettingsInName(u"/data/"_s + name), settings);
    writeFile(path(name), QByteArray(64, '\0'));
    const Result<std::optional<FoundCaptureSettings>> search = findCaptureSettings(path(name));
    // Finding no settings is not a failure: the search succeeds and holds an empty optional. That
    // is why the result has two layers, checked one after the other.
    QCOMPARE(TestSupport::failureOf(search), QString());
    QCOMPARE(search->has_value(), settings.has_value());
    if (settings) {
        QCOMPARE((*search)->metadata, *settings);
        // Settings taken from a name report the recording itself as the place where they were
        // found.
        QCOMPARE((*search)->location, path(name));
    }
}

void SampleFileFormatTest::gqrxNameComesAfterTheSettingsFile()
{
    const QString recording = path(gqrxName);
    writeFile(recording, QByteArray(64, '\0'));
    // Follows the sidecar naming, with numbers unlike those in the recording's name, so the result
    // shows which source was used. The settings file has to win.
    writeFile(path(u"gqrx_20240101_120000_433920000_2000000_fc.TXT"_s),
              "center_frequency=868000000\nsample_rate=1000000\n");
    const Result<std::optional<FoundCaptureSettings>> search = findCaptureSettings(recording);
    // Checks both layers, the search's success and the presence of settings, before the next line
    // reaches through them.
    QVERIFY(search && *search);
    QCOMPARE((*search)->metadata, (CaptureMetadata{868000000, 1000000}));
}

QTEST_GUILESS_MAIN(SampleFileFormatTest)
#include "tst_samplefileformat.moc"
