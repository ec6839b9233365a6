// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/CommandBox.h"

#include "hunt/RecordOnSignal.h"
#include "run/StartChecks.h"
#include "run/TransferNotes.h"
#include "settings/CommandLine.h"
#include "settings/SettingsStore.h"
#include "settings/Validation.h"
#include "ui/log/SelectableText.h"
#include "ui/style/IconLabel.h"
#include "ui/style/Symbols.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CommandBox::CommandBox(SettingsStore &store, RecordOnSignal *hunt, QWidget *parent)
    : QGroupBox(tr("Command"), parent), m_store(store), m_command(new SelectableText(this)),
      m_note(new QLabel(commandNote(), this)), m_validation(new IconLabel(this)), m_hunt(hunt),
      m_huntNote(new QLabel(tr("Record on signal: Tidewell reads the samples and keeps a capture "
                               "of each signal, with the seconds before it."),
                            this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);
    m_command->setFont(monospacedFont());
    m_command->setAccessibleName(tr("Command"));
    m_note->setWordWrap(true);
    applyTone(m_note, Tone::Secondary);
    column->addWidget(m_command);
    column->addWidget(m_note);
    m_huntNote->setWordWrap(true);
    applyTone(m_huntNote, Tone::Secondary);
    column->addWidget(m_huntNote);
    column->addWidget(m_validation);
    if (m_hunt)
        connect(m_hunt, &RecordOnSignal::triggerChanged, this,
                [this, &store] { refresh(store.settings()); });

    // The store's current value, not the signal's argument, which may be stale by then.
    connect(&store, &SettingsStore::settingsChanged, this,
            [this, &store] { refresh(store.settings()); });
    refresh(store.settings());
}

void CommandBox::refresh(const TransferSettings &settings)
{
    // An absurd number (no hertz count) leaves nothing to show until it is corrected.
    const bool streaming =
        m_hunt && m_hunt->trigger().enabled && settings.mode == TransferMode::Receive;
    const std::optional<QString> command =
        streaming ? displayStreamingCommand(settings) : displayCommand(settings);
    m_command->setText(command.value_or(QString()));
    m_command->setHidden(!command.has_value());
    m_huntNote->setVisible(streaming);

    m_note->setHidden(!needsPlaybackCopy(settings));

    const Result<void> valid = validateStart(settings);
    const QString problem = valid ? m_radioHeldElsewhere : valid.error();
    if (!problem.isEmpty())
        m_validation->setContent(Symbol::ExclamationTriangle, problem, Tone::Orange);
    m_validation->setHidden(problem.isEmpty());
}

void CommandBox::setRadioHeldElsewhere(const QString &reason)
{
    m_radioHeldElsewhere = reason;
    refresh(m_store.settings());
}
