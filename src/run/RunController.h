// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's state: the output log, the transfer runner, the signal monitor, and
// complete runs from Start to clean-up, with the reactions to settings changes.
#pragma once

#include "run/ActiveRun.h"
#include "settings/TransferSettings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class ArmedRecording;
class ConversionStep;
class FileNotes;
class OutputLog;
class RunStatus;
class SettingsStore;
class SignalMonitor;
class TransferRunner;

class RunController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)

public:
    // A run goes Idle -> Starting -> (Preparing) -> Running -> (Copying) -> Idle.
    //   Starting   the monitor is being stopped so that the radio is free
    //   Preparing  a transmit file is being converted into its playback copy
    //   Running    the tool runs
    //   Copying    the 16-bit copy of a finished recording is being written
    //   Finishing  the window is closing: whatever ran is being ended; no way back
    enum class Phase { Idle, Starting, Preparing, Running, Copying, Finishing };
    Q_ENUM(Phase)

    // How long finishAll() waits at most: the longest ending sequence (interrupt,
    // terminate 3 s later, kill 3 s after that) and the second allowed for the output.
    static constexpr int finishAllLimitMilliseconds = 10000;

    // Creates the window's log, its one runner and one monitor, and watches the store's
    // mode, file path and monitoring command, and the runner's isRunning.
    explicit RunController(SettingsStore &store, QObject *parent = nullptr);
    // Whatever still runs is ended without the controller (see finishAll()).
    ~RunController() override;

    SettingsStore &store() const { return m_store; }
    OutputLog &log() const { return *m_log; }
    TransferRunner &runner() const { return *m_runner; }
    SignalMonitor &monitor() const { return *m_monitor; }
    // What the run in progress has done so far, and the summary of the last one.
    RunStatus &status() const { return *m_status; }
    // The notes about the form's file: how its last run went, why Start did nothing.
    FileNotes &fileNotes() const { return *m_fileNotes; }

    Phase phase() const { return m_phase; }
    const std::optional<ActiveRun> &activeRun() const { return m_activeRun; }
    std::optional<double> conversionProgress() const { return m_conversionProgress; }
    std::optional<QString> loadedSettingsFileName() const { return m_loadedSettingsFileName; }
    // True from Start until the run has launched or given up (a second Start is ignored).
    bool isStarting() const { return m_phase == Phase::Starting || m_phase == Phase::Preparing; }
    // Something runs that Stop can end: the tool, or a conversion of this window.
    bool canStop() const;

    // The toolbar's actions. Stop ends the tool, or cancels a running conversion. A Start
    // stops the monitor to free the radio, and monitoring resumes once the run is over
    // (or Start gave up) when it ran before.
    void startRun();
    void stopRun();
    // A Start with these settings instead of the form's (a scheduled recording), arming
    // when `armed` whatever record on signal's switch says.
    void startRunWith(const TransferSettings &settings, bool armed);
    // Record on signal, which arms a receive's Start while its switch is on.
    void setArmedRecording(ArmedRecording *armed) { m_armedRecording = armed; }
    void startMonitoring();
    void stopMonitoring();
    // Another window's tool holds the radio (a survey of the band), for `reason`; empty
    // once it has let go. Meanwhile Start and Monitor refuse, saying why.
    void setRadioHeldElsewhere(const QString &reason);
    const QString &radioHeldElsewhere() const { return m_radioHeldElsewhere; }

    void finishRun();
    void loadCaptureSettings();

    // For quitting: cancels a conversion, stops the transfer and the monitor, ends every
    // other tool still running (RunningTools), and calls `done` once none of them runs
    // any more, or after finishAllLimitMilliseconds.
    void finishAll(std::function<void()> done);

Q_SIGNALS:
    void phaseChanged(RunController::Phase phase);
    void activeRunChanged();
    void conversionProgressChanged();
    void loadedSettingsFileNameChanged();
    void isStartingChanged();
    void radioHeldElsewhereChanged(const QString &reason);
    // The tool was launched for `run`; `launched` are the settings it was given (naming
    // the playback copy when there is one).
    void runLaunched(const ActiveRun &run, const TransferSettings &launched);
    // Stop was asked for while the tool runs.
    void stopRequested();
    // A Start did nothing, for `reason` (also logged).
    void startRefused(const QString &reason);
    // An armed run has ended and everything it caught is written; `summary` was logged.
    void armedRunFinished(const QString &summary);

private:
    void continueStart();
    // Start did nothing: why, in the log (unless `logged` there already), the status line
    // and under the file.
    void refuseStart(const QString &reason, bool logged = false);
    void resumeMonitoring();
    void launch(const ActiveRun &run, const TransferSettings &snapshot);
    void launchArmed(ActiveRun run, const TransferSettings &snapshot);
    void finishArmedRun();
    void startC16Copy(const QString &capture, bool recorded);
    void followStep(ConversionStep *step, Phase phase);
    void reactToSettingsChange(const TransferSettings &current, const TransferSettings &previous);
    void checkAllFinished();
    void setPhase(Phase phase);
    void setActiveRun(const std::optional<ActiveRun> &run);
    void setConversionProgress(std::optional<double> progress);
    void setLoadedSettingsFileName(const std::optional<QString> &name);

    SettingsStore &m_store;
    FileNotes *m_fileNotes = nullptr;
    OutputLog *m_log = nullptr;
    TransferRunner *m_runner = nullptr;
    SignalMonitor *m_monitor = nullptr;
    RunStatus *m_status = nullptr;
    Phase m_phase = Phase::Idle;
    // The monitor ran when Start stopped it: it resumes when the radio is free again.
    bool m_resumeMonitoring = false;
    QString m_radioHeldElsewhere;
    // What the last load put into the settings, so that loading the same again (every
    // switch to Transmit) is not logged again.
    QString m_lastLoad;
    // When the current or last receive run started, for its SigMF metadata.
    QDateTime m_receiveStartedAt;
    std::optional<ActiveRun> m_activeRun;
    ArmedRecording *m_armedRecording = nullptr;
    // The settings and kind of a Start that does not take the form's.
    struct StartOrder
    {
        TransferSettings settings;
        bool armed = false;
    };
    std::optional<StartOrder> m_startOrder;
    bool m_disarming = false;
    std::optional<double> m_conversionProgress;
    std::optional<QString> m_loadedSettingsFileName;
    QPointer<ConversionStep> m_step;
    std::function<void()> m_allFinished;
    QTimer m_finishAllLimit;
};
