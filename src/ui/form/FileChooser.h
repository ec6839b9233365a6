// SPDX-License-Identifier: GPL-3.0-or-later
// The file panels behind one small interface, so that tests can answer them.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

struct SaveFileRequest
{
    QString proposedName;
    QStringList nameFilters; // first one selected; its suffix is added to a bare name
    QString defaultSuffix;
    QString startFolder; // empty: the panel's own default
};

class FileChooser
{
public:
    // The chosen path, or none when the user cancelled. Called once, on the main thread,
    // possibly after the call that asked has returned.
    using Answer = std::function<void(std::optional<QString>)>;

    virtual ~FileChooser() = default;

    // A new or existing file name to write into.
    virtual void chooseSaveFile(QWidget *parent, const SaveFileRequest &request, Answer answer) = 0;
    // One existing file; an empty `startFolder` leaves the panel's own default. The first
    // of `nameFilters` is selected; without any, every file is listed.
    virtual void chooseOpenFile(QWidget *parent, const QString &startFolder,
                                const QStringList &nameFilters, Answer answer) = 0;
};
