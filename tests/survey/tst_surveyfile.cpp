// SPDX-License-Identifier: GPL-3.0-or-later
// Saved sweeps: read whole (text or binary), written back in hackrf_sweep's text format,
// drawn as the survey's picture, and tidewell-convert survey run as a real process.
#include "survey/SurveyPicture.h"
#include "survey/SweepFile.h"
#include "survey/SweepTextParser.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

// Runs the hackrf_sweep simulator twice before the first test, once for text and once for -B
// records. Later tests load those two files with readSweepFile and check the resulting model
// directly, as CSV, as a peak list and as a picture. Format detection and read failures use small
// inputs built by hand instead. The temporary folder is shared by the whole run and is also where
// the converter is started, so tests write under other names and must leave sweep.csv and
// sweep.bin as they were made.
Q_DECLARE_METATYPE(std::optional<SweepFormat>)

namespace {

// Blocks until the simulator ends and returns its standard output as raw bytes, so the same helper
// serves text and -B records. A failed or slow run only warns and still returns what was printed;
// the tests that count slices are what then fail.
QByteArray simulatedSweep(const QStringList &arguments)
{
    QProcess sweep;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set in the child's environment only, so the test process and the converter runs keep their
    // own.
    environment.insert(u"TIDEWELL_SIM_UNPACED"_s, u"1"_s);
    sweep.setProcessEnvironment(environment);
    sweep.start(QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).dir().filePath(u"hackrf_sweep"_s),
                arguments);
    if (!sweep.waitForFinished(60'000) || sweep.exitCode() != 0)
        qWarning("hackrf_sweep simulator: %s", sweep.readAllStandardError().constData());
    return sweep.readAllStandardOutput();
}

// The folder lets arguments name files relatively, as the rows of converterRefuses_data do with
// sweep.csv.
TestSupport::ProgramRun runConvert(const QStringList &arguments, const QString &folder)
{
    return TestSupport::runProgram(QString::fromUtf8(TIDEWELL_CONVERT), arguments, folder);
}

// Builds one -B record in this machine's byte order: a 4-byte length, the two 8-byte edges in Hz,
// then the levels as 4-byte floats.
QByteArray binaryRecord(quint64 low, quint64 high, const QList<float> &values)
{
    // The length counts what follows it, not its own 4 bytes. Two values give 16 + 8 = 24, and the
    // record takes 28 bytes in all.
    const auto length = quint32(16 + 4 * values.size());
    QByteArray bytes(reinterpret_cast<const char *>(&length), 4);
    bytes.append(reinterpret_cast<const char *>(&low), 8);
    bytes.append(reinterpret_cast<const char *>(&high), 8);
    for (const float value : values)
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    return bytes;
}

// The band's bins both surveys swept, compared.
float largestDifference(std::span<const float> a, std::span<const float> b)
{
    float largest = 0;
    // Bins that neither survey swept hold -infinity, and subtracting those would give NaN, so they
    // are skipped. A bin swept by only one side stays in and gives infinity, which fails any
    // tolerance. The loop runs over a's length, so callers compare the bands first to be sure b is
    // as long.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] > -1e30f || b[i] > -1e30f)
            largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

} // namespace

class TestSurveyFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void formatDetection_data();
    void formatDetection();
    void textAndBinaryGiveTheSameSurvey();
    void csvInTheToolsFormat();
    void readFailures_data();
    void readFailures();
    void pictureShowsTheStrongestSignal();
    void converterWritesPictureAndPeaks();
    void converterRefuses_data();
    void converterRefuses();

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_folder;
    QString m_text;
    QString m_binary;
};

// One survey of the whole band at 500 kHz bins, saved as text and as binary.
void TestSurveyFile::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // Twelve sweeps of 1200 slices, 5 MHz each: 6000 MHz from the 1 MHz start, which is why the
    // tests expect the band to end at 6001 MHz and not at the 6000 asked for.
    const QStringList arguments{u"-N"_s, u"12"_s, u"-f"_s, u"1:6000"_s, u"-w"_s, u"500000"_s};
    m_text = m_folder.filePath(u"sweep.csv"_s);
    m_binary = m_folder.filePath(u"sweep.bin"_s);
    // The text and binary files come from separate runs, so comparing them later relies on the
    // simulator giving the same levels for the same arguments.
    QVERIFY(TestSupport::writeFile(m_text, simulatedSweep(arguments)));
    QVERIFY(TestSupport::writeFile(m_binary, simulatedSweep(arguments + QStringList{u"-B"_s})));
}

