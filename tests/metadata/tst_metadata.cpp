// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the capture-settings file: its location, text, writer and reader.
#include "TestSupport.h"
#include "metadata/Sidecar.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// Checks the path of a capture's frequency and rate from settings in MHz to whole hertz, then to a
// small key=value text beside the capture and back again. The first half works on plain values and
// strings; the second half writes and reads real files, each test in a temporary folder of its
// own. Slots ending in `_data` fill a table, and Qt Test runs the slot of the same name once per
// row, so column names and types must agree between the two. `validText` and `validMetadata` are
// two forms of the same settings and have to be changed together.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// Text for failure messages. Qt Test frees what toString returns with delete[], so the result must
// be a fresh copy from qstrdup and not a pointer into a temporary.
char *describe(const std::optional<qint64> &value)
{
    // The temporary byte array lives until the end of the whole expression, so its pointer is
    // still valid while qstrdup copies it.
    return qstrdup(value ? QByteArray::number(*value).constData() : "none");
}

char *describe(const std::optional<CaptureMetadata> &metadata)
{
    if (!metadata)
        return qstrdup("none");
    // Holds the joined text in a named variable so that the pointer taken below stays valid, for
    // example "433920000 Hz at 2000000 Hz".
    const QByteArray text = QByteArray::number(metadata->centerFrequencyHz) + " Hz at " +
                            QByteArray::number(metadata->sampleRateHz) + " Hz";
    return qstrdup(text.constData());
}

// The exact bytes the writer must produce: fixed key order, plain decimal digits and a line feed
// after each line, the last one included.
const QByteArray validText = "center_frequency=433920000\nsample_rate=2000000\n";
const CaptureMetadata validMetadata{433920000, 2000000};

} // namespace

namespace QTest {
// QCOMPARE picks these specializations up to print both sides of a mismatch. They have to be
// declared before the first comparison of these types, or the general template would be
// instantiated instead.
template <> char *toString(const std::optional<qint64> &value)
{
    return describe(value);
}
template <> char *toString(const std::optional<CaptureMetadata> &metadata)
{
    return describe(metadata);
}
// The plain struct converts to a filled optional, so it shares the text of the optional form.
template <> char *toString(const CaptureMetadata &metadata)
{
    return describe(metadata);
}
} // namespace QTest

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A `_data` slot is not run as a test itself.
class TestMetadata : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromSettingsConvertsToHertz_data();
    void fromSettingsConvertsToHertz();
    void locationReplacesLastExtension_data();
    void locationReplacesLastExtension();
    void textIsExactBytes_data();
    void textIsExactBytes();
    void valueRules_data();
    void valueRules();
    void textRules_data();
    void textRules();
    void valueIgnoresCommaLocale();

    void writeCreatesSidecarNextToCapture();
    void writeReplacesExistingSidecar();
    void writeRefusesTxtCapture_data();
    void writeRefusesTxtCapture();
    void writeReplacesPlantedLink();
    void failedWriteKeepsEarlierSidecar();
    void writeToMissingFolderFails();
    void writeOverFolderFails();

    void readFindsFirstValidCandidate_data();
    void readFindsFirstValidCandidate();
    void readSkipsNonUtf8Candidate_data();
    void readSkipsNonUtf8Candidate();
    void readSkipsPipeAndHugeFile();
    void readWithoutSidecarGivesNone();
    void writtenSidecarReadsBack();
};

// Covers the conversion from MHz in floating point to hertz in 64-bit integers. Where `expected`
// is false the two hertz columns are fillers that the test does not compare.
void TestMetadata::fromSettingsConvertsToHertz_data()
{
    QTest::addColumn<double>("frequencyMHz");
    QTest::addColumn<double>("sampleRateMHz");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<qint64>("frequencyHz");
    QTest::addColumn<qint64>("rateHz");

    QTest::newRow("433.92 MHz at 2 MHz")
        << 433.92 << 2.0 << true << qint64(433920000) << qint64(2000000);
    // 2.4000005 MHz is 2400000.5 Hz and becomes 2400001; 0.0000005 MHz is 0.5 Hz and becomes 1, so
    // a tiny rate does not vanish to zero here.
    QTest::newRow("halves away from zero")
        << 2.4000005 << 0.0000005 << true << qint64(2400001) << qint64(1);
    QTest::newRow("frequency not finite")
        << std::numeric_limits<double>::quiet_NaN() << 2.0 << false << qint64(0) << qint64(0);
    // 1e20 MHz is 1e26 Hz, far above the 64-bit limit of about 9.2e18. One value that does not fit
    // makes the whole result empty, though the frequency is fine.
    QTest::newRow("rate beyond 64 bits") << 100.0 << 1e20 << false << qint64(0) << qint64(0);
}

