// SPDX-License-Identifier: GPL-3.0-or-later
// The chunked file conversion jobs: carry, progress, cancellation and clean-up.
#include "conversion/BlockConversion.h"
#include "conversion/ConversionJobs.h"

#include "TestSupport.h"
#include "conversion/PlaybackUpsampler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// Tells whether the name is taken at all. QFileInfo::exists() follows links, so it answers false
// for a link whose target is gone; the isSymLink() check makes such a leftover count too. The
// clean-up tests rely on this to prove that a failed job left nothing behind.
bool exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

// Qt Test runs init() before each data row, and a `_data` slot fills the table whose rows the slot
// of the same name then fetches. The tests share nothing but the folder in m_dir.
class ConversionJobsTest : public QObject
{
    Q_OBJECT

private:
    // Optional so that init() can build a new folder in place, and so that a test can swap in one
    // from memoryFolder(). Replacing the value destroys the former QTemporaryDir, which removes
    // that folder and its files.
    std::optional<QTemporaryDir> m_dir;
    // Needs a folder in m_dir. The folder is looked up at each call, so a test that swaps m_dir
    // must do so before it writes its first file, or the file is lost with the old folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init();
    void partialLastSampleIsDropped_data();
    void partialLastSampleIsDropped();
    void copyJobWritesTwiceTheBytes();
    void oddChunksGiveTheSameFile();
    void shortReadsFromAPipeGiveTheSameFile_data();
    void shortReadsFromAPipeGiveTheSameFile();
    void anyShapeGivesTheSameFile_data();
    void anyShapeGivesTheSameFile();
    void outputSizeFollowsFormatAndFactor_data();
    void outputSizeFollowsFormatAndFactor();
    void clippedValuesAreCounted_data();
    void clippedValuesAreCounted();
    void progressFollowsTheChunks();
    void playbackChunkSizes_data();
    void playbackChunkSizes();
    void emptySourceGivesEmptyDestination();
    void sourceChangingSizeIsReadToItsEnd_data();
    void sourceChangingSizeIsReadToItsEnd();
    void cancellationLeavesNothing_data();
    void cancellationLeavesNothing();
    void existingDestinationIsReplaced();
    void linkAtDestinationIsReplacedNotFollowed();
    void sourceIsNeverItsOwnDestination();
    void missingSourceCreatesNothing();
    void destinationCannotBeCreated_data();
    void destinationCannotBeCreated();
    void writeFailureLeavesNothing_data();
    void writeFailureLeavesNothing();
};

void ConversionJobsTest::init()
{
    // emplace() destroys the folder of the previous row before it makes the next, so each row
    // starts with an empty one and a file found at the destination comes from that row's job.
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void ConversionJobsTest::partialLastSampleIsDropped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("samples");
    QTest::addColumn<qint64>("outputSize");
    // Two bytes make a C8 sample, so 5 bytes hold 2 samples and one byte over. At factor 1 each
    // sample becomes two output bytes: 2 * 2 = 4.
    QTest::newRow("C8, 5 bytes") << u"five.c8"_s << 5 << qint64(2) << qint64(4);
    // Four bytes make a C16 sample, so 7 bytes hold one sample and three bytes over, and the
    // output is 2 bytes.
    QTest::newRow("C16, 7 bytes") << u"seven.c16"_s << 7 << qint64(1) << qint64(2);
}

void ConversionJobsTest::partialLastSampleIsDropped()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(qint64, samples);
    QFETCH(qint64, outputSize);
    writeFile(path(name), randomBytes(size, 1));
    const ConversionOutcome outcome = convertForPlayback(path(name), path(u"out.c8"_s), 1, {});
    QVERIFY2(outcome.ok(), qPrintable(failureDescription(outcome)));
    QCOMPARE(outcome->samples, samples);
    QCOMPARE(QFileInfo(path(u"out.c8"_s)).size(), outputSize);
}

void ConversionJobsTest::copyJobWritesTwiceTheBytes()
{
    // The length is given because the data has a zero byte inside. The five bytes are the values
    // -128, -1, 0 and 1, which make two samples, and a fifth value without its partner, which must
    // not reach the output.
    const QByteArray input = QByteArray::fromRawData("\x80\xff\x00\x01\x7f", 5);
    writeFile(path(u"in.c8"_s), input);
    const ConversionOutcome outcome = convertC8FileToC16(path(u"in.c8"_s), path(u"out.c16"_s), {});
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->samples, qint64(2));
    // Each value is multiplied by 256 and stored low byte first: -128 becomes -32768, bytes 00 80;
    // -1 becomes -256, bytes 00 ff; 1 becomes 256, bytes 00 01.
    QCOMPARE(readFile(path(u"out.c16"_s)),
             QByteArray::fromRawData("\x00\x80\x00\xff\x00\x00\x00\x01", 8));
}

