// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's state: the transfer runner, the signal monitor, and complete runs
// from Start to clean-up, with the reactions to settings changes.
#include "run/RunController.h"

#include "conversion/C16Copy.h"
#include "conversion/PlaybackPreparation.h"
#include "metadata/FileMetadata.h"
#include "metadata/Sidecar.h"
#include "metadata/SigMF.h"
#include "monitor/SignalMonitor.h"
#include "process/HackRFProcess.h"
#include "run/TransferNotes.h"
#include "settings/CommandLine.h"
#include "settings/SettingsStore.h"
#include "settings/Validation.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString absolutePath(const QString &filePath)
{
    return filePath.isEmpty() ? QString() : QFileInfo(filePath).absoluteFilePath();
}

// Compared as a whole, so that any change of the tool or of one argument counts.
QStringList monitorCommand(const TransferSettings &settings)
{
    return QStringList{settings.executablePath} +
           monitorArguments(settings).value_or(QStringList{});
}

} // namespace

RunController::RunController(SettingsStore &store, QObject *parent)
    : QObject(parent), m_store(store), m_runner(new HackRFProcess(this)),
      m_monitor(new SignalMonitor(this))
{
    connect(&m_store, &SettingsStore::settingsChanged, this, &RunController::reactToSettingsChange);
    connect(m_runner, &HackRFProcess::isRunningChanged, this, [this](bool running) {
        if (!running)
            finishRun();
    });
}

RunController::~RunController()
{
    // The runner and the monitor stop their processes as they go (with the children, after
    // this body); nothing of theirs may call back into this half-destroyed object.
    disconnect(m_runner, nullptr, this, nullptr);
    disconnect(m_monitor, nullptr, this, nullptr);
    if (m_activeRun && m_activeRun->temporaryPlaybackFile)
        QFile::remove(*m_activeRun->temporaryPlaybackFile);
}

void RunController::startRun()
{
    // One start at a time; and the runner would ignore a start while it runs, which would
    // leave a record without its process.
    if (m_isStarting || m_runner->isRunning())
        return;
    setStarting(true);
    m_monitor->stop([self = QPointer<RunController>(this)] {
        if (self)
            self->continueStart();
    });
}

void RunController::continueStart()
{
    // Taken after the monitor has stopped, so edits made meanwhile are included.
    TransferSettings snapshot = m_store.settings();
    ActiveRun run;
    run.mode = snapshot.mode;
    run.fileURL = absolutePath(snapshot.filePath);

    if (run.mode == TransferMode::Receive) {
        writeCaptureSettings();
        run.saveC16Copy = snapshot.saveC16Copy;
        launch(run, snapshot);
        return;
    }
    const FileSampleFormat format = transmitFileFormat(run.fileURL);
    if (!format.format) {
        log(u"Could not prepare "_s + QFileInfo(run.fileURL).fileName() + u" for playback: "_s +
            format.problem + u"."_s);
        setStarting(false);
        return;
    }
    if (!needsPlaybackCopy(snapshot)) {
        launch(run, snapshot);
        return;
    }
    prepareForPlayback(run.fileURL, *format.format, playbackUpsamplingFactor(snapshot),
                       playbackRateMHz(m_store.settings()), conversionReporter(),
                       [this, run, snapshot](std::optional<QString> playbackFile) mutable {
                           if (!playbackFile) {
                               setStarting(false);
                               return;
                           }
                           run.temporaryPlaybackFile = playbackFile;
                           snapshot.filePath = *playbackFile;
                           launch(run, snapshot);
                       });
}

void RunController::launch(const ActiveRun &run, const TransferSettings &snapshot)
{
    setActiveRun(run);
    const std::optional<QStringList> arguments = transferArguments(snapshot);
    const std::optional<QString> command = displayCommand(snapshot);
    if (arguments && command)
        m_runner->start(snapshot.executablePath, *arguments, *command);
    else
        log(u"Failed to launch: the frequency, sample rate or filter is not a usable number."_s);
    setStarting(false);
    if (!m_runner->isRunning())
        finishRun();
}

void RunController::finishRun()
{
    if (!m_activeRun)
        return;
    const ActiveRun run = *m_activeRun;
    setActiveRun(std::nullopt);
    if (run.temporaryPlaybackFile)
        QFile::remove(*run.temporaryPlaybackFile);
    if (run.mode == TransferMode::Receive && run.saveC16Copy) {
        // Queued, so that it follows whatever the exit still logs.
        QMetaObject::invokeMethod(
            this, [this, capture = run.fileURL] { writeC16Copy(capture, conversionReporter()); },
            Qt::QueuedConnection);
    }
}