void TestMetadata::fromSettingsConvertsToHertz()
{
    QFETCH(double, frequencyMHz);
    QFETCH(double, sampleRateMHz);
    QFETCH(bool, expected);
    QFETCH(qint64, frequencyHz);
    QFETCH(qint64, rateHz);

    TransferSettings settings;
    settings.frequencyMHz = frequencyMHz;
    settings.sampleRateMHz = sampleRateMHz;
    const std::optional<CaptureMetadata> metadata = fromSettings(settings);
    // Comes before the dereference: a failed QCOMPARE leaves the function, so the line below is
    // reached only when the optional matches the expectation.
    QCOMPARE(metadata.has_value(), expected);
    if (expected)
        QCOMPARE(*metadata, (CaptureMetadata{frequencyHz, rateHz}));
}

// The sidecar keeps the capture's folder and base name and takes an upper-case .TXT in place of
// the last extension. These are pure string rules, so none of the paths needs to exist.
void TestMetadata::locationReplacesLastExtension_data()
{
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QString>("sidecar");

    QTest::newRow("c8") << u"/data/rec.c8"_s << u"/data/rec.TXT"_s;
    // Only the part after the last dot goes: "rec.day2.c8" keeps ".day2".
    QTest::newRow("two dots") << u"/data/rec.day2.c8"_s << u"/data/rec.day2.TXT"_s;
    QTest::newRow("no extension") << u"rec"_s << u"rec.TXT"_s;
    // The last dot of the path is in the folder name here. Cutting there would give
    // "/data/my.TXT", in the wrong folder.
    QTest::newRow("dot in folder only") << u"/data/my.runs/rec"_s << u"/data/my.runs/rec.TXT"_s;
    QTest::newRow("dot in folder and name")
        << u"/data/my.runs/rec.cs16"_s << u"/data/my.runs/rec.TXT"_s;
    // The result differs from the capture in letter case alone, so on a file system that ignores
    // case both are one file. The writer's refusal of such captures is tested further down.
    QTest::newRow("lower-case txt") << u"/data/rec.txt"_s << u"/data/rec.TXT"_s;
    QTest::newRow("relative") << u"runs/rec.c8"_s << u"runs/rec.TXT"_s;
    // A dot that starts the name marks a hidden file and not an extension, so .TXT is appended and
    // the name is kept.
    QTest::newRow("leading dot only") << u"/data/.a"_s << u"/data/.a.TXT"_s;
}

void TestMetadata::locationReplacesLastExtension()
{
    QFETCH(QString, capture);
    QFETCH(QString, sidecar);
    QCOMPARE(sidecarLocation(capture), sidecar);
}

void TestMetadata::textIsExactBytes_data()
{
    QTest::addColumn<qint64>("frequencyHz");
    QTest::addColumn<qint64>("rateHz");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("433.92 MHz at 2 MHz") << qint64(433920000) << qint64(2000000) << validText;
    // Formatting does not judge the values: zero and negative numbers are written as they are,
    // although the text reader turns them down.
    QTest::newRow("negative and zero")
        << qint64(-5) << qint64(0) << QByteArray("center_frequency=-5\nsample_rate=0\n");
    // 19-digit values must come out digit for digit, which a detour through double could not give.
    QTest::newRow("64-bit extremes")
        << int64Max << int64Min
        << QByteArray("center_frequency=9223372036854775807\nsample_rate=-9223372036854775808\n");
}

void TestMetadata::textIsExactBytes()
{
    QFETCH(qint64, frequencyHz);
    QFETCH(qint64, rateHz);
    QFETCH(QByteArray, bytes);
    QCOMPARE(formatSidecarText({frequencyHz, rateHz}).toUtf8(), bytes);
    // Counts the bytes apart from the shared constant, so an accidental edit of `validText` is
    // noticed too: 27 for the frequency line and 20 for the rate line, line feeds included.
    if (frequencyHz == 433920000)
        QCOMPARE(bytes.size(), 47);
}