// Reads that end inside a sample carry the partial sample into the next block; the
// upsampler's memory runs across blocks, so any chunking gives the one-read result.
void ConversionJobsTest::shortReadsFromAPipeGiveTheSameFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("factor"); // 0: the copy to C16
    QTest::addColumn<int>("threads");
    QTest::newRow("C16, factor 3, in turn") << u"in.c16"_s << qint64(3) << 1;
    QTest::newRow("C16, factor 3, pipeline") << u"in.c16"_s << qint64(3) << 2;
    QTest::newRow("C8 copy, pipeline") << u"in.c8"_s << qint64(1) << 2;
    QTest::newRow("C8 to C16, in turn") << u"in.c8"_s << qint64(0) << 1;
}

// A source fed three bytes at a time, each piece read before the next is written, so that
// reads end inside a sample: the partial sample is kept for the next read, and the file
// is the one a regular source gives.
void ConversionJobsTest::shortReadsFromAPipeGiveTheSameFile()
{
    QFETCH(QString, name);
    QFETCH(qint64, factor);
    QFETCH(int, threads);
    // 3000 bytes are whole samples in both formats, 750 of C16 or 1500 of C8, so nothing is
    // dropped at the end. Pieces of three bytes end inside a sample: for C16 at bytes 3, 6 and 9,
    // meeting a sample boundary again only at 12.
    const QByteArray input = randomBytes(3000, 14);
    writeFile(path(name), input);
    PipelineShape shape;
    shape.threads = threads;
    // Both conversions go through this one call with the same shape, so the kind of source is the
    // only difference between the two files compared at the end.
    const auto convert = [&](const QString &source, const QString &destination) {
        return factor == 0
                   ? convertC8FileToC16(source, destination, {}, {}, SourceRule::AnyReadable,
                                        OutputDevices::Replace, shape)
                   : convertForPlayback(source, destination, factor, {}, {},
                                        SourceRule::AnyReadable, OutputDevices::Replace, shape);
    };
    const ConversionOutcome fromFile = convert(path(name), path(u"from-file"_s));
    QVERIFY(fromFile.ok());

    // The FIFO keeps the source's name, so that its format is the same.
    const QString fifo = path(u"fifo/"_s + name);
    QVERIFY(QDir().mkpath(path(u"fifo"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for writing blocks until someone opens it for reading. The feeder therefore
    // needs its own thread, while the conversion on this one opens the other end.
    std::thread feeder([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        for (qsizetype at = 0; at < input.size(); at += 3) {
            if (::write(fd, input.constData() + at,
                        std::size_t(std::min<qsizetype>(3, input.size() - at))) < 0)
                break;
            // The piece is read before the next is written.
            int waiting = 1;
            // FIONREAD gives the number of bytes still unread in the pipe. Without this wait
            // several pieces could pile up and be taken in one read, which might then end on a
            // sample boundary and miss the case under test. A failing ioctl() ends the wait.
            while (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
                std::this_thread::yield();
        }
        ::close(fd);
    });
    const ConversionOutcome fromPipe = convert(fifo, path(u"from-pipe"_s));
    // Joined before any check on the result: a failing QVERIFY2 returns from the function, and
    // destroying a std::thread that is still joinable ends the whole program.
    feeder.join();
    QVERIFY2(fromPipe.ok(), qPrintable(failureDescription(fromPipe)));
    QCOMPARE(fromPipe->samples, fromFile->samples);
    QCOMPARE(readFile(path(u"from-pipe"_s)), readFile(path(u"from-file"_s)));
}

void ConversionJobsTest::oddChunksGiveTheSameFile()
{
    const QByteArray input = randomBytes(6000, 2);
    writeFile(path(u"in.c16"_s), input);
    // The 6000 bytes fit into one chunk, which at factor 3 is 1398100 bytes, so this file comes
    // from a single block.
    const ConversionOutcome whole =
        convertForPlayback(path(u"in.c16"_s), path(u"whole.c8"_s), 3, {});
    QVERIFY(whole.ok());

    // Made once, outside the callback, and captured by reference: a new upsampler for each block
    // would forget the samples before it and the output would differ at the block edges.
    PlaybackUpsampler upsampler = makePlaybackUpsampler(3);
    QList<qint64> counts;
    // Samples of 4 bytes are read in chunks of 7, so a chunk cannot end on a sample boundary by
    // its size alone. The last two numbers passed to convertBlockToC8() bring 16-bit values to 8
    // bits and give the full scale for the peak.
    const ConversionOutcome chunked = convertSampleFile(
        path(u"in.c16"_s), path(u"chunked.c8"_s), 4, 7, {},
        [&](const std::byte *values, qint64 count, PageAlignedBuffer &output) {
            counts.append(count);
            return convertBlockToC8(values, count, output, true, upsampler, 1.0f / 256, 32768.0f);
        });
    QVERIFY(chunked.ok());
    QCOMPARE(chunked->samples, whole->samples);
    QCOMPARE(chunked->peak, whole->peak);
    // Two values make a sample. An odd count would mean that half a sample reached the converter,
    // and a zero count that it was called with nothing to convert.
    for (qint64 count : counts)
        QVERIFY(count % 2 == 0 && count > 0);
    QCOMPARE(readFile(path(u"chunked.c8"_s)), readFile(path(u"whole.c8"_s)));
    // 6000 / 4 = 1500 samples, two bytes each, times 3: 9000 bytes. This keeps the comparison
    // above from passing on two files that are equally short or empty.
    QCOMPARE(readFile(path(u"whole.c8"_s)).size(), 6000 / 4 * 2 * 3);
}

// However a job is spread over threads, read ahead and cut into units, its file is
// the one a conversion of one chunk after the other on one thread writes.
void ConversionJobsTest::anyShapeGivesTheSameFile_data()
{
    QTest::addColumn<QString>("name");
    // The sizes are chosen to leave a partial sample at the end of the file: one byte for C8, as
    // in 1300001, and three for C16, as in 2600003. Keep this when changing them.
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("factor"); // 0: the C16 copy
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("chunks");
    QTest::addColumn<int>("unitBytes");
    // Where 0 or more, the file is quiet but for one loud value (-100) there, which the
    // job's peak must report; -1: random values at full scale.
    QTest::addColumn<int>("loudAt");
    QTest::addColumn<bool>("inMemory");
    // Factor 7 reads 599184-byte chunks: the files span two to three of them.
    QTest::newRow("C8 x7, one thread, small units")
        << u"in.c8"_s << 1300001 << qint64(7) << 1 << 2 << 4096 << -1 << false;
    QTest::newRow("C8 x7, five threads, units across the chunk's end")
        << u"in.c8"_s << 1300001 << qint64(7) << 5 << 3 << 100000 << -1 << false;
    QTest::newRow("C8 x7, every core, default shape")
        << u"in.c8"_s << 1300001 << qint64(7) << 0 << 0 << 262144 << -1 << false;
    // At factor 3 a chunk is 1398100 bytes, so this file has only two, fewer than the five allowed
    // in flight.
    QTest::newRow("C16 x3, three threads, many chunks ahead")
        << u"in.c16"_s << 2600003 << qint64(3) << 3 << 5 << 65536 << -1 << false;
    // At this factor a chunk is down to 4096 bytes, so 20001 bytes make five chunks, the last one
    // short.
    QTest::newRow("C8 x1100, one-page chunks")
        << u"in.c8"_s << 20001 << qint64(1100) << 4 << 3 << 262144 << -1 << false;
    QTest::newRow("C16 x1, four threads")
        << u"in.c16"_s << 9000003 << qint64(1) << 4 << 2 << 100000 << -1 << false;
    // At factor 1 a chunk is 4194304 bytes, so the loud value at 7000001 lies in the second of
    // three. A job that reported the peak of its first or last chunk alone would fail here.
    QTest::newRow("C8 x1, a copy, four threads")
        << u"in.c8"_s << 9000001 << qint64(1) << 4 << 3 << 262144 << 7000001 << false;
    QTest::newRow("C8 x1, a copy, one thread, small units")
        << u"in.c8"_s << 9000001 << qint64(1) << 1 << 2 << 4096 << 5000001 << false;
    QTest::newRow("C16 copy, three threads")
        << u"in.c8"_s << 9000001 << qint64(0) << 3 << 2 << 100000 << -1 << false;
    // In memory the converting threads put their units in place: below four threads
    // with pwrite(), from four on through a mapping.
    QTest::newRow("in memory: C8 x7, every core, default shape")
        << u"in.c8"_s << 1300001 << qint64(7) << 0 << 0 << 262144 << -1 << true;
    QTest::newRow("in memory, pwrite: C8 x7, two threads")
        << u"in.c8"_s << 1300001 << qint64(7) << 2 << 0 << 262144 << -1 << true;
    QTest::newRow("in memory, pwrite: C16 x3, three threads, units across the chunk's end")
        << u"in.c16"_s << 2600003 << qint64(3) << 3 << 5 << 100000 << -1 << true;
    QTest::newRow("in memory, mapped: C8 x7, eight threads, units across the chunk's end")
        << u"in.c8"_s << 1300001 << qint64(7) << 8 << 0 << 100000 << -1 << true;
    QTest::newRow("in memory, mapped: C8 x1100, one-page chunks")
        << u"in.c8"_s << 20001 << qint64(1100) << 4 << 3 << 262144 << -1 << true;
    QTest::newRow("in memory: C16 copy, three threads")
        << u"in.c8"_s << 9000001 << qint64(0) << 3 << 2 << 100000 << -1 << true;
}

void ConversionJobsTest::anyShapeGivesTheSameFile()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(qint64, factor);
    QFETCH(int, threads);
    QFETCH(int, chunks);
    QFETCH(int, unitBytes);
    QFETCH(int, loudAt);
    QFETCH(bool, inMemory);
    if (inMemory) {
        // Must come before the first writeFile(): the assignment removes the folder init() made.
        // When there is no memory file system m_dir is left empty and path() may not be called, so
        // the row is skipped at once.
        m_dir = memoryFolder();
        if (!m_dir)
            QSKIP("/dev/shm is not a memory file system here");
    }
    QByteArray input = randomBytes(size, 9);
    // Dividing by 4 keeps the random values well below 100 in size, so the value placed at loudAt
    // is the only one that can set the peak.
    if (loudAt >= 0) {
        for (char &value : input)
            value = char(value / 4);
        input[loudAt] = char(-100);
    }
    writeFile(path(name), input);
    const bool sixteenBit = name.endsWith(u"16"_s);

    // The reference: one block after the other, on this thread.
    PlaybackUpsampler upsampler = factor >= 2 ? makePlaybackUpsampler(factor) : PlaybackUpsampler{};
    // The upsampler has a thread count of its own, and the reference must not depend on any
    // splitting of the work, inside a block or between blocks.
    upsampler.threadCount = 1;
    // Factor 0 takes the plain C16 copy with the 4194304-byte chunk. The other factors use the
    // chunk size of the playback job, with the sample size, scale and full scale that fit the
    // source: 256 and 32768 for 16 bits, 1 and 128 for 8.
    const ConversionOutcome expected =
        factor == 0
            ? convertSampleFile(path(name), path(u"expected"_s), 2, 4194304, {},
                                convertC8BlockToC16)
            : convertSampleFile(
                  path(name), path(u"expected"_s), sixteenBit ? 4 : 2, playbackChunkSize(factor),
                  {}, [&](const std::byte *values, qint64 count, PageAlignedBuffer &out) {
                      return convertBlockToC8(values, count, out, sixteenBit, upsampler,
                                              sixteenBit ? 1.0f / 256 : 1.0f,
                                              sixteenBit ? 32768.0f : 128.0f);
                  });
    QVERIFY(expected.ok());

    // Zero threads or chunks leaves the choice to the job, as the rows named for the default shape
    // do.
    PipelineShape shape;
    shape.threads = threads;
    shape.chunksInFlight = std::size_t(chunks);
    shape.unitOutputBytes = std::size_t(unitBytes);
    QList<double> reports;
    // The list is filled without a lock, so this holds only while the job makes its reports one at
    // a time, whatever the number of converting threads.
    const ProgressCallback progress = [&reports](double fraction) { reports.append(fraction); };
    const ConversionOutcome outcome =
        factor == 0 ? convertC8FileToC16(path(name), path(u"out"_s), progress, {},
                                         SourceRule::AnyReadable, OutputDevices::Replace, shape)
                    : convertForPlayback(path(name), path(u"out"_s), factor, progress, {},
                                         SourceRule::AnyReadable, OutputDevices::Replace, shape);
    QVERIFY2(outcome.ok(), qPrintable(failureDescription(outcome)));
    QCOMPARE(outcome->samples, expected->samples);
    if (factor != 0)
        QCOMPARE(outcome->peak, expected->peak);
    // The value -100 against a full scale of 128 gives 0.78125. This is checked apart from the
    // reference, which would not show an error common to both.
    if (loudAt >= 0)
        QCOMPARE(outcome->peak, 100.0 / 128);
    QVERIFY(readFile(path(u"out"_s)) == readFile(path(u"expected"_s)));
    QVERIFY(!reports.isEmpty());
    // Units may be finished out of order, but the reported fraction must not go back, and the last
    // report must be exactly the whole.
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    QCOMPARE(reports.last(), 1.0);
}

void ConversionJobsTest::outputSizeFollowsFormatAndFactor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<qint64>("outputSize");
    // All rows read 100000 bytes. As C16 these are 25000 samples: 50000 output bytes at factor 1
    // and 350000 at factor 7. As C8 they are 50000 samples, hence 400000 bytes at factor 4. The
    // names also cover both endings for 16-bit files.
    QTest::newRow("C16, factor 1") << u"in.cs16"_s << qint64(1) << qint64(50000);
    QTest::newRow("C8, factor 4") << u"in.c8"_s << qint64(4) << qint64(400000);
    QTest::newRow("C16, factor 7") << u"in.c16"_s << qint64(7) << qint64(350000);
}

void ConversionJobsTest::outputSizeFollowsFormatAndFactor()
{
    QFETCH(QString, name);
    QFETCH(qint64, factor);
    QFETCH(qint64, outputSize);
    writeFile(path(name), randomBytes(100000, 3));
    const ConversionOutcome outcome = convertForPlayback(path(name), path(u"out.c8"_s), factor, {});
    QVERIFY(outcome.ok());
    QCOMPARE(QFileInfo(path(u"out.c8"_s)).size(), outputSize);
}

void ConversionJobsTest::clippedValuesAreCounted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("factor");
    QTest::newRow("C16 played as it is") << u"in.c16"_s << qint64(1);
    QTest::newRow("C16 upsampled") << u"in.cs16"_s << qint64(3);
}

// Of 1,000 values, the 30 at or beyond 32640 round past 127 and clip; 32639 and
// -32768 fit. A C8 source never clips.
void ConversionJobsTest::clippedValuesAreCounted()
{
    QFETCH(QString, name);
    QFETCH(qint64, factor);
    QByteArray bytes;
    for (int index = 0; index < 1000; ++index) {
        // Dividing by 256 gives 127.5 for 32640, which rounds to 128 and clips, but 127.496 for
        // 32639, which rounds to 127. -32768 becomes exactly -128. The remaining values, 50 to
        // 999, stay below 4.
        const qint16 value = index < 10   ? qint16(32767)
                             : index < 30 ? qint16(32640)
                             : index < 40 ? qint16(32639)
                             : index < 50 ? qint16(-32768)
                                          : qint16(index);
        // Low byte first. The cast to quint16 comes before the shift so that a negative value
        // gives its plain bit pattern: -32768 is 0x8000, bytes 00 80.
        bytes.append(char(quint16(value) & 0xff)).append(char(quint16(value) >> 8));
    }
    writeFile(path(name), bytes);
    ConversionOutcome outcome = convertForPlayback(path(name), path(u"out.c8"_s), factor, {});
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->samples, 500);
    // Expected at factor 3 as well as at factor 1: upsampling does not multiply the count to 90.
    QCOMPARE(outcome->clippedValues, 30);

    // 127 is the largest value a C8 file can hold, so this source is as close to clipping as it
    // can get.
    writeFile(path(u"in.c8"_s), QByteArray(1000, '\x7f'));
    outcome = convertForPlayback(path(u"in.c8"_s), path(u"out.c8"_s), factor, {});
    QCOMPARE(outcome->clippedValues, 0);
}

