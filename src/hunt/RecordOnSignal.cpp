// SPDX-License-Identifier: GPL-3.0-or-later
// Record on signal on the main thread: its settings, kept in the preferences, the armed
// run's bookkeeping around the trigger and the capture writer, and the list of captures.
#include "hunt/RecordOnSignal.h"

#include "files/CaptureName.h"
#include "files/DerivedNames.h"
#include "hunt/BandLevel.h"
#include "hunt/BandWatch.h"
#include "hunt/CaptureWriter.h"
#include "hunt/TriggerSink.h"
#include "process/OutputLog.h"
#include "run/DiskGuard.h"
#include "run/RunFormat.h"
#include "settings/PreferencesWriter.h"
#include "settings/Validation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Runs record on signal from the main thread: it checks and arms a run, builds the sink the stream
// feeds, and keeps count until the last capture is written. arm() must come before makeSink(),
// which otherwise gives at most a watch of the band's level. The sink and the writer report from
// other threads, and m_handOff brings their reports back here, where they update the capture list,
// the log and the figures in m_armed. Once the tool has exited, disarmFor() waits for the writer
// to be idle before m_armed is dropped and the caller hears the figures.
QString levelText(float dBFS)
{
    return QLocale().toString(double(dBFS), 'f', 1) +
           QCoreApplication::translate("RecordOnSignal", " dBFS");
}

} // namespace

