// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/survey/SurveyForm.h"

#include "survey/SurveyStore.h"
#include "survey/SweepSettings.h"
#include "ui/form/AntennaPowerQuestion.h"
#include "ui/form/GainSlider.h"
#include "ui/style/Appearance.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The bin widths offered, widest first; the finest the tool has last.
constexpr qint64 offeredBinWidths[] = {5'000'000, 2'000'000, 1'000'000, 500'000, 200'000, 100'000,
                                       50'000,    20'000,    10'000,    5'000,   2'445};

// Picks the largest unit that leaves at least 1, then gives up to six significant digits in the
// user's locale. With an English locale 5'000'000 becomes "5 MHz", 2'445 becomes "2.445 kHz", and
// 500 stays in Hz. Both the list of bin widths and the note below it use this, so they read alike.
QString widthText(double hertz)
{
    const QLocale locale;
    if (hertz >= 1e6)
        return locale.toString(hertz / 1e6, 'g', 6) +
               QCoreApplication::translate("SurveyForm", " MHz");
    if (hertz >= 1e3)
        return locale.toString(hertz / 1e3, 'g', 6) +
               QCoreApplication::translate("SurveyForm", " kHz");
    return locale.toString(hertz, 'g', 6) + QCoreApplication::translate("SurveyForm", " Hz");
}

// Makes one edge field of a range; the caller connects its valueChanged. The field itself admits 0
// to highestMHz only, so refresh has to bring stored values into that span before showing them.
QSpinBox *megahertzField(QWidget *parent)
{
    auto *field = new QSpinBox(parent);
    field->setRange(0, int(sweeplimits::highestMHz));
    field->setSuffix(QCoreApplication::translate("SurveyForm", " MHz"));
    // A value counts once it is complete: on Enter, on leaving the field, or by a step.
    field->setKeyboardTracking(false);
    field->setAccelerated(true);
    return field;
}

} // namespace

