// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/TransferSection.h"

#include "files/CaptureName.h"
#include "run/FileNotes.h"
#include "run/RunController.h"
#include "run/TransferNotes.h"
#include "settings/SettingsStore.h"
#include "ui/form/FieldProblem.h"
#include "ui/form/FileChoices.h"
#include "ui/form/ModeSelector.h"
#include "ui/form/NumberField.h"
#include "ui/form/SettingBinding.h"
#include "ui/style/IconLabel.h"
#include "ui/style/Symbols.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Lets the user choose the mode, the file, a sample limit and options for recording or playback,
// and shows notes about the file and the loaded settings. Edits go to the settings store, whose
// settingsChanged signal leads back to refresh(), which fills the controls and shows or hides rows
// to suit the mode and the limit. Signals from the run controller and its file notes update just
// the notes and the loaded-settings label. makeFileRow() and makeC16Row() create widgets that the
// constructor connects further down, so they have to run before those connections.
TransferSection::TransferSection(SettingsStore &store, RunController &controller,
                                 FileChooser &chooser, WindowPreferences &windowPreferences,
                                 QWidget *parent)
    : QGroupBox(tr("Transfer"), parent), m_store(store), m_controller(controller),
      m_windowPreferences(windowPreferences), m_form(new QFormLayout(this)),
      m_mode(new ModeSelector(this)), m_note(new IconLabel(this)), m_fileNotes(new QWidget(this)),
      m_limit(new QCheckBox(tr("Limit Number of Samples"), this)),
      m_samples(new IntegerField(this)), m_repeat(new QCheckBox(tr("Repeat Transmission"), this)),
      m_loaded(new IconLabel(this))
{
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_form->addRow(tr("Mode"), m_mode);
    m_form->addRow(tr("Output File"), makeFileRow());
    m_form->addRow(m_note);
    m_form->addRow(m_fileNotes);
    m_form->addRow(makeC16Row());
    m_form->addRow(m_limit);
    m_form->addRow(tr("Samples"), m_samples);
    m_form->addRow(m_repeat);
    m_form->addRow(m_loaded);
    // refresh() and refreshFileNotes() both go through m_rows, so it must be filled before their
    // first calls at the end of the constructor.
    m_rows.emplace(m_form);

    connect(m_mode, &ModeSelector::modeChosen, this,
            [this](TransferMode mode) { m_store.switchMode(mode); });
    // textEdited reports the user's typing but not setText(), so refresh() can fill the field
    // without writing to the store. Unlike the number fields, the path is written at every
    // keystroke.
    connect(m_file, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.filePath = text; });
    });
    // The chooser is captured by reference and must outlive this section.
    connect(m_choose, &QPushButton::clicked, this, [this, &chooser] {
        chooseTransferFile(m_store, chooser, window(), &m_windowPreferences);
    });
    connect(m_name, &QToolButton::clicked, this,
            [this] { proposeCaptureName(m_store, m_windowPreferences); });
    m_mode->setToolTip(tr("Receive records from the radio into the file; Transmit sends the file "
                          "through the radio"));
    m_choose->setToolTip(tr("Choose the file in a file panel"));
    m_limit->setToolTip(tr("Stop the transfer after the number of samples below"));
    m_samples->setHelpText(tr("Number of samples to record or transmit before stopping"));
    m_repeat->setToolTip(tr("Start the file again from the beginning each time it ends"));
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
    // refreshFileNotes() fetches this layout back from m_fileNotes and casts it to QVBoxLayout, so
    // it has to be in place before the first call.
    auto *notes = new QVBoxLayout(m_fileNotes);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(4);
    connect(&m_controller.fileNotes(), &FileNotes::changed, this,
            &TransferSection::refreshFileNotes);
    refresh(m_store.settings());
    refreshFileNotes();
}

QList<IconLabel *> TransferSection::fileNoteLabels() const
{
    QList<IconLabel *> shown;
    // isHidden() tells whether a label was itself hidden, whereas isVisible() would also be false
    // for a wanted note while the window is not on screen.
    for (IconLabel *label : m_fileNotes->findChildren<IconLabel *>(Qt::FindDirectChildrenOnly))
        if (!label->isHidden())
            shown << label;
    return shown;
}

// One label a note, made as needed and kept for the next ones.
void TransferSection::refreshFileNotes()
{
    const QList<FileNote> notes = m_controller.fileNotes().current();
    auto *layout = static_cast<QVBoxLayout *>(m_fileNotes->layout());
    // The layout grows but never shrinks. After three notes followed by one, it still has three
    // labels: the first is shown with the new text and the other two are hidden.
    while (layout->count() < notes.size())
        layout->addWidget(new IconLabel(m_fileNotes));
    for (int i = 0; i < layout->count(); ++i) {
        auto *label = static_cast<IconLabel *>(layout->itemAt(i)->widget());
        label->setVisible(i < notes.size());
        // A spare label has no note, so this also keeps the index below inside the list.
        if (i >= notes.size())
            continue;
        const FileNote &note = notes[i];
        switch (note.tone) {
        case FileNoteTone::Info:
            label->setContent(Symbol::DocText, note.text, Tone::Secondary);
            break;
        case FileNoteTone::Done:
            label->setContent(Symbol::CheckmarkCircle, note.text, Tone::Secondary);
            break;
        case FileNoteTone::Warning:
            label->setContent(Symbol::ExclamationTriangle, note.text, Tone::Orange);
            break;
        case FileNoteTone::Failure:
            label->setContent(Symbol::ExclamationOctagon, note.text, Tone::Red);
            break;
        }
    }
    m_rows->setRowShown(m_fileNotes, !notes.isEmpty());
}

