// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/SettingsView.h"

#include "settings/SettingsStore.h"
#include "settings/ToolLocation.h"
#include "ui/form/FileChoices.h"
#include "ui/shell/IconLabel.h"
#include "ui/shell/Symbols.h"

#include "ui/shell/WindowPreferences.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsView::SettingsView(SettingsStore &store, FileChooser &chooser, QWidget *parent,
                           WindowPreferences *windowPreferences)
    : QWidget(parent), m_store(store)
{
    setFixedWidth(viewWidth);
    auto *section = new QGroupBox(u"Tool"_s, this);
    m_form = new QFormLayout(section);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto *pathRow = new QWidget(section);
    auto *pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    m_path = new QLineEdit(pathRow);
    m_path->setAccessibleName(u"Path"_s);
    m_choose = new QPushButton(u"Choose\u2026"_s, pathRow);
    m_choose->setAutoDefault(false);
    m_path->setToolTip(u"Where the hackrf_transfer program is; Tidewell runs it directly, "
                       u"never through a shell"_s);
    m_choose->setToolTip(u"Choose the hackrf_transfer program in a file panel"_s);
    pathLayout->addWidget(m_path, 1);
    pathLayout->addWidget(m_choose);
    m_form->addRow(u"hackrf_transfer"_s, pathRow);

    m_warning = new IconLabel(section);
    m_warning->setContent(Symbol::ExclamationTriangle, u"No executable found at this path."_s, Tone::Orange);
    m_form->addRow(m_warning);

    m_serial = new QLineEdit(section);
    m_serial->setPlaceholderText(u"Any HackRF"_s);
    m_serial->setToolTip(u"The serial number of the HackRF to use when several are connected; "
                         u"empty for any"_s);
    m_form->addRow(u"Serial Number"_s, m_serial);

    auto *column = new QVBoxLayout(this);
    column->addWidget(section);
    if (windowPreferences)
        column->addWidget(makeRecordingSection(*windowPreferences));

    connect(m_path, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.executablePath = text; });
    });
    connect(m_serial, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.serialNumber = text; });
    });
    connect(m_choose, &QPushButton::clicked, this,
            [this, &chooser] { chooseExecutable(m_store, chooser, window()); });
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    refresh(m_store.settings());
}

QWidget *SettingsView::makeRecordingSection(WindowPreferences &preferences)
{
    auto *section = new QGroupBox(u"Recording"_s, this);
    auto *layout = new QVBoxLayout(section);
    m_nameEveryRecording =
        new QCheckBox(u"Name every new recording from the time, frequency and sample rate"_s,
                      section);
    m_nameEveryRecording->setToolTip(
        u"Each Start in Receive mode records into a fresh file such as "
        u"2026-12-22T101500Z_433.920MHz_2Msps.c8, in the folder last used"_s);
    m_nameEveryRecording->setChecked(preferences.nameEveryRecording());
    layout->addWidget(m_nameEveryRecording);
    connect(m_nameEveryRecording, &QCheckBox::toggled, &preferences,
            &WindowPreferences::setNameEveryRecording);
    connect(&preferences, &WindowPreferences::nameEveryRecordingChanged, m_nameEveryRecording,
            &QCheckBox::setChecked);
    return section;
}

bool SettingsView::isWarningShown() const
{
    return !m_warning->isHidden();
}

void SettingsView::refresh(const TransferSettings &settings)
{
    if (m_path->text() != settings.executablePath)
        m_path->setText(settings.executablePath);
    if (m_serial->text() != settings.serialNumber)
        m_serial->setText(settings.serialNumber);
    m_form->setRowVisible(m_warning, !isExecutableFile(settings.executablePath));
}
