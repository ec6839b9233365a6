// SPDX-License-Identifier: GPL-3.0-or-later
// The window that sets recordings for later: the queue, and a new recording's start (a
// time, or in so many minutes), its length, whether it comes back daily and whether it
// waits for a signal.
#include "ui/hunt/ScheduleDialog.h"

#include "hunt/RecordingSchedule.h"
#include "run/RunFormat.h"
#include "ui/form/DecimalSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Lists the recordings in the schedule's queue and makes new ones from the fields below the list.
// addRecording() gathers the fields into a ScheduledRecording, and the schedule accepts or refuses
// it; removeSelected() names a recording by the id kept in its row. Neither changes the list
// itself: queueChanged runs refreshQueue(), which builds it again from the queue. The values of
// Unit are row numbers in the unit box, so the two must keep the same order.
enum Unit { Seconds, Minutes, Samples };

QString lengthText(const ScheduledRecording &recording)
{
    // A sample count takes precedence over a duration; a recording with neither reads as a
    // duration of 0.
    if (recording.sampleCount)
        return QObject::tr("%1 samples").arg(QLocale().toString(*recording.sampleCount));
    return formatDuration(recording.durationSeconds.value_or(0));
}

} // namespace

ScheduleDialog::ScheduleDialog(RecordingSchedule &schedule, Clock clock, QWidget *parent)
    : QDialog(parent), m_schedule(schedule), m_clock(std::move(clock))
{
    setWindowTitle(tr("Scheduled Recordings"));
    auto *layout = new QVBoxLayout(this);

    m_queue = new QTreeWidget(this);
    m_queue->setRootIsDecorated(false);
    m_queue->setHeaderLabels({tr("Start"), tr("Length"), tr("Repeats"), tr("Records")});
    m_queue->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_queue, 1);

    auto *form = new QFormLayout;
    m_atTime = new QRadioButton(tr("At"), this);
    m_inMinutes = new QRadioButton(tr("In"), this);
    m_start = new QDateTimeEdit(this);
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QLocale().dateTimeFormat(QLocale::ShortFormat));
    m_minutes = new QSpinBox(this);
    // Reaches a week ahead, 10,080 minutes; 0 puts the start at the present moment.
    m_minutes->setRange(0, 7 * 24 * 60);
    m_minutes->setSuffix(tr(" min"));
    m_minutes->setValue(10);
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(m_atTime);
    startRow->addWidget(m_start);
    startRow->addWidget(m_inMinutes);
    startRow->addWidget(m_minutes);
    startRow->addStretch(1);
    form->addRow(tr("Start"), startRow);

    m_length = new DecimalSpinBox(this);
    m_length->setRange(0.1, 1e12);
    m_length->setDecimals(1);
    m_length->setValue(60);
    // Changing the unit leaves the number as it is: 60 seconds becomes 60 minutes.
    m_unit = new QComboBox(this);
    m_unit->addItems({tr("seconds"), tr("minutes"), tr("samples")});
    auto *lengthRow = new QHBoxLayout;
    lengthRow->addWidget(m_length);
    lengthRow->addWidget(m_unit);
    lengthRow->addStretch(1);
    form->addRow(tr("Length"), lengthRow);

    m_daily = new QCheckBox(tr("Every day"), this);
    form->addRow(QString(), m_daily);
    m_armed = new QCheckBox(tr("Record on signal within this time"), this);
    m_armed->setToolTip(tr("Arms at the start and stops at the end, keeping only what "
                           "crosses the threshold (see Record on Signal)."));
    form->addRow(QString(), m_armed);
    layout->addLayout(form);

    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_add = buttons->addButton(tr("Add"), QDialogButtonBox::ActionRole);
    m_remove = buttons->addButton(tr("Remove"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_add, &QPushButton::clicked, this, &ScheduleDialog::addRecording);
    connect(m_remove, &QPushButton::clicked, this, &ScheduleDialog::removeSelected);
    connect(m_queue, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_queue->selectedItems().isEmpty()); });
    connect(&m_schedule, &RecordingSchedule::queueChanged, this, &ScheduleDialog::refreshQueue);
    // The two radio buttons share a parent and so exclude each other, which is why watching "At"
    // is enough to know which field applies.
    const auto pickStart = [this] {
        m_start->setEnabled(m_atTime->isChecked());
        m_minutes->setEnabled(!m_atTime->isChecked());
    };
    connect(m_atTime, &QRadioButton::toggled, this, pickStart);
    m_inMinutes->setChecked(true);
    // "At" was never checked, so checking "In" doesn't toggle it and the connection above stays
    // silent; the fields need this first call.
    pickStart();
    m_start->setDateTime(m_clock().toLocalTime().addSecs(3600));
    refreshQueue();
}

void ScheduleDialog::refreshQueue()
{
    m_queue->clear();
    const QLocale locale;
    for (const ScheduledRecording &recording : m_schedule.queue()) {
        auto *item = new QTreeWidgetItem(m_queue);
        item->setText(0, locale.toString(recording.start.toLocalTime(), QLocale::ShortFormat));
        item->setText(1, lengthText(recording));
        item->setText(2, recording.daily ? tr("Every day") : tr("Once"));
        item->setText(3, recording.armed ? tr("On signal") : tr("Everything"));
        // The id ties the row to its recording, as rows have no other link to the queue.
        item->setData(0, Qt::UserRole, recording.id);
    }
    // The rebuilt list has no selected row, so there is nothing to remove yet.
    m_remove->setEnabled(false);
}

void ScheduleDialog::addRecording()
{
    ScheduledRecording recording;
    // The clock is read once, so the start and the message's time left count from the same moment.
    const QDateTime now = m_clock();
    // The date field holds local time and is converted to UTC for the schedule.
    recording.start = m_atTime->isChecked() ? m_start->dateTime().toUTC()
                                            : now.addSecs(60 * qint64(m_minutes->value()));
    switch (m_unit->currentIndex()) {
    case Seconds:
        recording.durationSeconds = m_length->value();
        break;
    case Minutes:
        // 1.5 minutes is stored as 90 seconds.
        recording.durationSeconds = 60 * m_length->value();
        break;
    case Samples:
        // The field allows one decimal, so the count is rounded to a whole sample: 1000.5 gives
        // 1001. The duration stays unset.
        recording.sampleCount = qint64(std::llround(m_length->value()));
        break;
    }
    recording.daily = m_daily->isChecked();
    recording.armed = m_armed->isChecked();
    const Result<qint64> added = m_schedule.add(recording);
    // A refusal shows the schedule's own error, and the fields keep their values so that they can
    // be corrected.
    m_message->setText(added ? nextRecordingText(recording.start, now) : added.error());
}

void ScheduleDialog::removeSelected()
{
    // Removing can rebuild the list through queueChanged and delete this item, so its id is read
    // first and the item isn't used afterwards. This relies on the tree's default single
    // selection: with several rows selected, the remaining pointers could be stale.
    for (QTreeWidgetItem *item : m_queue->selectedItems())
        m_schedule.remove(item->data(0, Qt::UserRole).toLongLong());
}
