// SPDX-License-Identifier: GPL-3.0-or-later
// The output log of the main window: the tools' output and the messages of the steps of
// a run, in arrival order, the newest maxLines kept.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class OutputLog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList lines READ lines NOTIFY linesChanged)

public:
    static constexpr int maxLines = 2000;

    explicit OutputLog(QObject *parent = nullptr);

    const QStringList &lines() const { return m_lines; }

    // Observers see one change for the append and, when it trims, one more for the trim.
    void append(const QString &line);
    // Several lines at once: the same changes, once for the whole batch.
    void append(const QStringList &lines);
    void clear();

Q_SIGNALS:
    // Any change of the log. The ones below say which, for views that update in place.
    void linesChanged();
    void linesAppended(const QStringList &lines);
    void linesTrimmed(int removedFromFront);
    void cleared();

private:
    QStringList m_lines;
};
