// SPDX-License-Identifier: GPL-3.0-or-later
// What the user interface tests share: preferences in a temporary file, a store on them
// pointing at the simulated radio, small shell-script tools, and a file chooser whose
// answers the test writes.
#pragma once

#include "settings/SettingsStore.h"
#include "ui/form/FileChooser.h"

#include <QColor>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class UiFixture
{
public:
    UiFixture();

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString preferencesFile() const
    {
        using namespace Qt::StringLiterals;
        return path(u"preferences.ini"_s);
    }
    QSettings &preferences() { return *m_preferences; }
    SettingsStore &store() { return *m_store; }
    // Reopens the store from the same preferences, as a relaunch would.
    void relaunch();

    // Writes an executable /bin/sh script and returns its path.
    QString writeScript(const QString &name, const QString &body) const;
    // Writes bytes to a file and returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_preferences;
    std::unique_ptr<SettingsStore> m_store;
};

class ScriptedFileChooser : public FileChooser
{
public:
    enum class Kind { Save, Open };
    struct Request
    {
        Kind kind;
        SaveFileRequest save;
        QString startFolder;
        QStringList openFilters;
    };

    // The answer to the next panel: a path, or none for Cancel.
    std::optional<QString> nextAnswer;
    QList<Request> requests;

    void chooseSaveFile(QWidget *, const SaveFileRequest &request, Answer answer) override
    {
        requests.append({Kind::Save, request, QString(), {}});
        answer(nextAnswer);
    }
    void chooseOpenFile(QWidget *, const QString &startFolder, const QStringList &nameFilters,
                        Answer answer) override
    {
        requests.append({Kind::Open, SaveFileRequest{}, startFolder, nameFilters});
        answer(nextAnswer);
    }
};

// The contrast of two colours as the web's accessibility guidelines define it (1 to 21).
double contrast(const QColor &a, const QColor &b);
