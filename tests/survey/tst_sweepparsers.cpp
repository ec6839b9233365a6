// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of hackrf_sweep's text and binary output: the simulator's output read
// whole and cut at every offset, and what they make of lines and records no tool writes.
#include "survey/SweepBinaryParser.h"
#include "survey/SweepTextParser.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// An owning copy of one slice, which can be kept and compared after the parser has moved on. The
// defaulted comparison is exact, also for the floats, so a slice holding NaN would not even equal
// itself.
struct Read
{
    qint64 lowHz = 0;
    qint64 highHz = 0;
    std::vector<float> values;
    std::string stamp;
    friend bool operator==(const Read &, const Read &) = default;
};

// The bytes the simulated hackrf_sweep writes, binary or text.
QByteArray simulatedSweep(const QStringList &arguments)
{
    QProcess sweep;
    sweep.start(QFileInfo(QString::fromUtf8(TIDEWELL_RADIO_SIM)).dir().filePath(u"hackrf_sweep"_s),
                arguments);
    // A failed run only warns and still returns what was written. The slice counts checked by the
    // callers then fail, with the tool's own message in the test output.
    if (!sweep.waitForFinished(60'000) || sweep.exitCode() != 0)
        qWarning("hackrf_sweep simulator: %s", sweep.readAllStandardError().constData());
    return sweep.readAllStandardOutput();
}

// The handler holds a reference to the vector, so the vector must outlive each feed() and finish()
// that uses it. Slices are appended in the order in which the parser hands them out.
SweepSliceHandler collector(std::vector<Read> &into)
{
    return [&into](const SweepSlice &slice) {
        into.push_back({slice.lowHz, slice.highHz,
                        std::vector<float>(slice.values.begin(), slice.values.end()),
                        std::string(slice.stamp)});
    };
}

// A negative cut feeds the bytes in one piece. Otherwise the same parser gets two pieces, split
// before byte cut; a cut of 0 or of the full size makes one of them empty, which must change
// nothing.
std::vector<Read> readText(const QByteArray &bytes, qsizetype cut = -1)
{
    std::vector<Read> slices;
    SweepTextParser parser;
    const std::span<const char> all(bytes.constData(), std::size_t(bytes.size()));
    if (cut < 0) {
        parser.feed(all, collector(slices));
    } else {
        parser.feed(all.first(std::size_t(cut)), collector(slices));
        parser.feed(all.subspan(std::size_t(cut)), collector(slices));
    }
    // Hands out a last line that has no line break, so leaving this call out could lose a slice.
    parser.finish(collector(slices));
    return slices;
}

// complete is true only if both feeds and finish() succeed. The slices read before a fault are
// returned either way.
std::vector<Read> readBinary(const QByteArray &bytes, qsizetype cut, bool &complete)
{
    std::vector<Read> slices;
    SweepBinaryParser parser;
    const std::span<const char> all(bytes.constData(), std::size_t(bytes.size()));
    bool fine = parser.feed(all.first(std::size_t(cut)), collector(slices));
    // feed() stands on the left of the && so that the second piece is fed even after the first was
    // refused.
    fine = parser.feed(all.subspan(std::size_t(cut)), collector(slices)) && fine;
    complete = parser.finish() && fine;
    return slices;
}

// Builds one binary record: length, low edge, high edge, then the floats. The length does not
// count its own four bytes, so an honest one is 16 + 4 * values, or 24 for two values. It is
// passed separately so that tests can write a wrong one. The numbers are copied in the machine's
// byte order, which must be little-endian for the expected messages to hold.
QByteArray record(quint32 length, quint64 low, quint64 high, const QList<float> &values)
{
    QByteArray bytes(reinterpret_cast<const char *>(&length), 4);
    bytes.append(reinterpret_cast<const char *>(&low), 8);
    bytes.append(reinterpret_cast<const char *>(&high), 8);
    for (const float value : values)
        bytes.append(reinterpret_cast<const char *>(&value), 4);
    return bytes;
}

} // namespace

class TestSweepParsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textAndBinaryAgree();
    void textCutAnywhere();
    void binaryCutAnywhere();
    void textLines_data();
    void textLines();
    void overlongLineSkipped();
    void binaryRecords_data();
    void binaryRecords();
};