// Rules for the text after the equals sign, taken alone. An empty optional means the text is no
// usable number; sign and zero are accepted at this level, since the check for positive values
// belongs to the whole text.
void TestMetadata::valueRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("value");
    const std::optional<qint64> none;

    QTest::newRow("integer") << u"433920000"_s << std::optional<qint64>(433920000);
    QTest::newRow("plus sign") << u"+433920000"_s << std::optional<qint64>(433920000);
    QTest::newRow("minus sign") << u"-7"_s << std::optional<qint64>(-7);
    QTest::newRow("exponent") << u"433.92e6"_s << std::optional<qint64>(433920000);
    QTest::newRow("fraction zero") << u"433920000.0"_s << std::optional<qint64>(433920000);
    // Halves round away from zero in both directions: 100.5 gives 101 and -100.5 gives -101.
    QTest::newRow("half up") << u"100.5"_s << std::optional<qint64>(101);
    QTest::newRow("half down") << u"-100.5"_s << std::optional<qint64>(-101);
    QTest::newRow("below half") << u"100.49"_s << std::optional<qint64>(100);
    // The exponent of a hexadecimal float is a power of two: 1 times 2^4 is 16.
    QTest::newRow("hexadecimal float") << u"0x1p4"_s << std::optional<qint64>(16);
    QTest::newRow("hexadecimal") << u"0x10"_s << std::optional<qint64>(16);
    // 2^63 - 1 has no exact double and would round up to 2^63, which does not fit. The row passes
    // only if integers are read as integers before floats are tried.
    QTest::newRow("largest integer") << u"9223372036854775807"_s << std::optional<qint64>(int64Max);
    QTest::newRow("smallest integer")
        << u"-9223372036854775808"_s << std::optional<qint64>(int64Min);
    // Too big for an integer, so read as a float: 2^63 + 1 rounds to 2^63, which does not fit.
    QTest::newRow("integer overflow") << u"9223372036854775809"_s << none;
    // Also one past the integer range, but as a float it rounds to -2^63, which is exactly the
    // smallest 64-bit value and so is accepted.
    QTest::newRow("integer overflow, float fits")
        << u"-9223372036854775809"_s << std::optional<qint64>(int64Min);
    // The digits of the largest integer, but the ".0" makes it a float. It rounds to 2^63 and is
    // refused, unlike the row without the fraction.
    QTest::newRow("float just too big") << u"9223372036854775807.0"_s << none;
    QTest::newRow("huge float") << u"1e30"_s << none;
    // Beyond the range of double itself (about 1.8e308), whereas 1e30 above is a finite double
    // that is merely too big for 64 bits.
    QTest::newRow("float overflow") << u"1e400"_s << none;
    QTest::newRow("infinity") << u"inf"_s << none;
    QTest::newRow("negative infinity") << u"-Infinity"_s << none;
    QTest::newRow("not a number") << u"nan"_s << none;
    QTest::newRow("word") << u"abc"_s << none;
    QTest::newRow("trailing text") << u"12abc"_s << none;
    QTest::newRow("inner space") << u"12 3"_s << none;
    // The C library's number functions skip leading white space, so this has to be refused
    // explicitly. Spaces around a value are removed earlier, when the line is taken apart.
    QTest::newRow("leading white space") << u" 12.5"_s << none;
    QTest::newRow("leading line feed") << u"\n12"_s << none;
    // The literal carries its length, so the string has three characters with the NUL as the last.
    // A parser working on C strings would stop there and wrongly accept 12.
    QTest::newRow("trailing NUL") << u"12\0"_s << none;
    QTest::newRow("comma decimal") << u"100,5"_s << none;
    QTest::newRow("two signs") << u"+-5"_s << none;
    QTest::newRow("sign only") << u"-"_s << none;
    QTest::newRow("non-ASCII digits") << u"\u0661\u0662"_s << none;
    // What is left as the value when a line such as "a=b" is written with a doubled equals sign.
    QTest::newRow("equals sign") << u"=b"_s << none;
    QTest::newRow("empty") << QString() << none;
}

void TestMetadata::valueRules()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, value);
    QCOMPARE(parseSidecarValue(text), value);
}

