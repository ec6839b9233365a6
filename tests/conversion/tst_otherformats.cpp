// SPDX-License-Identifier: GPL-3.0-or-later
// Playback of the sample formats other receivers write: unsigned 8-bit and 32-bit float,
// beside the radio's own, value by value and through the upsampler.
#include "conversion/ConversionJobs.h"

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;
using namespace TestSupport;

// The data tables hold a SampleFormat column, which QTest stores and fetches through its meta
// type.
Q_DECLARE_METATYPE(SampleFormat)

namespace {

// Shifts the bits of each float out low byte first, so the result is little-endian on whatever
// host runs the test. 0.5f is 0x3f000000 and becomes 00 00 00 3f. Working on the bits rather than
// the value also keeps NaN and -0.0 as they are.
QByteArray floats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (float value : values) {
        auto bits = std::bit_cast<std::uint32_t>(value);
        for (int byte = 0; byte < 4; ++byte, bits >>= 8)
            bytes.append(char(bits & 0xff));
    }
    return bytes;
}

// The cast to quint16 wraps negative values modulo 65536, so both bytes come from the two's
// complement pattern: -256 is 0xff00 and is written as 00 ff.
QByteArray shorts(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values) {
        bytes.append(char(quint16(value) & 0xff));
        bytes.append(char(quint16(value) >> 8));
    }
    return bytes;
}

// Values must lie in -128 … 127 to survive the cast. Besides inputs, this writes the expected C8
// output of most tables here.
QByteArray signedBytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(qint8(value)));
    return bytes;
}

// For values 0 … 255; 200 becomes the byte 0xc8, which the CU8 conversion is expected to read as
// 200 - 128 = 72.
QByteArray unsignedBytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(quint8(value)));
    return bytes;
}

constexpr float infinity = std::numeric_limits<float>::infinity();

} // namespace

// Each test writes its input into a temporary folder, runs convertForPlayback on it and compares
// the C8 file that comes out. QTest calls init() before every data row, so fixed names such as
// "in" and "out.c8" never meet files of an earlier row.
class OtherFormatsTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can replace it: emplace destroys the previous folder, with its
    // files, before making the next. path() dereferences it unchecked and so needs init() to have
    // run.
    std::optional<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init();
    void valuesBecomeC8_data();
    void valuesBecomeC8();
    void otherFormatsMatchTheRadiosFormats_data();
    void otherFormatsMatchTheRadiosFormats();
    void cf32ClippedValuesAreCounted();
    void cf32NotFiniteValuesUpsampled_data();
    void cf32NotFiniteValuesUpsampled();
    void formatSizesAndNames();
    void framingIsLeftOut_data();
    void framingIsLeftOut();
    void streamsTrailingBytesAreRefused();
};

void OtherFormatsTest::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

