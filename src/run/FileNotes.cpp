// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/FileNotes.h"

#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <algorithm>

// Keeps at most one note per topic, and lets in just those that fit the form's present mode and
// file. set() adds or replaces notes, and a change of mode or file in the store makes dropStale()
// remove those that no longer fit. current() tests the notes again against the settings at the
// time of the call. changed() is emitted when the list has really changed.
FileNotes::FileNotes(SettingsStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this](const TransferSettings &current, const TransferSettings &previous) {
                if (current.mode != previous.mode || current.filePath != previous.filePath)
                    dropStale();
            });
}

QString FileNotes::notePath(const QString &path)
{
    // An empty path stays empty because matches() takes it to mean whatever file.
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

bool FileNotes::matches(const FileNote &note) const
{
    // Both sides are absolute here, so another spelling of the path, relative for example, can
    // still match. The mode must agree even when the note has no path.
    const TransferSettings &settings = m_store.settings();
    return note.mode == settings.mode &&
           (note.path.isEmpty() || note.path == notePath(settings.filePath));
}

QList<FileNote> FileNotes::current() const
{
    QList<FileNote> shown;
    std::copy_if(m_notes.cbegin(), m_notes.cend(), std::back_inserter(shown),
                 [this](const FileNote &note) { return matches(note); });
    // The display order is the declaration order of FileNoteTopic, so reordering that enum
    // reorders the notes.
    std::stable_sort(shown.begin(), shown.end(), [](const FileNote &a, const FileNote &b) {
        return int(a.topic) < int(b.topic);
    });
    return shown;
}

std::optional<FileNote> FileNotes::note(FileNoteTopic topic) const
{
    const auto found = std::find_if(m_notes.cbegin(), m_notes.cend(),
                                    [topic](const FileNote &note) { return note.topic == topic; });
    return found == m_notes.cend() ? std::nullopt : std::optional(*found);
}

void FileNotes::set(FileNote note)
{
    // The path is made absolute before the comparison, or setting the same relative path twice
    // would look like a change.
    note.path = notePath(note.path);
    const std::optional<FileNote> before = this->note(note.topic);
    if (before == note)
        return;
    // The topic's earlier note goes even when the new one does not match; only when there was none
    // either is nothing changed.
    m_notes.removeIf([&note](const FileNote &kept) { return kept.topic == note.topic; });
    if (matches(note))
        m_notes.append(note);
    else if (!before)
        return;
    Q_EMIT changed();
}

void FileNotes::clear(FileNoteTopic topic)
{
    if (m_notes.removeIf([topic](const FileNote &note) { return note.topic == topic; }) > 0)
        Q_EMIT changed();
}

// A note that no longer fits the form is gone for good, also when the form comes back.
void FileNotes::dropStale()
{
    if (m_notes.removeIf([this](const FileNote &note) { return !matches(note); }) > 0)
        Q_EMIT changed();
}