void ConversionJobsTest::progressFollowsTheChunks()
{
    writeFile(path(u"big.c8"_s), QByteArray(10000000, '\x10'));
    QList<double> reports;
    const ConversionOutcome outcome =
        convertC8FileToC16(path(u"big.c8"_s), path(u"big.c16"_s),
                           [&reports](double fraction) { reports.append(fraction); });
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->samples, qint64(5000000));
    // One report for each chunk of 4194304 bytes: after 4194304, 8388608 and 10000000 bytes. With
    // a source of ten million bytes the fractions can be read off directly.
    QCOMPARE(reports.size(), 3);
    QCOMPARE(reports[0], 0.4194304);
    QCOMPARE(reports[1], 0.8388608);
    QCOMPARE(reports[2], 1.0);
}

void ConversionJobsTest::playbackChunkSizes_data()
{
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<qint64>("chunk");
    // Factor 0 is treated like 1 and gives the full 4194304 bytes instead of a division by zero.
    QTest::newRow("0") << qint64(0) << qint64(4194304);
    QTest::newRow("1") << qint64(1) << qint64(4194304);
    QTest::newRow("2") << qint64(2) << qint64(2097152);
    // 4194304 / 3 is 1398101.3, taken down to a multiple of 4, the size of a C16 sample, so that
    // full chunks hold whole samples in either format.
    QTest::newRow("3") << qint64(3) << qint64(1398100);
    QTest::newRow("1024") << qint64(1024) << qint64(4096);
    // 4194304 / 1025 would be just under 4092; the size does not go below 4096.
    QTest::newRow("1025") << qint64(1025) << qint64(4096);
    // 4194304 / 200 is 20971.5, and the multiple of 4 below it is 20968.
    QTest::newRow("200") << qint64(200) << qint64(20968);
}

