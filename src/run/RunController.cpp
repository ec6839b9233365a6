// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's state: the output log, the transfer runner, the signal monitor, and
// complete runs from Start to clean-up, with the reactions to settings changes.
#include "run/RunController.h"

#include "Diagnostics.h"
#include "metadata/FileMetadata.h"
#include "metadata/SampleFileFormat.h"
#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/ToolRun.h"
#include "process/TransferRunner.h"
#include "run/ArmedRecording.h"
#include "run/C16Copy.h"
#include "run/DiskGuard.h"
#include "run/FileNotes.h"
#include "run/PlaybackPreparation.h"
#include "run/RecordingFiles.h"
#include "run/RunStatus.h"
#include "run/StartChecks.h"
#include "run/TransferNotes.h"
#include "settings/CommandLine.h"
#include "settings/SettingsStore.h"
#include "settings/Validation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Carries a receive or transmit from the start request to its clean-up, and shuts everything down
// on quitting. startRun() stops the monitor, continueStart() takes one snapshot of the settings
// and checks it, a conversion may follow, and launch() passes the command to the runner. When the
// runner reports the end, finishRun() removes the temporary file, writes the settings files and
// may begin a 16-bit copy. These steps are asynchronous and are tied together by the phase, which
// the callbacks check before going on; once it is Finishing, no new run or copy begins.
QString absolutePath(const QString &filePath)
{
    return filePath.isEmpty() ? QString() : QFileInfo(filePath).absoluteFilePath();
}

// Compared as a whole, so that any change of the tool or of one argument counts.
QStringList monitorCommand(const TransferSettings &settings)
{
    // Without usable arguments only the tool's path remains, so two unusable settings with the
    // same path compare equal.
    return QStringList{settings.executablePath} +
           monitorArguments(settings).value_or(QStringList{});
}

// Antenna port power kept on from an earlier session, not yet confirmed in this one: the
// window asks first; anything else that would start the radio is refused.
QString unconfirmedAntennaPowerRefusal()
{
    return QCoreApplication::translate(
        "RunController",
        "Not started: antenna port power is on from an earlier session and has not been "
        "confirmed since Tidewell started; switch it off, or on again, in the Gain section.");
}

} // namespace

