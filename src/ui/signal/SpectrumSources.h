// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the spectrum display from what the window is doing: the monitoring stream, the
// capture being recorded, or an overview of the file picked to transmit.
#pragma once

#include "HandOff.h"
#include "Result.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "spectrum/SpectrumFeed.h"

class CaptureMonitor;
class RunController;
class SpectrumDisplay;
class SpectrumPanel;
struct TransferSettings;

// The baseband filter the tool uses: the chosen one, or for "Automatic" the widest of
// the radio's bandwidths within three quarters of the sample rate.
double basebandFilterHz(const TransferSettings &settings);

struct FileOverview
{
    SpectrumTuning tuning;
    std::vector<float> averageDBFS;
    std::vector<float> rowsDBFS; // `rows` rows of `columns` levels, the file's start first
    int columns = 0;
    int rows = 0;
    DecibelRange range; // of the waterfall's colours
};

class SpectrumSources : public QObject
{
    Q_OBJECT

public:
    static constexpr int overviewRows = 256;

    SpectrumSources(RunController &controller, CaptureMonitor &capture, SpectrumDisplay &display,
                    SpectrumPanel &panel, QObject *parent = nullptr);
    ~SpectrumSources() override;

    bool isReadingOverview() const { return m_overviewCancelled != nullptr; }
    // More consumers of the monitoring stream, made for each launch beside the spectrum's
    // (record on signal's trigger); a null sink is left out.
    void setMoreLiveSinks(std::function<std::shared_ptr<StreamSink>()> make)
    {
        m_moreLiveSinks = std::move(make);
    }

Q_SIGNALS:
    void overviewFinished();

private:
    SpectrumTuning tuningNow() const;
    void followRun();
    void forgetSilentSource();
    void refreshOverview();
    void startOverview(const QString &path);
    void finishOverview(Result<FileOverview> overview);
    void cancelOverview();

    RunController &m_controller;
    std::function<std::shared_ptr<StreamSink>()> m_moreLiveSinks;
    CaptureMonitor &m_capture;
    SpectrumDisplay &m_display;
    SpectrumPanel &m_panel;
    QString m_overviewPath;
    std::shared_ptr<std::atomic<bool>> m_overviewCancelled; // the job running, if any
    HandOff m_handOff{this};
};
