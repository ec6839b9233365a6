// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/WindowPreferences.h"

#include "files/DerivedNames.h"
#include "files/TemporaryFolder.h"

#include "settings/PreferencesWriter.h"
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
const QString lastFolderKey = u"Window/lastFolder"_s;
const QString recentFilesKey = u"Window/recentFiles"_s;
const QString nameEveryRecordingKey = u"Window/nameEveryRecording"_s;
} // namespace

WindowPreferences::WindowPreferences(PreferencesWriter *preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    if (!m_preferences)
        return;
    m_lastFolder = m_preferences->value(lastFolderKey).toString();
    m_recent = m_preferences->value(recentFilesKey).toStringList().mid(0, maxRecentFiles);
    m_nameEveryRecording = m_preferences->value(nameEveryRecordingKey, false).toBool();
}

void WindowPreferences::save(const QString &key, const QVariant &value)
{
    if (!m_preferences)
        return;
    m_preferences->setValue(key, value);
}

QByteArray WindowPreferences::state(const QString &name) const
{
    if (const auto kept = m_states.constFind(name); kept != m_states.cend())
        return *kept;
    return m_preferences ? m_preferences->value(u"Window/"_s + name).toByteArray() : QByteArray();
}

void WindowPreferences::setState(const QString &name, const QByteArray &state)
{
    if (this->state(name) == state)
        return;
    m_states.insert(name, state);
    save(u"Window/"_s + name, state);
}

void WindowPreferences::setLastFolder(const QString &folder)
{
    if (folder.isEmpty() || folder == m_lastFolder)
        return;
    // The temporary folder is removed at quit, and no recording may go there: file panels
    // and proposed capture names keep the folder before it.
    if (isInTemporaryFolder(QDir(folder).filePath(u"file"_s)))
        return;
    m_lastFolder = folder;
    save(lastFolderKey, folder);
}

void WindowPreferences::rememberFolderOf(const QString &path)
{
    setLastFolder(folderOfPath(QFileInfo(path).absoluteFilePath()));
}

QStringList WindowPreferences::existingRecentFiles() const
{
    QStringList existing;
    for (const QString &path : m_recent)
        if (QFileInfo(path).isFile())
            existing << path;
    return existing;
}

void WindowPreferences::addRecentFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Neither a file that is not there (metadata naming a missing recording) nor one of the
    // temporary folder, removed at quit (a capture view's selection), is worth listing, here
    // or on the desktop.
    if (!QFileInfo(absolute).isFile() || isInTemporaryFolder(absolute))
        return;
    Q_EMIT recentFileAdded(absolute);
    QStringList recent = m_recent;
    recent.removeAll(absolute);
    recent.prepend(absolute);
    recent = recent.mid(0, maxRecentFiles);
    if (recent == m_recent)
        return;
    m_recent = recent;
    save(recentFilesKey, m_recent);
    Q_EMIT recentFilesChanged();
}

void WindowPreferences::setNameEveryRecording(bool on)
{
    if (on == m_nameEveryRecording)
        return;
    m_nameEveryRecording = on;
    save(nameEveryRecordingKey, on);
    Q_EMIT nameEveryRecordingChanged(on);
}
