// SPDX-License-Identifier: GPL-3.0-or-later
// The window that sets recordings for later: the queue, and a new recording's start (a
// time, or in so many minutes), its length, whether it comes back daily and whether it
// waits for a signal.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class RecordingSchedule;

class ScheduleDialog : public QDialog
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    ScheduleDialog(RecordingSchedule &schedule, Clock clock, QWidget *parent = nullptr);

    QTreeWidget *queueView() const { return m_queue; }
    QRadioButton *atTime() const { return m_atTime; }
    QDateTimeEdit *startField() const { return m_start; }
    QSpinBox *minutesField() const { return m_minutes; }
    QDoubleSpinBox *lengthField() const { return m_length; }
    QComboBox *lengthUnit() const { return m_unit; }
    QCheckBox *dailyToggle() const { return m_daily; }
    QCheckBox *armedToggle() const { return m_armed; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QLabel *messageLabel() const { return m_message; }

private:
    void refreshQueue();
    void addRecording();
    void removeSelected();

    RecordingSchedule &m_schedule;
    Clock m_clock;
    QTreeWidget *m_queue = nullptr;
    QRadioButton *m_atTime = nullptr;
    QRadioButton *m_inMinutes = nullptr;
    QDateTimeEdit *m_start = nullptr;
    QSpinBox *m_minutes = nullptr;
    QDoubleSpinBox *m_length = nullptr;
    QComboBox *m_unit = nullptr;
    QCheckBox *m_daily = nullptr;
    QCheckBox *m_armed = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QLabel *m_message = nullptr;
};
