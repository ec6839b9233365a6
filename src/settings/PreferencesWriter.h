// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the preferences on a thread of their own: changes made in a burst (typing,
// dragging a slider) are gathered and written once things have been quiet for a moment.
#pragma once

#include "HandOff.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <memory>

class QSettings;

// Lives on the main thread. setValue() returns at once; the value is written, with the
// other changes pending then, quietMilliseconds after the last change (at most
// longestDelayMilliseconds after the first), through a QSettings of the writer's thread
// for the same file, whose sync() replaces the file in one piece. Destruction writes
// what is still pending and waits for it.
class PreferencesWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr int quietMilliseconds = 500;
    static constexpr int longestDelayMilliseconds = 2000;

    // `preferences` names the file and is read for values not set since; it must outlive
    // the writer and is never written through.
    explicit PreferencesWriter(QSettings &preferences, QObject *parent = nullptr);
    ~PreferencesWriter() override;

    // The value last set here, else the stored one.
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    void setValue(const QString &key, const QVariant &value);

    // Writes what is pending now and returns once it is on disk, with whether that
    // worked (tests; the main thread waits meanwhile).
    bool flush();

    // True while the last write failed.
    bool isWriteFailing() const { return m_writeFailing; }
    QString fileName() const;
    bool hasPendingChanges() const { return !m_pending.isEmpty(); }

Q_SIGNALS:
    // After each write, on the main thread.
    void written(bool succeeded);
    // A write failed after the earlier ones had worked.
    void writeFailed();

private:
    class Worker;

    void send();
    void receiveResult(bool succeeded);

    QSettings &m_preferences;
    QHash<QString, QVariant> m_current; // everything set in this run
    QHash<QString, QVariant> m_pending; // set and not yet sent to the thread
    QTimer m_quiet;
    QTimer m_longest;
    bool m_writeFailing = false;
    std::unique_ptr<Worker> m_worker;
    HandOff m_handOff{this};
};
