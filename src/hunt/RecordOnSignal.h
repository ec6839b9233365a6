// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal on the main thread: its settings, kept in the preferences, the armed
// run's bookkeeping around the trigger and the capture writer, and the list of captures.
#pragma once

#include "HandOff.h"
#include "Result.h"
#include "hunt/CaptureList.h"
#include "hunt/TriggerSettings.h"
#include "run/ArmedRecording.h"
#include "settings/TransferSettings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class CaptureWriter;
class OutputLog;
class PreferencesWriter;
class StreamSink;
struct HuntBudget;

// How an armed run went, for its summary.
struct ArmedRunFigures
{
    double armedSeconds = 0;
    int captures = 0; // kept
    int failed = 0;
    qint64 keptBytes = 0;
    QString folder;
    std::optional<QString> stopLine; // why it stopped by itself
};

class RecordOnSignal : public QObject, public ArmedRecording
{
    Q_OBJECT

public:
    // The preferences key of the settings; versions that do not know it leave it alone.
    static constexpr QStringView preferencesKey = u"RecordOnSignal";

    RecordOnSignal(PreferencesWriter &preferences, OutputLog &log, QObject *parent = nullptr);
    // Whatever the writer was given is finished first.
    ~RecordOnSignal() override;

    const TriggerSettings &trigger() const { return m_trigger; }
    // Saved at once; an armed run keeps the settings it was armed with.
    void setTrigger(const TriggerSettings &trigger);

    CaptureList &captures() { return m_captures; }
    bool isArmed() const { return m_armed.has_value(); }
    // The band's level as the trigger sees it, while armed.
    std::optional<float> bandLevelDBFS() const { return m_bandLevelDBFS; }
    // How the armed run goes, for the status line ("Armed 1 min 20 s: 5 captures, 16.5 MB;
    // 64.8 GB free"); empty when not armed. Looked at again twice a second.
    const QString &statusText() const { return m_statusText; }

    bool isSwitchedOn() const override { return m_trigger.enabled; }
    // Why a run with these settings (receive, no sample limit) cannot be armed: its
    // transfer, the trigger's rules, a band outside the received one, no room.
    Result<void> checkArming(const TransferSettings &settings) const override;
    // An armed run begins with the tool about to be launched with `launched`.
    void arm(const TransferSettings &launched, bool writeSigMF) override;
    // The sink for a launch of the monitoring tool with `launched`, beside the level meter
    // and the spectrum: the trigger while armed (with the armed run's settings), else, with
    // the switch on, a watch of the band's level; none otherwise.
    std::shared_ptr<StreamSink> makeSink(const TransferSettings &launched);
    // The armed run's tool has exited: `done` runs once every capture is written.
    void disarmFor(std::function<void(const ArmedRunFigures &)> done);
    // The same, with the summary line; failed when a capture failed.
    void disarm(std::function<void(const QString &summary, bool failed)> done) override;
    // Quitting: true once nothing is left to write (the tool has ended).
    bool isIdle() const;

Q_SIGNALS:
    void triggerChanged();
    void armedChanged(bool armed);
    void bandLevelChanged();
    void statusTextChanged();
    // A limit was reached or the disk is full: the armed run must stop. `line` was logged.
    void stopRequested(const QString &line);

private:
    struct Armed
    {
        TransferSettings launched;
        TriggerSettings trigger;
        bool writeSigMF = true;
        QString folder;
        std::shared_ptr<HuntBudget> budget;
        QElapsedTimer clock;
        ArmedRunFigures figures;
    };

    void noteCapture(const HuntCapture &capture);
    void noteStop(const QString &line);
    void checkDisarmed();
    void refreshStatus();

    PreferencesWriter &m_preferences;
    OutputLog &m_log;
    TriggerSettings m_trigger;
    CaptureList m_captures;
    std::shared_ptr<CaptureWriter> m_writer;
    std::optional<Armed> m_armed;
    std::optional<float> m_bandLevelDBFS;
    std::function<void(const ArmedRunFigures &)> m_disarmed;
    QTimer m_idleTimer; // looks for the writer's end after the tool's
    QTimer m_statusTimer;
    QString m_statusText;
    HandOff m_handOff{this};
};

// The armed run's summary line: "Armed for 2 min 13 s: 3 captures, 24.0 MB in /data."
QString armedRunSummary(const ArmedRunFigures &figures);
