// SPDX-License-Identifier: GPL-3.0-or-later
// The form's "Transfer" section: mode, file, C16 copy or playback note, sample limit, repeat.
#pragma once

#include "ui/form/FormRows.h"

#include <QGroupBox>
#include <optional>

class FileChooser;
class IconLabel;
class IntegerField;
class ModeSelector;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QToolButton;
class WindowPreferences;
class RunController;
class SettingsStore;
struct TransferSettings;

class TransferSection : public QGroupBox
{
    Q_OBJECT

public:
    TransferSection(SettingsStore &store, RunController &controller, FileChooser &chooser,
                    WindowPreferences &windowPreferences, QWidget *parent = nullptr);

    ModeSelector *modeSelector() const { return m_mode; }
    QLineEdit *fileField() const { return m_file; }
    QString fileRowLabel() const;
    QPushButton *chooseButton() const { return m_choose; }
    // Proposes a fresh capture name (receive mode only).
    QToolButton *nameButton() const { return m_name; }
    IconLabel *playbackNoteLabel() const { return m_note; }
    // The notes about the current file and mode (how its last run went, why Start did
    // nothing), one label each; hidden when there are none.
    QList<IconLabel *> fileNoteLabels() const;
    QCheckBox *c16Toggle() const { return m_c16; }
    QCheckBox *limitToggle() const { return m_limit; }
    IntegerField *samplesField() const { return m_samples; }
    QCheckBox *repeatToggle() const { return m_repeat; }
    IconLabel *loadedSettingsLabel() const { return m_loaded; }
    QFormLayout *formLayout() const { return m_form; }
    // The focusable controls in reading order.
    QList<QWidget *> tabOrder() const;
    // Whether the row holding `field` is shown by the form (independent of the window).
    bool isRowShown(QWidget *field) const;
    // Marks the file field with why its path is refused; empty clears the mark.
    void setFileProblem(const QString &problem);

private:
    void refresh(const TransferSettings &settings);
    void refreshLoadedLabel();
    void refreshFileNotes();
    QWidget *makeFileRow();
    QWidget *makeC16Row();

    SettingsStore &m_store;
    RunController &m_controller;
    WindowPreferences &m_windowPreferences;
    QFormLayout *m_form = nullptr;
    std::optional<FormRows> m_rows;
    ModeSelector *m_mode = nullptr;
    QLineEdit *m_file = nullptr;
    QString m_fileProblem;
    QString m_fileHelp;
    QPushButton *m_choose = nullptr;
    QToolButton *m_name = nullptr;
    QWidget *m_fileRow = nullptr;
    IconLabel *m_note = nullptr;
    QWidget *m_fileNotes = nullptr;
    QCheckBox *m_c16 = nullptr;
    QWidget *m_c16Row = nullptr;
    QCheckBox *m_limit = nullptr;
    IntegerField *m_samples = nullptr;
    QCheckBox *m_repeat = nullptr;
    IconLabel *m_loaded = nullptr;
};
