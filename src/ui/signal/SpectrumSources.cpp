// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumSources.h"

#include "conversion/SampleFormats.h"
#include "metadata/SampleFileFormat.h"
#include "monitor/CaptureMonitor.h"
#include "monitor/SignalMonitor.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "spectrum/FileSpectrum.h"
#include "text/OneLine.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPanel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

Result<FileOverview> readOverview(const QString &path, SpectrumTuning tuning, int columns,
                                  const std::function<void(double)> &progress,
                                  const std::function<bool()> &cancelled)
{
    // The samples' format: by the file's SigMF metadata, else by its name.
    const Result<FileFormat> format = sampleFileFormat(path);
    if (!format)
        return Failure(oneLine(QCoreApplication::translate("SpectrumSources", "Cannot read ") +
                               QFileInfo(path).fileName() + u": "_s + format.error()));
    FileSpectrumRequest request;
    request.bins = tuning.bins;
    request.layout = format->layout;
    request.rows = SpectrumSources::overviewRows;
    request.columns = columns;
    Result<FileSpectrum> computed = computeFileSpectrum(path, request, progress, cancelled);
    if (!computed)
        return Failure(computed.error());
    FileSpectrum &spectrum = *computed;
    FileOverview overview;
    overview.tuning = tuning;
    std::vector<float> scratch(spectrum.averageDBFS.size());
    overview.range = automaticRange(spectrum.averageDBFS, scratch);
    overview.columns = spectrum.columns;
    overview.rows = spectrum.rowCount;
    overview.rowsDBFS = std::move(spectrum.rowsDBFS);
    overview.averageDBFS = std::move(spectrum.averageDBFS);
    return overview;
}

} // namespace

double basebandFilterHz(const TransferSettings &settings)
{
    if (settings.basebandFilterMHz)
        return *settings.basebandFilterMHz * 1e6;
    const QList<double> &choices = BasebandFilterPicker::bandwidthsMHz();
    double chosen = choices.front();
    // The last choice that fits wins, so the result is the widest only while the list is in
    // ascending order. A rate of 10 MHz sets the limit at 7.5 MHz: of 5, 7 and 8 MHz it takes 7.
    // If none fits, the first choice stays.
    for (double mhz : choices)
        if (mhz * 1e6 <= 0.75 * settings.sampleRateMHz * 1e6)
            chosen = mhz;
    return chosen * 1e6;
}

SpectrumSources::SpectrumSources(RunController &controller, CaptureMonitor &capture,
                                 SpectrumDisplay &display, SpectrumPanel &panel, QObject *parent)
    : QObject(parent), m_controller(controller), m_capture(capture), m_display(display),
      m_panel(panel)
{
    // The monitoring process's stream: a new feed for every launch, tuned as it was then.
    m_controller.monitor().setStreamSinkFactory([this] {
        const TransferSettings settings = m_controller.store().settings();
        std::vector sinks{m_display.startLive(tuningNow(), basebandFilterHz(settings))};
        if (m_moreLiveSinks)
            if (std::shared_ptr<StreamSink> more = m_moreLiveSinks())
                sinks.push_back(std::move(more));
        return sinks;
    });
    connect(&m_controller, &RunController::activeRunChanged, this, &SpectrumSources::followRun);
    connect(&m_controller.monitor(), &SignalMonitor::isMonitoringChanged, this,
            [this](bool monitoring) {
                if (!monitoring)
                    forgetSilentSource();
            });
    connect(&m_controller.store(), &SettingsStore::settingsChanged, this,
            [this](const TransferSettings &current, const TransferSettings &previous) {
                if (current.mode != previous.mode || current.filePath != previous.filePath ||
                    current.sampleRateMHz != previous.sampleRateMHz ||
                    current.frequencyMHz != previous.frequencyMHz)
                    refreshOverview();
            });
    connect(&m_panel, &SpectrumPanel::overviewCancelRequested, this,
            &SpectrumSources::cancelOverview);
    refreshOverview();
}

