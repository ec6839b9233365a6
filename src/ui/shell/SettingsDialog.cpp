// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/SettingsDialog.h"

#include "ui/shell/SettingsView.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Wraps the settings view in a window that cannot be resized by hand: the fixed size constraint
// makes it follow the layout's size hint, so it grows and shrinks as the view shows and hides
// rows.
SettingsDialog::SettingsDialog(SettingsStore &store, FileChooser &chooser, QWidget *parent,
                               WindowPreferences *windowPreferences, SurveyStore *survey)
    : QDialog(parent), m_view(new SettingsView(store, chooser, this, windowPreferences, survey))
{
    setWindowTitle(tr("Settings"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
