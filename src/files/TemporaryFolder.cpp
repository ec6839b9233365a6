// SPDX-License-Identifier: GPL-3.0-or-later
// The private folder that holds the temporary files played in place of a transmit file.
#include "files/TemporaryFolder.h"

#include "files/DerivedNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Held (flock) by the Tidewell whose subfolder it is, for as long as it runs.
constexpr QLatin1StringView ownerMark = ".owner"_L1;
// Held while a subfolder is made or abandoned ones are removed, so that no Tidewell
// removes one that another is just making.
constexpr QLatin1StringView folderLock = ".lock"_L1;

QString temporaryDirectory()
{
    // tempPath() is empty when TMPDIR names a folder that does not exist yet.
    const QString existing = QDir::tempPath();
    if (!existing.isEmpty())
        return existing;
    const QString configured = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(configured.isEmpty() ? u"/tmp"_s : configured);
}

int openLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(),
                  O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
}

// A subfolder that its owner no longer holds: its Tidewell has ended or died.
bool isAbandoned(const QString &subfolder)
{
    const int fd = ::open(QFile::encodeName(subfolder + u'/' + ownerMark).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void removeAbandonedFolders(const QString &root, const QString &own)
{
    const QStringList names =
        QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        bool numeric = false;
        name.toLongLong(&numeric);
        const QString subfolder = root + u'/' + name;
        // Only folders of the shape this code makes; a link there is left alone.
        if (numeric && subfolder != own && !QFileInfo(subfolder).isSymLink() &&
            isAbandoned(subfolder))
            QDir(subfolder).removeRecursively();
    }
}

// One subfolder per process and root (tests move the root between cases).
struct HeldFolder
{
    qint64 pid = 0;
    QString root;
    QString path;
    int ownerFd = -1;
};

Result<void> makeHeldFolder(HeldFolder &held, const QString &root)
{
    if (Result<void> made = makePrivateFolder(root); !made)
        return made;
    const int lock = openLockFile(root + u'/' + folderLock);
    if (lock < 0)
        return Failure(qt_error_string(errno));
    ::flock(lock, LOCK_EX);
    const QString path = root + u'/' + QString::number(QCoreApplication::applicationPid());
    removeAbandonedFolders(root, path);
    // A folder of this process id is a dead Tidewell's that had the same id.
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() && isAbandoned(path))
        QDir(path).removeRecursively();
    Result<void> made = makePrivateFolder(path);
    int owner = -1;
    if (made) {
        owner = openLockFile(path + u'/' + ownerMark);
        if (owner < 0 || ::flock(owner, LOCK_EX | LOCK_NB) != 0)
            made = Failure(qt_error_string(errno));
    }
    ::close(lock);
    if (!made) {
        if (owner >= 0)
            ::close(owner);
        return made;
    }
    if (held.ownerFd >= 0)
        ::close(held.ownerFd);
    held = {QCoreApplication::applicationPid(), root, path, owner};
    return {};
}

// The runtime folder counts only when it is this user's own: after sudo, for example, it
// may still name the invoking user's, where a folder made now would block that user.
bool isOwnRuntimeFolder(const QString &runtime)
{
    struct stat status = {};
    return !runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
           ::stat(QFile::encodeName(runtime).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

} // namespace

QString temporaryFolderRoot()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isOwnRuntimeFolder(runtime))
        return QDir::cleanPath(runtime) + u"/Tidewell"_s;
    return temporaryDirectory() + u"/Tidewell-"_s + QString::number(::geteuid());
}

Result<QString> processTemporaryFolder()
{
    static QMutex mutex;
    static HeldFolder held;
    const QMutexLocker locker(&mutex);
    const QString root = temporaryFolderRoot();
    // Checked on every use: whatever stands there now counts, not what stood there before.
    if (held.pid == QCoreApplication::applicationPid() && held.root == root &&
        makePrivateFolder(root) && makePrivateFolder(held.path) &&
        QFileInfo::exists(held.path + u'/' + ownerMark))
        return held.path;
    if (Result<void> made = makeHeldFolder(held, root); !made)
        return Failure(made.error());
    return held.path;
}

QString playbackFileIn(const QString &folder, const QString &source)
{
    const QString name = QFileInfo(source).fileName();
    const QString copy = folder + u'/' + derivedFilePath(name, u"c8");
    // A source that lives in the folder already (a selection handed over by a capture
    // view) must not be the copy made of it.
    const QString canonical = QFileInfo(source).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(copy).canonicalFilePath())
        return folder + u'/' + derivedFileBase(name) + u"-playback.c8"_s;
    return copy;
}

bool isInTemporaryFolder(const QString &path)
{
    const auto resolved = [](const QString &folder) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
                                   : canonical;
    };
    const QString root = resolved(temporaryFolderRoot());
    const QString folder = resolved(QFileInfo(path).absolutePath());
    return folder == root || folder.startsWith(root + u'/');
}

Result<void> makePrivateFolder(const QString &folder)
{
    QDir().mkpath(QFileInfo(folder).path());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return Failure(qt_error_string(errno));
    // The temporary directory is shared: whatever stands at this path may have been put
    // there by somebody else, so it is used only when it is provably ours alone.
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0)
        return Failure(qt_error_string(errno));
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Failure(QCoreApplication::translate("TemporaryFolder", "the folder ") + folder +
                       QCoreApplication::translate("TemporaryFolder",
                                                   " is not a private folder of this user"));
    return {};
}