void ConversionJobsTest::playbackChunkSizes()
{
    QFETCH(qint64, factor);
    QFETCH(qint64, chunk);
    QCOMPARE(playbackChunkSize(factor), chunk);
}

void ConversionJobsTest::emptySourceGivesEmptyDestination()
{
    writeFile(path(u"empty.c16"_s), {});
    int reports = 0;
    const ConversionOutcome outcome = convertForPlayback(path(u"empty.c16"_s), path(u"out.c8"_s), 4,
                                                         [&reports](double) { ++reports; });
    QVERIFY(outcome.ok());
    QCOMPARE(outcome->samples, qint64(0));
    QCOMPARE(outcome->peak, 0.0);
    // With no chunk there is no report, not even a final 1.0, so a caller must take the end of the
    // job from its outcome and not from its progress.
    QCOMPARE(reports, 0);
    QVERIFY(QFileInfo(path(u"out.c8"_s)).isFile());
    QCOMPARE(QFileInfo(path(u"out.c8"_s)).size(), qint64(0));
}

void ConversionJobsTest::sourceChangingSizeIsReadToItsEnd_data()
{
    QTest::addColumn<bool>("inMemory");
    QTest::addColumn<qint64>("sizeAfterFirstChunk");
    QTest::newRow("grows") << false << qint64(26000000);
    QTest::newRow("grows, in memory") << true << qint64(26000000);
    // Cut below what was read by then: the job ends with the chunks it had read.
    QTest::newRow("shrinks, in memory") << true << qint64(1000000);
}