// Inputs are interleaved component values, two to a sample, and "expected" has one signed byte for
// each of them. "peak" is the largest input magnitude relative to the format's full scale, taken
// before clipping.
void OtherFormatsTest::valuesBecomeC8_data()
{
    QTest::addColumn<SampleFormat>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<double>("peak"); // below 0: not checked

    QTest::newRow("ci8 as it is") << SampleFormat::C8 << signedBytes({-128, 127, 0, -1})
                                  << signedBytes({-128, 127, 0, -1}) << 1.0;
    // 128 / 256 = 0.5 goes to 0 and 384 / 256 = 1.5 goes to 2, the even neighbours. 32767 / 256
    // rounds to 128 and is clipped to 127.
    QTest::newRow("ci16_le divided by 256, halves to even")
        << SampleFormat::C16 << shorts({256, -256, 32767, -32768, 128, 384})
        << signedBytes({1, -1, 127, -128, 0, 2}) << 1.0;
    QTest::newRow("cu8 minus 128") << SampleFormat::CU8 << unsignedBytes({0, 128, 255, 127, 1, 129})
                                   << signedBytes({-128, 0, 127, -1, -127, 1}) << 1.0;
    // The peak is measured from the midpoint 128, not from 0: 144 - 128 = 16, and 16 / 128 =
    // 0.125.
    QTest::newRow("cu8 quiet") << SampleFormat::CU8 << unsignedBytes({128, 128, 144, 112})
                               << signedBytes({0, 0, 16, -16}) << 0.125;
    QTest::newRow("cf32_le times 128")
        << SampleFormat::CF32 << floats({0.5f, -0.5f, 0.25f, -0.0078125f})
        << signedBytes({64, -64, 32, -1}) << 0.5;
    // Times 128 these are 0.5, 1.5, -1.5 and -0.5, each exactly between two integers.
    QTest::newRow("cf32_le halves to even")
        << SampleFormat::CF32 << floats({0.00390625f, 0.01171875f, -0.01171875f, -0.00390625f})
        << signedBytes({0, 2, -2, 0}) << 0.01171875;
    // 0.99609375 gives 127.5, which rounds to 128 and is clipped, while -1.00390625 gives -128.5,
    // which rounds to -128 and just fits. The peak may exceed 1: it stays 7.5.
    QTest::newRow("cf32_le clipped")
        << SampleFormat::CF32 << floats({1.0f, -1.0f, 0.99609375f, -1.00390625f, 2.0f, -7.5f})
        << signedBytes({127, -128, 127, -128, 127, -128}) << 7.5;
    // NaN plays as silence and the infinities as the loudest values of their sign. The peak of
    // such input is left unchecked.
    QTest::newRow("cf32_le not finite")
        << SampleFormat::CF32
        << floats({std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 0.0f})
        << signedBytes({0, 127, -128, 0}) << -1.0;
    // Three floats are 12 bytes, one sample of 8 and half of another; the lone 0.25 must not reach
    // the output.
    QTest::newRow("cf32_le partial last sample dropped")
        << SampleFormat::CF32 << floats({0.5f, 0.5f, 0.25f}) << signedBytes({64, 64}) << 0.5;
    // The odd byte 200 must stay out of the peak as well: it would raise it from 10 / 128 to 72 /
    // 128.
    QTest::newRow("cu8 partial last sample dropped")
        << SampleFormat::CU8 << unsignedBytes({138, 118, 200}) << signedBytes({10, -10})
        << 0.078125;
}

// Runs with factor 1, so the output shows the bare value conversion without the filter.
void OtherFormatsTest::valuesBecomeC8()
{
    QFETCH(SampleFormat, format);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(double, peak);
    writeFile(path(u"in"_s), input);

    const ConversionOutcome outcome =
        convertForPlayback(path(u"in"_s), path(u"out.c8"_s), format, 1, {});

    // The outcome has to be checked first, since the lines below read its result through the arrow
    // operator.
    QVERIFY2(outcome.ok(), qPrintable(failureDescription(outcome)));
    QCOMPARE(readFile(path(u"out.c8"_s)), expected);
    QCOMPARE(outcome->samples, expected.size() / 2);
    if (peak >= 0)
        QCOMPARE(outcome->peak, peak);
}

// The same signal as cf32_le and as ci16_le (v / 32768 against v), or as cu8 and as
// ci8 (v + 128 against v), must play identically, upsampled or not: the scales are
// powers of two, so the filter sees the very same floats.
void OtherFormatsTest::otherFormatsMatchTheRadiosFormats_data()
{
    // The longest output here is 30002 * 9 = 270018 bytes, so 262144 gives one or two units, while
    // 3000 and 5000 cut the same data into dozens.
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<int>("unitOutputBytes"); // small: many units on several threads
    QTest::newRow("factor 1") << qint64(1) << 262144;
    QTest::newRow("factor 3") << qint64(3) << 262144;
    QTest::newRow("factor 4, small units") << qint64(4) << 3000;
    QTest::newRow("factor 9") << qint64(9) << 262144;
    QTest::newRow("factor 9, small units") << qint64(9) << 5000;
}

