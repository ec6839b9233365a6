// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signal/SpectrumSources.h"

#include "conversion/SampleFormats.h"
#include "monitor/CaptureMonitor.h"
#include "monitor/SignalMonitor.h"
#include "run/RunController.h"
#include "settings/SettingsStore.h"
#include "spectrum/FileSpectrum.h"
#include "ui/form/BasebandFilterPicker.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumPanel.h"

#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent>

namespace {

void readOverview(QPromise<FileOverview> &promise, const QString &path, SpectrumTuning tuning,
                          int columns)
{
    FileSpectrumRequest request;
    request.bins = tuning.bins;
    request.sixteenBit = isSixteenBitFile(path);
    request.rows = SpectrumSources::overviewRows;
    request.columns = columns;
    promise.setProgressRange(0, 1000);
    FileSpectrum spectrum = computeFileSpectrum(
        path, request, [&promise](double fraction) { promise.setProgressValue(int(fraction * 1000)); },
        [&promise] { return promise.isCanceled(); });
    FileOverview overview;
    overview.tuning = tuning;
    if (spectrum.error) {
        overview.error = spectrum.error;
        promise.addResult(std::move(overview));
        return;
    }
    std::vector<float> scratch(spectrum.averageDBFS.size());
    const DecibelRange range = automaticRange(spectrum.averageDBFS, scratch);
    overview.range = range;
    overview.waterfall = QImage(spectrum.columns, spectrum.rowCount, QImage::Format_RGB32);
    for (int row = 0; row < spectrum.rowCount; ++row)
        colourRow(std::span(spectrum.rowsDBFS).subspan(std::size_t(row) * spectrum.columns, std::size_t(spectrum.columns)),
                  range.lowDB, range.highDB,
                  std::span(reinterpret_cast<WaterfallPixel *>(overview.waterfall.scanLine(row)),
                            std::size_t(spectrum.columns)));
    overview.averageDBFS = std::move(spectrum.averageDBFS);
    promise.addResult(std::move(overview));
}

} // namespace

double basebandFilterHz(const TransferSettings &settings)
{
    if (settings.basebandFilterMHz)
        return *settings.basebandFilterMHz * 1e6;
    const QList<double> &choices = BasebandFilterPicker::bandwidthsMHz();
    double chosen = choices.front();
    for (double mhz : choices)
        if (mhz * 1e6 <= 0.75 * settings.sampleRateMHz * 1e6)
            chosen = mhz;
    return chosen * 1e6;
}

SpectrumSources::SpectrumSources(RunController &controller, CaptureMonitor &capture,
                                 SpectrumDisplay &display, SpectrumPanel &panel, QObject *parent)
    : QObject(parent), m_controller(controller), m_capture(capture), m_display(display), m_panel(panel)
{
    // The monitoring process's stream: a new feed for every launch, tuned as it was then.
    m_controller.monitor().setStreamSinkFactory([this] {
        const TransferSettings settings = m_controller.store().settings();
        return std::vector{m_display.startLive(tuningNow(), basebandFilterHz(settings))};
    });
    connect(&m_controller, &RunController::activeRunChanged, this, &SpectrumSources::followRun);
    connect(&m_controller.store(), &SettingsStore::settingsChanged, this,
            [this](const TransferSettings &current, const TransferSettings &previous) {
                if (current.mode != previous.mode || current.filePath != previous.filePath ||
                    current.sampleRateMHz != previous.sampleRateMHz ||
                    current.frequencyMHz != previous.frequencyMHz)
                    refreshOverview();
            });
    connect(&m_overview, &QFutureWatcher<FileOverview>::progressValueChanged, this,
            [this](int value) { m_panel.setOverviewProgress(value / 1000.0); });
    connect(&m_overview, &QFutureWatcher<FileOverview>::finished, this, [this] {
        m_panel.setOverviewProgress(std::nullopt);
        if (!m_overview.isCanceled() && m_overview.future().resultCount() > 0) {
            FileOverview overview = m_overview.result();
            if (!overview.error)
                m_display.showOverview(overview.tuning, std::move(overview.averageDBFS),
                                       std::move(overview.waterfall), overview.range);
        }
        Q_EMIT overviewFinished();
    });
    connect(&m_panel, &SpectrumPanel::overviewCancelRequested, this, &SpectrumSources::cancelOverview);
    refreshOverview();
}

SpectrumSources::~SpectrumSources()
{
    m_controller.monitor().setStreamSinkFactory({});
    cancelOverview();
    m_overview.waitForFinished();
}

SpectrumTuning SpectrumSources::tuningNow() const
{
    const TransferSettings settings = m_controller.store().settings();
    return {settings.frequencyMHz * 1e6, settings.sampleRateMHz * 1e6, SpectrumDisplay::defaultBins};
}

// A recording is watched from its capture file, which the tool writes as it receives.
void SpectrumSources::followRun()
{
    const auto &run = m_controller.activeRun();
    if (run && run->mode == TransferMode::Receive) {
        const TransferSettings settings = m_controller.store().settings();
        m_capture.start(run->fileURL, {m_display.startLive(tuningNow(), basebandFilterHz(settings))});
    } else {
        m_capture.stop();
    }
}

void SpectrumSources::refreshOverview()
{
    const TransferSettings settings = m_controller.store().settings();
    const bool transmitting = settings.mode == TransferMode::Transmit;
    const QString path = transmitting ? settings.filePath : QString();
    if (path == m_overviewPath && !path.isEmpty() && m_display.isOverview())
        return;
    cancelOverview();
    m_overviewPath = path;
    if (m_display.isOverview() || transmitting)
        m_display.clear();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        startOverview(path);
}

void SpectrumSources::startOverview(const QString &path)
{
    const int columns = std::clamp(m_display.viewSettings().columns, 64, 4096);
    m_panel.setOverviewProgress(0.0);
    m_overview.setFuture(QtConcurrent::run(readOverview, path, tuningNow(), columns));
}

void SpectrumSources::cancelOverview()
{
    if (m_overview.isRunning())
        m_overview.cancel();
    m_panel.setOverviewProgress(std::nullopt);
}
