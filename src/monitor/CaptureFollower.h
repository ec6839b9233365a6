// SPDX-License-Identifier: GPL-3.0-or-later
// Follows a capture file while the tool writes it, feeding its samples to sinks.
#pragma once

#include "process/StreamReader.h"

#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

// A thread that reads the file's new bytes as they arrive, polling its end. A file that
// already stands at the path when following starts is the previous capture: its bytes are
// read only once the tool has replaced or rewritten it. Stopping (or destroying) ends
// the thread and waits for it.
class CaptureFollower
{
public:
    static constexpr int pollMilliseconds = 20;

    CaptureFollower(const QString &path, StreamSinks sinks);
    ~CaptureFollower();
    CaptureFollower(const CaptureFollower &) = delete;
    CaptureFollower &operator=(const CaptureFollower &) = delete;

    void stop();

private:
    // `earlier` is the file that stood at the path when following started.
    void run(const QByteArray &path, const std::optional<struct stat> &earlier);
    // Waits one poll interval; false once stopping.
    bool pause();

    StreamSinks m_sinks;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
