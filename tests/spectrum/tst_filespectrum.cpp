// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of a whole file: the same result on any number of threads and when the
// file is read as a stream.
#include "spectrum/FileSpectrum.h"

#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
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

QTEST_GUILESS_MAIN(FileSpectrumTest)
#include "tst_filespectrum.moc"