void ConversionJobsTest::sourceChangingSizeIsReadToItsEnd()
{
    QFETCH(bool, inMemory);
    QFETCH(qint64, sizeAfterFirstChunk);
    if (inMemory) {
        m_dir = memoryFolder();
        if (!m_dir)
            QSKIP("/dev/shm is not a memory file system here");
    }
    // Five chunks, of which the job reads no more than three ahead of the first report.
    writeFile(path(u"changing.c8"_s), QByteArray(20000000, '\x01'));
    QList<double> reports;
    const ConversionOutcome outcome =
        convertC8FileToC16(path(u"changing.c8"_s), path(u"out.c16"_s), [&](double fraction) {
            // The source is changed once, from inside the first report, when a chunk is already
            // done but the job is still running. The QFile is closed at the end of this block, so
            // the change is in place before the job goes on.
            if (reports.isEmpty()) {
                QFile file(path(u"changing.c8"_s));
                if (file.open(QIODevice::ReadWrite)) {
                    if (sizeAfterFirstChunk > file.size()) {
                        file.seek(file.size());
                        // The added bytes differ from the original ones, which lets the checks
                        // below tell the two parts of the output apart.
                        file.write(QByteArray(sizeAfterFirstChunk - file.size(), '\x02'));
                    } else {
                        file.resize(sizeAfterFirstChunk);
                    }
                }
            }
            reports.append(fraction);
        });
    QVERIFY2(outcome.ok(), qPrintable(failureDescription(outcome)));
    if (sizeAfterFirstChunk > 20000000) {
        // All 26000000 bytes must be read, 13000000 samples, although the file held 20000000 when
        // the job began.
        QCOMPARE(outcome->samples, sizeAfterFirstChunk / 2);
        QCOMPARE(reports.last(), 1.0);
    } else {
        // At least the first chunk, read before the cut; no more than the file held.
        QVERIFY(outcome->samples >= 4194304 / 2 && outcome->samples <= 3 * 4194304 / 2);
    }
    // The bytes read can exceed the size known at the start, and the fraction must still stay
    // within 1.
    for (double fraction : reports)
        QVERIFY(fraction <= 1.0);
    // Each sample read, and nothing else: the value times 256, in four bytes a sample.
    const QByteArray output = readFile(path(u"out.c16"_s));
    QCOMPARE(qint64(output.size()), 4 * outcome->samples);
    // Where the output of the original bytes ends. Each source byte becomes two, so after growing
    // this is 40000000 of 52000000 bytes. After shrinking it is the whole output, and the check of
    // the second part is passed over.
    const qsizetype firstSecond = 2 * qsizetype(std::min<qint64>(20000000, 2 * outcome->samples));
    // The value 1 becomes 256, bytes 00 01, so exactly half of the bytes must be 1.
    QVERIFY(output.first(firstSecond).count('\x01') == firstSecond / 2);
    if (output.size() > firstSecond)
        QVERIFY(output.sliced(firstSecond).count('\x02') == (output.size() - firstSecond) / 2);
}