// Converts two random signals, each written in two formats, and requires equal bytes from both.
// Random data covers loud and quiet values alike, and the fixed seeds 11 and 12 repeat the same
// signal on every run.
void OtherFormatsTest::otherFormatsMatchTheRadiosFormats()
{
    QFETCH(qint64, factor);
    QFETCH(int, unitOutputBytes);
    PipelineShape shape;
    shape.threads = 3;
    shape.unitOutputBytes = std::size_t(unitOutputBytes);
    const QByteArray sixteen = randomBytes(2 * 20002, 11);
    QByteArray asFloats;
    // Each byte passes through quint8 before it is widened, or a byte of 0x80 and above would
    // extend its sign over the other half. The bytes 00 80 give 0x8000, which is -32768, and
    // scaled -1.0.
    for (qsizetype i = 0; i < sixteen.size(); i += 2) {
        const auto value =
            qint16(quint16(quint8(sixteen[i])) | quint16(quint8(sixteen[i + 1])) << 8);
        // Exact: a 16-bit integer fits the significand of a float, and dividing by a power of two
        // changes the exponent alone.
        const float scaled = float(value) / 32768.0f;
        char bytes[4];
        std::memcpy(bytes, &scaled, 4);
        asFloats.append(bytes, 4);
    }
    const QByteArray eight = randomBytes(30002, 12);
    // Moves -128 … 127 to 0 … 255: -128 becomes 0, 0 becomes 128 and 127 becomes 255.
    QByteArray asUnsigned = eight;
    for (char &value : asUnsigned)
        value = char(quint8(qint8(value) + 128));

    writeFile(path(u"in.c16"_s), sixteen);
    writeFile(path(u"in.cf32"_s), asFloats);
    writeFile(path(u"in.c8"_s), eight);
    writeFile(path(u"in.cu8"_s), asUnsigned);
    // A failed conversion yields the text "failed" rather than stopping the test, as a check macro
    // cannot return from the test inside a lambda that has a result.
    const auto convert = [&](const QString &name, SampleFormat format) {
        const ConversionOutcome outcome =
            convertForPlayback(path(name), path(name + u".out"_s), format, factor, {}, {},
                               SourceRule::AnyReadable, OutputDevices::Replace, shape);
        return outcome.ok() ? readFile(path(name + u".out"_s)) : QByteArray("failed");
    };

    const QByteArray fromSixteen = convert(u"in.c16"_s, SampleFormat::C16);
    // 40004 bytes of C16 are 10001 samples, each giving 2 * factor bytes. The size check must come
    // before the comparison below, where two failed conversions would otherwise compare equal.
    QCOMPARE(fromSixteen.size(), 20002 * factor);
    QVERIFY(convert(u"in.cf32"_s, SampleFormat::CF32) == fromSixteen);
    const QByteArray fromEight = convert(u"in.c8"_s, SampleFormat::C8);
    QCOMPARE(fromEight.size(), 30002 * factor);
    QVERIFY(convert(u"in.cu8"_s, SampleFormat::CU8) == fromEight);
}

// Clipping is counted as for C16: by the scaled value before the filter, halves to even.
void OtherFormatsTest::cf32ClippedValuesAreCounted()
{
    // Of the values not counted, -1.0 gives exactly -128, -1.00390625 gives -128.5 and rounds to
    // -128, 0.99 gives 126.72 and rounds to 127, and NaN plays as 0.
    writeFile(path(u"in"_s), floats({1.0f, -1.0f, 0.99609375f, -1.00390625f, 2.0f, -7.5f, 0.99f,
                                     std::numeric_limits<float>::quiet_NaN()}));
    // The filter could push further values out of range at factor 3; the same count for both
    // factors shows that its output is not what is counted.
    for (qint64 factor : {1, 3}) {
        const ConversionOutcome outcome =
            convertForPlayback(path(u"in"_s), path(u"out.c8"_s), SampleFormat::CF32, factor, {});
        QVERIFY(outcome.ok());
        QCOMPARE(outcome->clippedValues, 4); // 1.0, 0.99609375, 2.0 and -7.5
    }
}