void TestSurveyFile::formatDetection_data()
{
    QTest::addColumn<QByteArray>("head");
    // An empty optional means the bytes are neither kind of sweep output.
    QTest::addColumn<std::optional<SweepFormat>>("format");

    QTest::newRow("binary record") << binaryRecord(1'000'000, 6'000'000, {-60.0f, -61.0f})
                                   << std::optional(SweepFormat::Binary);
    QTest::newRow("text line")
        << QByteArray("2026-12-22, 10:15:00.123456, 1000000, 6000000, 1000000.00, 20, -60.5")
        << std::optional(SweepFormat::Text);
    QTest::newRow("text after a blank line")
        << QByteArray("\r\n2026-12-22, 10:15:00, 1, 2, 1.00, 4, -1")
        << std::optional(SweepFormat::Text);
    // Laid out like a real record, but its low edge of 6 MHz lies above its high edge of 1 MHz, so
    // the length alone must not be enough to call it binary.
    QTest::newRow("record with edges reversed")
        << binaryRecord(6'000'000, 1'000'000, {-60.0f}) << std::optional<SweepFormat>();
    QTest::newRow("a header") << QByteArray("date, time, hz_low, hz_high")
                              << std::optional<SweepFormat>();
    // The size is given because the literal holds zero bytes; without it the array would end after
    // the first four.
    QTest::newRow("samples") << QByteArray("\x01\xff\x03\x7f\x00\x00\x10\x20", 8)
                             << std::optional<SweepFormat>();
    QTest::newRow("empty") << QByteArray() << std::optional<SweepFormat>();
}

void TestSurveyFile::formatDetection()
{
    QFETCH(QByteArray, head);
    QFETCH(std::optional<SweepFormat>, format);
    QCOMPARE(detectSweepFormat({head.constData(), std::size_t(head.size())}), format);
}

