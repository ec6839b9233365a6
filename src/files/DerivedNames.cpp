// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the files Tidewell derives from a capture or a transmit file.
#include "files/DerivedNames.h"

#include <QStringBuilder>

using namespace Qt::StringLiterals;

namespace {

// The index of the dot that starts the file name's extension, or -1.
qsizetype extensionDot(QStringView path)
{
    qsizetype stemStart = path.lastIndexOf(u'/') + 1;
    while (stemStart < path.size() && path[stemStart] == u'.')
        ++stemStart;
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= stemStart ? dot : -1;
}

} // namespace

QString derivedFileBase(const QString &path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? path : path.left(dot);
}

QString derivedFilePath(const QString &path, QStringView extension)
{
    return derivedFileBase(path) % u'.' % extension;
}

QString fileExtension(const QString &path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.sliced(dot + 1);
}

QString folderOfPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return u"/"_s;
    return path.left(slash);
}
