// SPDX-License-Identifier: GPL-3.0-or-later
// The settings form of the main window, locked while a transfer runs or a file converts.
// Its three sections share one label column, so the fields line up from section to section.
#pragma once

#include <QWidget>

class FileChooser;
class QFormLayout;
class QGroupBox;
class GainSection;
class RadioSection;
class RunController;
class SettingsStore;
class TransferSection;
class WindowPreferences;

class TransferForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int formWidth = 420;

    TransferForm(SettingsStore &store, RunController &controller, FileChooser &chooser,
                 WindowPreferences &windowPreferences, QWidget *parent = nullptr);

    TransferSection *transferSection() const { return m_transfer; }
    RadioSection *radioSection() const { return m_radio; }
    GainSection *gainSection() const { return m_gain; }

    // A section of another part of the window (record on signal), placed after the others,
    // its labels aligned with theirs.
    void addSection(QGroupBox *section, QFormLayout *layout, QList<QWidget *> tabOrder);

    // The focusable controls in reading order, section by section.
    QList<QWidget *> tabOrder() const;
    // The width every section's label column has.
    int labelColumnWidth() const { return m_labelWidth; }
    // Writes what is half-typed in a field, as leaving it would: before Start or Monitor.
    void commitPendingEdits();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshEnabled();
    void alignLabelColumns();
    // Marks every field whose value a rule refuses, each with its reason.
    void refreshProblems();

    SettingsStore &m_store;
    RunController &m_controller;
    TransferSection *m_transfer = nullptr;
    RadioSection *m_radio = nullptr;
    GainSection *m_gain = nullptr;
    int m_labelWidth = 0;
    QList<QFormLayout *> m_extraLayouts;
    QList<QWidget *> m_extraTabOrder;
};