// Through the filter a NaN plays as 0 and everything else is bounded before it, so that
// infinities and the largest floats clip like any loud value.
void OtherFormatsTest::cf32NotFiniteValuesUpsampled_data()
{
    // The twelve input values give 12 * factor output bytes: 24, 36 and 84. They are compared
    // exactly, so a change to the filter's taps or rounding can require new tables.
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("2") << qint64(2)
                       << QByteArray::fromHex("000000c0007f407f808080807f7f7f7f808080807f7f7f7f");
    QTest::newRow("3") << qint64(3)
                       << QByteArray::fromHex("000000d800b0007f287f507f8080808080807f7f7f7f7f7f"
                                              "8080808080807f7f7f7f7f7f");
    QTest::newRow("7") << qint64(7)
                       << QByteArray::fromHex("000000fc00e600bf0097008e00c50051047f1a7f417f697f"
                                              "727f3b7faf808080808080808080808080807f7f7f7f7f7f"
                                              "7f7f7f7f7f7f7f7f80808080808080808080808080807f7f"
                                              "7f7f7f7f7f7f7f7f7f7f7f7f");
}

void OtherFormatsTest::cf32NotFiniteValuesUpsampled()
{
    QFETCH(qint64, factor);
    QFETCH(QByteArray, expected);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Unbounded, infinities of both signs under the same 48 taps would add up to NaN, and 3.4e38
    // times 128 would overflow a float. The ordinary values in between show that the neighbours of
    // such input still play.
    writeFile(path(u"in"_s), floats({nan, infinity, -infinity, 1e30f, -1e30f, -0.0f, 0.0f, 0.999f,
                                     -1.0f, 3.4e38f, 1.0f, -0.5f}));

    const ConversionOutcome outcome =
        convertForPlayback(path(u"in"_s), path(u"out.c8"_s), SampleFormat::CF32, factor, {});

    QVERIFY2(outcome.ok(), qPrintable(failureDescription(outcome)));
    QCOMPARE(readFile(path(u"out.c8"_s)), expected);
}

// The extension is matched without regard to case and taken from the file name alone: the dot in
// the folder "/a.c16" does not count, and a name without an extension falls back to C8.
void OtherFormatsTest::formatSizesAndNames()
{
    QCOMPARE(bytesPerSample(SampleFormat::C8), 2);
    QCOMPARE(bytesPerSample(SampleFormat::CU8), 2);
    QCOMPARE(bytesPerSample(SampleFormat::C16), 4);
    QCOMPARE(bytesPerSample(SampleFormat::CF32), 8);
    QCOMPARE(sampleFormatName(SampleFormat::CF32), u"cf32_le"_s);
    QCOMPARE(sampleFormatByExtension(u"/a.b/rec.Cs16"_s), SampleFormat::C16);
    QCOMPARE(sampleFormatByExtension(u"/a.c16/rec"_s), SampleFormat::C8);
}

// A header and trailing bytes (SigMF core:header_bytes, core:trailing_bytes) never reach
// the copy: it equals the copy of the samples alone, whatever the format, factor, thread
// count, or whether the source is a file or a pipe.
void OtherFormatsTest::framingIsLeftOut_data()
{
    // Several headers, such as 13 bytes before 8-byte samples, are no multiple of the sample size,
    // so samples start at unaligned offsets. Rows with a pipe have no trailer, since that
    // combination is refused; see streamsTrailingBytesAreRefused().
    QTest::addColumn<SampleFormat>("format");
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint64>("header");
    QTest::addColumn<qint64>("trailing");
    QTest::addColumn<bool>("pipe");
    QTest::newRow("C8 copied as it is") << SampleFormat::C8 << 1ll << 3 << 44ll << 7ll << false;
    QTest::newRow("C8, one thread") << SampleFormat::C8 << 1ll << 1 << 100001ll << 3ll << false;
    QTest::newRow("C8 upsampled") << SampleFormat::C8 << 3ll << 3 << 512ll << 4096ll << false;
    QTest::newRow("cf32 header only") << SampleFormat::CF32 << 1ll << 3 << 13ll << 0ll << false;
    QTest::newRow("cu8 trailer only") << SampleFormat::CU8 << 2ll << 1 << 0ll << 9ll << false;
    QTest::newRow("C16 from a pipe") << SampleFormat::C16 << 1ll << 3 << 70000ll << 0ll << true;
    QTest::newRow("C8 from a pipe, one thread")
        << SampleFormat::C8 << 2ll << 1 << 3ll << 0ll << true;
}

