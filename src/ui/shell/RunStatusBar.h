// SPDX-License-Identifier: GPL-3.0-or-later
// The window's status line: how the run in progress is going, and before a run what it
// will take (a transmit's air time, the free space for a recording) or why Start did
// nothing.
#pragma once

#include <QWidget>

class FileNotes;
class QLabel;
class QProgressBar;
class RunStatus;
class SettingsStore;

class RunStatusBar : public QWidget
{
    Q_OBJECT

public:
    RunStatusBar(RunStatus &status, FileNotes &notes, SettingsStore &store,
                 QWidget *parent = nullptr);

    QString text() const;
    // Shown beside a refusal.
    bool showsWarning() const;
    // Shown while the run has a known end.
    QProgressBar *progressBar() const { return m_progress; }

private:
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    RunStatus &m_status;
    FileNotes &m_notes;
    SettingsStore &m_store;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QProgressBar *m_progress = nullptr;
};

struct RunFigures;
struct TransferSettings;

// The status line's words for a run in progress, and for the form before Start.
QString runStatusText(const RunFigures &figures);
QString idleStatusText(const TransferSettings &settings);