// The trigger is restored from the preferences first. The writer's thread starts as the writer is
// made and sleeps until a capture is given to it.
RecordOnSignal::RecordOnSignal(PreferencesWriter &preferences, OutputLog &log, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_log(log),
      m_trigger(
          triggerSettingsFromDocument(preferences.value(preferencesKey.toString()).toByteArray()))
{
    const HandOff::Sender sender = m_handOff.sender();
    // The calls posted run only while this object exists.
    m_writer = std::make_shared<CaptureWriter>([this, sender](const HuntCapture &capture) {
        // The report arrives on the writer's thread, so it changes nothing itself. The capture is
        // copied into the posted call, and the list and figures are touched only there.
        sender.post([this, capture] { noteCapture(capture); });
    });
    m_idleTimer.setInterval(50);
    connect(&m_idleTimer, &QTimer::timeout, this, &RecordOnSignal::checkDisarmed);
    m_statusTimer.setInterval(500);
    connect(&m_statusTimer, &QTimer::timeout, this, &RecordOnSignal::refreshStatus);
}

// Builds the whole line anew and signals only when it differs from the last one. Without an armed
// run the text stays empty, which is how the line is cleared after disarming.
void RecordOnSignal::refreshStatus()
{
    QString text;
    if (m_armed) {
        const ArmedRunFigures &figures = m_armed->figures;
        const QString captures =
            figures.captures == 1 ? tr("1 capture") : tr("%1 captures").arg(figures.captures);
        text = tr("Armed %1: %2, %3")
                   .arg(formatDuration(double(m_armed->clock.elapsed()) / 1000.0), captures,
                        formatBytes(double(figures.keptBytes)));
        // When the free space cannot be told, the line simply leaves it out.
        if (const std::optional<qint64> free = freeBytes(m_armed->folder))
            text += tr("; %1 free").arg(formatBytes(double(*free)));
    }
    if (text == m_statusText)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged();
}

// Members go in reverse order of declaration, so m_handOff goes before m_writer. If no sink still
// shares the writer, its destructor then finishes the captures it was given and joins its thread,
// which can hold up this call.
RecordOnSignal::~RecordOnSignal() = default;

void RecordOnSignal::setTrigger(const TriggerSettings &trigger)
{
    // Setting equal values neither saves nor signals, so a control that writes back what it was
    // just told causes no loop.
    if (trigger == m_trigger)
        return;
    m_trigger = trigger;
    // The threshold moves at once in an armed run too; the rest waits for the next Start.
    if (m_armed) {
        // Both copies move: the armed run's trigger is what a sink made later in this run starts
        // with, and the budget is shared with the sink already running.
        m_armed->trigger.thresholdDBFS = trigger.thresholdDBFS;
        m_armed->budget->thresholdDBFS = float(trigger.thresholdDBFS);
    }
    m_preferences.setValue(preferencesKey.toString(), triggerSettingsDocument(trigger));
    Q_EMIT triggerChanged();
}

// Gives the first reason that applies. The transfer is validated before the rest because the band
// and reserve checks below calculate with its frequency and sample rate.
Result<void> RecordOnSignal::checkArming(const TransferSettings &settings) const
{
    if (Result<void> transfer = validateTransfer(settings); !transfer)
        return transfer;
    if (Result<void> trigger = validateTrigger(m_trigger); !trigger)
        return trigger;
    // The settings are in MHz and the band is in Hz, hence the factor 1e6. makeSink() makes the
    // same conversion, and the two must agree for this check to hold there.
    if (!BandLevel::bandBins(settings.frequencyMHz * 1e6, settings.sampleRateMHz * 1e6,
                             m_trigger.band))
        return Failure(QCoreApplication::translate(
            "RecordOnSignal", "The trigger band lies outside the received band (or on its centre "
                              "only). Drag a new band on the spectrum."));
    const QString folder = folderOfPath(settings.filePath);
    if (!QFileInfo(folder).isDir())
        return Failure(QCoreApplication::translate("RecordOnSignal",
                                                   "The folder for the captures does not exist: ") +
                       folder);
    const std::optional<qint64> free = freeBytes(folder);
    const qint64 reserve = reserveBytes(settings.sampleRateMHz * 1e6);
    // Free space that cannot be told does not prevent arming. The reserve comes from the same
    // reserveBytes() the writer uses while it records, so a run is not armed on a disk where its
    // first check would end the capture.
    if (free && *free < reserve)
        return Failure(QCoreApplication::translate(
                           "RecordOnSignal",
                           "Only %1 are free on the disk of %2; record on signal keeps %3 free.")
                           .arg(formatBytes(double(*free)), folder, formatBytes(double(reserve))));
    return {};
}

// Checks nothing itself: checkArming() is the place for that, beforehand. The trigger is copied,
// so of later changes only the threshold reaches this run, through setTrigger().
void RecordOnSignal::arm(const TransferSettings &launched, bool writeSigMF)
{
    Armed armed;
    armed.launched = launched;
    armed.trigger = m_trigger;
    armed.writeSigMF = writeSigMF;
    armed.folder = folderOfPath(launched.filePath);
    // A new budget for each run, so nothing carries over from the one before.
    armed.budget = std::make_shared<HuntBudget>();
    armed.budget->thresholdDBFS = float(m_trigger.thresholdDBFS);
    armed.clock.start();
    armed.figures.folder = armed.folder;
    m_armed = std::move(armed);
    // Drops the level left by the watch that ran before arming, so it is not shown as the
    // trigger's.
    m_bandLevelDBFS.reset();
    m_statusTimer.start();
    // m_armed is already set here, so the line shows at once instead of at the timer's first tick,
    // half a second later.
    refreshStatus();
    Q_EMIT armedChanged(true);
}

// Chooses by state: the trigger when armed, a level watch when only the switch is on, and null
// otherwise or when the watched band does not fit the received one. When armed, `launched` is
// ignored in favour of the settings given to arm().
std::shared_ptr<StreamSink> RecordOnSignal::makeSink(const TransferSettings &launched)
{
    if (!m_armed) {
        if (!m_trigger.enabled)
            return nullptr;
        const std::optional<std::vector<BandLevel::Bins>> bins = BandLevel::bandBins(
            launched.frequencyMHz * 1e6, launched.sampleRateMHz * 1e6, m_trigger.band);
        if (!bins)
            return nullptr;
        const HandOff::Sender sender = m_handOff.sender();
        return std::make_shared<BandWatch>(launched.sampleRateMHz * 1e6, *bins,
                                           [this, sender](std::optional<float> level) {
                                               sender.post([this, level] {
                                                   // A level the watch posted before arming may arrive
                                                   // after it. It is dropped, so it cannot overwrite
                                                   // the trigger's own.
                                                   if (m_armed)
                                                       return;
                                                   m_bandLevelDBFS = level;
                                                   Q_EMIT bandLevelChanged();
                                               });
                                           });
    }
    const Armed &armed = *m_armed;
    TriggerSink::Setup setup;
    setup.trigger = armed.trigger;
    setup.settings = armed.launched;
    setup.folder = armed.folder;
    setup.writeSigMF = armed.writeSigMF;
    const double centreHz = armed.launched.frequencyMHz * 1e6;
    const double rateHz = armed.launched.sampleRateMHz * 1e6;
    // A band that does not fit gives an empty list here. checkArming() turns that case down with a
    // message, so it belongs before arm().
    setup.bins = BandLevel::bandBins(centreHz, rateHz, armed.trigger.band)
                     .value_or(std::vector<BandLevel::Bins>{});
    // Without a chosen band, the whole received width counts: a centre of 100 MHz at 20 MHz gives
    // 90 to 110 MHz.
    setup.bandLowHz =
        armed.trigger.band ? double(armed.trigger.band->lowHz) : centreHz - rateHz / 2;
    setup.bandHighHz =
        armed.trigger.band ? double(armed.trigger.band->highHz) : centreHz + rateHz / 2;
    const HandOff::Sender sender = m_handOff.sender();
    // The sink shares the writer and the budget with this object, so both outlive whichever of the
    // two goes first. Its events are moved into posted calls and sorted by type on this side.
    return std::make_shared<TriggerSink>(
        std::move(setup), m_writer, armed.budget, [this, sender](HuntEvent event) {
            sender.post([this, event = std::move(event)] {
                if (const auto *capture = std::get_if<HuntCapture>(&event))
                    noteCapture(*capture);
                else if (const auto *level = std::get_if<HuntLevel>(&event)) {
                    m_bandLevelDBFS = level->levelDBFS;
                    Q_EMIT bandLevelChanged();
                } else if (const auto *stop = std::get_if<HuntStop>(&event))
                    noteStop(stop->line);
                else if (const auto *late = std::get_if<HuntBehind>(&event))
                    m_log.append(
                        QCoreApplication::translate(
                            "RecordOnSignal",
                            "The stream fell %1 s behind the radio's rate: samples were held up "
                            "or lost before they reached Tidewell.")
                            .arg(QLocale().toString(late->seconds, 'f', 1)));
            });
        });
}

// Called both when a capture begins and when it ends. The list takes every call, while the figures
// and the log take only ends, and only while a run is armed.
void RecordOnSignal::noteCapture(const HuntCapture &capture)
{
    m_captures.note(capture);
    if (!capture.finished || !m_armed)
        return;
    ArmedRunFigures &figures = m_armed->figures;
    if (capture.error) {
        ++figures.failed;
        m_log.append(QCoreApplication::translate("RecordOnSignal", "Capture %1 failed: %2")
                         .arg(capture.number)
                         .arg(*capture.error));
        // One failure stops the run, as the writer refuses further captures after it. The failed
        // capture counts in neither the kept captures nor the bytes.
        noteStop(QCoreApplication::translate("RecordOnSignal",
                                             "Stopped: a capture could not be written."));
        return;
    }
    ++figures.captures;
    // A pair takes two bytes in the file, so 10,000,000 pairs add 20,000,000 bytes.
    figures.keptBytes += 2 * capture.pairs;
    m_log.append(QCoreApplication::translate("RecordOnSignal", "Captured %1, %2 to %3 (peak %4).")
                     .arg(formatDuration(capture.durationSeconds()),
                          formatBytes(double(2 * capture.pairs)), capture.path,
                          levelText(capture.peakDBFS)));
    for (const QString &note : capture.notes)
        m_log.append(note);
    // A capture cut short by the reserve is still kept and has been counted above; only the run
    // ends. Its own log line comes first, then the reason for stopping.
    if (capture.end == CaptureEnd::DiskReserve)
        noteStop(QCoreApplication::translate(
                     "RecordOnSignal", "Stopped: the disk is down to the space kept free (%1).")
                     .arg(formatBytes(double(reserveBytes(capture.sampleRateHz)))));
}

// The first reason wins: once stopLine is set, later ones are neither logged nor signalled, so two
// failures in a row ask for one stop. The line is stored before the signal, so a slot that leads
// back here finds it set.
void RecordOnSignal::noteStop(const QString &line)
{
    if (!m_armed || m_armed->figures.stopLine)
        return;
    m_armed->figures.stopLine = line;
    m_log.append(line);
    Q_EMIT stopRequested(line);
}

// When no run is armed, `done` gets the summary of empty figures, with failed false.
void RecordOnSignal::disarm(std::function<void(const QString &summary, bool failed)> done)
{
    disarmFor([done = std::move(done)](const ArmedRunFigures &figures) {
        if (done)
            done(armedRunSummary(figures), figures.failed > 0);
    });
}

void RecordOnSignal::disarmFor(std::function<void(const ArmedRunFigures &)> done)
{
    if (!m_armed) {
        if (done)
            done({});
        return;
    }
    // Taken before waiting for the writer, so the summary gives the time armed and not the time
    // spent finishing files.
    m_armed->figures.armedSeconds = double(m_armed->clock.elapsed()) / 1000.0;
    m_disarmed = std::move(done);
    checkDisarmed();
    if (m_armed)
        m_idleTimer.start();
}

void RecordOnSignal::checkDisarmed()
{
    if (!m_armed || !m_writer->isIdle())
        return;
    m_idleTimer.stop();
    // Captures the writer reported just now are queued behind this: take them first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // This call can be queued more than once before it runs. The first one takes m_armed
            // away, and the next finds nothing to do.
            if (!m_armed)
                return;
            // Copied out first, since `done` needs the figures after m_armed is gone. m_armed is
            // reset before the signals, so their slots already see isArmed() as false.
            const ArmedRunFigures figures = m_armed->figures;
            m_armed.reset();
            m_bandLevelDBFS.reset();
            m_statusTimer.stop();
            refreshStatus();
            Q_EMIT armedChanged(false);
            // m_disarmed is emptied before the call, so `done` may itself arm or disarm again
            // without its new callback being wiped.
            if (const auto done = std::exchange(m_disarmed, {}))
                done(figures);
        },
        Qt::QueuedConnection);
}

// Asks only the writer's queue, so an armed run waiting between two captures counts as idle too.
bool RecordOnSignal::isIdle() const
{
    return m_writer->isIdle();
}

// Failures get a sentence of their own, only when there are some: 3 kept and 1 failed reads "3
// captures" and ends with "1 capture failed." The reason for a stop is not part of the line, as
// noteStop() has logged it.
QString armedRunSummary(const ArmedRunFigures &figures)
{
    QString captures =
        figures.captures == 1
            ? QCoreApplication::translate("RecordOnSignal", "1 capture")
            : QCoreApplication::translate("RecordOnSignal", "%1 captures").arg(figures.captures);
    QString line = QCoreApplication::translate("RecordOnSignal", "Armed for %1: %2, %3 in %4.")
                       .arg(formatDuration(figures.armedSeconds), captures,
                            formatBytes(double(figures.keptBytes)), figures.folder);
    if (figures.failed > 0)
        line += figures.failed == 1
                    ? QCoreApplication::translate("RecordOnSignal", " 1 capture failed.")
                    : QCoreApplication::translate("RecordOnSignal", " %1 captures failed.")
                          .arg(figures.failed);
    return line;
}
