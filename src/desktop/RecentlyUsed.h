// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's own list of recently used files (freedesktop's recently-used.xbel, which
// file managers and file panels show), so that what Tidewell played or recorded is there.
#pragma once

#include "Result.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>

// Adds `file` (an absolute path) to the list in `xbel`, or marks it used again at `now`,
// as used by Tidewell with `mimeType`. Every other bookmark, application and field is
// kept as it was; a list that is not one (unreadable, larger than 16 MiB, not XBEL) is left
// alone, with the reason. The file is replaced whole, never written through a link.
Result<void> addToRecentlyUsed(const QString &xbel, const QString &file, const QString &mimeType,
                               const QDateTime &now);

// Where the desktop keeps the list: recently-used.xbel in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share). Empty where the platform keeps no such list:
// macOS keeps its recent documents through AppKit, which Qt does not reach.
QString recentlyUsedLocation();

// Adds files to the desktop's list one after another on a thread of its own, so that the
// window never waits for the disk; what is pending when it goes is finished first.
class DesktopRecentFiles : public QObject
{
    Q_OBJECT

public:
    explicit DesktopRecentFiles(QObject *parent = nullptr);
    ~DesktopRecentFiles() override;

    void add(const QString &file);

private:
    QString m_location;
    QThreadPool m_writer;
};