QWidget *TransferSection::makeFileRow()
{
    m_fileRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_fileRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_file = new QLineEdit(m_fileRow);
    m_file->setPlaceholderText(tr("None"));
    m_file->setAccessibleName(tr("File"));
    m_choose = new QPushButton(tr("Choose…"), m_fileRow);
    // In a dialog, Enter pressed in another field could otherwise trigger this button.
    m_choose->setAutoDefault(false);
    m_name = new QToolButton(m_fileRow);
    m_name->setIcon(themedIcon(Symbol::NewDocument, style()));
    m_name->setAccessibleName(tr("New Capture Name"));
    m_name->setToolTip(tr("Propose a new capture name from the time, frequency and sample rate, "
                          "in the folder last used"));
    // A tool button takes focus by Tab only unless told otherwise. Taking it by click as well ends
    // the editing of a number field, so a frequency just typed is in the store before the name is
    // proposed from it.
    m_name->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_file, 1);
    row->addWidget(m_choose);
    row->addWidget(m_name);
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
        tr("When the capture ends, also save a 16-bit copy (.c16) next to the .c8 file."),
        m_c16Row);
    description->setWordWrap(true);
    applyTone(description, Tone::Secondary);
    // Under the title, not under the box.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    // With a box 16 pixels wide and a spacing of 6, the description starts 22 pixels in, level
    // with the checkbox's title.
    description->setContentsMargins(indent, 0, 0, 0);
    column->addWidget(m_c16);
    column->addWidget(description);
    return m_c16Row;
}

QList<QWidget *> TransferSection::tabOrder() const
{
    // Widgets in hidden rows stay in the list, since Qt passes over them when Tab moves the focus.
    // The order can thus be the same for both modes.
    return QList<QWidget *>{m_mode->button(TransferMode::Receive),
                            m_mode->button(TransferMode::Transmit),
                            m_file,
                            m_choose,
                            m_name,
                            m_c16,
                            m_limit,
                            m_samples,
                            m_repeat};
}

void TransferSection::setFileProblem(const QString &problem)
{
    // TransferForm calls this after each settings change, mostly with the same text, so an
    // unchanged problem is not marked again.
    if (problem == m_fileProblem)
        return;
    // Kept because refresh() needs it to mark the field again when the help text changes with the
    // mode.
    m_fileProblem = problem;
    markFieldProblem(m_file, m_fileProblem, m_fileHelp);
}

QString TransferSection::fileRowLabel() const
{
    // The form knows the row by its container, so the lookup takes m_fileRow; m_file is nested
    // inside it and would find no label.
    auto *label = qobject_cast<QLabel *>(m_form->labelForField(m_fileRow));
    return label ? label->text() : QString();
}

bool TransferSection::isRowShown(QWidget *field) const
{
    // Climbs to the section's direct child, which is the widget the form row holds. For m_c16 that
    // is m_c16Row, and for m_file it is m_fileRow; m_samples is already one and stays as it is.
    while (field && field->parentWidget() != this)
        field = field->parentWidget();
    return m_rows->isRowShown(field);
}

void TransferSection::refresh(const TransferSettings &settings)
{
    const bool transmit = settings.mode == TransferMode::Transmit;
    m_mode->setMode(settings.mode);
    if (auto *label = qobject_cast<QLabel *>(m_form->labelForField(m_fileRow)))
        label->setText(transmit ? tr("Input File") : tr("Output File"));
    // Each keystroke in this field comes back here through the store. Setting the same text again
    // would move the cursor to the end, so typing in the middle of a path would jump after one
    // character.
    if (m_file->text() != settings.filePath)
        m_file->setText(settings.filePath);
    m_fileHelp = transmit ? tr("The sample file to transmit: C8, or C16 (converted for playback)")
                          : tr("The file to record into, as 8-bit I/Q samples (C8)");
    // The help text has just been chosen for the mode, so the field is marked again even if its
    // problem is the same as before.
    markFieldProblem(m_file, m_fileProblem, m_fileHelp);
    m_name->setVisible(!transmit);

    const std::optional<QString> note = transmit ? playbackNote(settings) : std::nullopt;
    // Without a note the label keeps its old content, which does no harm because the next step
    // hides its row.
    if (note)
        m_note->setContent(Symbol::ArrowCirclePath, *note, Tone::Secondary);
    m_rows->setRowShown(m_note, note.has_value());
    m_rows->setRowShown(m_c16Row, !transmit);
    m_c16->setChecked(settings.saveC16Copy);

    m_limit->setChecked(settings.limitSamples);
    m_rows->setRowShown(m_samples, settings.limitSamples);
    // Set even while the row is hidden, so the field already holds the stored count when the limit
    // is switched on.
    m_samples->setValue(settings.sampleCount);

    m_rows->setRowShown(m_repeat, transmit);
    m_repeat->setChecked(settings.repeatTransmit);
    refreshLoadedLabel();
}

void TransferSection::refreshLoadedLabel()
{
    const std::optional<QString> name = m_controller.loadedSettingsFileName();
    // Takes the mode from the store because this method also runs on the controller's signal,
    // which brings no settings with it. The name is shown for Transmit only, so refresh() calls
    // this too, in case the mode has changed.
    const bool shown = name && m_store.settings().mode == TransferMode::Transmit;
    if (shown)
        m_loaded->setContent(Symbol::DocText, tr("Frequency and sample rate loaded from ") + *name,
                             Tone::Secondary);
    m_rows->setRowShown(m_loaded, shown);
}
