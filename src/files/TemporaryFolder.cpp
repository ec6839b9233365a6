// SPDX-License-Identifier: GPL-3.0-or-later
// The private folder that holds the temporary files played in place of a transmit file.
#include "files/TemporaryFolder.h"

#include "files/DerivedNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString temporaryDirectory()
{
    // tempPath() is empty when TMPDIR names a folder that does not exist yet.
    const QString existing = QDir::tempPath();
    if (!existing.isEmpty())
        return existing;
    const QString configured = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(configured.isEmpty() ? u"/tmp"_s : configured);
}

} // namespace

QString temporaryPlaybackFolder()
{
    return temporaryDirectory() + u"/Tidewell"_s;
}

QString temporaryPlaybackFile(const QString &source)
{
    return temporaryPlaybackFolder() + u'/' + derivedFilePath(QFileInfo(source).fileName(), u"c8");
}

std::optional<QString> makePrivateFolder(const QString &folder)
{
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return qt_error_string(errno);
    // The temporary directory is shared: whatever stands at this path may have been put
    // there by somebody else, so it is used only when it is provably ours alone.
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0)
        return qt_error_string(errno);
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return u"the folder "_s + folder + u" is not a private folder of this user"_s;
    return std::nullopt;
}
