// SPDX-License-Identifier: GPL-3.0-or-later
// The notes shown under the file: each belongs to the file and mode it speaks of, and goes
// as soon as the form names another file or mode, so no note outlives its subject.
#pragma once

#include "settings/TransferMode.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class SettingsStore;

// Who made a note; each keeps at most one, replacing it with the next.
enum class FileNoteTopic {
    SampleFormat,    // a transmit file whose name says nothing: read as C8
    CaptureSettings, // a transmit file without capture settings: the form's own are used
    RunSummary,      // how the last run of this file went
    StartRefusal,    // why Start did nothing
};

// How the window shows a note.
enum class FileNoteTone {
    Info,    // what is worth knowing about the file
    Done,    // a run that went well
    Warning, // it went, with something to look at (dropped frames)
    Failure, // a run that failed, or a Start that was refused
};

struct FileNote
{
    FileNoteTopic topic = FileNoteTopic::RunSummary;
    TransferMode mode = TransferMode::Receive;
    QString path; // absolute, or empty for "whatever file"
    QString text;
    FileNoteTone tone = FileNoteTone::Done;

    friend bool operator==(const FileNote &, const FileNote &) = default;
};

class FileNotes : public QObject
{
    Q_OBJECT

public:
    explicit FileNotes(SettingsStore &store, QObject *parent = nullptr);

    // The notes about the form's current file and mode, in the order of their topics.
    QList<FileNote> current() const;
    std::optional<FileNote> note(FileNoteTopic topic) const;

    // `note.path` is made absolute. A note about another file or mode than the form's is
    // dropped at once.
    void set(FileNote note);
    void clear(FileNoteTopic topic);

    // The absolute form of a path as notes keep it.
    static QString notePath(const QString &path);

Q_SIGNALS:
    void changed();

private:
    bool matches(const FileNote &note) const;
    void dropStale();

    SettingsStore &m_store;
    QList<FileNote> m_notes;
};
