// SPDX-License-Identifier: GPL-3.0-or-later
// The Survey window: the band swept with hackrf_sweep as a picture (the latest sweep,
// maximum hold and average over a waterfall of sweeps, in the live spectrum's views), the
// strongest signals, the command it runs, and "Receive here", which hands a frequency to
// the main window. A window of its own beside the main one: its form, its picture and its
// wide band share nothing with a transfer's.
#pragma once

#include "survey/SweepFile.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class FileChooser;
class IconLabel;
class OutputLog;
class QAction;
class QMenu;
class QTableWidget;
class SelectableText;
class SettingsStore;
class SpectrumDisplay;
class SpectrumPanel;
class SurveyForm;
class SurveyRun;
class SurveyStore;
class WindowPreferences;

class SurveyWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the window needs from the application.
    struct Services
    {
        SettingsStore *transfer = nullptr; // the transfer tool's path and the serial number
        SurveyStore *survey = nullptr;     // the survey's settings
        OutputLog *log = nullptr;          // where the tool's messages go: the main window's
        FileChooser *chooser = nullptr;
        WindowPreferences *preferences = nullptr; // the folder files were saved in last
        // Why the radio cannot be had now (a recording or transmit runs), or empty.
        std::function<QString()> radioInUse;
        // Ends what else uses the radio (monitoring), then calls `done`.
        std::function<void(std::function<void()> done)> freeRadio;
        // Receive at `hertz` with the form's sample rate, monitoring started; false when
        // the form cannot change now.
        std::function<bool(double hertz)> receiveAt;
    };

    explicit SurveyWindow(Services services, QWidget *parent = nullptr);
    ~SurveyWindow() override;

    SurveyForm *form() const { return m_form; }
    SpectrumDisplay &display() const { return *m_display; }
    SpectrumPanel *panel() const { return m_panel; }
    QTableWidget *signalTable() const { return m_signals; }
    SelectableText *commandText() const { return m_command; }
    IconLabel *validationMessage() const { return m_validation; }
    IconLabel *statusLine() const { return m_status; }
    QAction *startAction() const { return m_start; }
    QAction *stopAction() const { return m_stop; }
    QAction *receiveAction() const { return m_receive; }
    QMenu *saveMenu() const { return m_saveMenu; }
    SurveyRun &run() const { return *m_run; }
    // Where hackrf_sweep is looked for now.
    QString toolPath() const;

    void start();
    void stop();
    // Ends the survey if it runs, then asks the main window to receive at `hertz`.
    void receiveAt(double hertz);
    // The frequency of the selected signal, if any.
    std::optional<double> selectedFrequency() const;

    // Saving what the survey holds: CSV in hackrf_sweep's text format, the picture (the
    // converter's), the signal list.
    enum class Saved { LatestCsv, MaximumCsv, AverageCsv, Picture, SignalList };
    Result<void> save(Saved what, const QString &path) const;

protected:
    // Closing ends a running survey first; the window goes once it has.
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeCommandBox();
    QWidget *makeSignalList();
    void buildActions();
    void refresh();
    void showSnapshot();
    void refreshSignals();
    void askToSave(Saved what);
    void offerReceive(double hertz, QPoint globalPosition);
    void afterSurvey(std::function<void()> then);

    Services m_services;
    SpectrumDisplay *m_display = nullptr;
    SurveyRun *m_run = nullptr;
    SurveyForm *m_form = nullptr;
    SpectrumPanel *m_panel = nullptr;
    SelectableText *m_command = nullptr;
    IconLabel *m_validation = nullptr;
    QTableWidget *m_signals = nullptr;
    IconLabel *m_status = nullptr;
    QAction *m_start = nullptr;
    QAction *m_stop = nullptr;
    QAction *m_receive = nullptr;
    QMenu *m_saveMenu = nullptr;
    qint64 m_signalsShownAt = -1; // the sweep count the list was last filled at
    qint64 m_signalsShownMs = 0;
    bool m_starting = false;
    bool m_closing = false;
    std::function<void()> m_afterSurvey;
};
