// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/TransferSection.h"

#include "run/RunController.h"
#include "run/TransferNotes.h"
#include "settings/SettingsStore.h"
#include "ui/form/FileChoices.h"
#include "ui/shell/IconLabel.h"
#include "ui/form/ModeSelector.h"
#include "ui/form/NumberField.h"
#include "ui/form/SettingBinding.h"
#include "ui/shell/Symbols.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TransferSection::TransferSection(SettingsStore &store, RunController &controller,
                                 FileChooser &chooser, QWidget *parent)
    : QGroupBox(u"Transfer"_s, parent), m_store(store), m_controller(controller),
      m_form(new QFormLayout(this)), m_mode(new ModeSelector(this)), m_note(new IconLabel(this)),
      m_limit(new QCheckBox(u"Limit Number of Samples"_s, this)), m_samples(new IntegerField(this)),
      m_repeat(new QCheckBox(u"Repeat Transmission"_s, this)), m_loaded(new IconLabel(this))
{
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->addRow(u"Mode"_s, m_mode);
    m_form->addRow(u"Output File"_s, makeFileRow());
    m_form->addRow(m_note);
    m_form->addRow(makeC16Row());
    m_form->addRow(m_limit);
    m_form->addRow(u"Samples"_s, m_samples);
    m_form->addRow(m_repeat);
    m_form->addRow(m_loaded);

    connect(m_mode, &ModeSelector::modeChosen, this, [this](TransferMode mode) {
        m_store.update([&](TransferSettings &s) { s.mode = mode; });
    });
    connect(m_file, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.filePath = text; });
    });
    connect(m_choose, &QPushButton::clicked, this,
            [this, &chooser] { chooseTransferFile(m_store, chooser, window()); });
    writeOnClick(m_c16, m_store, &TransferSettings::saveC16Copy);
    writeOnClick(m_limit, m_store, &TransferSettings::limitSamples);
    connect(m_samples, &IntegerField::valueEdited, this, [this](qint64 count) {
        m_store.update([&](TransferSettings &s) { s.sampleCount = count; });
    });
    writeOnClick(m_repeat, m_store, &TransferSettings::repeatTransmit);
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    connect(&m_controller, &RunController::loadedSettingsFileNameChanged, this,
            &TransferSection::refreshLoadedLabel);
    refresh(m_store.settings());
}

QWidget *TransferSection::makeFileRow()
{
    m_fileRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_fileRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_file = new QLineEdit(m_fileRow);
    m_file->setPlaceholderText(u"None"_s);
    m_file->setAccessibleName(u"File"_s);
    m_choose = new QPushButton(u"Choose\u2026"_s, m_fileRow);
    m_choose->setAutoDefault(false);
    row->addWidget(m_file, 1);
    row->addWidget(m_choose);
    return m_fileRow;
}

QWidget *TransferSection::makeC16Row()
{
    m_c16Row = new QWidget(this);
    auto *column = new QVBoxLayout(m_c16Row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_c16 = new QCheckBox(u"C16"_s, m_c16Row);
    auto *description = new QLabel(
        u"When the capture ends, also save a 16-bit copy (.c16) next to the .c8 file."_s, m_c16Row);
    description->setWordWrap(true);
    applyTone(description, Tone::Secondary);
    // Under the title, not under the box.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    description->setContentsMargins(indent, 0, 0, 0);
    column->addWidget(m_c16);
    column->addWidget(description);
    return m_c16Row;
}

QString TransferSection::fileRowLabel() const
{
    auto *label = qobject_cast<QLabel *>(m_form->labelForField(m_fileRow));
    return label ? label->text() : QString();
}

bool TransferSection::isRowShown(QWidget *field) const
{
    // The form hides a row's widgets itself; a field is shown when not hidden.
    while (field && field->parentWidget() != this)
        field = field->parentWidget();
    return field && !field->isHidden();
}

void TransferSection::refresh(const TransferSettings &settings)
{
    const bool transmit = settings.mode == TransferMode::Transmit;
    m_mode->setMode(settings.mode);
    if (auto *label = qobject_cast<QLabel *>(m_form->labelForField(m_fileRow)))
        label->setText(transmit ? u"Input File"_s : u"Output File"_s);
    if (m_file->text() != settings.filePath)
        m_file->setText(settings.filePath);

    const std::optional<QString> note = transmit ? playbackNote(settings) : std::nullopt;
    if (note)
        m_note->setContent(Symbol::ArrowCirclePath, *note, Tone::Secondary);
    m_form->setRowVisible(m_note, note.has_value());
    m_form->setRowVisible(m_c16Row, !transmit);
    m_c16->setChecked(settings.saveC16Copy);

    m_limit->setChecked(settings.limitSamples);
    m_form->setRowVisible(m_samples, settings.limitSamples);
    m_samples->setValue(settings.sampleCount);

    m_form->setRowVisible(m_repeat, transmit);
    m_repeat->setChecked(settings.repeatTransmit);
    refreshLoadedLabel();
}

void TransferSection::refreshLoadedLabel()
{
    const std::optional<QString> name = m_controller.loadedSettingsFileName();
    const bool shown = name && m_store.settings().mode == TransferMode::Transmit;
    if (shown)
        m_loaded->setContent(Symbol::DocText,
                             u"Frequency and sample rate loaded from "_s + *name, Tone::Secondary);
    m_form->setRowVisible(m_loaded, shown);
}