// Rules for a whole text: how it is split into lines, how keys are matched, and which of several
// values counts. Both keys must end up with a value above zero, or the result is empty.
void TestMetadata::textRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<CaptureMetadata>>("metadata");
    const std::optional<CaptureMetadata> valid = validMetadata;
    const std::optional<CaptureMetadata> none;

    QTest::newRow("as written") << QString::fromUtf8(validText) << valid;
    QTest::newRow("no final break")
        << u"center_frequency=433920000\nsample_rate=2000000"_s << valid;
    QTest::newRow("any order") << u"sample_rate=2000000\ncenter_frequency=433920000\n"_s << valid;
    QTest::newRow("CR LF") << u"center_frequency=433920000\r\nsample_rate=2000000\r\n"_s << valid;
    // This row and the next four use line ends other than the line feed. Each must split the text,
    // or the second key would become part of the first value and both settings would be lost.
    QTest::newRow("CR") << u"center_frequency=433920000\rsample_rate=2000000"_s << valid;
    QTest::newRow("VT and FF") << u"center_frequency=433920000\vsample_rate=2000000\f"_s << valid;
    QTest::newRow("NEL") << u"center_frequency=433920000\u0085sample_rate=2000000"_s << valid;
    QTest::newRow("LS") << u"center_frequency=433920000\u2028sample_rate=2000000"_s << valid;
    QTest::newRow("PS") << u"center_frequency=433920000\u2029sample_rate=2000000"_s << valid;
    QTest::newRow("blank lines")
        << u"\n\n\ncenter_frequency=433920000\n\n\r\nsample_rate=2000000\n\n"_s << valid;
    QTest::newRow("spaces and tabs")
        << u"  center_frequency \t=\t 433920000  \n\tsample_rate\t= 2000000\t\n"_s << valid;
    // The white space trimmed around keys and values includes the non-ASCII kinds, such as the
    // no-break space and the ideographic space.
    QTest::newRow("Unicode spaces")
        << u"\u00a0center_frequency\u2003=\u3000433920000\u202f\nsample_rate=\u20092000000"_s
        << valid;
    QTest::newRow("key case") << u"Center_Frequency=433920000\nSAMPLE_RATE=2000000\n"_s << valid;
    // Lines with unknown keys, and lines without an equals sign such as the first one here, are
    // passed over without spoiling the rest.
    QTest::newRow("extra keys")
        << u"# recorded today\ngain=40\ncenter_frequency=433920000\nlna=16\nsample_rate=2000000\n"_s
        << valid;
    QTest::newRow("value notations")
        << u"center_frequency=433.92e6\nsample_rate=+2000000\n"_s << valid;
    // The hexadecimal rate is 0x1e848 divided by 2^16 and multiplied by 2^20, thus 125000 times
    // 16, which is 2000000.
    QTest::newRow("fraction zero")
        << u"center_frequency=433920000.0\nsample_rate=0x1.e848p+20\n"_s << valid;
    QTest::newRow("half rounds up")
        << u"center_frequency=100.5\nsample_rate=2000000\n"_s
        << std::optional<CaptureMetadata>(CaptureMetadata{101, 2000000});
    // -0.5 rounds to -1, which is not above zero, so the valid frequency does not help.
    QTest::newRow("negative half rounds down, not to zero")
        << u"center_frequency=433920000\nsample_rate=-0.5\n"_s << none;
    QTest::newRow("zero frequency") << u"center_frequency=0\nsample_rate=2000000\n"_s << none;
    QTest::newRow("negative rate")
        << u"center_frequency=433920000\nsample_rate=-2000000\n"_s << none;
    // Rounding comes before the check for zero: 0.49 is positive but becomes 0 and is refused.
    QTest::newRow("fraction rounding to zero")
        << u"center_frequency=433920000\nsample_rate=0.49\n"_s << none;
    QTest::newRow("missing rate") << u"center_frequency=433920000\n"_s << none;
    QTest::newRow("empty") << QString() << none;
    // Each key keeps its last readable value, so 1 and 2 give way to the later pair.
    QTest::newRow("last valid wins")
        << u"center_frequency=1\nsample_rate=2\ncenter_frequency=433920000\nsample_rate=2000000\n"_s
        << valid;
    QTest::newRow("later invalid value keeps earlier")
        << u"center_frequency=433920000\nsample_rate=2000000\ncenter_frequency=abc\n"_s << valid;
    QTest::newRow("later empty value keeps earlier")
        << u"center_frequency=433920000\nsample_rate=2000000\nsample_rate=\nsample_rate= \n"_s
        << valid;
    // Infinity and 1e30 do not parse to a value, so they count like garbage and leave the earlier
    // numbers in place.
    QTest::newRow("later infinity keeps earlier")
        << u"center_frequency=433920000\nsample_rate=2000000\nsample_rate=inf\ncenter_frequency=1e30\n"_s
        << valid;
    // Zero does parse, so it replaces 2000000, and only then does the final check turn the pair
    // down. The check therefore belongs after the last line and not on each value as it is read.
    QTest::newRow("later zero replaces earlier")
        << u"center_frequency=433920000\nsample_rate=2000000\nsample_rate=0\n"_s << none;
    // The line is split at the first equals sign, which leaves "=5" as the value; that is no
    // number, so the earlier rate stays.
    QTest::newRow("doubled equals ignored")
        << u"center_frequency=433920000\nsample_rate=2000000\nsample_rate==5\n"_s << valid;
    // Equals signs at the start of a line are dropped before the key is looked for, so these two
    // lines read like normal ones.
    QTest::newRow("leading equals skipped")
        << u"=center_frequency=433920000\n==sample_rate=2000000\n"_s << valid;
    QTest::newRow("no equals") << u"center_frequency 433920000\nsample_rate=2000000\n"_s << none;
    QTest::newRow("space for key")
        << u" =433920000\nsample_rate=2000000\ncenter_frequency=433920000\n"_s << valid;
    // The break ends the value at 433, and "920000" is then a line without an equals sign and is
    // ignored. The result is a valid but different frequency, not a failure.
    QTest::newRow("line break inside value")
        << u"center_frequency=433\n920000\nsample_rate=2000000\n"_s
        << std::optional<CaptureMetadata>(CaptureMetadata{433, 2000000});
}

