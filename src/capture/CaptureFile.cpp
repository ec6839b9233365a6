// SPDX-License-Identifier: GPL-3.0-or-later
// A capture opened for viewing, cutting or burst finding.
#include "capture/CaptureFile.h"

#include "capture/SampleDecoding.h"
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "metadata/SigMF.h"
#include "metadata/SigMFDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Turns a chosen path into a description of its samples, then reads ranges of them as floats.
// openCaptureFile fails when the sample file or its format cannot be determined, but metadata it
// cannot read only leaves the rate, centre or start time unset. SampleReader::open copies that
// description and holds one descriptor for the reader's lifetime, so it has to succeed before a
// read inside the file can. A read is clipped to the file, fetched by readBytes and converted by
// decodeSamples, with zeros for whatever lies outside.
Result<CaptureFile> openCaptureFile(const QString &chosen)
{
    CaptureFile capture;
    // Made absolute so that a later open still finds the file if the working directory changes.
    capture.path = QFileInfo(transmitFileForChoice(chosen)).absoluteFilePath();
    const QFileInfo info(capture.path);
    if (!info.exists())
        return Failure(capture.path +
                       QCoreApplication::translate("CaptureFile", " does not exist"));
    if (!info.isFile())
        return Failure(capture.path + QCoreApplication::translate("CaptureFile", " is not a file"));

    // The one table of formats: the metadata's datatype, header and trailing bytes, or the
    // file's name.
    const Result<FileFormat> format = sampleFileFormat(capture.path);
    if (!format)
        return Failure(QCoreApplication::translate("CaptureFile", "cannot read ") + capture.path +
                       u": "_s + format.error());
    capture.format = format->format();
    capture.headerBytes = format->layout.headerBytes;
    capture.pairs = format->layout.sampleCount(info.size());

    // The capture settings come first and the SigMF document below only fills what they left at 0.
    // A failure here is not reported: the samples can be shown without a rate.
    const Result<std::optional<FoundCaptureSettings>> settings = findCaptureSettings(capture.path);
    if (settings && *settings) {
        capture.centreFrequencyHz = (*settings)->metadata.centerFrequencyHz;
        capture.sampleRateHz = (*settings)->metadata.sampleRateHz;
    }

    capture.metaPath = describingMeta(capture.path);
    if (!capture.metaPath.isEmpty()) {
        capture.metaExists = true;
        const Result<SigMFDocument> document = readSigMFDocument(capture.metaPath);
        if (document) {
            const SigMFDocument *meta = &*document;
            capture.startTime = meta->startTime();
            if (!capture.hasRate() && meta->sampleRateHz() > 0)
                capture.sampleRateHz = meta->sampleRateHz();
            if (capture.centreFrequencyHz == 0)
                capture.centreFrequencyHz = meta->centreFrequencyHz();
        }
    } else {
        capture.metaPath = sigmfMetaLocationFor(capture.path);
    }
    return capture;
}

SampleReader::~SampleReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SampleReader::open(const CaptureFile &capture)
{
    m_capture = capture;
    m_fd = ::open(QFile::encodeName(capture.path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = QCoreApplication::translate("CaptureFile", "Could not open ") + capture.path +
                  u": "_s + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool SampleReader::readBytes(qint64 first, qint64 count, std::byte *bytes) const
{
    const qint64 size = count * m_capture.bytesPerPair();
    qint64 offset = m_capture.headerBytes + first * m_capture.bytesPerPair();
    qint64 done = 0;
    while (done < size) {
        // pread takes its own offset and leaves the descriptor's position alone, which is what
        // lets several threads read through one reader. It may return less than asked, hence the
        // loop.
        const ssize_t got = ::pread(m_fd, bytes + done, std::size_t(size - done), offset);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file, reached only if the file shrank after it was opened, and
        // errno says nothing then.
        if (got <= 0) {
            m_error = QCoreApplication::translate("CaptureFile", "Could not read ") +
                      m_capture.path + u": "_s +
                      (got == 0 ? QCoreApplication::translate("CaptureFile",
                                                              "the file is shorter than before")
                                : QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        done += got;
        offset += got;
    }
    return true;
}

bool SampleReader::read(qint64 first, qint64 count, float *values) const
{
    // Zeros before the start and after the end.
    const qint64 from = std::max<qint64>(first, 0);
    // With first = -3, count = 10 and 5 pairs in the file, from is 0 and to is 5: three pairs of
    // zeros, five decoded pairs starting at values + 6, then two pairs of zeros.
    const qint64 to = std::min<qint64>(first + count, m_capture.pairs);
    if (from >= to) {
        std::fill(values, values + 2 * count, 0.0f);
        return true;
    }
    std::fill(values, values + 2 * (from - first), 0.0f);
    // One buffer for each thread, kept between calls, so repeated reads seldom allocate and
    // concurrent ones do not share it.
    thread_local std::vector<std::byte> buffer;
    // At most 65536 pairs are held undecoded at a time, 512 KiB for CF32, however long the range
    // is.
    constexpr qint64 piece = 1 << 16;
    for (qint64 at = from; at < to; at += piece) {
        const qint64 n = std::min(piece, to - at);
        buffer.resize(std::size_t(n * m_capture.bytesPerPair()));
        if (!readBytes(at, n, buffer.data()))
            return false;
        decodeSamples(m_capture.format, buffer.data(), std::size_t(n), values + 2 * (at - first));
    }
    std::fill(values + 2 * (to - first), values + 2 * count, 0.0f);
    return true;
}