// Edits go one way round: a control's handler changes the settings through m_store.update, and
// settingsChanged brings them back through refresh, which sets the controls. The handlers
// therefore don't adjust each other's controls. The store is held by reference and has to outlive
// the form.
SurveyForm::SurveyForm(SurveyStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(12);

    auto *sweep = new QGroupBox(tr("Sweep"), this);
    auto *sweepForm = new QFormLayout(sweep);
    sweepForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *ranges = new QWidget(sweep);
    m_rangeRows = new QVBoxLayout(ranges);
    m_rangeRows->setContentsMargins(0, 0, 0, 0);
    m_rangeRows->setSpacing(4);
    m_addRange = new QPushButton(tr("Add Range"), sweep);
    m_addRange->setToolTip(tr("Sweep another band as well, up to ten"));
    // The button stays the last item of this layout: rebuildRanges inserts each row at its own
    // index, which puts the rows above it.
    m_rangeRows->addWidget(m_addRange, 0, Qt::AlignLeft);
    sweepForm->addRow(tr("Ranges"), ranges);

    m_binWidth = new QComboBox(sweep);
    // Each item carries its width in hertz as data. The handler and refresh work with that number,
    // so the text can be translated or reworded freely.
    for (const qint64 width : offeredBinWidths)
        m_binWidth->addItem(widthText(double(width)), width);
    // Only the text of the last item changes; its data stays 2'445, so refresh still finds it by
    // width. The array has to keep its finest width last for the label to be true.
    m_binWidth->setItemText(m_binWidth->count() - 1,
                            widthText(double(offeredBinWidths[std::size(offeredBinWidths) - 1])) +
                                tr(" (finest)"));
    m_binWidth->setToolTip(tr("The width of each frequency bin: finer bins tell close signals "
                              "apart but make each sweep more data"));
    sweepForm->addRow(tr("Bin Width"), m_binWidth);
    m_binNote = new QLabel(sweep);
    m_binNote->setWordWrap(true);
    applyTone(m_binNote, Tone::Secondary);
    sweepForm->addRow(m_binNote);

    auto *countRow = new QWidget(sweep);
    auto *count = new QHBoxLayout(countRow);
    count->setContentsMargins(0, 0, 0, 0);
    m_limit = new QCheckBox(tr("Stop after"), countRow);
    m_limit->setToolTip(tr("Off: sweep until Stop"));
    m_count = new QSpinBox(countRow);
    // refresh reads the upper bound back through maximum(), so changing it here is enough.
    m_count->setRange(1, 1'000'000);
    m_count->setSuffix(tr(" sweeps"));
    m_count->setKeyboardTracking(false);
    count->addWidget(m_limit);
    count->addWidget(m_count, 1);
    sweepForm->addRow(countRow);
    column->addWidget(sweep);

    auto *gain = new QGroupBox(tr("Gain"), this);
    auto *gainForm = new QFormLayout(gain);
    gainForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_lna = new GainSlider(tr("LNA (IF)"), 0, 40, 8, gain);
    m_lna->setHelpText(tr("Receive IF gain (LNA), 0 to 40 dB in steps of 8"));
    m_vga = new GainSlider(tr("VGA (Baseband)"), 0, 62, 2, gain);
    m_vga->setHelpText(tr("Receive baseband gain (VGA), 0 to 62 dB in steps of 2"));
    gainForm->addRow(m_lna->title(), m_lna);
    gainForm->addRow(m_vga->title(), m_vga);
    m_amp = new QCheckBox(tr("RF Amplifier"), gain);
    m_amp->setToolTip(tr("The RF amplifier at the antenna port adds about 11 dB; strong "
                         "signals can overload the receiver with it"));
    m_antennaPower = new QCheckBox(tr("Antenna Port Power"), gain);
    m_antennaPower->setToolTip(antennaPowerReason());
    gainForm->addRow(m_amp);
    gainForm->addRow(m_antennaPower);
    column->addWidget(gain);
    column->addStretch(1);

    connect(m_addRange, &QPushButton::clicked, this, [this] {
        // With no ranges the new one is 1 to 101 MHz, band permitting. After one swept up to 200
        // it is 200 to 300. Near the top the start is held 20 MHz below highestMHz and the end at
        // highestMHz, so the new range still has 20 MHz of width.
        m_store.update([](SweepSettings &s) {
            // Above the last range, as far as the band allows.
            const qint64 from = s.ranges.isEmpty() ? 1
                                                   : std::min(sweptHighMHz(s.ranges.last()),
                                                              sweeplimits::highestMHz - 20);
            s.ranges.append({from, std::min(from + 100, sweeplimits::highestMHz)});
        });
    });
    // activated comes from the user's choice only, so refresh setting the index doesn't write to
    // the store again. The same holds for clicked on the check boxes, which setChecked does not
    // emit.
    connect(m_binWidth, &QComboBox::activated, this, [this](int index) {
        const qint64 width = m_binWidth->itemData(index).toLongLong();
        m_store.update([width](SweepSettings &s) { s.binWidthHz = width; });
    });
    connect(m_limit, &QCheckBox::clicked, this,
            [this](bool on) { m_store.update([on](SweepSettings &s) { s.limitSweeps = on; }); });
    // valueChanged, unlike clicked, also fires when the program sets the value. refresh blocks it
    // for that reason, and then has to set the singular or plural suffix itself.
    connect(m_count, &QSpinBox::valueChanged, this, [this](int value) {
        m_count->setSuffix(value == 1 ? tr(" sweep") : tr(" sweeps"));
        m_store.update([value](SweepSettings &s) { s.sweepCount = value; });
    });
    connect(m_lna, &GainSlider::valueEdited, this, [this](qint64 gain) {
        m_store.update([gain](SweepSettings &s) { s.lnaGain = gain; });
    });
    connect(m_vga, &GainSlider::valueEdited, this, [this](qint64 gain) {
        m_store.update([gain](SweepSettings &s) { s.vgaGain = gain; });
    });
    connect(m_amp, &QCheckBox::clicked, this,
            [this](bool on) { m_store.update([on](SweepSettings &s) { s.ampEnabled = on; }); });
    connect(m_antennaPower, &QCheckBox::clicked, this, [this](bool on) {
        // Turning the power off needs no question and takes effect at once.
        if (!on) {
            m_store.update([](SweepSettings &s) { s.antennaPowerEnabled = false; });
            return;
        }
        // Not on until the user confirms, as in the transfer form.
        m_antennaPower->setChecked(false);
        // The answer may come after the form is gone, hence the QPointer. On a no, nothing is
        // written and the box stays unchecked as set above. On a yes, the confirmation goes to the
        // store before the setting does.
        askToTurnOnAntennaPower(window(), [self = QPointer<SurveyForm>(this)](bool turnOn) {
            if (!self || !turnOn)
                return;
            self->m_store.confirmAntennaPower();
            self->m_store.update([](SweepSettings &s) { s.antennaPowerEnabled = true; });
        });
    });
    connect(&m_store, &SurveyStore::settingsChanged, this, [this] { refresh(m_store.settings()); });
    // The controls have no values of their own until this first call, which also creates the range
    // rows.
    refresh(m_store.settings());
}

