// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the captures of an armed run on a thread of its own, straight from the ring:
// each grows under a temporary name beside its final one and takes that name, with its
// settings file and SigMF metadata, once complete.
#include "hunt/CaptureWriter.h"

#include "files/CaptureName.h"
#include "files/SafeFileWriter.h"
#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"
#include "run/DiskGuard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pairs written at a time: 2 MiB.
constexpr std::int64_t chunkPairs = 1 << 20;
// The free space is looked at about twice a second of samples.
constexpr double diskCheckSeconds = 0.5;

// The annotation that marks where the threshold was crossed.
QJsonObject crossingAnnotation(const CaptureWriter::Order &order)
{
    const HuntCapture &capture = order.capture;
    return QJsonObject{
        {u"core:sample_start"_s, double(capture.crossingPair - capture.firstPair)},
        {u"core:sample_count"_s, double(order.windowPairs)},
        {u"core:freq_lower_edge"_s, order.bandLowHz},
        {u"core:freq_upper_edge"_s, order.bandHighHz},
        {u"core:label"_s, QCoreApplication::translate("CaptureWriter", "Threshold crossed")},
        {u"core:generator"_s,
         QCoreApplication::translate("CaptureWriter", "Tidewell record on signal")},
        {u"core:comment"_s,
         QCoreApplication::translate("CaptureWriter",
                                     "The band reached %1 dBFS; the threshold was %2 dBFS.")
             .arg(double(order.crossingDBFS), 0, 'f', 1)
             .arg(order.trigger.thresholdDBFS, 0, 'f', 1)},
    };
}

} // namespace

CaptureWriter::CaptureWriter(std::function<void(const HuntCapture &)> report)
    : m_report(std::move(report)), m_thread([this] { run(); })
{
}

CaptureWriter::~CaptureWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void CaptureWriter::begin(Order order)
{
    {
        std::lock_guard lock(m_mutex);
        // The ring keeps the first pair from now on, unless an earlier capture of the same
        // stream, which begins before it, still holds the ring.
        const bool held = std::any_of(m_jobs.begin(), m_jobs.end(),
                                      [&](const Job &job) { return job.order.ring == order.ring; });
        if (!held)
            order.ring->hold(order.capture.firstPair);
        const std::int64_t first = order.capture.firstPair;
        m_jobs.push_back(Job{std::move(order), std::nullopt, first});
    }
    m_changed.notify_all();
}

CaptureWriter::Job *CaptureWriter::jobNumbered(int number)
{
    for (Job &job : m_jobs)
        if (job.order.capture.number == number && !job.endPair)
            return &job;
    return nullptr;
}

void CaptureWriter::extend(int number, std::int64_t pair)
{
    {
        std::lock_guard lock(m_mutex);
        Job *job = jobNumbered(number);
        if (!job || pair <= job->sureUntil)
            return;
        job->sureUntil = pair;
    }
    m_changed.notify_all();
}

void CaptureWriter::end(int number, std::int64_t endPair, float peakDBFS, CaptureEnd reason)
{
    {
        std::lock_guard lock(m_mutex);
        Job *job = jobNumbered(number);
        if (!job)
            return;
        job->endPair = std::max(endPair, job->order.capture.firstPair);
        job->peakDBFS = peakDBFS;
        job->reason = reason;
    }
    m_changed.notify_all();
}

bool CaptureWriter::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.empty();
}

bool CaptureWriter::waitUntilIdle(int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [&] { return m_jobs.empty(); });
}

void CaptureWriter::run()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;
        Job &job = m_jobs.front(); // stays put while others are added behind it
        lock.unlock();
        const HuntCapture capture = write(job);
        lock.lock();
        const std::shared_ptr<SampleRing> ring = job.order.ring;
        m_jobs.pop_front();
        if (!m_jobs.empty() && m_jobs.front().order.ring == ring)
            ring->hold(m_jobs.front().order.capture.firstPair);
        else
            ring->release();
        lock.unlock();
        m_report(capture);
        m_changed.notify_all();
    }
}