void ConversionJobsTest::cancellationLeavesNothing_data()
{
    QTest::addColumn<int>("allowedChecks");
    QTest::newRow("before the first read") << 0;
    QTest::newRow("after a chunk") << 1;
}

void ConversionJobsTest::cancellationLeavesNothing()
{
    QFETCH(int, allowedChecks);
    writeFile(path(u"in.c8"_s), QByteArray(9000000, '\x05'));
    int checks = 0;
    const ConversionOutcome outcome = convertForPlayback(path(u"in.c8"_s), path(u"out.c8"_s), 2, {},
                                                         [&] { return checks++ >= allowedChecks; });
    QVERIFY(!outcome.ok());
    QVERIFY(wasCancelled(outcome));
    QCOMPARE(failureDescription(outcome), u"The conversion was cancelled."_s);
    // The job must stop at the first yes and not ask again.
    QCOMPARE(checks, allowedChecks + 1);
    QVERIFY(!exists(path(u"out.c8"_s)));
}

void ConversionJobsTest::existingDestinationIsReplaced()
{
    writeFile(path(u"in.c8"_s), QByteArray(10, '\x03'));
    // Longer than the 20 bytes the job writes, so writing over the old file without cutting it
    // would leave a tail that the comparison finds.
    writeFile(path(u"out.c16"_s), QByteArray(1000, '\x7f'));
    QVERIFY(convertC8FileToC16(path(u"in.c8"_s), path(u"out.c16"_s), {}).ok());
    // The length 2 is needed because the literal starts with a zero byte; without it the array
    // would be empty.
    QCOMPARE(readFile(path(u"out.c16"_s)), QByteArray("\x00\x03", 2).repeated(10));
}

