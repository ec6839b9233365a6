// SPDX-License-Identifier: GPL-3.0-or-later
// The one way Tidewell writes a file: a reader of the final name sees the earlier file or
// the whole new one, never a part, and a link at that name is replaced, not followed.
#include "files/SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView temporaryMark = "partial-"_L1;

QString describe(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QByteArray temporaryName(const QString &destination)
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char &c : suffix)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
    return QFile::encodeName(destination) + '.' + QByteArrayView(temporaryMark) + suffix;
}

// The descriptor a caller handed over by name ("/dev/stdout", "/dev/fd/3"), if any: it is
// written where it already points, at its own offset, like a shell redirection.
std::optional<int> handedOverDescriptor(const QString &destination)
{
    const QString path = QDir::cleanPath(destination);
    if (path == u"/dev/stdout"_s)
        return STDOUT_FILENO;
    if (path == u"/dev/stderr"_s)
        return STDERR_FILENO;
    for (const QString &folder : {u"/dev/fd/"_s, u"/proc/self/fd/"_s}) {
        if (!path.startsWith(folder))
            continue;
        bool ok = false;
        const int fd = path.sliced(folder.size()).toInt(&ok);
        if (ok && fd >= 0)
            return fd;
    }
    return std::nullopt;
}

// Renames `from` to `to` only when nothing stands at `to`, a dangling link included
// (EEXIST otherwise): in one step where the system offers it, else as a hard link made
// where nothing stands and the old name removed.
int renameWithoutReplacing(const char *from, const char *to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
#elif defined(__APPLE__) && defined(RENAME_EXCL)
    if (::renamex_np(from, to, RENAME_EXCL) == 0)
        return 0;
    if (errno != ENOTSUP)
        return errno;
#endif
    if (::link(from, to) != 0)
        return errno;
    ::unlink(from);
    return 0;
}

bool isStreamType(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISCHR(mode);
}

bool isRefusedType(mode_t mode)
{
    return S_ISDIR(mode) || S_ISSOCK(mode) || S_ISBLK(mode);
}

QString refusedTypeReason(mode_t mode)
{
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("SafeFileWriter", "it is a socket, not a file");
    if (S_ISBLK(mode))
        return QCoreApplication::translate("SafeFileWriter", "it is a block device, not a file");
    return describe(EISDIR);
}

} // namespace

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

bool SafeFileWriter::fail(const QString &action, int error)
{
    m_error = action + u' ' + m_destination + u": "_s + describe(error);
    discard();
    return false;
}

bool SafeFileWriter::open(const QString &destination, Devices devices)
{
    discard();
    m_destination = destination;
    m_error.clear();
    const QByteArray path = QFile::encodeName(destination);
    if (devices == Devices::WriteThrough) {
        if (const std::optional<int> handed = handedOverDescriptor(destination)) {
            const int fd = ::fcntl(*handed, F_DUPFD_CLOEXEC, 0);
            if (fd < 0)
                return fail(QCoreApplication::translate("SafeFileWriter", "Could not create"),
                            errno);
            return openStream(fd, true);
        }
        // Whatever the name leads to decides; a link to a pipe is the pipe.
        struct stat target = {};
        if (::stat(path.constData(), &target) == 0 && isStreamType(target.st_mode)) {
            // No retry on EINTR: a signal while waiting for a FIFO's reader means "stop".
            const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                return fail(QCoreApplication::translate("SafeFileWriter", "Could not create"),
                            errno);
            if (openStream(fd, false))
                return true;
            if (!m_error.isEmpty())
                return false;
            // A file was put there meanwhile: it is replaced like any other.
        }
    }
    // A link at the name is replaced by the rename, so only what stands there itself counts.
    struct stat existing = {};
    if (::lstat(path.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(QCoreApplication::translate("SafeFileWriter", "Could not create"), EISDIR);
        if (devices == Devices::WriteThrough && isRefusedType(existing.st_mode)) {
            m_error = QCoreApplication::translate("SafeFileWriter", "Could not create ") +
                      destination + u": "_s + refusedTypeReason(existing.st_mode);
            return false;
        }
    }
    return openTemporary();
}

bool SafeFileWriter::openStream(int fd, bool handedOver)
{
    m_fd = fd;
    m_stream = true;
    // What was opened counts, not what the name showed a moment before.
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0)
        return fail(QCoreApplication::translate("SafeFileWriter", "Could not create"), errno);
    // A descriptor handed over is written where it points, a socket or a file included.
    const bool fit = handedOver ? !S_ISDIR(opened.st_mode) && !S_ISBLK(opened.st_mode)
                                : isStreamType(opened.st_mode);
    if (fit)
        return true;
    if (!handedOver && S_ISREG(opened.st_mode)) {
        discard(); // not written in place; the caller goes the safe way
        return false;
    }
    m_error = QCoreApplication::translate("SafeFileWriter", "Could not create ") + m_destination +
              u": "_s + refusedTypeReason(opened.st_mode);
    discard();
    return false;
}

