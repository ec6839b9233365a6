// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window's content: where hackrf_transfer is and which HackRF to use.
#pragma once

#include <QWidget>

class FileChooser;
class IconLabel;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class SettingsStore;
struct TransferSettings;

class SettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int viewWidth = 520;

    SettingsView(SettingsStore &store, FileChooser &chooser, QWidget *parent = nullptr);

    QLineEdit *pathField() const { return m_path; }
    QPushButton *chooseButton() const { return m_choose; }
    IconLabel *missingToolWarning() const { return m_warning; }
    bool isWarningShown() const;
    QLineEdit *serialField() const { return m_serial; }
    QCheckBox *sigmfSwitch() const { return m_sigmf; }

private:
    void refresh(const TransferSettings &settings);

    SettingsStore &m_store;
    QFormLayout *m_form = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_choose = nullptr;
    IconLabel *m_warning = nullptr;
    QLineEdit *m_serial = nullptr;
    QCheckBox *m_sigmf = nullptr;
};