void ConversionJobsTest::linkAtDestinationIsReplacedNotFollowed()
{
    writeFile(path(u"in.c8"_s), QByteArray(10, '\x03'));
    writeFile(path(u"target"_s), "keep me");
    QVERIFY(QFile::link(path(u"target"_s), path(u"out.c16"_s)));
    QVERIFY(convertC8FileToC16(path(u"in.c8"_s), path(u"out.c16"_s), {}).ok());
    // The job must remove the link and create a regular file under its name. Opening the name for
    // writing would follow the link and overwrite the target.
    QVERIFY(!QFileInfo(path(u"out.c16"_s)).isSymLink());
    QCOMPARE(QFileInfo(path(u"out.c16"_s)).size(), qint64(20));
    QCOMPARE(readFile(path(u"target"_s)), QByteArray("keep me"));
}

// A second name of the source at the destination would be unlinked and, on any
// failure, the source's data lost with it.
void ConversionJobsTest::sourceIsNeverItsOwnDestination()
{
    const QByteArray input = randomBytes(1000, 4);
    writeFile(path(u"in.c8"_s), input);
    // A hard link is a second name for the same file, which comparing paths cannot reveal; the job
    // has to recognise the file itself.
    QVERIFY(::link(QFile::encodeName(path(u"in.c8"_s)), QFile::encodeName(path(u"alias.c8"_s))) ==
            0);
    for (const QString &destination : {path(u"in.c8"_s), path(u"alias.c8"_s)}) {
        const ConversionOutcome outcome = convertForPlayback(path(u"in.c8"_s), destination, 1, {});
        QVERIFY(!outcome.ok());
        QVERIFY2(failureDescription(outcome).contains(destination),
                 qPrintable(failureDescription(outcome)));
    }
    // Read after both attempts, so a refusal that had already removed or truncated a name would
    // show here.
    QCOMPARE(readFile(path(u"in.c8"_s)), input);
    QCOMPARE(readFile(path(u"alias.c8"_s)), input);
}

void ConversionJobsTest::missingSourceCreatesNothing()
{
    const ConversionOutcome outcome =
        convertForPlayback(path(u"absent.c16"_s), path(u"out.c8"_s), 1, {});
    QVERIFY(!outcome.ok());
    QVERIFY(!wasCancelled(outcome));
    QCOMPARE(failureDescription(outcome),
             u"Could not read "_s + path(u"absent.c16"_s) + u": No such file or directory"_s);
    QVERIFY(!exists(path(u"out.c8"_s)));
}

void ConversionJobsTest::destinationCannotBeCreated_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << u"no/such/folder/out.c8"_s << u"No such file or directory"_s;
    QTest::newRow("folder in the way") << u"folder"_s << u"Is a directory"_s;
}