void RunController::stopRun()
{
    m_runner->stop();
}

void RunController::startMonitoring()
{
    const TransferSettings &settings = m_store.settings();
    if (radioValidationMessage(settings))
        return;
    if (const std::optional<QStringList> arguments = monitorArguments(settings))
        m_monitor->start(settings.executablePath, *arguments);
}

void RunController::stopMonitoring()
{
    m_monitor->stop();
}

void RunController::writeCaptureSettings()
{
    const QString failure = u"Could not write capture settings: "_s;
    const TransferSettings &settings = m_store.settings();
    if (settings.filePath.isEmpty()) {
        log(failure + u"no capture file is chosen."_s);
        return;
    }
    const std::optional<CaptureMetadata> metadata = fromSettings(settings);
    if (!metadata) {
        log(failure + u"the frequency or sample rate is not a usable number."_s);
        return;
    }
    const QString capture = absolutePath(settings.filePath);
    const SidecarWriteResult result = writeSidecar(*metadata, capture);
    if (result.error)
        log(failure + *result.error);
    else
        log(u"Wrote capture settings to "_s + result.location);
    if (m_store.writesSigMFMetadata())
        writeSigMFMetadata(settings, capture);
}

void RunController::writeSigMFMetadata(const TransferSettings &settings, const QString &capture)
{
    const QString failure = u"Could not write SigMF metadata: "_s;
    const std::optional<SigMFRecording> recording =
        sigmfRecording(settings, capture, QDateTime::currentDateTimeUtc());
    if (!recording) {
        log(failure + u"the frequency, sample rate or filter is not a usable number."_s);
        return;
    }
    const SigMFWriteResult result = writeSigMFMeta(*recording, capture);
    if (result.error)
        log(failure + *result.error);
    else
        log(u"Wrote SigMF metadata to "_s + result.location);
}

void RunController::loadCaptureSettings()
{
    setLoadedSettingsFileName(std::nullopt);
    const QString filePath = m_store.settings().filePath;
    if (filePath.isEmpty() || !QFileInfo::exists(filePath))
        return;
    const CaptureSettingsSearch search = findCaptureSettings(absolutePath(filePath));
    if (search.problem)
        log(*search.problem);
    if (!search.found)
        return;
    const FoundCaptureSettings &found = *search.found;
    const CaptureMetadata &metadata = found.metadata;
    m_store.update([&metadata](TransferSettings &settings) {
        settings.frequencyMHz = double(metadata.centerFrequencyHz) / 1'000'000.0;
        settings.sampleRateMHz = double(metadata.sampleRateHz) / 1'000'000.0;
    });
    setLoadedSettingsFileName(QFileInfo(found.location).fileName());
    log(u"Loaded center frequency "_s + QString::number(metadata.centerFrequencyHz) +
        u" Hz and sample rate "_s + QString::number(metadata.sampleRateHz) + u" Hz from "_s +
        found.location);
    for (const QString &note : found.notes)
        log(note);
}

void RunController::reportConversionProgress(double fraction)
{
    QMetaObject::invokeMethod(
        this, [this, fraction] { applyConversionProgress(fraction); }, Qt::QueuedConnection);
}

void RunController::applyConversionProgress(double fraction)
{
    // A report that comes after the job ended must not make it look active again.
    if (m_conversionProgress)
        setConversionProgress(fraction);
}

void RunController::reactToSettingsChange(const TransferSettings &currentValue,
                                          const TransferSettings &previousValue)
{
    // Copies: loading capture settings below changes the store under these references.
    const TransferSettings current = currentValue;
    const TransferSettings previous = previousValue;

    if (monitorCommand(current) != monitorCommand(previous) && !radioValidationMessage(current))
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

ConversionReporter RunController::conversionReporter()
{
    return ConversionReporter{
        this,
        [this](const QString &line) { log(line); },
        [this](std::optional<double> progress) { setConversionProgress(progress); },
        [this](double fraction) { applyConversionProgress(fraction); },
    };
}

void RunController::log(const QString &line)
{
    m_runner->appendLog(line);
}

void RunController::setActiveRun(const std::optional<ActiveRun> &run)
{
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

void RunController::setStarting(bool starting)
{
    if (m_isStarting == starting)
        return;
    m_isStarting = starting;
    Q_EMIT isStartingChanged();
}