void TestMetadata::textRules()
{
    QFETCH(QString, text);
    QFETCH(std::optional<CaptureMetadata>, metadata);
    QCOMPARE(parseSidecarText(text), metadata);
}

// Qt sets the process locale from the environment, so a user with a comma decimal separator
// must still get "433.92e6" read the C way.
void TestMetadata::valueIgnoresCommaLocale()
{
    // Copied into a byte array because the C library may overwrite the returned string at the next
    // setlocale call.
    const QByteArray previous = std::setlocale(LC_ALL, nullptr);
    const QByteArray previousLocPath = qgetenv("LOCPATH");
    // Declared before the guard so that it is destroyed after it: the environment stops pointing
    // at this folder before the folder is deleted.
    QTemporaryDir compiled;
    // Locale and environment belong to the whole process. The guard restores them on every way
    // out, including the returns hidden in QSKIP and QCOMPARE, so that later tests do not run with
    // a comma locale.
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_ALL, previous.constData());
        // A null array means the variable was not set at all, which is different from set but
        // empty, so it is removed again rather than set to nothing.
        if (previousLocPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", previousLocPath);
    });

    bool found = false;
    // Once one name works, the short circuit keeps the later ones from being tried and from
    // changing the locale again. A failed setlocale returns null and leaves the locale as it was.
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        found = found || std::setlocale(LC_ALL, name) != nullptr;
    if (!found) {
        // No such locale installed: compile one from the system's locale sources, if present.
        const QString localedef = QStandardPaths::findExecutable(u"localedef"_s);
        if (localedef.isEmpty() || !QFileInfo::exists(u"/usr/share/i18n/locales/de_DE"_s))
            QSKIP("No locale with a comma decimal separator is installed or can be compiled");
        QProcess process;
        process.start(localedef, {u"-i"_s, u"de_DE"_s, u"-f"_s, u"UTF-8"_s,
                                  compiled.filePath(u"de_DE.UTF-8"_s)});
        QVERIFY(process.waitForFinished(60000));
        // The C library looks in this folder for compiled locales, so it must be set before the
        // next setlocale. That call also decides whether the compilation worked.
        qputenv("LOCPATH", QFile::encodeName(compiled.path()));
        found = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (!found)
            QSKIP("localedef could not compile de_DE.UTF-8");
    }
    // Proves that the comma locale is really active; otherwise the checks below would pass without
    // testing anything.
    QCOMPARE(std::localeconv()->decimal_point, ",");
    // The C library's own parse now stops at the point; ours must not.
    QCOMPARE(std::strtod("0.5", nullptr), 0.0);

    // The same results as in the tables above: the point is the decimal separator and the comma is
    // refused, whatever the locale.
    QCOMPARE(parseSidecarValue(u"433.92e6"), std::optional<qint64>(433920000));
    QCOMPARE(parseSidecarValue(u"100.5"), std::optional<qint64>(101));
    QCOMPARE(parseSidecarValue(u"100,5"), std::optional<qint64>());
    QCOMPARE(parseSidecarText(u"center_frequency=433.92e6\nsample_rate=2.0e6\n"_s),
             std::optional<CaptureMetadata>(validMetadata));
}

