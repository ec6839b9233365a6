// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own preferences, kept apart from the transfer settings: the folder last
// used, the recent files, and whether every new recording gets a fresh name. Without a
// preferences file (tests, the screenshot driver) they live in memory only.
#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class PreferencesWriter;

class WindowPreferences : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxRecentFiles = 10;

    // `preferences` may be null; when given it must outlive this object.
    explicit WindowPreferences(PreferencesWriter *preferences, QObject *parent = nullptr);

    QString lastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString &folder);
    // Remembers the folder of `path`.
    void rememberFolderOf(const QString &path);

    // Newest first, as stored (files that have gone are filtered when shown).
    QStringList recentFiles() const { return m_recent; }
    // The recent files that still exist as regular files.
    QStringList existingRecentFiles() const;
    void addRecentFile(const QString &path);

    bool nameEveryRecording() const { return m_nameEveryRecording; }
    void setNameEveryRecording(bool on);

    // The window's size and place, the dividers' positions and the display's choices, as
    // the window left them; empty when nothing is kept.
    QByteArray windowGeometry() const { return state(QStringLiteral("geometry")); }
    void setWindowGeometry(const QByteArray &geometry)
    {
        setState(QStringLiteral("geometry"), geometry);
    }
    QByteArray state(const QString &name) const;
    void setState(const QString &name, const QByteArray &state);

Q_SIGNALS:
    void recentFilesChanged();
    // A file was played or recorded (added to the list, or moved to its top).
    void recentFileAdded(const QString &absolutePath);
    void nameEveryRecordingChanged(bool on);

private:
    void save(const QString &key, const QVariant &value);
    QHash<QString, QByteArray> m_states;

    PreferencesWriter *m_preferences = nullptr;
    QString m_lastFolder;
    QStringList m_recent;
    bool m_nameEveryRecording = false;
};
