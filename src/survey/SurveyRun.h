// SPDX-License-Identifier: GPL-3.0-or-later
// One survey at a time: hackrf_sweep run through the launcher, its binary output read into
// a survey feed on the reader's thread, its messages into the output log, and the feed's
// snapshots handed to the main thread; when it fails, why, in the transfer tool's hints.
#pragma once

#include "HandOff.h"
#include "process/ToolRun.h"
#include "survey/SurveyFeed.h"
#include "survey/SweepSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class OutputLog;

// The hint for a failed sweep: the transfer tool's, with the sweep's own words for a stall
// (its sample rate cannot be lowered).
QString sweepFailureHint(const QStringList &lines);

class SurveyRun : public QObject
{
    Q_OBJECT

public:
    // `log` must outlive the run. `controls` give the view's columns, span, range and hold
    // resets, which the feed reads on the reader's thread (the display's).
    SurveyRun(OutputLog &log, std::shared_ptr<const SpectrumControls> controls,
              QObject *parent = nullptr);
    // A running tool is ended without the run: interrupt, terminate, kill.
    ~SurveyRun() override;

    // From a successful start until the tool has exited and its output was read.
    bool isRunning() const { return bool(m_run); }
    // The survey last started, while it runs and after: what it holds, for saving.
    std::shared_ptr<const SurveyFeed> feed() const { return m_feed; }
    const std::shared_ptr<const SurveySnapshot> &snapshot() const { return m_snapshot; }
    // Why the last survey failed; empty after one that ended well, or while one runs.
    const QString &failure() const { return m_failure; }

    // Logs "$ " and the command and launches hackrf_sweep at `toolPath`; false (the reason
    // logged, and in failure()) when it could not be launched. The caller has validated
    // the settings. Does nothing while a survey runs.
    bool start(const QString &toolPath, const SweepSettings &settings, const QString &serialNumber);
    // Interrupts the tool; terminates it 3 s later if it still runs, kills it 3 s after.
    void stop();

Q_SIGNALS:
    void isRunningChanged(bool isRunning);
    // A new snapshot; at most 25 a second.
    void snapshotChanged();
    // How it ended, after the exit line (and the failure, if any) went into the log, and
    // before isRunning turns false.
    void ended(const ProcessExit &exit);

private:
    void handleEnd(ProcessExit exit, bool outputLeftOpen);

    OutputLog &m_log;
    std::shared_ptr<const SpectrumControls> m_controls;
    ToolRun::Handle m_run;
    std::shared_ptr<SurveyFeed> m_feed;
    std::shared_ptr<const SurveySnapshot> m_snapshot;
    QStringList m_lines; // the tool's messages of this run, the newest few
    QString m_failure;
    bool m_stopRequested = false;
    quint64 m_generation = 0;
    HandOff m_handOff{this};
};