void TestMetadata::writeCreatesSidecarNextToCapture()
{
    QTemporaryDir folder;
    const QString capture = folder.filePath(u"rec.c8"_s);

    const Result<QString> result = writeSidecar(validMetadata, capture);

    QCOMPARE(failureOf(result), QString());
    QCOMPARE(*result, folder.filePath(u"rec.TXT"_s));
    QCOMPARE(readFile(*result), validText);
    // Listing the whole folder also shows that no temporary file stays behind. The capture is
    // missing from the list because the writer needs only its path.
    QCOMPARE(entries(folder.path()), QStringList{u"rec.TXT"_s});
}

void TestMetadata::writeReplacesExistingSidecar()
{
    QTemporaryDir folder;
    const QString sidecar = folder.filePath(u"rec.TXT"_s);
    // Longer than the new text on purpose: writing over it in place without cutting the file would
    // leave the old tail behind.
    writeFile(sidecar, "center_frequency=1\nsample_rate=2\nsome older and much longer text\n");

    const Result<QString> result = writeSidecar(validMetadata, folder.filePath(u"rec.c8"_s));

    QCOMPARE(failureOf(result), QString());
    QCOMPARE(readFile(sidecar), validText);
    QCOMPARE(entries(folder.path()), QStringList{u"rec.TXT"_s});
}

// A capture named .txt in any letter case would share its name with its own sidecar, at least
// where case is ignored. The writer must refuse before it touches anything.
void TestMetadata::writeRefusesTxtCapture_data()
{
    QTest::addColumn<QString>("captureName");
    QTest::addColumn<QString>("capturePath");

    QTest::newRow("rec.txt") << u"rec.txt"_s << u"rec.txt"_s;
    QTest::newRow("rec.TXT") << u"rec.TXT"_s << u"rec.TXT"_s;
    QTest::newRow("rec.Txt via ..") << u"rec.Txt"_s << u"sub/../rec.Txt"_s;
}

void TestMetadata::writeRefusesTxtCapture()
{
    QFETCH(QString, captureName);
    QFETCH(QString, capturePath);
    QTemporaryDir folder;
    // The path "sub/../rec.Txt" resolves only if "sub" exists, so the folder is made for all rows
    // and appears in the listing below.
    QVERIFY(QDir(folder.path()).mkdir(u"sub"_s));
    const QByteArray samples("\x01\x02\x03\x04", 4);
    writeFile(folder.filePath(captureName), samples);

    const Result<QString> result = writeSidecar(validMetadata, folder.filePath(capturePath));

    QCOMPARE(failureOf(result), u"The capture file already has a .TXT extension, so its settings "
                                "file would overwrite it."_s);
    QCOMPARE(readFile(folder.filePath(captureName)), samples);
    QCOMPARE(entries(folder.path()), (QStringList{captureName, u"sub"_s}));
    QVERIFY(entries(folder.filePath(u"sub"_s)).isEmpty());
}

// The sidecar's name is already taken by a symbolic link to another file. The writer has to
// replace the link itself; writing through it would destroy the file it points to.
void TestMetadata::writeReplacesPlantedLink()
{
    QTemporaryDir folder;
    const QString victim = folder.filePath(u"bashrc"_s);
    writeFile(victim, "export PATH=/usr/bin\n");
    QVERIFY(QFile::link(victim, folder.filePath(u"rec.TXT"_s)));

    const Result<QString> result = writeSidecar(validMetadata, folder.filePath(u"rec.c8"_s));

    QCOMPARE(failureOf(result), QString());
    QCOMPARE(readFile(victim), "export PATH=/usr/bin\n");
    QVERIFY(!QFileInfo(*result).isSymLink());
    QCOMPARE(readFile(*result), validText);
}

// A write that fails part way (here at a file-size limit, as on a full disk) keeps the
// earlier sidecar and says so.
void TestMetadata::failedWriteKeepsEarlierSidecar()
{
    QTemporaryDir folder;
    const QString sidecar = folder.filePath(u"rec.TXT"_s);
    writeFile(sidecar, "center_frequency=1\nsample_rate=2\n");
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // 10 bytes is less than the 47 of the new text, so the write breaks off part way. Only the
    // soft limit is lowered, which lets the process raise it again without special rights.
    small.rlim_cur = 10;
    // Going over the limit sends SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error code instead, and the writer can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result<QString> result = writeSidecar(validMetadata, folder.filePath(u"rec.c8"_s));
    // Limit and handler are put back before the first comparison, because a failed QCOMPARE
    // returns at once and would leave the limit on every later write of the process.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(failureOf(result), u"Could not write "_s + sidecar + u": File too large"_s);
    QCOMPARE(readFile(sidecar), "center_frequency=1\nsample_rate=2\n");
    QCOMPARE(entries(folder.path()), QStringList{u"rec.TXT"_s});
}

