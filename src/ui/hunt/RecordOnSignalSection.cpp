// SPDX-License-Identifier: GPL-3.0-or-later
// The form's "Record on Signal" section: the switch, the threshold and band, the seconds
// kept before and after, the longest capture and the limits of an armed run.
#include "ui/hunt/RecordOnSignalSection.h"

#include "hunt/RecordOnSignal.h"
#include "ui/form/DecimalSpinBox.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Puts the trigger settings held by RecordOnSignal on a form, without keeping a copy of them. An
// edit by the user goes through change(), which takes the current settings, alters what the
// control stands for and hands them back with setTrigger(). In the other direction, triggerChanged
// runs refresh(), which writes the settings into the controls with their signals blocked. The
// band's measured level has its own path, refreshLevel(), so a new reading doesn't touch the
// fields.
QDoubleSpinBox *secondsField(double minimum, double maximum, double step, QWidget *parent)
{
    auto *field = new DecimalSpinBox(parent);
    field->setRange(minimum, maximum);
    field->setSingleStep(step);
    // The step sets the precision: 0.5 or 0.1 gives two decimals, a step of 1 gives whole seconds.
    field->setDecimals(step < 1 ? 2 : 0);
    field->setSuffix(u" s"_s);
    // Without keyboard tracking a typed number is reported once, on Enter or when the field loses
    // focus: typing 12 doesn't set 1 second on the way.
    field->setKeyboardTracking(false);
    return field;
}

// The field and, beside it, what goes with it.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the widgets children of the box, whatever parent they were created with.
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return box;
}

} // namespace

QString RecordOnSignalSection::bandText(const TriggerSettings &trigger)
{
    if (!trigger.band)
        return QObject::tr("Whole band");
    const QLocale locale;
    // Three decimals of a megahertz are whole kilohertz: 433,450,400 Hz reads 433.450. The decimal
    // separator follows the user's locale.
    const auto mhz = [&](qint64 hz) { return locale.toString(double(hz) / 1e6, 'f', 3); };
    return mhz(trigger.band->lowHz) + u" – "_s + mhz(trigger.band->highHz) + tr(" MHz");
}

RecordOnSignalSection::RecordOnSignalSection(RecordOnSignal &hunt, QWidget *parent)
    : QGroupBox(tr("Record on Signal"), parent), m_hunt(hunt), m_form(new QFormLayout(this))
{
    // A checkable group box disables its children while it is unchecked, so the check mark in the
    // title both sets the trigger's enabled flag and greys out the fields.
    setCheckable(true);
    setToolTip(tr("Start arms instead of recording: each signal that crosses the threshold in "
                  "the band becomes a capture of its own, with the seconds before it."));

    m_threshold = new DecimalSpinBox(this);
    m_threshold->setRange(-150, 0);
    m_threshold->setDecimals(1);
    m_threshold->setSingleStep(1);
    m_threshold->setSuffix(tr(" dBFS"));
    m_threshold->setKeyboardTracking(false);
    m_threshold->setToolTip(tr("A capture begins when the strongest frequency of the band "
                               "reaches this level in any millisecond. Drag the line on the "
                               "spectrum to set it. A short burst reads higher here than in "
                               "the spectrum's trace, which averages 40 ms."));
    m_level = new QLabel(this);
    m_level->setToolTip(tr("The band's level as the trigger sees it now."));
    m_form->addRow(tr("Threshold"), row(this, {m_threshold, m_level}));

    m_band = new QLabel(this);
    m_band->setToolTip(tr("Shift-drag across the spectrum to watch only part of the band. "
                          "The radio's DC spike at the centre is always left out."));
    m_wholeBand = new QPushButton(tr("Whole Band"), this);
    m_wholeBand->setToolTip(tr("Watch the whole received band again."));
    m_form->addRow(tr("Band"), row(this, {m_band, m_wholeBand}));

    m_preRoll = secondsField(0, TriggerSettings::longestPreRollSeconds, 0.5, this);
    m_preRoll->setToolTip(tr("Kept from before the threshold was crossed: the trigger always "
                             "fires a little late."));
    m_form->addRow(tr("Pre-roll"), m_preRoll);
    m_hold = secondsField(0, 3600, 0.1, this);
    m_hold->setToolTip(tr("How long the band must stay quiet before a capture ends: a key "
                          "press's codes stay in one capture."));
    m_form->addRow(tr("Hold"), m_hold);
    m_longest = secondsField(0.1, 24 * 3600, 1, this);
    m_longest->setToolTip(tr("A capture ends here even if the signal goes on; the next one "
                             "follows without a gap."));
    m_form->addRow(tr("Longest Capture"), m_longest);

    m_limitCount = new QCheckBox(tr("Stop after"), this);
    m_count = new QSpinBox(this);
    m_count->setRange(1, 1'000'000);
    m_count->setSuffix(tr(" captures"));
    m_count->setKeyboardTracking(false);
    m_form->addRow(tr("Limits"), row(this, {m_limitCount, m_count}));
    m_limitSize = new QCheckBox(tr("Stop at"), this);
    m_sizeMB = new DecimalSpinBox(this);
    m_sizeMB->setRange(1, 100'000'000);
    m_sizeMB->setDecimals(0);
    m_sizeMB->setSuffix(tr(" MB in all"));
    m_sizeMB->setKeyboardTracking(false);
    m_form->addRow(QString(), row(this, {m_limitSize, m_sizeMB}));

    // What the limits' fields offer before a limit is set.
    m_count->setValue(10);
    m_sizeMB->setValue(1000);
    // Connected only after the ranges and starting values are set, so that building the form
    // changes nothing in the trigger.
    connect(this, &QGroupBox::toggled, this,
            [this](bool on) { change([on](TriggerSettings &t) { t.enabled = on; }); });
    connect(m_threshold, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { change([v](TriggerSettings &t) { t.thresholdDBFS = v; }); });
    // An absent band stands for the whole band, so this clears it rather than storing the outer
    // frequencies.
    connect(m_wholeBand, &QPushButton::clicked, this,
            [this] { change([](TriggerSettings &t) { t.band.reset(); }); });
    connect(m_preRoll, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { change([v](TriggerSettings &t) { t.preRollSeconds = v; }); });
    connect(m_hold, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { change([v](TriggerSettings &t) { t.holdSeconds = v; }); });
    connect(m_longest, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { change([v](TriggerSettings &t) { t.longestSeconds = v; }); });
    // Ticking the box turns the number beside it into the limit, 10 if it was left alone;
    // unticking removes the limit but leaves the number in the field.
    connect(m_limitCount, &QCheckBox::toggled, this, [this](bool on) {
        change([this, on](TriggerSettings &t) {
            t.maxCaptures = on ? std::optional(m_count->value()) : std::nullopt;
        });
    });
    connect(m_count, &QSpinBox::valueChanged, this, [this](int v) {
        change([v](TriggerSettings &t) {
            // The check box alone decides whether there is a limit; a new number only alters one
            // that is already set.
            if (t.maxCaptures)
                t.maxCaptures = v;
        });
    });
    // A megabyte here is 1,000,000 bytes, so 1000 MB becomes 1,000,000,000 bytes. refresh()
    // divides by the same factor, and the two must stay in step.
    const auto sizeBytes = [this] { return qint64(std::llround(m_sizeMB->value() * 1e6)); };
    connect(m_limitSize, &QCheckBox::toggled, this, [this, sizeBytes](bool on) {
        change([&](TriggerSettings &t) {
            t.maxTotalBytes = on ? std::optional(sizeBytes()) : std::nullopt;
        });
    });
    connect(m_sizeMB, &QDoubleSpinBox::valueChanged, this, [this, sizeBytes] {
        change([&](TriggerSettings &t) {
            if (t.maxTotalBytes)
                t.maxTotalBytes = sizeBytes();
        });
    });
    connect(&m_hunt, &RecordOnSignal::triggerChanged, this, &RecordOnSignalSection::refresh);
    connect(&m_hunt, &RecordOnSignal::bandLevelChanged, this, &RecordOnSignalSection::refreshLevel);
    // Arming matters to the level label too: while there is no reading, its text depends on
    // whether a run is armed.
    connect(&m_hunt, &RecordOnSignal::armedChanged, this, &RecordOnSignalSection::refreshLevel);
    // The signals only tell of later changes, so the present state has to be fetched once here.
    refresh();
    refreshLevel();
}