RunController::RunController(SettingsStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_fileNotes(new FileNotes(store, this)),
      m_log(new OutputLog(this)), m_runner(new TransferRunner(*m_log, this)),
      m_monitor(new SignalMonitor(m_log, this)), m_status(new RunStatus(*m_runner, *m_log, this))
{
    connect(this, &RunController::runLaunched, m_status, &RunStatus::begin);
    connect(this, &RunController::stopRequested, m_status, &RunStatus::noteStopRequest);
    connect(m_status, &RunStatus::stopNeeded, this, &RunController::stopRun);
    connect(m_status, &RunStatus::summaryChanged, this, [this] {
        if (const std::optional<RunSummary> &summary = m_status->lastSummary())
            m_fileNotes->set({FileNoteTopic::RunSummary, summary->mode, summary->path,
                              summary->text,
                              summary->failed   ? FileNoteTone::Failure
                              : summary->warned ? FileNoteTone::Warning
                                                : FileNoteTone::Done});
    });
    connect(&m_store, &SettingsStore::settingsChanged, this, &RunController::reactToSettingsChange);
    connect(&m_store, &SettingsStore::saveFailed, this, [this] {
        m_log->append(QCoreApplication::translate(
            "RunController",
            "Could not save the settings: changes last only until Tidewell closes."));
    });
    connect(m_runner, &TransferRunner::isRunningChanged, this, [this](bool running) {
        if (!running)
            finishRun();
        checkAllFinished();
    });
    connect(m_monitor, &SignalMonitor::stateChanged, this, [this](SignalMonitor::State state) {
        // An armed run's tool has ended: by Stop, a limit, quitting or its own error.
        if (state == SignalMonitor::State::Idle && m_activeRun && m_activeRun->armed)
            finishArmedRun();
        checkAllFinished();
    });
    connect(m_monitor, &SignalMonitor::stopped, this, &RunController::continueStart);
    // Tools of others too (the settings window's board search, ...): quitting waits for them.
    connect(&RunningTools::instance(), &RunningTools::countChanged, this,
            &RunController::checkAllFinished);
    m_finishAllLimit.setSingleShot(true);
    m_finishAllLimit.setInterval(finishAllLimitMilliseconds);
    connect(&m_finishAllLimit, &QTimer::timeout, this, [this] {
        qCWarning(lcTidewell) << "Gave up waiting for the tools and conversions to end";
        if (auto done = std::exchange(m_allFinished, {}))
            done();
    });
}

RunController::~RunController()
{
    // The runner and the monitor end their processes as they go (with the children, after
    // this body); nothing of theirs may call back into this half-destroyed object.
    disconnect(m_runner, nullptr, this, nullptr);
    disconnect(m_monitor, nullptr, this, nullptr);
    disconnect(m_runner, nullptr, m_status, nullptr);
    if (m_step)
        m_step->cancel();
    // With the runner disconnected, finishRun() will not be called for this run, so its playback
    // copy is removed here.
    if (m_activeRun && m_activeRun->temporaryPlaybackFile)
        QFile::remove(*m_activeRun->temporaryPlaybackFile);
}

bool RunController::canStop() const
{
    return m_runner->isRunning() || m_phase == Phase::Preparing || m_phase == Phase::Copying ||
           (m_activeRun && m_activeRun->armed);
}

void RunController::startRunWith(const TransferSettings &settings, bool armed)
{
    if (m_phase != Phase::Idle || m_runner->isRunning())
        return;
    // Taken by continueStart(), which may run within startRun() when the radio is free.
    m_startOrder = StartOrder{settings, armed};
    startRun();
    if (m_phase == Phase::Idle)
        m_startOrder.reset();
}

void RunController::startRun()
{
    // One start at a time; and the runner would ignore a start while it runs, which would
    // leave a record without its process.
    if (m_phase != Phase::Idle || m_runner->isRunning())
        return;
    if (m_store.antennaPowerNeedsConfirming()) {
        refuseStart(unconfirmedAntennaPowerRefusal());
        return;
    }
    if (!m_radioHeldElsewhere.isEmpty()) {
        refuseStart(m_radioHeldElsewhere);
        return;
    }
    // A new run: the last one's summary and an earlier refusal no longer apply.
    m_fileNotes->clear(FileNoteTopic::StartRefusal);
    m_fileNotes->clear(FileNoteTopic::RunSummary);
    m_monitor->clearErrorMessage();
    m_resumeMonitoring = m_monitor->isMonitoring();
    setPhase(Phase::Starting);
    m_monitor->stop(); // continueStart() follows once the radio is free
}

void RunController::continueStart()
{
    if (m_phase != Phase::Starting)
        return; // stopped or closing meanwhile
    // Taken after the monitor has stopped, so edits made meanwhile are included.
    const std::optional<StartOrder> order = std::exchange(m_startOrder, std::nullopt);
    TransferSettings snapshot = order ? order->settings : m_store.settings();
    ActiveRun run;
    run.mode = snapshot.mode;
    run.filePath = absolutePath(snapshot.filePath);

    const bool armed = order ? order->armed : m_armedRecording && m_armedRecording->isSwitchedOn();
    if (run.mode == TransferMode::Receive && armed && m_armedRecording) {
        if (const Result<void> can = m_armedRecording->checkArming(snapshot); !can) {
            refuseStart(can.error());
            return;
        }
        launchArmed(run, snapshot);
        return;
    }
    if (run.mode == TransferMode::Receive) {
        if (const std::optional<QString> named = startFileProblem(snapshot)) {
            refuseStart(*named);
            return;
        }
        if (const Result<void> space = checkRecordingSpace(snapshot, spaceForCapture(run.filePath));
            !space) {
            refuseStart(space.error());
            return;
        }
        run.saveC16Copy = snapshot.saveC16Copy;
        run.captureBefore = fileState(run.filePath);
        m_receiveStartedAt = QDateTime::currentDateTimeUtc();
        launch(run, snapshot);
        return;
    }
    const Result<FileFormat> format = sampleFileFormat(run.filePath);
    if (!format) {
        refuseStart(QCoreApplication::translate("RunController", "Could not prepare ") +
                    QFileInfo(run.filePath).fileName() +
                    QCoreApplication::translate("RunController", " for playback: ") +
                    format.error() + u"."_s);
        return;
    }
    if (!needsPlaybackCopy(snapshot)) {
        launch(run, snapshot);
        return;
    }
    ConversionStep *step = prepareForPlayback(
        run.filePath, format->layout, playbackUpsamplingFactor(snapshot), playbackRateMHz(snapshot),
        *m_log, this, [this, run, snapshot](std::optional<QString> playbackFile) mutable {
            if (!playbackFile) {
                // The step has logged why; a Stop meanwhile is no refusal.
                const QStringList &lines = m_log->lines();
                // The line as the step wrote it, in the user's language.
                if (isStarting() && !lines.isEmpty() &&
                    lines.last().startsWith(
                        QCoreApplication::translate("PlaybackPreparation", "Could not prepare ")))
                    refuseStart(lines.last(), true);
                setPhase(Phase::Idle);
                return;
            }
            if (m_phase != Phase::Preparing) { // closing meanwhile
                QFile::remove(*playbackFile);
                return;
            }
            run.temporaryPlaybackFile = playbackFile;
            snapshot.filePath = *playbackFile;
            launch(run, snapshot);
        });
    followStep(step, Phase::Preparing);
}

void RunController::launch(const ActiveRun &run, const TransferSettings &snapshot)
{
    setActiveRun(run);
    const std::optional<QStringList> arguments = transferArguments(snapshot);
    const std::optional<QString> command = displayCommand(snapshot);
    if (arguments && command)
        m_runner->start(snapshot.executablePath, *arguments, *command);
    else
        m_log->append(QCoreApplication::translate(
            "TransferRunner",
            "Failed to launch: the frequency, sample rate or filter is not a usable number."));
    if (m_runner->isRunning()) {
        setPhase(Phase::Running);
        Q_EMIT runLaunched(run, snapshot);
    } else {
        // The runner or the line above has logged why.
        const QStringList &lines = m_log->lines();
        const QString reason =
            !lines.isEmpty() && lines.last().startsWith(QCoreApplication::translate(
                                    "TransferRunner", "Failed to launch: "))
                ? lines.last()
                : QCoreApplication::translate("RunController", "Failed to launch.");
        m_fileNotes->set(
            {FileNoteTopic::StartRefusal, run.mode, run.filePath, reason, FileNoteTone::Failure});
        setPhase(Phase::Idle);
        finishRun();
    }
}

// Armed, the tool streams its samples to the monitor's reader (`-r -`), which feeds the
// level, the spectrum and the trigger; each capture is written by Tidewell.
void RunController::launchArmed(ActiveRun run, const TransferSettings &snapshot)
{
    const std::optional<QStringList> arguments = monitorArguments(snapshot);
    if (!arguments) {
        refuseStart(QCoreApplication::translate(
            "RunController",
            "Failed to launch: the frequency, sample rate or filter is not a usable number."));
        return;
    }
    run.armed = true;
    run.saveC16Copy = false;
    m_armedRecording->arm(snapshot, m_store.writesSigMFMetadata());
    setActiveRun(run);
    m_log->append(u"$ "_s + displayStreamingCommand(snapshot).value_or(QString()));
    m_log->append(QCoreApplication::translate("RunController",
                                              "Armed: waiting for a signal over the threshold…"));
    setPhase(Phase::Running);
    m_monitor->start(snapshot.executablePath, *arguments);
}

void RunController::finishArmedRun()
{
    if (m_disarming)
        return;
    m_disarming = true;
    m_armedRecording->disarm([self = QPointer<RunController>(this)](const QString &summary,
                                                                    bool failed) mutable {
        if (!self)
            return;
        self->m_disarming = false;
        const std::optional<ActiveRun> run = self->m_activeRun;
        // A tool that ended by itself says why (no radio, busy, unplugged).
        if (const std::optional<QString> error = self->m_monitor->errorMessage()) {
            self->m_log->append(QCoreApplication::translate("RunController", "The tool stopped: ") +
                                *error);
            failed = true;
        }
        self->m_log->append(summary);
        if (run)
            self->m_fileNotes->set({FileNoteTopic::RunSummary, run->mode, run->filePath, summary,
                                    failed ? FileNoteTone::Failure : FileNoteTone::Done});
        self->setActiveRun(std::nullopt);
        Q_EMIT self->armedRunFinished(summary);
        if (self->m_phase != Phase::Finishing) {
            self->setPhase(Phase::Idle);
            self->resumeMonitoring();
        }
        self->checkAllFinished();
    });
}

void RunController::refuseStart(const QString &reason, bool logged)
{
    Q_EMIT startRefused(reason);
    if (!logged)
        m_log->append(reason);
    const TransferSettings &settings = m_store.settings();
    m_fileNotes->set({FileNoteTopic::StartRefusal, settings.mode, settings.filePath, reason,
                      FileNoteTone::Failure});
    setPhase(Phase::Idle);
}

// Only into what the user had: the same receive mode, with a command that still works.
void RunController::resumeMonitoring()
{
    if (!std::exchange(m_resumeMonitoring, false))
        return;
    if (m_store.settings().mode == TransferMode::Receive)
        startMonitoring();
}

void RunController::finishRun()
{
    if (!m_activeRun)
        return;
    const ActiveRun run = *m_activeRun;
    setActiveRun(std::nullopt);
    if (run.temporaryPlaybackFile)
        QFile::remove(*run.temporaryPlaybackFile);
    // The exit line is logged by now, so these lines follow it. The settings file is
    // written only now, and only when the tool recorded, so that a failed run leaves
    // none beside a capture never made, nor rewrites an earlier capture's; a capture ended
    // by quitting still gets one.
    const bool recorded = run.mode == TransferMode::Receive && run.recorded();
    if (run.mode == TransferMode::Receive)
        writeRecordingFiles(
            {run, m_store.settings(), m_receiveStartedAt, m_store.writesSigMFMetadata()}, *m_log);
    // A 16-bit copy of the capture this recording replaced would share its new settings file.
    if (recorded && !run.saveC16Copy)
        removeStaleC16Copy(run.filePath, *m_log);
    if (m_phase == Phase::Finishing)
        return; // no new work while closing
    setPhase(Phase::Idle);
    if (run.mode != TransferMode::Receive || !run.saveC16Copy)
        return;
    // An earlier capture the tool never wrote keeps its copy as it is.
    const QFileInfo capture(run.filePath);
    if (!recorded && capture.isFile() && capture.size() > 0)
        m_log->append(QCoreApplication::translate("RunController",
                                                  "Not saving a C16 copy: nothing was recorded."));
    else
        startC16Copy(run.filePath, recorded);
}

void RunController::startC16Copy(const QString &capture, bool recorded)
{
    // A copy not made leaves no earlier capture's copy beside the new capture.
    ConversionStep *step = writeC16Copy(capture, m_store.writesSigMFMetadata(), *m_log, this);
    if (!step) {
        if (recorded)
            removeStaleC16Copy(capture, *m_log);
        return;
    }
    if (recorded)
        connect(step, &ConversionStep::finished, this,
                [this, capture](const ConversionOutcome &outcome) {
                    if (!outcome.ok())
                        removeStaleC16Copy(capture, *m_log);
                });
    followStep(step, Phase::Copying);
}

// Enters `phase` for as long as `step` runs (null: it did not start), showing its progress.
void RunController::followStep(ConversionStep *step, Phase phase)
{
    if (!step)
        return;
    // A QPointer, so it turns null by itself when the step is destroyed. Until then the step
    // counts as running for finishAll().
    m_step = step;
    setConversionProgress(0.0);
    connect(step, &ConversionStep::progressChanged, this, &RunController::setConversionProgress);
    // Only a copy ends its phase here. Preparing is left by the callback in continueStart(), which
    // either launches the tool or returns to Idle.
    connect(step, &ConversionStep::finished, this, [this, phase] {
        if (m_phase == phase && phase == Phase::Copying)
            setPhase(Phase::Idle);
    });
    // Qt clears QPointers before it emits destroyed(), so checkAllFinished() already finds m_step
    // null. Waiting for finished() alone would leave the pointer set.
    connect(step, &QObject::destroyed, this, &RunController::checkAllFinished);
    setPhase(phase);
}

void RunController::stopRun()
{
    switch (m_phase) {
    case Phase::Starting:
        m_startOrder.reset();
        setPhase(Phase::Idle); // continueStart() then does nothing
        return;
    case Phase::Preparing:
    case Phase::Copying:
        if (m_step)
            m_step->cancel();
        return;
    case Phase::Running:
        Q_EMIT stopRequested();
        if (m_activeRun && m_activeRun->armed)
            m_monitor->stop();
        else
            m_runner->stop();
        return;
    case Phase::Idle:
    case Phase::Finishing:
        m_runner->stop();
        return;
    }
}

void RunController::startMonitoring()
{
    const TransferSettings &settings = m_store.settings();
    if (m_phase == Phase::Finishing || !validateRadio(settings))
        return;
    if (m_store.antennaPowerNeedsConfirming()) {
        m_log->append(unconfirmedAntennaPowerRefusal());
        return;
    }
    if (!m_radioHeldElsewhere.isEmpty()) {
        m_log->append(m_radioHeldElsewhere);
        return;
    }
    if (const std::optional<QStringList> arguments = monitorArguments(settings))
        m_monitor->start(settings.executablePath, *arguments);
}

void RunController::stopMonitoring()
{
    m_monitor->stop();
}

void RunController::setRadioHeldElsewhere(const QString &reason)
{
    if (reason == m_radioHeldElsewhere)
        return;
    m_radioHeldElsewhere = reason;
    Q_EMIT radioHeldElsewhereChanged(reason);
}

void RunController::finishAll(std::function<void()> done)
{
    m_allFinished = std::move(done);
    if (m_phase != Phase::Finishing) {
        const bool busy = m_runner->isRunning() || m_step ||
                          m_monitor->state() != SignalMonitor::State::Idle ||
                          RunningTools::instance().count() > 0;
        if (busy)
            m_log->append(
                QCoreApplication::translate("RunController", "Stopping before quitting…"));
        setPhase(Phase::Finishing);
        m_finishAllLimit.start();
        if (m_step)
            m_step->cancel();
        m_runner->stop();
        m_monitor->stop();
        RunningTools::instance().endAll();
    }
    checkAllFinished();
}

void RunController::checkAllFinished()
{
    if (!m_allFinished || m_runner->isRunning() || m_step ||
        m_monitor->state() != SignalMonitor::State::Idle || RunningTools::instance().count() > 0 ||
        (m_activeRun && m_activeRun->armed))
        return;
    m_finishAllLimit.stop();
    std::exchange(m_allFinished, {})();
}

void RunController::loadCaptureSettings()
{
    setLoadedSettingsFileName(std::nullopt);
    m_fileNotes->clear(FileNoteTopic::SampleFormat);
    m_fileNotes->clear(FileNoteTopic::CaptureSettings);
    const QString filePath = m_store.settings().filePath;
    if (filePath.isEmpty() || !QFileInfo::exists(filePath))
        return;
    const Result<FileFormat> format = sampleFileFormat(absolutePath(filePath));
    if (format && format->source == FormatSource::Assumed)
        m_fileNotes->set({FileNoteTopic::SampleFormat, TransferMode::Transmit, filePath,
                          assumedFormatNote(), FileNoteTone::Info});
    // A file that is no recording (metadata, an archive) is refused for that; its settings
    // are beside the point.
    const bool playable = playableFileFormat(absolutePath(filePath)).ok();
    const Result<std::optional<FoundCaptureSettings>> search =
        findCaptureSettings(absolutePath(filePath));
    if (!search)
        m_log->append(search.error());
    if (!search || !*search) {
        // The last file's frequency and rate stay in the form: say so beside the file.
        if (playable)
            m_fileNotes->set({FileNoteTopic::CaptureSettings, TransferMode::Transmit, filePath,
                              noCaptureSettingsNote(), FileNoteTone::Warning});
        return;
    }
    const FoundCaptureSettings &found = **search;
    const CaptureMetadata &metadata = found.metadata;
    const TransferSettings before = m_store.settings();
    m_store.update([&metadata](TransferSettings &settings) {
        settings.frequencyMHz = double(metadata.centerFrequencyHz) / 1'000'000.0;
        settings.sampleRateMHz = double(metadata.sampleRateHz) / 1'000'000.0;
    });
    setLoadedSettingsFileName(QFileInfo(found.location).fileName());
    // Said once: switching back to Transmit loads the same values again, silently, unless
    // they had been changed meanwhile.
    const QString load = QCoreApplication::translate("RunController", "Loaded center frequency ") +
                         QString::number(metadata.centerFrequencyHz) +
                         QCoreApplication::translate("RunController", " Hz and sample rate ") +
                         QString::number(metadata.sampleRateHz) +
                         QCoreApplication::translate("RunController", " Hz from ") + found.location;
    if (std::exchange(m_lastLoad, load) == load && m_store.settings() == before)
        return;
    m_log->append(load);
    for (const QString &note : found.notes)
        m_log->append(note);
}

void RunController::reactToSettingsChange(const TransferSettings &currentValue,
                                          const TransferSettings &previousValue)
{
    // Copies: loading capture settings below changes the store under these references.
    const TransferSettings current = currentValue;
    const TransferSettings previous = previousValue;

    if (monitorCommand(current) != monitorCommand(previous) && validateRadio(current))
        m_monitor->updateCommand(current.executablePath,
                                 monitorArguments(current).value_or(QStringList{}));

    const bool becameTransmit =
        current.mode != previous.mode && current.mode == TransferMode::Transmit;
    if (becameTransmit)
        m_monitor->stop();
    // One load when the mode and the file change together.
    if (becameTransmit ||
        (current.mode == TransferMode::Transmit && current.filePath != previous.filePath))
        loadCaptureSettings();
}

void RunController::setPhase(Phase phase)
{
    // Closing is the last phase.
    if (m_phase == phase || m_phase == Phase::Finishing)
        return;
    const bool wasStarting = isStarting();
    const bool hadRadio =
        m_phase == Phase::Starting || m_phase == Phase::Preparing || m_phase == Phase::Running;
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
    if (wasStarting != isStarting())
        Q_EMIT isStartingChanged();
    if (phase == Phase::Finishing)
        m_resumeMonitoring = false;
    else if (hadRadio && (phase == Phase::Idle || phase == Phase::Copying))
        resumeMonitoring();
}

void RunController::setActiveRun(const std::optional<ActiveRun> &run)
{
    // The structs are compared member by member, so setting an equal run, or none twice, sends no
    // signal.
    if (m_activeRun == run)
        return;
    m_activeRun = run;
    Q_EMIT activeRunChanged();
}

void RunController::setConversionProgress(std::optional<double> progress)
{
    if (m_conversionProgress == progress)
        return;
    m_conversionProgress = progress;
    Q_EMIT conversionProgressChanged();
}

void RunController::setLoadedSettingsFileName(const std::optional<QString> &name)
{
    if (m_loadedSettingsFileName == name)
        return;
    m_loadedSettingsFileName = name;
    Q_EMIT loadedSettingsFileNameChanged();
}
