// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/RunStatusBar.h"

#include "run/DiskGuard.h"
#include "run/RunFormat.h"
#include "run/RunStatus.h"
#include "settings/CommandLine.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Composes the status line and drives the progress bar beside it. Changes in the run's figures,
// its active state or the settings all lead to refresh(), which picks runStatusText() during a run
// and idleStatusText() otherwise. The two text functions keep no state and read only what they are
// given, apart from the free disk space looked up for an idle receive.
constexpr int progressSteps = 1000;
const QString separator = u"  \u00B7  "_s;

QString megahertz(double mhz)
{
    // The shortest exact form drops padding zeros: 433.920 is written as 433.92, with the decimal
    // sign of the user's locale.
    return QLocale().toString(mhz, 'f', QLocale::FloatingPointShortest) + u" MHz"_s;
}

QString receiveText(const RunFigures &figures)
{
    // Elapsed time and bytes written are always there; the rate, free space and time left are
    // optional and leave out their part, separator included, while they are unknown.
    QStringList parts{u"Recording "_s + formatDuration(figures.elapsedSeconds),
                      formatBytes(double(figures.bytesWritten))};
    if (figures.bytesPerSecond)
        parts << formatByteRate(*figures.bytesPerSecond);
    if (figures.freeBytes)
        parts << formatBytes(double(*figures.freeBytes)) + u" free"_s;
    if (figures.secondsLeft)
        parts << formatDuration(*figures.secondsLeft) + u" left"_s;
    return parts.join(separator);
}

QString transmitText(const RunFigures &figures)
{
    QStringList parts{u"Transmitting "_s + formatDuration(figures.elapsedSeconds)};
    // The position is shown only against a known air time. The pass number is independent of it
    // and appears for repeated transmissions.
    if (figures.airTimeSeconds)
        parts << formatDuration(figures.positionSeconds) + u" of "_s +
                     formatDuration(*figures.airTimeSeconds);
    if (figures.repeating)
        parts << u"pass "_s + QLocale().toString(figures.pass);
    return parts.join(separator);
}

} // namespace

QString runStatusText(const RunFigures &figures)
{
    QString text =
        figures.mode == TransferMode::Receive ? receiveText(figures) : transmitText(figures);
    // Drops are appended here for both modes, and a count of zero is left out.
    if (figures.dropped > 0)
        text += separator + QLocale().toString(figures.dropped) + u" dropped"_s;
    return text;
}

QString idleStatusText(const TransferSettings &settings)
{
    // Without a file name or a positive sample rate no estimate is possible, and the line stays
    // empty. The check also keeps the division further down from having a zero divisor.
    const std::optional<qint64> rateHz = hertz(settings.sampleRateMHz);
    if (settings.filePath.isEmpty() || !rateHz || *rateHz <= 0)
        return {};
    if (settings.mode == TransferMode::Transmit) {
        const std::optional<double> airTime = transmitAirTimeSeconds(settings);
        if (!airTime)
            return {};
        return u"Air time "_s + formatDuration(*airTime) + u" at "_s +
               megahertz(settings.sampleRateMHz) +
               (settings.repeatTransmit ? u", repeated"_s : QString());
    }
    const std::optional<qint64> space = spaceForCapture(settings.filePath);
    if (!space)
        return {};
    // Each sample counts as two bytes, so 10 MHz uses 20,000,000 bytes per second.
    const double bytesPerSecond = 2.0 * double(*rateHz);
    // The reserve is taken off before dividing, and a result below zero counts as zero seconds.
    // With 21 GB free, a reserve of 1 GB and 20 MB per second, 20 GB remain, or 1000 seconds. The
    // free space shown in the text still includes the reserve.
    const double seconds =
        double(std::max<qint64>(0, *space - reserveBytes(double(*rateHz)))) / bytesPerSecond;
    return formatBytes(double(*space)) + u" free for recording: "_s + formatDuration(seconds) +
           u" at "_s + megahertz(settings.sampleRateMHz);
}

RunStatusBar::RunStatusBar(RunStatus &status, SettingsStore &store, QWidget *parent)
    : QWidget(parent), m_status(status), m_store(store), m_text(new QLabel(this)),
      m_progress(new QProgressBar(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_progress->setRange(0, progressSteps);
    m_progress->setFixedWidth(140);
    m_progress->setMaximumHeight(14);
    m_progress->setTextVisible(false);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line is cut at the window's edge; it never widens the window.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_progress);
    row->addWidget(m_text, 1);

    connect(&m_status, &RunStatus::figuresChanged, this, &RunStatusBar::refresh);
    connect(&m_status, &RunStatus::activeChanged, this, &RunStatusBar::refresh);
    connect(&m_store, &SettingsStore::settingsChanged, this, &RunStatusBar::refresh);
    // The signals report only later changes, so the first text and the bar's visibility are set
    // here.
    refresh();
}

QString RunStatusBar::text() const
{
    return m_text->text();
}

void RunStatusBar::refresh()
{
    const bool active = m_status.isActive();
    const RunFigures &figures = m_status.figures();
    m_text->setText(active ? runStatusText(figures) : idleStatusText(m_store.settings()));
    // The bar needs an active run that also reports progress; when idle or without a known end it
    // is hidden, and its old value stays unseen.
    const bool determinate = active && figures.progress.has_value();
    // Progress is a fraction scaled to the bar's range: 0.425 becomes step 425 of 1000.
    if (determinate)
        m_progress->setValue(int(std::lround(*figures.progress * progressSteps)));
    m_progress->setVisible(determinate);
}
