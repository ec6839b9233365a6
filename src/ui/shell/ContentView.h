// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's content: the settings form beside the command, the signal level and
// the output; it owns the run controller (and through it the runner and the monitor).
#pragma once

#include <QWidget>

class CaptureMonitor;
class CommandBox;
class FileChooser;
class OutputBox;
class QGroupBox;
class RunController;
class SettingsStore;
class SignalLevelPanel;
class SpectrumDisplay;
class SpectrumPanel;
class SpectrumSources;
class TransferForm;
class TransferToolBar;

class ContentView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 420;
    static constexpr int minimumContentHeight = 640;

    ContentView(SettingsStore &store, FileChooser &chooser, QWidget *parent = nullptr);
    ~ContentView() override;

    RunController &controller() const { return *m_controller; }
    // Made here because it acts on this view's models; the window places it.
    TransferToolBar *toolBar() const { return m_toolBar; }
    TransferForm *form() const { return m_form; }
    CommandBox *commandBox() const { return m_command; }
    QGroupBox *signalLevelGroup() const { return m_levelGroup; }
    OutputBox *outputBox() const { return m_output; }
    QGroupBox *spectrumGroup() const { return m_spectrumGroup; }
    SpectrumPanel *spectrumPanel() const { return m_spectrumPanel; }
    SpectrumSources *spectrumSources() const { return m_spectrumSources; }
    CaptureMonitor *captureMonitor() const { return m_capture; }

private:
    void refreshMode();

    SettingsStore &m_store;
    RunController *m_controller = nullptr;
    TransferToolBar *m_toolBar = nullptr;
    TransferForm *m_form = nullptr;
    CommandBox *m_command = nullptr;
    QGroupBox *m_levelGroup = nullptr;
    SignalLevelPanel *m_levelPanel = nullptr;
    OutputBox *m_output = nullptr;
    CaptureMonitor *m_capture = nullptr;
    SpectrumDisplay *m_spectrum = nullptr;
    QGroupBox *m_spectrumGroup = nullptr;
    SpectrumPanel *m_spectrumPanel = nullptr;
    SpectrumSources *m_spectrumSources = nullptr;
};
