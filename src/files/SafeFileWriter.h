// SPDX-License-Identifier: GPL-3.0-or-later
// The one way Tidewell writes a file: a reader of the final name sees the earlier file or
// the whole new one, never a part, and a link at that name is replaced, not followed.
#pragma once

#include "Result.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>

// Writes into a fresh temporary beside the destination ("<name>.partial-XXXXXX", created
// with O_CREAT|O_EXCL, mode 0666 less the umask, locked while it is written; temporaries
// of the same destination left by a killed writer are removed first), checks every
// write, then `commit()` flushes it to the disk and renames it over the destination. Any
// failure, a `discard()` or the writer's end before a commit removes the temporary and
// leaves the destination as it was. Not shared between threads; one writer per file.
//
//     SafeFileWriter writer;
//     if (!writer.open(path) || !writer.write(bytes) || !writer.commit())
//         report(writer.errorString()); // "Could not write /data/rec.TXT: No space left on device"
class SafeFileWriter
{
public:
    // What a FIFO or character device found at the destination gets.
    enum class Devices {
        Replace,      // its name is replaced like any file's
        WriteThrough, // it is written to as a stream and never removed (a pipe, /dev/null,
                      // /dev/stdout); a directory, socket or block device is refused
    };

    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // False, with errorString(), when nothing could be opened for `destination`; opening a
    // FIFO for writing waits for its reader (an interrupting signal ends the wait).
    bool open(const QString &destination, Devices devices = Devices::Replace);
    // Every byte or false; short and interrupted writes are retried.
    bool write(const void *data, std::size_t size);
    bool write(QByteArrayView bytes) { return write(bytes.data(), std::size_t(bytes.size())); }
    // Syncs, closes and renames over the destination (a stream is only closed). False, with
    // errorString(), when any of it fails; the temporary is gone either way.
    bool commit();
    // Like commit(), but replaces nothing: the file takes the first of `names(0)`,
    // `names(1)`, … (up to 1000, each in the destination's folder) at which nothing stands,
    // a link included, and destination() becomes that name. For files that grow over a long
    // time under a name chosen at their start, such as the captures of a hunt.
    bool commitWithoutReplacing(const std::function<QString(int attempt)> &names);
    // Removes the temporary; the destination keeps what it held. A stream is only closed.
    void discard();

    // The descriptor written, valid between open() and commit() or discard().
    int handle() const { return m_fd; }
    // True when the destination is written directly as a stream.
    bool isStream() const { return m_stream; }
    const QString &destination() const { return m_destination; }
    // "Could not create <destination>: <reason>" or "Could not write <destination>: <reason>".
    const QString &errorString() const { return m_error; }

private:
    bool fail(const QString &action, int error);
    // Keeps `fd` as the stream when it is one; false otherwise, with errorString() set
    // unless it is a regular file not handed over, which is then written the safe way.
    bool openStream(int fd, bool handedOver);
    bool openTemporary();
    bool syncAndClose();
    void syncFolder() const;
    void startWriteBack();

    QString m_destination;
    QByteArray m_temporary; // encoded path; empty for a stream
    QString m_error;
    int m_fd = -1;
    bool m_stream = false;
    qint64 m_written = 0;       // bytes written to the temporary
    qint64 m_writeBackFrom = 0; // the first byte the disk was not yet asked to write
};

// Writes `contents` to `destination` through a SafeFileWriter, or gives the error text.
Result<void> writeFileSafely(const QString &destination, QByteArrayView contents);

// Removes the temporaries of `destination` that no live writer holds any more (left by a
// writer that was killed), and leaves those still being written.
void removeAbandonedTemporaries(const QString &destination);
