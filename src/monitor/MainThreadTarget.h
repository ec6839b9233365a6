// SPDX-License-Identifier: GPL-3.0-or-later
// A main-thread object as worker threads see it: calls posted to it, until it goes away.
#pragma once

#include "HandOff.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <utility>

// The owner detaches it as it goes away; a call posted after that is dropped. The lock
// is held only while a call is queued, so the object never disappears between the check
// and the hand-over, and a queued call whose object is gone is dropped by Qt.
class MainThreadTarget
{
public:
    explicit MainThreadTarget(QObject *context) : m_context(context) {}

    void detach()
    {
        const std::lock_guard lock(m_mutex);
        m_context = nullptr;
    }

    template <typename Function> void post(Function &&function)
    {
        const std::lock_guard lock(m_mutex);
        if (m_context)
            QMetaObject::invokeMethod(m_context, handedOff(std::forward<Function>(function)),
                                      Qt::QueuedConnection);
    }

private:
    std::mutex m_mutex;
    QObject *m_context = nullptr;
};
