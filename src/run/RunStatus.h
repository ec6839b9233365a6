// SPDX-License-Identifier: GPL-3.0-or-later
// How the run in progress is going, measured twice a second from the file and the clock,
// the disk guard that stops a recording before the disk fills, and the summary at its end.
#pragma once

#include "run/ActiveRun.h"
#include "run/RunSummary.h"
#include "settings/TransferSettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <optional>

class OutputLog;
class TransferRunner;

// One look at a run. Receive fields are measured from the capture file and its disk;
// transmit fields follow from the file's length, the rate and the clock.
struct RunFigures
{
    TransferMode mode = TransferMode::Receive;
    double elapsedSeconds = 0;
    qint64 bytesWritten = 0;              // receive
    std::optional<double> bytesPerSecond; // receive, once two looks apart
    std::optional<qint64> freeBytes;      // receive: on the capture's disk
    std::optional<double> secondsLeft;    // receive: to the limit or to the reserve
    std::optional<double> airTimeSeconds; // transmit: one pass through the file
    double positionSeconds = 0;           // transmit: within the current pass
    qint64 pass = 1;                      // transmit: passes begun
    bool repeating = false;               // transmit
    std::optional<double> progress;       // 0 to 1, when the run has a known end
    qint64 dropped = 0;                   // dropped frames and overruns reported

    friend bool operator==(const RunFigures &, const RunFigures &) = default;
};

// One pass of a transmit of these settings, in seconds: the file's samples (or the
// sample limit, if shorter) at the sample rate. None without a readable file or rate.
std::optional<double> transmitAirTimeSeconds(const TransferSettings &settings);
// The whole file's samples at the sample rate, in seconds; none as above.
std::optional<double> transmitFileSeconds(const TransferSettings &settings);
// How long the sample limit lasts at the rate played (upsampled included); none without a
// limit or a rate.
std::optional<double> transmitLimitSeconds(const TransferSettings &settings);

class RunStatus : public QObject
{
    Q_OBJECT

public:
    static constexpr int updateIntervalMilliseconds = 500;
    // Lines kept for recognising why a run failed.
    static constexpr int keptToolLines = 200;

    // Follows the runs of `runner`, logging each run's summary into `log`.
    RunStatus(const TransferRunner &runner, OutputLog &log, QObject *parent = nullptr);

    // The tool was launched for `run` with the settings `launched`.
    void begin(const ActiveRun &run, const TransferSettings &launched);
    // Stop was asked for while the tool runs.
    void noteStopRequest();

    bool isActive() const { return m_run.has_value(); }
    const RunFigures &figures() const { return m_figures; }
    // The summary of the last run that ended, also logged; none before the first.
    const std::optional<RunSummary> &lastSummary() const { return m_summary; }

    // Looks again now (the timer does it twice a second).
    void refresh();

Q_SIGNALS:
    void activeChanged();
    void figuresChanged();
    void summaryChanged();
    // The disk is nearly full: the recording must stop (the reason is logged).
    void stopNeeded();

private:
    struct Tracking
    {
        ActiveRun run;
        TransferSettings launched;
        QElapsedTimer clock;
        double rateHz = 0;                           // of the user's samples
        std::optional<double> airTimeSeconds;        // transmit
        std::deque<std::pair<double, qint64>> looks; // (seconds, bytes) for the rate
        QStringList toolLines;
        qint64 dropped = 0;
        StopReason stop = StopReason::None;
        std::optional<ProcessExit> exit;
        double exitSeconds = 0;
        bool exited = false;
    };

    void noteLines(const QStringList &lines);
    void noteEnd(const ProcessExit &exit);
    void finish();
    RunFigures measure();
    RunFigures measureReceive(Tracking &tracking, double seconds) const;
    RunFigures measureTransmit(const Tracking &tracking, double seconds) const;
    void guardDisk();
    void setFigures(const RunFigures &figures);

    OutputLog &m_log;
    QTimer m_timer;
    std::optional<Tracking> m_run;
    RunFigures m_figures;
    std::optional<RunSummary> m_summary;
};
