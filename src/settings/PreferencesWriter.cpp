// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PreferencesWriter.h"

#include "Diagnostics.h"

#include <QSettings>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

// How to open the same preferences again on another thread: by organisation and
// application where they are in their usual place (on macOS that is not a plain file),
// else by the file's name.
struct Location
{
    QString fileName;
    QSettings::Format format = QSettings::NativeFormat;
    QSettings::Scope scope = QSettings::UserScope;
    QString organization;
    QString application;
    bool usual = false;
};

Location locationOf(const QSettings &preferences)
{
    Location location{preferences.fileName(), preferences.format(), preferences.scope(),
                      preferences.organizationName(), preferences.applicationName()};
    if (!location.organization.isEmpty()) {
        const QSettings usual(location.format, location.scope, location.organization,
                              location.application);
        location.usual = usual.fileName() == location.fileName;
    }
    return location;
}

std::unique_ptr<QSettings> open(const Location &location)
{
    if (location.usual)
        return std::make_unique<QSettings>(location.format, location.scope, location.organization,
                                           location.application);
    return std::make_unique<QSettings>(location.fileName, location.format);
}

// What flush() waits on: the writer's thread says when the batch is on disk and how that
// went. A std::mutex and condition variable rather than a QSemaphore, whose ordering
// happens inside Qt where ThreadSanitizer cannot see it (it reported the result's hand-over
// as a race).
struct Written
{
    // Notified under the lock: the waiter, which may destroy this once it returns, cannot
    // return before then.
    void set(bool result)
    {
        const std::lock_guard lock(mutex);
        succeeded = result;
        done = true;
        ready.notify_one();
    }

    bool wait()
    {
        std::unique_lock lock(mutex);
        ready.wait(lock, [this] { return done; });
        return succeeded;
    }

    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool succeeded = false;
};

} // namespace

// The thread and what lives on it: the QSettings, made there on the first write and
// deleted there after the last.
class PreferencesWriter::Worker
{
public:
    Worker(Location location, PreferencesWriter *owner, HandOff::Sender sender)
        : m_location(std::move(location)), m_owner(owner), m_sender(std::move(sender)),
          m_ownerThread(QThread::currentThread())
    {
        m_thread.setObjectName(QStringLiteral("preferences"));
        m_context.moveToThread(&m_thread);
        m_thread.start(QThread::LowPriority);
    }

    // Every batch sent is written first, in order.
    ~Worker()
    {
        // Waited on as flush() waits (the tool sees the thread's work ordered before what
        // this thread does next), then for the thread itself.
        Written finished;
        QMetaObject::invokeMethod(&m_context, HandOffDetail::marked([this, &finished] {
            m_settings.reset();
            // Back to the thread that deletes it.
            m_context.moveToThread(m_ownerThread);
            finished.set(true);
            QThread::currentThread()->quit();
        }),
                                  Qt::QueuedConnection);
        finished.wait();
        m_thread.wait();
    }

    // With `written`, tells it once written.
    void write(QHash<QString, QVariant> changes, Written *written = nullptr)
    {
        QMetaObject::invokeMethod(
            &m_context, HandOffDetail::marked([this, changes = std::move(changes), written] {
                if (!m_settings)
                    m_settings = open(m_location);
                for (auto change = changes.begin(); change != changes.end(); ++change)
                    m_settings->setValue(change.key(), change.value());
                m_settings->sync();
                const bool succeeded = m_settings->status() == QSettings::NoError;
                if (!succeeded)
                    qCWarning(lcTidewell)
                        << "Could not write the preferences to" << m_settings->fileName()
                        << "status" << m_settings->status();
                m_sender.post([owner = m_owner, succeeded] { owner->receiveResult(succeeded); });
                if (written)
                    written->set(succeeded);
            }),
            Qt::QueuedConnection);
    }

private:
    const Location m_location;
    PreferencesWriter *const m_owner; // used only in what m_sender posts
    const HandOff::Sender m_sender;
    QThread *const m_ownerThread;
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<QSettings> m_settings; // used on m_thread only
};

PreferencesWriter::PreferencesWriter(QSettings &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    m_worker = std::make_unique<Worker>(locationOf(preferences), this, m_handOff.sender());
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMilliseconds);
    m_longest.setSingleShot(true);
    m_longest.setInterval(longestDelayMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, &PreferencesWriter::send);
    connect(&m_longest, &QTimer::timeout, this, &PreferencesWriter::send);
}

PreferencesWriter::~PreferencesWriter()
{
    send();
    m_worker.reset();
}

QVariant PreferencesWriter::value(const QString &key, const QVariant &fallback) const
{
    const auto set = m_current.constFind(key);
    return set != m_current.cend() ? *set : m_preferences.value(key, fallback);
}

void PreferencesWriter::setValue(const QString &key, const QVariant &value)
{
    m_current.insert(key, value);
    m_pending.insert(key, value);
    m_quiet.start();
    if (!m_longest.isActive())
        m_longest.start();
}

bool PreferencesWriter::flush()
{
    m_quiet.stop();
    m_longest.stop();
    Written written;
    m_worker->write(std::exchange(m_pending, {}), &written);
    return written.wait();
}

QString PreferencesWriter::fileName() const
{
    return m_preferences.fileName();
}

void PreferencesWriter::send()
{
    m_quiet.stop();
    m_longest.stop();
    if (!m_pending.isEmpty())
        m_worker->write(std::exchange(m_pending, {}));
}

void PreferencesWriter::receiveResult(bool succeeded)
{
    const bool newlyFailed = !succeeded && !m_writeFailing;
    m_writeFailing = !succeeded;
    Q_EMIT written(succeeded);
    if (newlyFailed)
        Q_EMIT writeFailed();
}