QList<QWidget *> RecordOnSignalSection::tabOrder() const
{
    // The order follows the rows from top to bottom. The band and level labels are left out, as
    // they take no input.
    return {m_threshold,  m_wholeBand, m_preRoll,   m_hold,  m_longest,
            m_limitCount, m_count,     m_limitSize, m_sizeMB};
}

void RecordOnSignalSection::change(const std::function<void(TriggerSettings &)> &edit)
{
    // The settings are read afresh for each edit, so a change made elsewhere, such as a band
    // dragged on the spectrum, isn't overwritten with an older value.
    TriggerSettings trigger = m_hunt.trigger();
    edit(trigger);
    m_hunt.setTrigger(trigger);
}

void RecordOnSignalSection::refresh()
{
    const TriggerSettings &trigger = m_hunt.trigger();
    // The blockers last until the function returns. Without them each setValue() could call
    // change() halfway through and store the rounded number on show: a threshold of -42.37 would
    // come back as -42.4. A control added to this form that writes to the trigger needs a blocker
    // here as well.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(this),    QSignalBlocker(m_threshold), QSignalBlocker(m_preRoll),
        QSignalBlocker(m_hold),  QSignalBlocker(m_longest),   QSignalBlocker(m_limitCount),
        QSignalBlocker(m_count), QSignalBlocker(m_limitSize), QSignalBlocker(m_sizeMB)};
    setChecked(trigger.enabled);
    m_threshold->setValue(trigger.thresholdDBFS);
    m_band->setText(bandText(trigger));
    m_wholeBand->setEnabled(trigger.band.has_value());
    m_preRoll->setValue(trigger.preRollSeconds);
    m_hold->setValue(trigger.holdSeconds);
    m_longest->setValue(trigger.longestSeconds);
    m_limitCount->setChecked(trigger.maxCaptures.has_value());
    // With no limit set the field keeps its last number, which is then offered when the box is
    // ticked again.
    if (trigger.maxCaptures)
        m_count->setValue(*trigger.maxCaptures);
    m_count->setEnabled(trigger.maxCaptures.has_value());
    m_limitSize->setChecked(trigger.maxTotalBytes.has_value());
    // The field has no decimals, so a limit of 1,500,400,000 bytes shows as 1500 MB. The exact
    // limit stays in the trigger until the user edits the field.
    if (trigger.maxTotalBytes)
        m_sizeMB->setValue(double(*trigger.maxTotalBytes) / 1e6);
    m_sizeMB->setEnabled(trigger.maxTotalBytes.has_value());
}

void RecordOnSignalSection::refreshLevel()
{
    const std::optional<float> level = m_hunt.bandLevelDBFS();
    // No reading is different from a low one: the label then says "Armed" during an armed run and
    // is empty otherwise.
    if (!level) {
        m_level->setText(m_hunt.isArmed() ? tr("Armed") : QString());
        return;
    }
    m_level->setText(tr("now %1 dBFS").arg(QLocale().toString(double(*level), 'f', 1)));
}
