// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's state: the transfer runner, the signal monitor, and complete runs
// from Start to clean-up, with the reactions to settings changes.
#pragma once

#include "run/ActiveRun.h"
#include "settings/TransferSettings.h"

#include <QObject>
#include <QString>
#include <optional>

struct ConversionReporter;
class SettingsStore;
class HackRFProcess;
class SignalMonitor;

class RunController : public QObject
{
    Q_OBJECT

public:
    // Creates the window's one runner and one monitor, and watches the store's mode,
    // file path and monitoring command, and the runner's isRunning (never on creation).
    explicit RunController(SettingsStore &store, QObject *parent = nullptr);
    // Stops a running transfer and the monitor, so nothing records unattended.
    ~RunController() override;

    SettingsStore &store() const { return m_store; }
    HackRFProcess &runner() const { return *m_runner; }
    SignalMonitor &monitor() const { return *m_monitor; }

    const std::optional<ActiveRun> &activeRun() const { return m_activeRun; }
    std::optional<double> conversionProgress() const { return m_conversionProgress; }
    std::optional<QString> loadedSettingsFileName() const { return m_loadedSettingsFileName; }
    // True from Start until the run has launched or given up (a second Start is ignored).
    bool isStarting() const { return m_isStarting; }

    // The toolbar's actions.
    void startRun();
    void stopRun();
    void startMonitoring();
    void stopMonitoring();

    void finishRun();
    void loadCaptureSettings();
    void writeCaptureSettings();

    // Sets conversionProgress to `fraction` if a job is still running; any thread.
    void reportConversionProgress(double fraction);

Q_SIGNALS:
    void activeRunChanged();
    void conversionProgressChanged();
    void loadedSettingsFileNameChanged();
    void isStartingChanged();

private:
    void continueStart();
    void writeSigMFMetadata(const TransferSettings &settings, const QString &capture);
    void launch(const ActiveRun &run, const TransferSettings &snapshot);
    void reactToSettingsChange(const TransferSettings &current, const TransferSettings &previous);
    ConversionReporter conversionReporter();
    void log(const QString &line);
    void setActiveRun(const std::optional<ActiveRun> &run);
    void setConversionProgress(std::optional<double> progress);
    void applyConversionProgress(double fraction);
    void setLoadedSettingsFileName(const std::optional<QString> &name);
    void setStarting(bool starting);

    SettingsStore &m_store;
    HackRFProcess *m_runner = nullptr;
    SignalMonitor *m_monitor = nullptr;
    std::optional<ActiveRun> m_activeRun;
    std::optional<double> m_conversionProgress;
    std::optional<QString> m_loadedSettingsFileName;
    bool m_isStarting = false;
};
