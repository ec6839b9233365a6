// SPDX-License-Identifier: GPL-3.0-or-later
// The signal level of a recording, measured from the capture file as the tool writes it.
#include "monitor/CaptureMonitor.h"

#include "monitor/CaptureFollower.h"
#include "monitor/LevelReader.h"

CaptureMonitor::CaptureMonitor(QObject *parent) : QObject(parent) {}

CaptureMonitor::~CaptureMonitor() = default;

std::optional<LevelStatus> CaptureMonitor::levelStatus() const
{
    return ::levelStatus(m_level, m_peakHoldDBFS);
}

void CaptureMonitor::start(const QString &capturePath, StreamSinks otherSinks)
{
    // Read before the old follower goes, so a restart while following emits levelChanged but no
    // second isFollowingChanged(true).
    const bool wasFollowing = isFollowing();
    // Destroying the old follower joins its thread, so two followers never feed sinks at once.
    // Levels it had already posted may still be queued; they carry the old generation and
    // applyMeasurement drops them.
    m_follower.reset();
    const quint64 generation = ++m_generation;
    // The callback runs on the follower's thread, so it touches no member there and posts a copy
    // of the level with this start's generation.
    StreamSinks sinks{std::make_shared<LevelSink>(
        [this, sender = m_handOff.sender(), generation](const SignalLevel &level) {
            sender.post([this, generation, level] { applyMeasurement(generation, level); });
        })};
    for (auto &sink : otherSinks)
        sinks.push_back(std::move(sink));
    m_follower = std::make_unique<CaptureFollower>(capturePath, std::move(sinks));
    m_level.reset();
    m_peakHoldDBFS.reset();
    Q_EMIT levelChanged();
    if (!wasFollowing)
        Q_EMIT isFollowingChanged(true);
}

void CaptureMonitor::stop()
{
    if (!m_follower)
        return;
    m_follower.reset();
    // A level still queued from the ended following no longer matches and cannot bring the cleared
    // meter back.
    ++m_generation;
    m_level.reset();
    m_peakHoldDBFS.reset();
    Q_EMIT levelChanged();
    Q_EMIT isFollowingChanged(false);
}

void CaptureMonitor::applyMeasurement(quint64 generation, const SignalLevel &level)
{
    if (generation != m_generation || !m_follower)
        return;
    m_level = level;
    m_peakHoldDBFS = nextPeakHold(m_peakHoldDBFS, level.peakDBFS);
    Q_EMIT levelChanged();
}