// The simulator sweeps the same band in every run: the text is the binary values printed
// with two decimals.
void TestSweepParsers::textAndBinaryAgree()
{
    const QStringList arguments{u"-N"_s, u"2"_s, u"-f"_s, u"420:460"_s, u"-w"_s, u"250000"_s};
    const std::vector<Read> text = readText(simulatedSweep(arguments));
    bool complete = false;
    // The same arguments with -B added, so both runs cover the same slices in the same order and
    // can be compared index by index.
    const QByteArray binary = simulatedSweep(arguments + QStringList{u"-B"_s});
    const std::vector<Read> records = readBinary(binary, binary.size(), complete);
    QVERIFY(complete);
    // Two sweeps of 40 MHz in slices of 5 MHz, eight to a sweep.
    QCOMPARE(text.size(), std::size_t(2 * 8));
    QCOMPARE(records.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        QCOMPARE(text[i].lowHz, records[i].lowHz);
        QCOMPARE(text[i].highHz, records[i].highHz);
        // 20 MHz at 250 kHz would be 80 bins, raised to 84, the next number that is four more than
        // a multiple of eight. A 5 MHz slice holds a quarter of them, 21.
        QCOMPARE(text[i].values.size(), std::size_t(21)); // 84 bins of 238095.24 Hz
        QCOMPARE(text[i].values.size(), records[i].values.size());
        // Rounding to two decimals moves a value by at most 0.005; the remaining 0.0001 of the
        // tolerance leaves room for float arithmetic.
        for (std::size_t v = 0; v < text[i].values.size(); ++v)
            QVERIFY(std::abs(text[i].values[v] - records[i].values[v]) <= 0.0051f);
        QCOMPARE(text[i].stamp.size(), std::size_t(27)); // "2026-12-22, 10:15:00.123456"
        // Binary records carry no time, so their stamp stays empty.
        QVERIFY(records[i].stamp.empty());
    }
}

void TestSweepParsers::textCutAnywhere()
{
    // A single 20 MHz sweep with wide bins keeps the output short, because the loop below parses
    // all of it again for each possible cut.
    const QByteArray bytes =
        simulatedSweep({u"-1"_s, u"-f"_s, u"100:120"_s, u"-w"_s, u"2000000"_s});
    const std::vector<Read> whole = readText(bytes);
    QCOMPARE(whole.size(), std::size_t(4));
    // The upper bound is included: cutting at the full size feeds everything first and an empty
    // piece after it, the mirror image of a cut at 0.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut)
        QVERIFY2(readText(bytes, cut) == whole, qPrintable(u"cut at %1"_s.arg(cut)));
    // Without its last line break, the last line is still read at the end.
    QVERIFY(readText(bytes.chopped(1)) == whole);
}

void TestSweepParsers::binaryCutAnywhere()
{
    const QByteArray bytes =
        simulatedSweep({u"-1"_s, u"-f"_s, u"100:120"_s, u"-w"_s, u"2000000"_s, u"-B"_s});
    bool complete = false;
    const std::vector<Read> whole = readBinary(bytes, bytes.size(), complete);
    QVERIFY(complete);
    QCOMPARE(whole.size(), std::size_t(4));
    // The cuts also fall inside the length and the edges, so the parser has to hold back partial
    // fields and not just partial values.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        QVERIFY2(readBinary(bytes, cut, complete) == whole, qPrintable(u"cut at %1"_s.arg(cut)));
        QVERIFY(complete);
    }
    // A stream that stops inside a record has every record before it read.
    QVERIFY(readBinary(bytes.chopped(3), 0, complete).size() == 3);
    // Set by the call above. Three missing bytes leave the fourth record unfinished, so three
    // slices come out and the stream counts as incomplete.
    QVERIFY(!complete);
}

// The read column tells whether the line is accepted, and values how many numbers its slice must
// hold. For a refused line the count is not checked.
void TestSweepParsers::textLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("values");

    // The six leading fields with no value after them. Rows append values to it, and by itself it
    // is refused because a slice needs at least one value.
    const QByteArray good = "2026-12-22, 10:15:00.123456, 100000000, 105000000, 1000000.00, 20";
    QTest::newRow("the tool's line")
        << good + ", -60.50, -58.25, -44.00, -61.75, -70.00" << true << 5;
    QTest::newRow("CRLF") << good + ", -60.50\r" << true << 1;
    QTest::newRow("no blanks") << QByteArray("2026-12-22,10:15:00,5,10,1.25,16,-1.5,2") << true
                               << 2;
    // Only the number of values is compared here, so the NaNs, which equal nothing, do no harm.
    QTest::newRow("infinities and NaN") << good + ", -inf, inf, nan, -nan" << true << 4;
    QTest::newRow("exponent") << good + ", -6.05e1" << true << 1;
    QTest::newRow("no values") << good << false << 0;
    QTest::newRow("empty value") << good + ", -60.50, , -58.25" << false << 0;
    QTest::newRow("not a number") << good + ", loud" << false << 0;
    // A low edge above the high edge is refused even though each field is a proper number.
    QTest::newRow("edges reversed")
        << QByteArray("2026-12-22, 10:15:00.1, 105000000, 100000000, 1000000.00, 20, -1") << false
        << 0;
    QTest::newRow("fractional edge")
        << QByteArray("2026-12-22, 10:15:00.1, 100000000.5, 105000000, 1000000.00, 20, -1") << false
        << 0;
    QTest::newRow("no sample count")
        << QByteArray("2026-12-22, 10:15:00.1, 100000000, 105000000, 1000000.00, , -1") << false
        << 0;
    QTest::newRow("a header") << QByteArray("date, time, hz_low, hz_high, hz_bin_width, "
                                            "num_samples, dB")
                              << false << 0;
    QTest::newRow("a usage line") << QByteArray("\t[-h] # this help") << false << 0;
}