void TestSurveyFile::textAndBinaryGiveTheSameSurvey()
{
    const Result<SweepFileSurvey> text = readSweepFile(m_text);
    const Result<SweepFileSurvey> binary = readSweepFile(m_binary);
    QVERIFY2(text, text ? "" : qPrintable(text.error()));
    QVERIFY2(binary, binary ? "" : qPrintable(binary.error()));
    QCOMPARE(text->format, SweepFormat::Text);
    QCOMPARE(binary->format, SweepFormat::Binary);
    // The converter test expects the same product, written out as slices=14400.
    QCOMPARE(text->slices, 12 * 1200);
    QCOMPARE(binary->slices, text->slices);
    QVERIFY(text->problem.isEmpty());
    QCOMPARE(text->model->completedSweeps(), 12);
    // Must come before the traces are compared, since largestDifference indexes both by the first
    // one's length.
    QCOMPARE(binary->model->band(), text->model->band());
    QCOMPARE(binary->model->band().lowHz, 1'000'000);
    QCOMPARE(binary->model->band().highHz(), 6'001'000'000.0);
    // Text carries two decimals, so a level can be off by half of the last one, 0.005 dB; the rest
    // of the tolerance is room for float rounding.
    QVERIFY(largestDifference(text->model->maximumDB(), binary->model->maximumDB()) <= 0.0051f);
    QVERIFY(largestDifference(text->model->latestDB(), binary->model->latestDB()) <= 0.0051f);
}

// The maximum hold written as one sweep in the tool's text format reads back as that
// sweep.
void TestSurveyFile::csvInTheToolsFormat()
{
    const Result<SweepFileSurvey> read = readSweepFile(m_binary);
    QVERIFY(read);
    const SurveyModel &model = *read->model;
    // The 250 ms must come out as six digits, .250000, in each line checked below.
    const QDateTime time(QDate(2026, 12, 22), QTime(10, 15, 0, 250));
    const QByteArray csv = surveyCsv(model, SurveyTrace::Maximum, time);
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    // One line a slice, and one sweep only, however many sweeps the model took in.
    QCOMPARE(lines.size(), 1200);
    // The bin width follows from the slice: 5 MHz over 11 values is 454545.45 Hz, the nearest the
    // sweep came to the 500 kHz asked for. The pattern wants exactly those 11 levels, each with
    // two decimals.
    static const QRegularExpression line(
        u"^2026-12-22, 10:15:00.250000, (\\d+), (\\d+), 454545.45, 44(, -?\\d+\\.\\d\\d){11}$"_s);
    for (const QByteArray &text : {lines.first(), lines.last()})
        QVERIFY2(line.match(QString::fromLatin1(text)).hasMatch(), text.constData());
    QVERIFY(lines.first().startsWith("2026-12-22, 10:15:00.250000, 1000000, 6000000, "));
    QVERIFY(lines.last().contains(", 5996000000, 6001000000, "));

    const QString saved = m_folder.filePath(u"maximum.csv"_s);
    QVERIFY(TestSupport::writeFile(saved, csv));
    const Result<SweepFileSurvey> again = readSweepFile(saved);
    QVERIFY(again);
    QCOMPARE(again->model->band(), model.band());
    QCOMPARE(again->model->completedSweeps(), 1);
    // The saved file holds a single sweep, so its latest trace is the maximum hold that was
    // written, give or take the rounding to two decimals.
    QVERIFY(largestDifference(again->model->latestDB(), model.maximumDB()) <= 0.0051f);

    const QByteArray peaks = surveyPeakList(model);
    QVERIFY(peaks.startsWith("frequency_hz,level_db,seen_sweeps,sweeps\n"));
    const QList<QByteArray> rows = peaks.trimmed().split('\n');
    // The header row is taken off before counting.
    QCOMPARE(qsizetype(model.signals().strongest(10'000).size()), rows.size() - 1);
    // Strongest first: the key fob when it was found, else the strongest station.
    QVERIFY(rows[1].startsWith("433") || rows[1].startsWith("98"));
    // The last column is the number of sweeps surveyed, the 12 made in initTestCase.
    QVERIFY(rows[1].endsWith(",12"));
}

void TestSurveyFile::readFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Holds only what follows the path in the message; readFailures puts the path in front.
    QTest::addColumn<QString>("error"); // empty: read, with `problem`
    QTest::addColumn<QString>("problem");

    const QByteArray line = "2026-12-22, 10:15:00.1, 100000000, 105000000, 1000000.00, 20, -3.5\n";
    const QString notSweeps = u" is not hackrf_sweep output (text lines or -B records)."_s;
    QTest::newRow("empty") << QByteArray() << notSweeps << QString();
    QTest::newRow("samples") << QByteArray(4096, '\x7f') << notSweeps << QString();
    QTest::newRow("no slice in the lines") << QByteArray("2026-12-22, 10:15:00, not, a, slice\n")
                                           << u" holds no hackrf_sweep slice."_s << QString();
    // A bad line between two good ones costs only itself: the file still reads, and the problem
    // gives the count and quotes the first such line by its number, counted from 1.
    QTest::newRow("some lines bad")
        << line + "2026-12-22, 10:15:00, not, a, slice\n" + line << QString()
        << u"1 lines hold no slice (the first is line 2: 2026-12-22, 10:15:00, not, a, slice)."_s;
    const QByteArray record = binaryRecord(100'000'000, 105'000'000, {-3.5f, -4.0f});
    // The whole record takes bytes 0 to 27, so the 9 bytes left over start at byte 28. The slice
    // before them is kept.
    QTest::newRow("binary cut short")
        << record + record.first(9) << QString()
        << u"The sweep output ends inside a record, 9 bytes from byte 28."_s;
}

void TestSurveyFile::readFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(QString, problem);

    const QString path = m_folder.filePath(u"input"_s);
    QVERIFY(TestSupport::writeFile(path, bytes));
    const Result<SweepFileSurvey> read = readSweepFile(path);
    // A row with an error expects no survey at all, so the checks on problem and slices below are
    // only for rows that read.
    if (!error.isEmpty()) {
        QVERIFY(!read);
        QCOMPARE(read.error(), path + error);
        return;
    }
    QVERIFY(read);
    QCOMPARE(read->problem, problem);
    QVERIFY(read->slices >= 1);
    // A file that does not exist gives an error too, not an empty survey.
    QVERIFY(!readSweepFile(m_folder.filePath(u"missing"_s)));
}

// The traces reach highest at the strongest signal's frequency.
void TestSurveyFile::pictureShowsTheStrongestSignal()
{
    const Result<SweepFileSurvey> read = readSweepFile(m_binary);
    QVERIFY(read);
    const SurveyModel &model = *read->model;
    const SurveyPicture picture = drawSurveyPicture(model, 1280);
    QCOMPARE(picture.width, 1280);
    // Pixels are stored row after row with no padding, which the index y * width + x below depends
    // on.
    QCOMPARE(qsizetype(picture.pixels.size()), qsizetype(picture.width) * picture.height);

    // The latest trace is drawn over the maximum hold where they meet.
    const SurveySignal strongest = model.signals().strongest(1).front();
    const auto isTrace = [](std::uint32_t pixel) {
        return pixel == 0xffe8710a || pixel == 0xff1a73e8;
    };
    // Rows are scanned downwards and each from the left, so this ends as the leftmost trace pixel
    // of the highest row that has one. The break leaves only the inner loop; the outer one stops
    // because top is set.
    std::optional<std::pair<int, int>> top; // y, x
    for (int y = 31; y < picture.height && !top; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (isTrace(picture.pixels[std::size_t(y * picture.width + x)])) {
                top = {y, x};
                break;
            }
    QVERIFY(top);
    // Where the plot's columns lie: the waterfall's first row starts at the same left.
    const int left = 5 * 6 * 2 + 8;
    const int plotWidth = picture.width - left - 16;
    // Turns the pixel column back into the frequency at its centre, hence the 0.5. One column
    // spans 6000 MHz / 1196, about 5.02 MHz: a signal at 433.92 MHz falls in x = 154, which reads
    // back as about 434.9 MHz, well within the two columns allowed.
    const double hertz =
        double(model.band().lowHz) + (top->second - left + 0.5) / plotWidth *
                                         (model.band().highHz() - double(model.band().lowHz));
    const double column = (model.band().highHz() - double(model.band().lowHz)) / plotWidth;
    QVERIFY2(std::abs(hertz - strongest.frequencyHz) <= 2 * column,
             qPrintable(u"%1 against %2"_s.arg(hertz).arg(strongest.frequencyHz)));
}

void TestSurveyFile::converterWritesPictureAndPeaks()
{
    const QString png = m_folder.filePath(u"survey.png"_s);
    const QString peaks = m_folder.filePath(u"peaks.csv"_s);
    const TestSupport::ProgramRun run = runConvert(
        {u"survey"_s, u"--png"_s, png, u"--peaks"_s, peaks, u"--width"_s, u"900"_s, m_text},
        m_folder.path());
    QCOMPARE(run.exitCode, 0);
    // With both outputs sent to files, standard output stays empty; the summary goes to standard
    // error.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(
                 u"format=text\nslices=14400\nsweeps=12\nlow_hz=1000000\nhigh_hz=6001000000\n"_s),
             qPrintable(run.err));

    // The same picture the core draws, pixel for pixel.
    const Result<SweepFileSurvey> read = readSweepFile(m_text);
    QVERIFY(read);
    const SurveyPicture picture = drawSurveyPicture(*read->model, 900);
    const QImage image(png);
    // The sizes are checked before any pixel is read. An image that failed to load has width 0 and
    // stops here.
    QCOMPARE(image.width(), picture.width);
    QCOMPARE(image.height(), picture.height);
    // Wraps the picture's own pixels without copying them, so picture must outlive this image.
    const QImage expected(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width,
                          picture.height, QImage::Format_RGB32);
    // The PNG reader chooses its own pixel format; converting to RGB32 puts both images on the
    // same footing before they are compared.
    const QImage decoded = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (decoded.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(u"pixel %1,%2: %3 against %4"_s.arg(x)
                                     .arg(y)
                                     .arg(decoded.pixel(x, y), 0, 16)
                                     .arg(expected.pixel(x, y), 0, 16)));
    QCOMPARE(TestSupport::readFile(peaks), surveyPeakList(*read->model));

    // Without --png and --peaks, the peak list goes to standard output.
    const TestSupport::ProgramRun listed = runConvert({u"survey"_s, m_binary}, m_folder.path());
    QCOMPARE(listed.exitCode, 0);
    QVERIFY(listed.out.startsWith(u"frequency_hz,level_db,seen_sweeps,sweeps\n"_s));
    QVERIFY(listed.err.contains(u"format=binary\n"_s));
}

void TestSurveyFile::converterRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("too narrow") << QStringList{u"survey"_s, u"--width"_s, u"100"_s, u"sweep.csv"_s}
                                << 1
                                << u"--width needs a whole number of pixels from 480 to 8192"_s;
    QTest::newRow("no input") << QStringList{u"survey"_s} << 1 << u"survey needs one INPUT file"_s;
    QTest::newRow("unknown option") << QStringList{u"survey"_s, u"--bins"_s, u"4"_s, u"sweep.csv"_s}
                                    << 1 << u"unknown option \"--bins\""_s;
    // The output names the input by another spelling, so comparing the two arguments as strings
    // would not catch it.
    QTest::newRow("over its input")
        << QStringList{u"survey"_s, u"--peaks"_s, u"./sweep.csv"_s, u"sweep.csv"_s} << 1
        << u"will not write over the input file sweep.csv"_s;
    QTest::newRow("not a sweep") << QStringList{u"survey"_s, u"peaks.csv"_s} << 1
                                 << u"peaks.csv is not hackrf_sweep output"_s;
}

void TestSurveyFile::converterRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    // Read before the run and compared after it, so a refusal that had already touched the input
    // would show.
    const QByteArray before = TestSupport::readFile(m_text);
    // Written afresh for each row, so the "not a sweep" row has its file even when the test that
    // makes peaks.csv has not run.
    QVERIFY(TestSupport::writeFile(m_folder.filePath(u"peaks.csv"_s), "frequency_hz,level_db\n"));
    const TestSupport::ProgramRun run = runConvert(arguments, m_folder.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(TestSupport::readFile(m_text), before);
}

// QImage can load and compare pixels without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestSurveyFile)
#include "tst_surveyfile.moc"
