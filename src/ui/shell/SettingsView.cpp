// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/SettingsView.h"

#include "settings/SettingsStore.h"
#include "settings/ToolLocation.h"
#include "ui/form/FileChoices.h"
#include "ui/shell/IconLabel.h"
#include "ui/shell/Symbols.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SettingsView::SettingsView(SettingsStore &store, FileChooser &chooser, QWidget *parent)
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
    pathLayout->addWidget(m_path, 1);
    pathLayout->addWidget(m_choose);
    m_form->addRow(u"hackrf_transfer"_s, pathRow);

    m_warning = new IconLabel(section);
    m_warning->setContent(statusIcon(Symbol::ExclamationTriangle, toneColor(Tone::Orange, this)),
                          u"No executable found at this path."_s, Tone::Orange);
    m_form->addRow(m_warning);

    m_serial = new QLineEdit(section);
    m_serial->setPlaceholderText(u"Any HackRF"_s);
    m_form->addRow(u"Serial Number"_s, m_serial);

    auto *recordings = new QGroupBox(u"Recordings"_s, this);
    auto *recordingsLayout = new QVBoxLayout(recordings);
    m_sigmf = new QCheckBox(u"Write SigMF metadata (.sigmf-meta) beside every recording"_s,
                            recordings);
    m_sigmf->setToolTip(u"A metadata file that analysis tools read, in addition to the "
                        "capture-settings .TXT file."_s);
    m_sigmf->setChecked(m_store.writesSigMFMetadata());
    recordingsLayout->addWidget(m_sigmf);

    auto *column = new QVBoxLayout(this);
    column->addWidget(section);
    column->addWidget(recordings);

    connect(m_path, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.executablePath = text; });
    });
    connect(m_serial, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.serialNumber = text; });
    });
    connect(m_sigmf, &QCheckBox::toggled, &m_store, &SettingsStore::setWritesSigMFMetadata);
    connect(&m_store, &SettingsStore::writesSigMFMetadataChanged, m_sigmf, &QCheckBox::setChecked);
    connect(m_choose, &QPushButton::clicked, this,
            [this, &chooser] { chooseExecutable(m_store, chooser, window()); });
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    refresh(m_store.settings());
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