// The writer does not create folders: the call fails with a description and leaves nothing behind.
// The wording is left open, so only a non-blank text is required.
void TestMetadata::writeToMissingFolderFails()
{
    QTemporaryDir folder;
    const Result<QString> result =
        writeSidecar(validMetadata, folder.filePath(u"missing/rec.c8"_s));

    QVERIFY(!result);
    QVERIFY2(!result.error().trimmed().isEmpty(), "the failure needs a description");
    QVERIFY(entries(folder.path()).isEmpty());
}

void TestMetadata::writeOverFolderFails()
{
    QTemporaryDir folder;
    // A folder holds the sidecar's name, so the new file cannot take its place. The folder must
    // survive, and nothing may be written inside it.
    QVERIFY(QDir(folder.path()).mkdir(u"rec.TXT"_s));

    const Result<QString> result = writeSidecar(validMetadata, folder.filePath(u"rec.c8"_s));

    QVERIFY(!result);
    QVERIFY2(!result.error().trimmed().isEmpty(), "the failure needs a description");
    QVERIFY(QFileInfo(folder.filePath(u"rec.TXT"_s)).isDir());
    QVERIFY(entries(folder.filePath(u"rec.TXT"_s)).isEmpty());
    // No temporary file is left behind.
    QCOMPARE(entries(folder.path()), QStringList{u"rec.TXT"_s});
}

// The reader tries .TXT, then .txt, and returns the first that gives valid metadata along with its
// path. A candidate that is unreadable or invalid does not end the search.
void TestMetadata::readFindsFirstValidCandidate_data()
{
    // Files in the folder as name=content; a content of "/" makes a folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("capture");
    QTest::addColumn<QString>("found"); // empty for none
    // Valid, but with different numbers from `validText`, so the returned metadata shows which of
    // two files was read.
    const QString other = u"center_frequency=100000000\nsample_rate=10000000\n"_s;
    const QString valid = QString::fromUtf8(validText);

    QTest::newRow("TXT") << QStringList{u"rec.TXT="_s + valid} << u"rec.c8"_s << u"rec.TXT"_s;
    QTest::newRow("txt") << QStringList{u"rec.txt="_s + valid} << u"rec.c8"_s << u"rec.txt"_s;
    QTest::newRow("TXT before txt")
        << QStringList{u"rec.TXT="_s + valid, u"rec.txt="_s + other} << u"rec.c8"_s << u"rec.TXT"_s;
    QTest::newRow("invalid TXT, valid txt")
        << QStringList{u"rec.TXT=sample_rate=0\n"_s, u"rec.txt="_s + valid} << u"rec.c8"_s
        << u"rec.txt"_s;
    QTest::newRow("folder TXT, valid txt")
        << QStringList{u"rec.TXT=/"_s, u"rec.txt="_s + valid} << u"rec.c8"_s << u"rec.txt"_s;
    // Here the .txt candidate is the capture itself and is left out even though its content would
    // parse, so nothing is found.
    QTest::newRow("capture rec.txt is not its own sidecar")
        << QStringList{u"rec.txt="_s + valid} << u"rec.txt"_s << QString();
    QTest::newRow("capture rec.TXT, sidecar rec.txt")
        << QStringList{u"rec.TXT="_s + other, u"rec.txt="_s + valid} << u"rec.TXT"_s
        << u"rec.txt"_s;
    QTest::newRow("no extension") << QStringList{u"rec.TXT="_s + valid} << u"rec"_s << u"rec.TXT"_s;
    QTest::newRow("invalid only") << QStringList{u"rec.TXT=abc\n"_s} << u"rec.c8"_s << QString();
    QTest::newRow("another capture's sidecar")
        << QStringList{u"other.TXT="_s + valid} << u"rec.c8"_s << QString();
}

void TestMetadata::readFindsFirstValidCandidate()
{
    QFETCH(QStringList, files);
    QFETCH(QString, capture);
    QFETCH(QString, found);
    QTemporaryDir folder;
    for (const QString &file : files) {
        // The name ends at the first equals sign and the rest is content, further equals signs
        // included: "rec.TXT=sample_rate=0" gives "rec.TXT" and "sample_rate=0".
        const QString name = file.section(u'=', 0, 0);
        const QString content = file.section(u'=', 1);
        if (content == u"/")
            QVERIFY(QDir(folder.path()).mkdir(name));
        else
            writeFile(folder.filePath(name), content.toUtf8());
    }

    const auto result = readSidecar(folder.filePath(capture));

    if (found.isEmpty()) {
        QCOMPARE(result, std::nullopt);
        return;
    }
    QVERIFY(result.has_value());
    QCOMPARE(result->second, folder.filePath(found));
    QCOMPARE(result->first, validMetadata);
}

