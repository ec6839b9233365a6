// SPDX-License-Identifier: GPL-3.0-or-later
// The translations of the user's language, chosen by the system locale.
#include "ui/shell/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Loads the first of `folders` that has `name` for `locale`, and installs it.
QString installFirst(QCoreApplication &application, const QLocale &locale, const QString &name,
                     const QStringList &folders)
{
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(&application);
        if (translator->load(locale, name, u"_"_s, folder)) {
            QCoreApplication::installTranslator(translator);
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}

} // namespace

QStringList installTranslations(QCoreApplication &application, const QLocale &locale)
{
    // English is what the code says: no file for it, nor for a language with no translation.
    QStringList loaded;
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(u"../share/tidewell/translations"_s);
    for (const auto &[name, folders] :
         {std::pair{u"tidewell"_s, QStringList{installed, u":/i18n"_s}},
          std::pair{u"qtbase"_s,
                    QStringList{QLibraryInfo::path(QLibraryInfo::TranslationsPath)}}}) {
        if (const QString file = installFirst(application, locale, name, folders); !file.isEmpty())
            loaded << file;
    }
    return loaded;
}