// Makes the number of rows equal to count by adding or dropping at the end only. Row i thus stands
// for range i for its whole life, which is what lets the handlers keep a fixed index. Removing the
// first of three ranges drops the third row, and refresh then writes the two remaining ranges into
// rows 0 and 1.
void SurveyForm::rebuildRanges(int count)
{
    while (m_rows.size() > count) {
        // Later: the row's own button may be what asked for its removal.
        QWidget *row = m_rows.takeLast();
        // deleteLater leaves the row in place until control returns to the event loop, so it is
        // hidden now.
        row->hide();
        row->deleteLater();
        // The four lists run in parallel and have to shrink and grow together; refresh and
        // tabOrder use one index for all of them.
        m_lows.removeLast();
        m_highs.removeLast();
        m_removes.removeLast();
    }
    while (m_rows.size() < count) {
        const int index = int(m_rows.size());
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        QSpinBox *low = megahertzField(row);
        QSpinBox *high = megahertzField(row);
        low->setAccessibleName(tr("Range %1 from").arg(index + 1));
        high->setAccessibleName(tr("Range %1 to").arg(index + 1));
        auto *remove = new QPushButton(u"\u2212"_s, row);
        remove->setToolTip(tr("Sweep this range no more"));
        remove->setAccessibleName(tr("Remove range %1").arg(index + 1));
        // As wide as it is high: a square button for the single minus sign.
        remove->setFixedWidth(remove->sizeHint().height());
        layout->addWidget(low, 1);
        layout->addWidget(new QLabel(tr("to"), row));
        layout->addWidget(high, 1);
        layout->addWidget(remove);
        m_rangeRows->insertWidget(index, row);
        connect(low, &QSpinBox::valueChanged, this, [this, index] { writeRange(index); });
        connect(high, &QSpinBox::valueChanged, this, [this, index] { writeRange(index); });
        connect(remove, &QPushButton::clicked, this, [this, index] {
            // Only the store changes here; the row goes when refresh sees one range fewer. The
            // bounds check covers an index the settings no longer have.
            m_store.update([index](SweepSettings &s) {
                if (index < s.ranges.size())
                    s.ranges.removeAt(index);
            });
        });
        m_rows << row;
        m_lows << low;
        m_highs << high;
        m_removes << remove;
    }
}

// Writes both edges whichever one changed. While refresh fills a row its fields are blocked, so
// this never stores a pair of one new and one old edge.
void SurveyForm::writeRange(int index)
{
    const SweepRange range{m_lows[index]->value(), m_highs[index]->value()};
    m_store.update([&](SweepSettings &s) {
        if (index < s.ranges.size())
            s.ranges[index] = range;
    });
}

