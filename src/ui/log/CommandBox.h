// SPDX-License-Identifier: GPL-3.0-or-later
// The "Command" box: the command Start will run, the playback note and the validation message.
#pragma once

#include <QGroupBox>

class IconLabel;
class RecordOnSignal;
class QLabel;
class SelectableText;
class SettingsStore;
struct TransferSettings;

class CommandBox : public QGroupBox
{
    Q_OBJECT

public:
    // With `hunt`, a receive on which record on signal is on shows the streaming command
    // (`-r -`) that its Start runs.
    explicit CommandBox(SettingsStore &store, RecordOnSignal *hunt = nullptr,
                        QWidget *parent = nullptr);

    SelectableText *command() const { return m_command; }
    QLabel *commandNoteLabel() const { return m_note; }
    IconLabel *validationMessage() const { return m_validation; }
    // Why Start cannot have the radio though the form is right (another window holds it);
    // shown where the form's own problems are. Empty: nothing holds it.
    void setRadioHeldElsewhere(const QString &reason);

private:
    void refresh(const TransferSettings &settings);

    SettingsStore &m_store;
    QString m_radioHeldElsewhere;
    SelectableText *m_command = nullptr;
    QLabel *m_note = nullptr;
    IconLabel *m_validation = nullptr;

    RecordOnSignal *m_hunt = nullptr;
    QLabel *m_huntNote = nullptr;
};