void ConversionJobsTest::destinationCannotBeCreated()
{
    QFETCH(QString, destination);
    QFETCH(QString, reason);
    // Made for both rows: one uses it as the obstacle, and the last check makes sure that the job
    // did not remove it to make room.
    QVERIFY(QDir(m_dir->path()).mkpath(u"folder"_s));
    writeFile(path(u"in.c8"_s), QByteArray(100, '\x01'));
    const ConversionOutcome outcome =
        convertForPlayback(path(u"in.c8"_s), path(destination), 1, {});
    QVERIFY(!outcome.ok());
    QCOMPARE(failureDescription(outcome),
             u"Could not create "_s + path(destination) + u": "_s + reason);
    QVERIFY(QFileInfo(path(u"folder"_s)).isDir());
}

// A full file system, staged with a small tmpfs (root only), and a file-size limit,
// which needs no privileges.
void ConversionJobsTest::writeFailureLeavesNothing_data()
{
    QTest::addColumn<bool>("useTmpfs");
    QTest::addColumn<bool>("copy"); // a C8 playback copy
    // Converting threads; 0: one per core. In a tmpfs, two write their units with
    // pwrite(), four copy them into a mapping.
    QTest::addColumn<int>("threads");
    QTest::newRow("full tmpfs") << true << false << 0;
    QTest::newRow("full tmpfs, pwrite from two threads") << true << false << 2;
    QTest::newRow("full tmpfs, mapped on four threads") << true << false << 4;
    QTest::newRow("file size limit") << false << false << 0;
    QTest::newRow("file size limit, two threads") << false << false << 2;
    QTest::newRow("full tmpfs, copy") << true << true << 0;
    QTest::newRow("file size limit, copy") << false << true << 0;
}

void ConversionJobsTest::writeFailureLeavesNothing()
{
    QFETCH(bool, useTmpfs);
    QFETCH(bool, copy);
    QFETCH(int, threads);
    // 1048576 bytes, so the output is one or two MiB, far beyond both the 64 KiB file system and
    // the limit of 100000 bytes. The job must fail partway through its writing.
    writeFile(path(u"in.c8"_s), randomBytes(1 << 20, 5));
    QString destination = path(copy ? u"out.c8"_s : u"out.c16"_s);
    PipelineShape shape;
    shape.threads = threads;
    // Captures destination by reference, because the tmpfs branch changes it after this point.
    const auto convert = [&] {
        return copy ? convertForPlayback(path(u"in.c8"_s), destination, 1, {}, {},
                                         SourceRule::AnyReadable, OutputDevices::Replace, shape)
                    : convertC8FileToC16(path(u"in.c8"_s), destination, {}, {},
                                         SourceRule::AnyReadable, OutputDevices::Replace, shape);
    };
    const QString mountPoint = path(u"small"_s);
    rlimit previousLimit{};
    ConversionOutcome outcome = Failure(ConversionFailure{});
    if (useTmpfs) {
        QVERIFY(QDir().mkpath(mountPoint));
        // execute() also gives a non-zero result when the command cannot be started, so a machine
        // without mount skips the row as well.
        if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s,
                                           mountPoint}) != 0)
            QSKIP("mounting a small tmpfs needs root");
        destination = mountPoint + QFileInfo(destination).fileName().prepend(u'/');
        outcome = convert();
        // Checked while the tmpfs is still mounted: after umount the path leads into the empty
        // folder below, and the check would pass whatever the job had left.
        QVERIFY(!exists(destination));
        QCOMPARE(QProcess::execute(u"umount"_s, {mountPoint}), 0);
        QVERIFY2(!outcome.ok() &&
                     failureDescription(outcome).endsWith(u": No space left on device"_s),
                 qPrintable(failureDescription(outcome)));
    } else {
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
        rlimit small = previousLimit;
        // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the
        // soft one again afterwards.
        small.rlim_cur = 100000;
        // By default SIGXFSZ ends the process. Once ignored, a write past the limit fails with
        // EFBIG instead, which the job can report. This has to be set before the limit takes
        // effect.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        outcome = convert();
        // Restored before the checks, since a failing QVERIFY2 returns from the function and the
        // rest of the run would keep the limit.
        setrlimit(RLIMIT_FSIZE, &previousLimit);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY2(!outcome.ok() && failureDescription(outcome).endsWith(u": File too large"_s),
                 qPrintable(failureDescription(outcome)));
    }
    // A failed write must not be taken for a cancellation, and the message must name the
    // destination, wherever the branch above put it.
    QVERIFY(!wasCancelled(outcome));
    QVERIFY(failureDescription(outcome).startsWith(u"Could not write "_s + destination));
    QVERIFY(!exists(destination));
}

// The main() made here runs without a GUI. The class is declared in a .cpp file, so its moc output
// has to be included after it.
QTEST_GUILESS_MAIN(ConversionJobsTest)
#include "tst_conversionjobs.moc"