// A candidate that is not valid UTF-8 is rejected as a whole, even if both settings could be read
// from its intact lines. The reader then goes on to the .txt file.
void TestMetadata::readSkipsNonUtf8Candidate_data()
{
    QTest::addColumn<QByteArray>("upperCase");
    QTest::addColumn<bool>("upperCaseUsed");

    QTest::newRow("stray byte") << QByteArray(
                                       "center_frequency=433920000\xff\nsample_rate=2000000\n")
                                << false;
    // The first two bytes of a three-byte character, placed after two complete lines: the end of
    // the file has to be checked too.
    QTest::newRow("cut-off sequence") << validText + "\xe2\x82" << false;
    // A slash encoded in two bytes instead of one, which UTF-8 forbids.
    QTest::newRow("overlong encoding") << QByteArray("\xc0\xaf") + validText << false;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80\n") + validText << false;
    QTest::newRow("Latin-1 text") << QByteArray("# \xe9t\xe9\n") + validText << false;
    // The mark must be dropped before the first line is read, or it would stick to the first key
    // and the frequency would be missed.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") + validText << true;
    QTest::newRow("multibyte UTF-8")
        << QByteArray("# \xc3\xa9t\xc3\xa9 \xe2\x82\xac\n") + validText << true;
}

void TestMetadata::readSkipsNonUtf8Candidate()
{
    QFETCH(QByteArray, upperCase);
    QFETCH(bool, upperCaseUsed);
    QTemporaryDir folder;
    writeFile(folder.filePath(u"rec.TXT"_s), upperCase);
    // The fallback is valid in every row and has its own numbers, so a result is always expected
    // and tells which file it came from.
    writeFile(folder.filePath(u"rec.txt"_s), "center_frequency=100000000\nsample_rate=10000000\n");

    const auto result = readSidecar(folder.filePath(u"rec.c8"_s));

    QVERIFY(result.has_value());
    if (upperCaseUsed)
        QCOMPARE(*result, std::pair(validMetadata, folder.filePath(u"rec.TXT"_s)));
    else
        QCOMPARE(*result,
                 std::pair(CaptureMetadata{100000000, 10000000}, folder.filePath(u"rec.txt"_s)));
}

// Neither may stall the window: opening a pipe blocks until a writer comes, and a file of
// gigabytes is no sidecar.
void TestMetadata::readSkipsPipeAndHugeFile()
{
    QTemporaryDir folder;
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(u"pipe.TXT"_s)).constData(), 0600), 0);
    writeFile(folder.filePath(u"pipe.txt"_s), validText);
    QCOMPARE(readSidecar(folder.filePath(u"pipe.c8"_s)),
             std::pair(validMetadata, folder.filePath(u"pipe.txt"_s)));

    // The text at the start is valid and the rest is blank lines, so the content alone would be
    // accepted. At just over 1 MiB the size is the reason to skip it.
    writeFile(folder.filePath(u"huge.TXT"_s), validText + QByteArray(1 << 20, '\n'));
    writeFile(folder.filePath(u"huge.txt"_s), validText);
    QCOMPARE(readSidecar(folder.filePath(u"huge.c8"_s)),
             std::pair(validMetadata, folder.filePath(u"huge.txt"_s)));
}

void TestMetadata::readWithoutSidecarGivesNone()
{
    QTemporaryDir folder;
    QCOMPARE(readSidecar(folder.filePath(u"rec.c8"_s)), std::nullopt);
    // A folder that does not exist counts as no sidecar, the same as an empty folder.
    QCOMPARE(readSidecar(folder.filePath(u"missing/rec.c8"_s)), std::nullopt);
}

void TestMetadata::writtenSidecarReadsBack()
{
    QTemporaryDir folder;
    const QString capture = folder.filePath(u"rec.day2.c8"_s);
    // The largest frequency must survive the round trip exactly, and 1 is the smallest rate the
    // reader accepts.
    const CaptureMetadata metadata{int64Max, 1};
    QCOMPARE(failureOf(writeSidecar(metadata, capture)), QString());
    const auto result = readSidecar(capture);
    QVERIFY(result.has_value());
    QCOMPARE(*result, std::pair(metadata, folder.filePath(u"rec.day2.TXT"_s)));
}

// Runs the tests with a core application, without a display. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMetadata)
#include "tst_metadata.moc"
