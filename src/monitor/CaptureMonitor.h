// SPDX-License-Identifier: GPL-3.0-or-later
// The signal level of a recording, measured from the capture file as the tool writes it.
#pragma once

#include "HandOff.h"
#include "monitor/SignalLevel.h"
#include "process/StreamReader.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class CaptureFollower;

// Lives on the main thread. While following, the level meter (and whatever sinks the
// caller adds, such as the spectrum) read the capture; levels arrive about ten times a
// second with a decaying peak hold, like the monitor's.
class CaptureMonitor : public QObject
{
    Q_OBJECT

public:
    explicit CaptureMonitor(QObject *parent = nullptr);
    ~CaptureMonitor() override;

    bool isFollowing() const { return m_follower != nullptr; }
    std::optional<SignalLevel> level() const { return m_level; }
    std::optional<double> peakHoldDBFS() const { return m_peakHoldDBFS; }
    std::optional<LevelStatus> levelStatus() const;

    // Follows `capturePath` from now on, replacing any earlier following.
    void start(const QString &capturePath, StreamSinks otherSinks = {});
    // Ends following and clears the level.
    void stop();

Q_SIGNALS:
    void isFollowingChanged(bool isFollowing);
    void levelChanged();

private:
    void applyMeasurement(quint64 generation, const SignalLevel &level);

    std::unique_ptr<CaptureFollower> m_follower;
    quint64 m_generation = 0;
    std::optional<SignalLevel> m_level;
    std::optional<double> m_peakHoldDBFS;
    // Last, so it closes first: nothing the follower posts arrives while it is joined.
    HandOff m_handOff{this};
};