// Shows the settings in every control without writing back. Out-of-range values are limited for
// display only; the store keeps what it had.
void SurveyForm::refresh(const SweepSettings &settings)
{
    rebuildRanges(int(settings.ranges.size()));
    for (qsizetype i = 0; i < settings.ranges.size(); ++i) {
        // Without the blockers, setting the low edge would call writeRange with the previous high
        // edge and overwrite the range being shown.
        const QSignalBlocker lowBlocker(m_lows[i]);
        const QSignalBlocker highBlocker(m_highs[i]);
        // Limited as a 64-bit number first, so the conversion to int can't overflow.
        m_lows[i]->setValue(
            int(std::clamp<qint64>(settings.ranges[i].lowMHz, 0, sweeplimits::highestMHz)));
        m_highs[i]->setValue(
            int(std::clamp<qint64>(settings.ranges[i].highMHz, 0, sweeplimits::highestMHz)));
        // The last range stays: a survey sweeps something.
        m_removes[i]->setEnabled(settings.ranges.size() > 1);
    }
    m_addRange->setEnabled(settings.ranges.size() < sweeplimits::mostRanges);

    {
        const QSignalBlocker blocker(m_binWidth);
        // An unlisted width, say 300'000, is appended once as "300 kHz". It stays in the list, so
        // the next refresh finds it and adds no second entry.
        int index = m_binWidth->findData(settings.binWidthHz);
        if (index < 0) {
            // A width stored by hand (or another version) is shown as it is.
            m_binWidth->addItem(widthText(double(settings.binWidthHz)), settings.binWidthHz);
            index = m_binWidth->count() - 1;
        }
        m_binWidth->setCurrentIndex(index);
    }
    qint64 valuesPerSweep = 0;
    double sweptMHz = 0;
    for (const SweepRange &range : settings.ranges) {
        // Counts up to the end actually swept, which sweptHighMHz gives, not the end typed in.
        // Overlapping ranges count twice, as they are added one by one.
        sweptMHz += double(sweptHighMHz(range) - range.lowMHz);
    }
    const int fft = sweepFFTSize(settings.binWidthHz);
    // Whole 5 MHz pieces, each giving a quarter of the FFT size in values. For 100 MHz and an FFT
    // size of 20 that is 20 × 5 = 100 values. The time assumes 8000 MHz a second: 400 MHz gives
    // 0.05 s. From 800 MHz, or 0.1 s, one decimal is enough.
    valuesPerSweep = qint64(sweptMHz / 5.0) * (fft / 4);
    const QLocale locale;
    m_binNote->setText(tr("Bins of ") + widthText(sweepActualBinWidthHz(settings.binWidthHz)) +
                       u"; "_s + locale.toString(valuesPerSweep) + tr(" values a sweep, about ") +
                       locale.toString(sweptMHz / 8000.0, 'f', sweptMHz >= 800 ? 1 : 2) +
                       tr(" s each"));

    m_limit->setChecked(settings.limitSweeps);
    {
        const QSignalBlocker blocker(m_count);
        m_count->setValue(int(std::clamp<qint64>(settings.sweepCount, 1, m_count->maximum())));
        // The blocked handler didn't run, so the suffix is matched to the value here.
        m_count->setSuffix(m_count->value() == 1 ? tr(" sweep") : tr(" sweeps"));
    }
    m_count->setEnabled(settings.limitSweeps);
    m_lna->setValue(settings.lnaGain);
    m_vga->setValue(settings.vgaGain);
    m_amp->setChecked(settings.ampEnabled);
    m_antennaPower->setChecked(settings.antennaPowerEnabled);
}

// Lists the fields from top to bottom, and from left to right within a range. The result is a
// copy: after ranges are added or removed it has to be fetched again, since dropped rows are
// deleted.
QList<QWidget *> SurveyForm::tabOrder() const
{
    QList<QWidget *> order;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        order << m_lows[i] << m_highs[i] << m_removes[i];
    order << m_addRange << m_binWidth << m_limit << m_count << m_lna->slider() << m_vga->slider()
          << m_amp << m_antennaPower;
    return order;
}