// Converts the framed source and the bare samples with the same factor and shape, so that the
// framing and the kind of source are all that differs.
void OtherFormatsTest::framingIsLeftOut()
{
    QFETCH(SampleFormat, format);
    QFETCH(qint64, factor);
    QFETCH(int, threads);
    QFETCH(qint64, header);
    QFETCH(qint64, trailing);
    QFETCH(bool, pipe);
    PipelineShape shape;
    shape.threads = threads;
    // An odd number of samples, so the work does not divide evenly over units or threads.
    const QByteArray samples = randomBytes(bytesPerSample(format) * 150001, 21);
    writeFile(path(u"plain"_s), samples);
    // The filler bytes are 127 and -127 when read as C8, loud values that would show in the output
    // if any of them were played.
    const QByteArray framed =
        QByteArray(header, '\x7f') + samples + QByteArray(trailing, char(0x81));
    QString source = path(u"framed"_s);
    std::thread writer;
    if (pipe) {
        // Checked before the thread starts: a failing check returns from the test, and destroying
        // a std::thread that was not joined ends the whole program.
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        // Opening a pipe for writing blocks until a reader opens it, so the writer needs a thread
        // beside the conversion. It captures by value and shares no variables with the test.
        writer = std::thread([source, framed] {
            QFile fifo(source);
            if (fifo.open(QIODevice::WriteOnly))
                fifo.write(framed);
        });
    } else {
        writeFile(source, framed);
    }
    const ConversionOutcome outcome =
        convertForPlayback(source, path(u"framed.c8"_s), SampleLayout{format, header, trailing},
                           factor, {}, {}, SourceRule::AnyReadable, OutputDevices::Replace, shape);
    // Joined before the first check on the outcome, since a failing check would return with the
    // thread still joinable.
    if (writer.joinable())
        writer.join();
    const ConversionOutcome plain =
        convertForPlayback(path(u"plain"_s), path(u"plain.c8"_s), format, factor, {}, {},
                           SourceRule::AnyReadable, OutputDevices::Replace, shape);

    QVERIFY2(outcome.ok(), qPrintable(failureDescription(outcome)));
    QVERIFY(plain.ok());
    // Samples are counted at the input, so the number is the same for every factor.
    QCOMPARE(outcome->samples, 150001);
    QCOMPARE(outcome->peak, plain->peak);
    QVERIFY(readFile(path(u"framed.c8"_s)) == readFile(path(u"plain.c8"_s)));
}

// The end of a pipe is not known in advance: its trailing bytes cannot be told apart.
void OtherFormatsTest::streamsTrailingBytesAreRefused()
{
    const QString source = path(u"pipe"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    // A process of its own: a write after the job has closed its end ends the writer only.
    QProcess writer;
    // The path is passed as the shell's $0 instead of being pasted into the command, so no
    // character in it needs escaping.
    writer.start(u"/bin/sh"_s, {u"-c"_s, u"head -c 100 /dev/zero > \"$0\""_s, source});
    QVERIFY(writer.waitForStarted());
    // Header 0 and trailing 10: the trailer alone is the reason for the refusal.
    const ConversionOutcome outcome =
        convertForPlayback(source, path(u"out.c8"_s), SampleLayout{SampleFormat::C8, 0, 10}, 1, {});
    // The shell's redirection blocks until the pipe is opened for reading, so the writer's end
    // also shows that the job did not leave it hanging.
    QVERIFY(writer.waitForFinished());
    QCOMPARE(failureDescription(outcome),
             source + u" is not a regular file, so its trailing bytes cannot be left out"_s);
    // A refused job must not leave an empty or partial output behind.
    QVERIFY(!QFile::exists(path(u"out.c8"_s)));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(OtherFormatsTest)
#include "tst_otherformats.moc"
