// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window's content: where hackrf_transfer is and which HackRF to use.
#pragma once

#include "ui/form/FormRows.h"

#include <QTimer>
#include <QWidget>
#include <optional>

class BoardSearch;
class FileChooser;
class IconLabel;
class QCheckBox;
class QComboBox;
class QToolButton;
class QFormLayout;
class QLineEdit;
class QPushButton;
class SettingsStore;
class SurveyStore;
class WindowPreferences;
struct TransferSettings;

class SettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int viewWidth = 520;

    // Without window preferences the "Recording" options are not shown; without the survey
    // store, the hackrf_sweep row.
    SettingsView(SettingsStore &store, FileChooser &chooser, QWidget *parent = nullptr,
                 WindowPreferences *windowPreferences = nullptr, SurveyStore *survey = nullptr);

    QLineEdit *pathField() const { return m_path; }
    QPushButton *chooseButton() const { return m_choose; }
    IconLabel *missingToolWarning() const { return m_warning; }
    bool isWarningShown() const;
    QLineEdit *serialField() const { return m_serial; }
    // hackrf_sweep set by hand; empty, it shows where it is found.
    QLineEdit *sweepPathField() const { return m_sweepPath; }
    QCheckBox *sigmfSwitch() const { return m_sigmf; }
    QCheckBox *sigmfNamesSwitch() const { return m_sigmfNames; }
    QCheckBox *nameEveryRecordingToggle() const { return m_nameEveryRecording; }
    // The connected boards, offered for the serial number; typing stays possible.
    QComboBox *boardPicker() const { return m_boards; }
    QToolButton *refreshBoardsButton() const { return m_refresh; }
    IconLabel *boardStatus() const { return m_boardStatus; }
    // Asks hackrf_info again, beside the transfer tool in use or in the usual places.
    void refreshBoards();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh(const TransferSettings &settings);
    QWidget *makeSerialRow(QWidget *parent);
    void showBoards();
    // The SigMF switch, and with window preferences the naming of new recordings.
    QWidget *makeRecordingSection(WindowPreferences *windowPreferences);

    SettingsStore &m_store;
    QFormLayout *m_form = nullptr;
    std::optional<FormRows> m_rows;
    QLineEdit *m_path = nullptr;
    QPushButton *m_choose = nullptr;
    IconLabel *m_warning = nullptr;
    QLineEdit *m_serial = nullptr;
    QLineEdit *m_sweepPath = nullptr;
    SurveyStore *m_survey = nullptr;
    void refreshSweepPath();
    QComboBox *m_boards = nullptr;
    QToolButton *m_refresh = nullptr;
    IconLabel *m_boardStatus = nullptr;
    BoardSearch *m_search = nullptr;
    bool m_searchedOnce = false;
    QString m_searchedTool; // the hackrf_info of the last search
    QTimer m_researchTimer;
    QCheckBox *m_sigmf = nullptr;
    QCheckBox *m_sigmfNames = nullptr;
    QCheckBox *m_nameEveryRecording = nullptr;
};