bool SafeFileWriter::openTemporary()
{
    removeAbandonedTemporaries(m_destination);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(m_destination);
        // Readable too, so that a job may map it and write its pages in place.
        const int fd = ::open(name.constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fail(QCoreApplication::translate("SafeFileWriter", "Could not create"), errno);
        m_fd = fd;
        m_temporary = name;
        m_written = 0;
        m_writeBackFrom = 0;
        // The lock tells a later cleaner that this temporary is still being written.
        ::flock(fd, LOCK_EX | LOCK_NB);
        return true;
    }
    return fail(QCoreApplication::translate("SafeFileWriter", "Could not create"), EEXIST);
}

bool SafeFileWriter::write(const void *data, std::size_t size)
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QCoreApplication::translate("SafeFileWriter", "Could not write ") +
                      m_destination +
                      QCoreApplication::translate("SafeFileWriter", ": it is not open");
        return false;
    }
    const auto *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(QCoreApplication::translate("SafeFileWriter", "Could not write"), errno);
        if (written == 0)
            return fail(QCoreApplication::translate("SafeFileWriter", "Could not write"), EIO);
        bytes += written;
        size -= std::size_t(written);
        m_written += written;
    }
    startWriteBack();
    return true;
}

void SafeFileWriter::startWriteBack()
{
#if defined(__linux__)
    // The disk starts on what is written while the job goes on, so that the sync of the
    // commit has little left to wait for. Only a hint: its failure changes nothing.
    constexpr qint64 step = 8 << 20;
    if (!m_stream && m_written - m_writeBackFrom >= step) {
        ::sync_file_range(m_fd, m_writeBackFrom, m_written - m_writeBackFrom,
                          SYNC_FILE_RANGE_WRITE);
        m_writeBackFrom = m_written;
    }
#endif
}

bool SafeFileWriter::commit()
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QCoreApplication::translate("SafeFileWriter", "Could not write ") +
                      m_destination +
                      QCoreApplication::translate("SafeFileWriter", ": it is not open");
        return false;
    }
    if (m_stream) {
        const int fd = std::exchange(m_fd, -1);
        m_stream = false;
        if (::close(fd) != 0 && errno != EINTR) {
            m_error = QCoreApplication::translate("SafeFileWriter", "Could not write ") +
                      m_destination + u": "_s + describe(errno);
            return false;
        }
        return true;
    }
    if (!syncAndClose())
        return false;
    if (std::rename(m_temporary.constData(), QFile::encodeName(m_destination).constData()) != 0)
        return fail(QCoreApplication::translate("SafeFileWriter", "Could not write"), errno);
    m_temporary.clear();
    syncFolder();
    return true;
}

bool SafeFileWriter::syncAndClose()
{
    int result = 0;
    do {
        result = ::fsync(m_fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return fail(QCoreApplication::translate("SafeFileWriter", "Could not write"), errno);
    // Linux and macOS release the descriptor even when close reports EINTR.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR)
        return fail(QCoreApplication::translate("SafeFileWriter", "Could not write"), errno);
    return true;
}

void SafeFileWriter::syncFolder() const
{
    // The new name is durable once its folder is.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_destination).path());
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

bool SafeFileWriter::commitWithoutReplacing(const std::function<QString(int attempt)> &names)
{
    if (m_fd < 0 || m_stream) {
        if (m_error.isEmpty())
            m_error = QCoreApplication::translate("SafeFileWriter", "Could not write ") +
                      m_destination +
                      QCoreApplication::translate("SafeFileWriter", ": it is not open");
        discard();
        return false;
    }
    if (!syncAndClose())
        return false;
    const QString folder = QFileInfo(m_destination).path();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = QDir(folder).filePath(QFileInfo(names(attempt)).fileName());
        const int error =
            renameWithoutReplacing(m_temporary.constData(), QFile::encodeName(name).constData());
        if (error == EEXIST)
            continue;
        if (error != 0) {
            m_destination = name;
            return fail(QCoreApplication::translate("SafeFileWriter", "Could not write"), error);
        }
        m_temporary.clear();
        m_destination = name;
        syncFolder();
        return true;
    }
    return fail(QCoreApplication::translate("SafeFileWriter", "Could not write"), EEXIST);
}

void SafeFileWriter::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_stream = false;
}

Result<void> writeFileSafely(const QString &destination, QByteArrayView contents)
{
    SafeFileWriter writer;
    if (writer.open(destination) && writer.write(contents) && writer.commit())
        return {};
    return Failure(writer.errorString());
}

void removeAbandonedTemporaries(const QString &destination)
{
    const QFileInfo info(destination);
    const QString prefix = info.fileName() + u'.' + temporaryMark;
    const QDir folder(info.path());
    // Compared by hand: the name may hold characters a wildcard pattern would read.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status = {};
        // A live writer holds its lock until it commits or discards.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}
