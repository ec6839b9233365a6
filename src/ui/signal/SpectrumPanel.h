// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum and waterfall with their controls, and the progress of a file overview.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QToolButton;
class SpectrumDisplay;
class SpectrumPlot;
class WaterfallView;

// One strip of controls above the views, so that the panel fits a small window: the
// display choices (averaging, peak hold, range) in a menu, the frequent actions beside it.
class SpectrumPanel : public QWidget
{
    Q_OBJECT

public:
    // A survey's panel has no averaging or decaying hold: its maximum hold and average
    // run until reset.
    enum class Kind { Live, Survey };

    explicit SpectrumPanel(SpectrumDisplay &display, QWidget *parent = nullptr,
                           Kind kind = Kind::Live);

    SpectrumPlot *plot() const { return m_plot; }
    WaterfallView *waterfall() const { return m_waterfall; }
    // Between the plot and the waterfall.
    QSplitter *splitter() const { return m_splitter; }
    QToolButton *displayMenuButton() const { return m_menuButton; }
    // Off, Light, Heavy.
    QActionGroup *averaging() const { return m_averaging; }
    // Off, Decaying, Infinite.
    QActionGroup *peakHold() const { return m_peakHold; }
    QToolButton *resetHold() const { return m_resetHold; }
    // The FFT sizes (256 … 16384) and frame rates (10 … 60 a second), each action's data
    // its number; a survey's panel has neither.
    QActionGroup *fftSizes() const { return m_fftSizes; }
    QActionGroup *frameRates() const { return m_frameRates; }
    // The waterfall's colour maps, each action's data a ColourMap.
    QActionGroup *colourMaps() const { return m_colourMaps; }
    QAction *automaticRange() const { return m_automaticRange; }
    // The plot and the waterfall on black whatever the window's palette.
    QAction *darkPlot() const { return m_darkPlot; }
    QSpinBox *lowDB() const { return m_low; }
    QSpinBox *highDB() const { return m_high; }
    // The waterfall's range: the spectrum's while locked (none in a survey's panel).
    QAction *rangesLocked() const { return m_rangesLocked; }
    QAction *waterfallAutomaticRange() const { return m_waterfallAutomatic; }
    QSpinBox *waterfallLowDB() const { return m_waterfallLow; }
    QSpinBox *waterfallHighDB() const { return m_waterfallHigh; }
    QToolButton *pause() const { return m_pause; }
    QToolButton *showWaterfall() const { return m_showWaterfall; }

    // The resolution bandwidth (and any segments skipped) of the frame shown.
    QString readOutText() const;
    // The strongest signal's frequency and level ("Peak 434.246 MHz  -25.1 dBFS").
    QString peakText() const;

    // The display's choices as the window keeps them across runs, a small JSON object
    // (averaging, hold, FFT size, frame rate, colours, dark plot, ranges, waterfall shown).
    QByteArray displayChoices() const;
    // Takes what it knows of kept choices and leaves the rest as they are: choices kept by
    // an older or newer Tidewell, or damaged, load as far as they make sense.
    void restoreDisplayChoices(const QByteArray &kept);

    // The overview job's progress, none when no job runs.
    void setOverviewProgress(std::optional<double> fraction);

Q_SIGNALS:
    void overviewCancelRequested();
    // One of the choices displayChoices() holds was changed.
    void displayChoicesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeControls(Kind kind);
    void applyControls();
    void refreshReadOut();
    void refreshFftSizeTexts();

    SpectrumDisplay &m_display;
    Kind m_kind = Kind::Live;
    SpectrumPlot *m_plot = nullptr;
    WaterfallView *m_waterfall = nullptr;
    QSplitter *m_splitter = nullptr;
    QToolButton *m_menuButton = nullptr;
    QActionGroup *m_averaging = nullptr;
    QActionGroup *m_peakHold = nullptr;
    QActionGroup *m_fftSizes = nullptr;
    QActionGroup *m_frameRates = nullptr;
    QActionGroup *m_colourMaps = nullptr;
    QToolButton *m_resetHold = nullptr;
    QAction *m_automaticRange = nullptr;
    QAction *m_darkPlot = nullptr;
    QMenu *m_displayMenu = nullptr;
    QSpinBox *m_low = nullptr;
    QSpinBox *m_high = nullptr;
    QAction *m_rangesLocked = nullptr;
    QAction *m_waterfallAutomatic = nullptr;
    QSpinBox *m_waterfallLow = nullptr;
    QSpinBox *m_waterfallHigh = nullptr;
    QToolButton *m_pause = nullptr;
    QToolButton *m_showWaterfall = nullptr;
    QLabel *m_resolution = nullptr;
    QLabel *m_peak = nullptr;
    QElapsedTimer m_peakClock;
    QByteArray m_lastChoices;
    QWidget *m_overviewRow = nullptr;
    QProgressBar *m_overviewProgress = nullptr;
};
