// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's content: the settings form beside the command, the signal views and
// the output; it owns the run controller (and through it the runner and the monitor).
// The form scrolls when the window is shorter than it; spare height goes to the output,
// and to the signal views once there are more than the level group.
#pragma once

#include <QPointer>
#include <QWidget>

class ArmedStatusLabel;
class CaptureListView;
class CaptureMonitor;
class NextRecordingLabel;
class RecordOnSignal;
class RecordOnSignalSection;
class RecordingSchedule;
class ScheduleDialog;
class ScheduledStarts;
class CommandBox;
class FileChooser;
class OutputBox;
class QGroupBox;
class QScrollArea;
class QSplitter;
class QVBoxLayout;
class RunController;
class RunStatusBar;
class SettingsStore;
class SignalLevelPanel;
class SpectrumDisplay;
class SpectrumPanel;
class SpectrumSources;
class TransferForm;
class TransferToolBar;
class WindowPreferences;

class ContentView : public QWidget
{
    Q_OBJECT

public:
    // Small enough for a 1600x1000 screen at a scale of 2 with room for the window frame.
    static constexpr int minimumColumnWidth = 300;

    // Without window preferences the view keeps its own, in memory only.
    ContentView(SettingsStore &store, FileChooser &chooser, QWidget *parent = nullptr,
                WindowPreferences *windowPreferences = nullptr);
    ~ContentView() override;

    RunController &controller() const { return *m_controller; }
    // Made here because it acts on this view's models; the window places it.
    TransferToolBar *toolBar() const { return m_toolBar; }
    RunStatusBar *runStatusBar() const;
    TransferForm *form() const { return m_form; }
    WindowPreferences &windowPreferences() const { return *m_windowPreferences; }
    QScrollArea *formScrollArea() const { return m_formScroll; }
    // The right-hand column, which scrolls when the window is too short for it.
    QScrollArea *columnScrollArea() const { return m_columnScroll; }
    CommandBox *commandBox() const { return m_command; }
    QGroupBox *signalLevelGroup() const { return m_levelGroup; }
    SignalLevelPanel *signalLevelPanel() const { return m_levelPanel; }
    OutputBox *outputBox() const { return m_output; }
    // Present once a signal view has been added.
    QSplitter *signalSplitter() const { return m_splitter; }
    QGroupBox *spectrumGroup() const { return m_spectrumGroup; }
    SpectrumPanel *spectrumPanel() const { return m_spectrumPanel; }
    SpectrumDisplay *spectrumDisplay() const { return m_spectrum; }
    SpectrumSources *spectrumSources() const { return m_spectrumSources; }
    // Measures a recording from its capture file, for the level panel and the spectrum.
    CaptureMonitor *captureMonitor() const { return m_capture; }

    // Record on signal: its settings and armed runs, its section of the form, its list.
    RecordOnSignal &recordOnSignal() const { return *m_hunt; }
    RecordOnSignalSection *recordOnSignalSection() const { return m_huntSection; }
    CaptureListView *captureListView() const { return m_captureList; }
    // The scheduled recordings, the status line's word on them, and their window.
    RecordingSchedule &schedule() const { return *m_schedule; }
    NextRecordingLabel *nextRecordingLabel() const { return m_nextRecording; }
    ArmedStatusLabel *armedStatusLabel() const { return m_armedStatus; }
    ScheduleDialog *showSchedule();

    // Adds a signal view (a spectrum, a waterfall) under the level group; the signal views
    // then take most of the height the command leaves, in a splitter with the output.
    void addSignalView(QWidget *view);

    // The keyboard's path through the window, in reading order.
    QList<QWidget *> tabOrder() const;

Q_SIGNALS:
    // A capture of the list was picked: the window opens it in a capture view.
    void captureOpenRequested(const QString &path);

private:
    void setUpRecordOnSignal();
    void refreshThresholdMarker();
    void refreshMode();
    // Before a Start: a fresh name when every recording is to get one.
    void nameNewRecording();
    void rememberRun();
    void applyTabOrder();

    SettingsStore &m_store;
    WindowPreferences *m_windowPreferences = nullptr;
    RunController *m_controller = nullptr;
    TransferToolBar *m_toolBar = nullptr;
    // Placed in the window's status bar; goes before the controller whose figures it shows.
    QPointer<RunStatusBar> m_statusBar;
    TransferForm *m_form = nullptr;
    QScrollArea *m_formScroll = nullptr;
    QScrollArea *m_columnScroll = nullptr;
    CommandBox *m_command = nullptr;
    QWidget *m_signalArea = nullptr;
    QVBoxLayout *m_signalLayout = nullptr;
    QGroupBox *m_levelGroup = nullptr;
    SignalLevelPanel *m_levelPanel = nullptr;
    QSplitter *m_splitter = nullptr;
    QVBoxLayout *m_columnLayout = nullptr;
    OutputBox *m_output = nullptr;
    CaptureMonitor *m_capture = nullptr;
    SpectrumDisplay *m_spectrum = nullptr;
    QGroupBox *m_spectrumGroup = nullptr;
    SpectrumPanel *m_spectrumPanel = nullptr;
    SpectrumSources *m_spectrumSources = nullptr;
    int m_extraSignalViews = 0;
    RecordOnSignal *m_hunt = nullptr;
    RecordOnSignalSection *m_huntSection = nullptr;
    CaptureListView *m_captureList = nullptr;
    RecordingSchedule *m_schedule = nullptr;
    ScheduledStarts *m_scheduledStarts = nullptr;
    NextRecordingLabel *m_nextRecording = nullptr;
    ArmedStatusLabel *m_armedStatus = nullptr;
    QPointer<ScheduleDialog> m_scheduleDialog;
    QString m_runFile;
};