// A job still reading stops at its next chunk; what it posts after this is dropped.
SpectrumSources::~SpectrumSources()
{
    // The factory holds a pointer to this object and must be gone before the object is. The
    // monitor and the panel have to exist still at this point, as both are used here.
    m_controller.monitor().setStreamSinkFactory({});
    cancelOverview();
}

SpectrumTuning SpectrumSources::tuningNow() const
{
    const TransferSettings settings = m_controller.store().settings();
    return {settings.frequencyMHz * 1e6, settings.sampleRateMHz * 1e6,
            m_display.viewSettings().fftSize};
}

// A recording is watched from its capture file, which the tool writes as it receives.
void SpectrumSources::followRun()
{
    const auto &run = m_controller.activeRun();
    // An armed run has no one file: its samples come through the monitoring stream.
    if (run && run->mode == TransferMode::Receive && !run->armed) {
        const TransferSettings settings = m_controller.store().settings();
        m_capture.start(run->filePath,
                        {m_display.startLive(tuningNow(), basebandFilterHz(settings))});
    } else {
        m_capture.stop();
        forgetSilentSource();
    }
}

// A live stream that ended before its first frame (a run or monitor that failed) leaves
// nothing to wait for: the plot says what it says with no source, not "Waiting for
// samples…". One that showed frames keeps them in view.
void SpectrumSources::forgetSilentSource()
{
    if (m_display.hasSource() && !m_display.isOverview() && !m_display.frame())
        m_display.clear();
}

void SpectrumSources::refreshOverview()
{
    const TransferSettings settings = m_controller.store().settings();
    const bool transmitting = settings.mode == TransferMode::Transmit;
    const QString path = transmitting ? settings.filePath : QString();
    if (path == m_overviewPath && !path.isEmpty() && m_display.isOverview())
        return;
    // The old job is cancelled before another can start, so at most one job has a flag that is not
    // set, and only its result is shown.
    cancelOverview();
    m_overviewPath = path;
    // Outside transmit mode only an old overview is removed and a live picture stays. In transmit
    // mode the live picture goes too, even if the path then turns out not to be a readable file.
    if (m_display.isOverview() || transmitting)
        m_display.clear();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        startOverview(path);
}

// On a pool thread; progress and the result come back through the hand-off, and a job
// cancelled meanwhile (its flag set) is ignored when they arrive.
void SpectrumSources::startOverview(const QString &path)
{
    const int columns = std::clamp(m_display.viewSettings().columns, 64, 4096);
    m_panel.setOverviewProgress(0.0);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_overviewCancelled = cancelled;
    QThreadPool::globalInstance()->start(HandOffDetail::marked(
        [this, sender = m_handOff.sender(), path, tuning = tuningNow(), columns, cancelled] {
            Result<FileOverview> overview = readOverview(
                path, tuning, columns,
                [this, &sender, cancelled](double fraction) {
                    sender.post([this, fraction, cancelled] {
                        if (!*cancelled)
                            m_panel.setOverviewProgress(fraction);
                    });
                },
                [cancelled] { return cancelled->load(); });
            sender.post([this, overview = std::move(overview), cancelled]() mutable {
                if (!*cancelled)
                    finishOverview(std::move(overview));
            });
        }));
}

void SpectrumSources::finishOverview(Result<FileOverview> overview)
{
    m_overviewCancelled.reset();
    m_panel.setOverviewProgress(std::nullopt);
    if (overview)
        m_display.showOverview(overview->tuning, std::move(overview->averageDBFS),
                               std::move(overview->rowsDBFS), overview->columns, overview->range);
    Q_EMIT overviewFinished();
}

void SpectrumSources::cancelOverview()
{
    // Also called when no job runs, and then it only hides the progress. The flag is set before
    // the pointer is dropped, because the job keeps its own reference and learns of the cancelling
    // only through the value.
    if (m_overviewCancelled)
        m_overviewCancelled->store(true);
    m_overviewCancelled.reset();
    m_panel.setOverviewProgress(std::nullopt);
}
