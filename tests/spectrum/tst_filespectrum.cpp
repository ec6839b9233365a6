// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of a whole file: the same result on any number of threads and when the
// file is read as a stream.
#include "spectrum/FileSpectrum.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

class FileSpectrumTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anyThreadsAndAStreamGiveTheSameSpectrum_data();
    void anyThreadsAndAStreamGiveTheSameSpectrum();
    void rowsEndWhereTheirSegmentsDo_data();
    void rowsEndWhereTheirSegmentsDo();
};

void FileSpectrumTest::anyThreadsAndAStreamGiveTheSameSpectrum_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("headerBytes");
    // One row of several spans, as the averaged spectrum alone is; rows of less than one
    // span, as for a waterfall; a header before the samples.
    QTest::newRow("one row") << 1 << 0;
    QTest::newRow("seven rows") << 7 << 0;
    QTest::newRow("one row after a header") << 1 << 3;
}

void FileSpectrumTest::anyThreadsAndAStreamGiveTheSameSpectrum()
{
    QFETCH(int, rows);
    QFETCH(int, headerBytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Five million pairs and a partial one: three spans of the work.
    const QByteArray bytes = randomBytes(10'000'001 + headerBytes, 30);
    const QString file = dir.filePath(u"noise.c8"_s);
    QVERIFY(writeFile(file, bytes));

    FileSpectrumRequest request;
    request.bins = 1024;
    request.rows = rows;
    request.columns = 64;
    request.layout.headerBytes = headerBytes;
    request.threads = 1;
    const Result<FileSpectrum> computed = computeFileSpectrum(file, request);
    QCOMPARE(failureOf(computed), QString());
    const FileSpectrum &inTurn = *computed;
    QCOMPARE(inTurn.pairs, qint64(5'000'000));
    QCOMPARE(inTurn.segments, qint64((5'000'000 - 1024) / 512 + 1));
    QCOMPARE(inTurn.rowCount, rows);
    for (int threads : {2, 3, 8}) {
        request.threads = threads;
        const Result<FileSpectrum> computedSpread = computeFileSpectrum(file, request);
        QCOMPARE(failureOf(computedSpread), QString());
        const FileSpectrum &spread = *computedSpread;
        QCOMPARE(spread.pairs, inTurn.pairs);
        QCOMPARE(spread.segments, inTurn.segments);
        QCOMPARE(spread.averageDBFS, inTurn.averageDBFS);
        QCOMPARE(spread.rowsDBFS, inTurn.rowsDBFS);
    }

    if (rows > 1)
        return; // a stream's length is not known, so its rows are not
    const QString fifo = dir.filePath(u"stream.c8"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::thread feeder([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t written =
                ::write(fd, bytes.constData() + at, std::size_t(bytes.size() - at));
            if (written <= 0)
                break;
            at += written;
        }
        ::close(fd);
    });
    request.threads = 0;
    const Result<FileSpectrum> computedStream = computeFileSpectrum(fifo, request);
    feeder.join();
    QCOMPARE(failureOf(computedStream), QString());
    const FileSpectrum &streamed = *computedStream;
    QCOMPARE(streamed.pairs, inTurn.pairs);
    QCOMPARE(streamed.segments, inTurn.segments);
    QCOMPARE(streamed.averageDBFS, inTurn.averageDBFS);
}

void FileSpectrumTest::rowsEndWhereTheirSegmentsDo_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("in turn") << 1;
    QTest::newRow("spread") << 3;
}

// A tone over the segments of the first row and silence over those of the second: 40,000
// segments of 256 pairs at half overlap (more than one span of the work, so that threads
// share it), the tone ending where segment 20,000 starts. Not one of the second row's
// segments hears the tone; the first row's last one does.
void FileSpectrumTest::rowsEndWhereTheirSegmentsDo()
{
    QFETCH(int, threads);
    constexpr int bins = 256;
    constexpr qint64 hop = bins / 2;
    constexpr qint64 segments = 40'000;
    constexpr qint64 pairs = segments * hop + hop;
    QByteArray bytes(2 * pairs, '\0');
    for (qint64 n = 0; n < segments / 2 * hop; ++n) {
        const double phase = 2.0 * 3.141592653589793 * 0.25 * double(n);
        bytes[2 * n] = char(std::lround(64.0 * std::cos(phase)));
        bytes[2 * n + 1] = char(std::lround(64.0 * std::sin(phase)));
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"tone-then-silence.c8"_s);
    QVERIFY(writeFile(file, bytes));
    FileSpectrumRequest request;
    request.bins = bins;
    request.rows = 2;
    request.columns = 32;
    request.threads = threads;
    const Result<FileSpectrum> computed = computeFileSpectrum(file, request);
    QCOMPARE(failureOf(computed), QString());
    QCOMPARE(computed->segments, segments);
    QCOMPARE(computed->rowCount, 2);
    const auto row = [&](int index) {
        return std::span(computed->rowsDBFS).subspan(std::size_t(index) * 32, 32);
    };
    QCOMPARE_GT(*std::max_element(row(0).begin(), row(0).end()), -12.0f);
    for (const float db : row(1))
        QCOMPARE_LT(db, -150.0f);
}

QTEST_GUILESS_MAIN(FileSpectrumTest)
#include "tst_filespectrum.moc"