void TestSweepParsers::textLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, read);
    QFETCH(int, values);

    // A valid line that follows the one under test. Its low edge of 105 MHz differs from that of
    // the accepted rows, so it can be recognised as the last slice.
    const QByteArray next = "2026-12-22, 10:15:00.2, 105000000, 110000000, 1000000.00, 20, -3.5\n";
    SweepTextParser parser;
    std::vector<Read> slices;
    const QByteArray bytes = "\n" + line + "\n\n" + next;
    parser.feed({bytes.constData(), std::size_t(bytes.size())}, collector(slices));
    parser.finish(collector(slices));
    // A bad line costs only itself: the next one is read.
    QCOMPARE(slices.size(), std::size_t(read ? 2 : 1));
    QCOMPARE(slices.back().lowHz, 105'000'000);
    QCOMPARE(parser.rejectedLines(), read ? 0 : 1);
    if (read) {
        QCOMPARE(slices.front().values.size(), std::size_t(values));
    } else {
        QVERIFY2(parser.firstRejection().startsWith(u"line 2: "_s),
                 qPrintable(parser.firstRejection()));
    }
}

// A line beyond longestLine is dropped up to its line break, and reading then resumes with the
// next one.
void TestSweepParsers::overlongLineSkipped()
{
    SweepTextParser parser;
    std::vector<Read> slices;
    const QByteArray line = "2026-12-22, 10:15:00.2, 105000000, 110000000, 1000000.00, 20, -3.5\n";
    // A quarter of the limit, rounded down, plus one: four pieces already exceed the limit, and
    // the other four arrive while the line is being skipped.
    const QByteArray longLine = QByteArray(SweepTextParser::longestLine / 4 + 1, 'x');
    parser.feed({line.constData(), std::size_t(line.size())}, collector(slices));
    for (int i = 0; i < 8; ++i) // in pieces, so that it is cut, as from a pipe
        parser.feed({longLine.constData(), std::size_t(longLine.size())}, collector(slices));
    // Only this line break ends the skipped line. Without it the good line that follows would be
    // taken as more of the same line and lost.
    parser.feed({"\n", 1}, collector(slices));
    parser.feed({line.constData(), std::size_t(line.size())}, collector(slices));
    parser.finish(collector(slices));
    QCOMPARE(slices.size(), std::size_t(2));
    // Eight pieces without a line break are one line, so they count as one rejection.
    QCOMPARE(parser.rejectedLines(), 1);
}

// slices is the number of records read before the fault, and an empty error means that the stream
// is complete. Positions in the messages count from the start of the stream.
void TestSweepParsers::binaryRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("slices");
    QTest::addColumn<QString>("error");

    // 28 bytes long: 4 for the length and the 24 it announces. A second record therefore starts at
    // byte 28, the position named in the rows below.
    const QByteArray one = record(24, 100'000'000, 105'000'000, {-50.0f, -60.0f});
    QTest::newRow("two records") << one + one << 2 << QString();
    QTest::newRow("length without values")
        << one + record(16, 1, 2, {}) << 1
        << u"Not hackrf_sweep binary output: a record of 16 bytes at byte 28."_s;
    // 26 less the 16 bytes of edges leaves 10, no whole number of four-byte floats. Only 22 bytes
    // follow the length here, so the message also shows that the length is judged before the
    // record has arrived in full.
    QTest::newRow("length not of floats")
        << record(26, 1, 2, {0.0f}) + QByteArray(2, 0) << 0
        << u"Not hackrf_sweep binary output: a record of 26 bytes at byte 0."_s;
    // The characters 2026 read as a little-endian length are 0x36323032, or 909258802.
    QTest::newRow("text instead")
        << QByteArray("2026-12-22, 10:15:00.123456, 100000000, 105000000, 1000000.00, 20") << 0
        << u"Not hackrf_sweep binary output: a record of 909258802 bytes at byte 0."_s;
    QTest::newRow("edges reversed")
        << one + record(20, 105'000'000, 100'000'000, {1.0f}) << 1
        << u"Not hackrf_sweep binary output: a record from 105000000 to 100000000 Hz at byte 28."_s;
    QTest::newRow("ends inside a record")
        << one + one.first(10) << 1
        << u"The sweep output ends inside a record, 10 bytes from byte 28."_s;
}

// The bytes are parsed twice, because readBinary() keeps its parser to itself and the error text
// can only be asked of a parser.
void TestSweepParsers::binaryRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, slices);
    QFETCH(QString, error);

    bool complete = false;
    QCOMPARE(int(readBinary(bytes, bytes.size(), complete).size()), slices);
    // A stream counts as complete exactly when no error is expected.
    QCOMPARE(complete, error.isEmpty());
    SweepBinaryParser parser;
    std::vector<Read> read;
    parser.feed({bytes.constData(), std::size_t(bytes.size())}, collector(read));
    // A record cut short is only known to be an error once the input is over, so error() is read
    // after finish().
    parser.finish();
    QCOMPARE(parser.error(), error);
}

QTEST_GUILESS_MAIN(TestSweepParsers)
#include "tst_sweepparsers.moc"
