// SPDX-License-Identifier: GPL-3.0-or-later
// Where hackrf_transfer and the HackRF's other tools are looked for, and whether a path
// names a usable tool.
#include "settings/ToolLocation.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

const QStringList &toolSearchPaths()
{
    static const QStringList paths{
        u"/opt/homebrew/bin/hackrf_transfer"_s,
        u"/usr/local/bin/hackrf_transfer"_s,
        u"/opt/local/bin/hackrf_transfer"_s,
        u"/usr/bin/hackrf_transfer"_s,
    };
    return paths;
}

bool isExecutableFile(const QString &path)
{
    // A NUL would cut the native path short and test some other item.
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    // A folder passes the execute check (it means "may enter") but cannot be launched.
    return ::access(native.constData(), X_OK) == 0 && ::stat(native.constData(), &info) == 0 &&
           !S_ISDIR(info.st_mode);
}

QString defaultExecutablePath(const QStringList &searchPaths)
{
    for (const QString &path : searchPaths) {
        if (isExecutableFile(path))
            return path;
    }
    return searchPaths.value(0);
}

QString companionToolPath(const QString &transferToolPath, const QString &name)
{
    const auto beside = [&](const QString &toolPath) -> QString {
        return QFileInfo(toolPath).path() + u'/' + name;
    };
    QStringList candidates{beside(transferToolPath)};
    for (const QString &path : toolSearchPaths())
        candidates << beside(path);
    for (const QString &candidate : candidates)
        if (isExecutableFile(candidate))
            return candidate;
    return candidates.first();
}
