// SPDX-License-Identifier: GPL-3.0-or-later
// The translations of the user's language, Tidewell's own and Qt's, chosen by the system
// locale: English is the source and stays when there is none.
#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// Installs into `application` the translations for `locale` (its languages in order):
// Tidewell's from the installed share/tidewell/translations beside the program, else the
// one built into it; Qt's own (standard buttons, dialogs) from Qt's translations folder.
// Returns the files loaded.
QStringList installTranslations(QCoreApplication &application,
                                const QLocale &locale = QLocale::system());