HuntCapture CaptureWriter::write(Job &job)
{
    const Order &order = job.order;
    HuntCapture capture = order.capture;
    const QString name = captureFileName(capture.firstSampleTime, order.settings.frequencyMHz,
                                         order.settings.sampleRateMHz);
    capture.path = unusedCapturePath(order.folder, name);
    SafeFileWriter file;
    bool failed = !file.open(capture.path);
    const qint64 reserve = reserveBytes(capture.sampleRateHz);
    const auto checkEvery = std::int64_t(std::max(1.0, capture.sampleRateHz * diskCheckSeconds));
    std::int64_t cursor = capture.firstPair;
    std::int64_t checkedAt = cursor;
    std::optional<CaptureEnd> reason;
    while (!failed) {
        std::optional<std::int64_t> endPair;
        std::int64_t until = 0;
        {
            std::unique_lock lock(m_mutex);
            // Until the capture's end is known, only what it surely holds is written.
            m_changed.wait_for(lock, std::chrono::milliseconds(50),
                               [&] { return m_stopping || job.endPair || job.sureUntil > cursor; });
            endPair = job.endPair;
            until = endPair ? *endPair : job.sureUntil;
            // Going without being told where the capture ends: it ends where the stream did.
            if (m_stopping && !endPair)
                until = endPair.emplace(order.ring->head());
        }
        if (endPair && cursor >= *endPair)
            break;
        if (cursor >= until)
            continue;
        const SampleRing::Pieces pieces =
            order.ring->read(cursor, std::min(chunkPairs, until - cursor), 50);
        if (pieces.pairs() == 0)
            continue;
        failed = !file.write(pieces.first.data(), pieces.first.size()) ||
                 !file.write(pieces.second.data(), pieces.second.size());
        cursor += pieces.pairs();
        order.ring->hold(cursor);
        if (!failed && cursor - checkedAt >= checkEvery) {
            checkedAt = cursor;
            const std::optional<qint64> free = freeBytes(order.folder);
            if (free && *free < reserve) {
                reason = CaptureEnd::DiskReserve;
                m_refusing = true;
                break;
            }
        }
    }
    capture.pairs = cursor - capture.firstPair;
    capture.finished = true;
    {
        std::lock_guard lock(m_mutex);
        capture.peakDBFS = job.peakDBFS;
        capture.end = reason ? *reason : job.reason;
        // Told to end from here on, for end() calls that come after.
        job.endPair = cursor;
    }
    const QString base = QFileInfo(capture.path).fileName();
    if (failed ||
        !file.commitWithoutReplacing([&](int attempt) { return numberedName(base, attempt); })) {
        capture.error = file.errorString();
        capture.end = CaptureEnd::WriteFailed;
        // A disk that failed one capture fails the next: the run stops.
        m_refusing = true;
        capture.pairs = 0;
        return capture;
    }
    capture.path = file.destination();
    finishFiles(job, capture);
    return capture;
}

void CaptureWriter::finishFiles(const Job &job, HuntCapture &capture) const
{
    const Order &order = job.order;
    if (const std::optional<CaptureMetadata> metadata = fromSettings(order.settings)) {
        const Result<QString> sidecar = writeSidecar(*metadata, capture.path);
        if (!sidecar)
            capture.notes.append(sidecar.error());
    }
    if (!order.writeSigMF)
        return;
    const std::optional<SigMFRecording> recording =
        sigmfRecording(order.settings, capture.path, capture.firstSampleTime);
    if (!recording)
        return;
    QJsonObject meta = QJsonDocument::fromJson(formatSigMFMeta(*recording)).object();
    meta.insert(u"annotations"_s, QJsonArray{crossingAnnotation(order)});
    const Result<void> written = writeFileSafely(
        sigmfMetaLocation(capture.path), QJsonDocument(meta).toJson(QJsonDocument::Indented));
    if (!written)
        capture.notes.append(written.error());
}
