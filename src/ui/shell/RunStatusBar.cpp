// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/RunStatusBar.h"

#include "run/DiskGuard.h"
#include "run/FileNotes.h"
#include "run/RunFormat.h"
#include "run/RunStatus.h"
#include "run/TransferNotes.h"
#include "settings/CommandLine.h"
#include "settings/SettingsStore.h"
#include "ui/style/Appearance.h"
#include "ui/style/Symbols.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds the one line of text that describes a transfer and shows it beside a progress bar and a
// refusal icon. Two free functions turn run figures or settings into words without touching a
// widget. The widget's refresh chooses between them and reads the run status, the notes and the
// settings afresh each time. The signals it listens to all lead to that one refresh, so the order
// in which they arrive does not matter.
constexpr int progressSteps = 1000;
const QString separator = u"  \u00B7  "_s;

QString megahertz(double mhz)
{
    return QLocale().toString(mhz, 'f', QLocale::FloatingPointShortest) +
           QCoreApplication::translate("RunStatusBar", " MHz");
}

// Elapsed time and bytes written are always there; rate, free space and time left are added only
// once their figures have a value, so the line grows as they become known.
QString receiveText(const RunFigures &figures)
{
    QStringList parts{QCoreApplication::translate("RunStatusBar", "Recording ") +
                          formatDuration(figures.elapsedSeconds),
                      formatBytes(double(figures.bytesWritten))};
    if (figures.bytesPerSecond)
        parts << formatByteRate(*figures.bytesPerSecond);
    if (figures.freeBytes)
        parts << formatBytes(double(*figures.freeBytes)) +
                     QCoreApplication::translate("RunStatusBar", " free");
    if (figures.secondsLeft)
        parts << formatDuration(*figures.secondsLeft) +
                     QCoreApplication::translate("RunStatusBar", " left");
    return parts.join(separator);
}

// Takes one of three shapes: a single pass of known length returns early with its position; a
// repeating run adds the pass number; a run of unknown length shows only the time elapsed.
QString transmitText(const RunFigures &figures)
{
    // One pass: where it is, once ("Transmitting 1.4 s of 3.0 s"); repeating, the time on
    // the air, then the pass and where in it.
    if (figures.airTimeSeconds && !figures.repeating)
        return QCoreApplication::translate("RunStatusBar", "Transmitting ") +
               formatDuration(figures.positionSeconds) +
               QCoreApplication::translate("RunStatusBar", " of ") +
               formatDuration(*figures.airTimeSeconds);
    QStringList parts{QCoreApplication::translate("RunStatusBar", "Transmitting ") +
                      formatDuration(figures.elapsedSeconds)};
    if (figures.repeating)
        parts << QCoreApplication::translate("RunStatusBar", "pass ") +
                     QLocale().toString(figures.pass);
    if (figures.airTimeSeconds)
        parts << formatDuration(figures.positionSeconds) +
                     QCoreApplication::translate("RunStatusBar", " of ") +
                     formatDuration(*figures.airTimeSeconds);
    return parts.join(separator);
}

} // namespace

// The dropped count is added in either mode, and zero is left unsaid.
QString runStatusText(const RunFigures &figures)
{
    QString text =
        figures.mode == TransferMode::Receive ? receiveText(figures) : transmitText(figures);
    if (figures.dropped > 0)
        text += separator + QLocale().toString(figures.dropped) +
                QCoreApplication::translate("RunStatusBar", " dropped");
    return text;
}

// Returns an empty string whenever there is nothing definite to say: no file named, no usable
// sample rate, or an air time or free space that cannot be told.
QString idleStatusText(const TransferSettings &settings)
{
    const std::optional<qint64> rateHz = hertz(settings.sampleRateMHz);
    // Turning away a zero or negative rate here also keeps the division by the byte rate further
    // down from dividing by zero.
    if (settings.filePath.isEmpty() || !rateHz || *rateHz <= 0)
        return {};
    if (settings.mode == TransferMode::Transmit) {
        // A note about a limited air time takes the place of the plain air time line, so it has to
        // be asked for first.
        if (const std::optional<QString> limited = limitedAirTimeNote(settings))
            return *limited;
        const std::optional<double> airTime = transmitAirTimeSeconds(settings);
        if (!airTime)
            return {};
        return QCoreApplication::translate("RunStatusBar", "Air time ") + formatDuration(*airTime) +
               QCoreApplication::translate("RunStatusBar", " at ") +
               megahertz(settings.sampleRateMHz) +
               (settings.repeatTransmit ? QCoreApplication::translate("RunStatusBar", ", repeated")
                                        : QString());
    }
    const std::optional<qint64> space = spaceForCapture(settings.filePath);
    if (!space)
        return {};
    // Each sample takes two bytes, so 2,000,000 samples a second make 4,000,000 bytes a second.
    const double bytesPerSecond = 2.0 * double(*rateHz);
    // The reserve comes off before the division: 9,000,000,000 bytes free with a reserve of
    // 1,000,000,000 at 4,000,000 bytes a second leave 2,000 seconds. With less space than the
    // reserve the clamp gives zero rather than a negative time. The text below still names the
    // whole free space, reserve included.
    const double seconds =
        double(std::max<qint64>(0, *space - reserveBytes(double(*rateHz)))) / bytesPerSecond;
    return formatBytes(double(*space)) +
           QCoreApplication::translate("RunStatusBar", " free for recording: ") +
           formatDuration(seconds) + QCoreApplication::translate("RunStatusBar", " at ") +
           megahertz(settings.sampleRateMHz);
}

// The status, notes and store are kept as references, so they must outlive this widget; the labels
// and the bar are its children and go with it.
RunStatusBar::RunStatusBar(RunStatus &status, FileNotes &notes, SettingsStore &store,
                           QWidget *parent)
    : QWidget(parent), m_status(status), m_notes(notes), m_store(store), m_icon(new QLabel(this)),
      m_text(new QLabel(this)), m_progress(new QProgressBar(this))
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
    row->addWidget(m_icon);
    // The stretch gives the text whatever width is left, which it needs because its own size hint
    // is ignored.
    row->addWidget(m_text, 1);

    connect(&m_status, &RunStatus::figuresChanged, this, &RunStatusBar::refresh);
    connect(&m_status, &RunStatus::activeChanged, this, &RunStatusBar::refresh);
    connect(&m_store, &SettingsStore::settingsChanged, this, &RunStatusBar::refresh);
    connect(&m_notes, &FileNotes::changed, this, &RunStatusBar::refresh);
    // Without this first call the text would be blank and the icon and bar would show until some
    // signal arrived.
    refresh();
}

bool RunStatusBar::showsWarning() const
{
    // Tests the icon's own hidden flag rather than its visibility on screen, so the answer also
    // holds before the window is shown.
    return !m_icon->isHidden();
}

void RunStatusBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The refusal icon is a finished pixmap in a colour taken for this widget, so it has to be
    // drawn again when the palette changes.
    if (event->type() == QEvent::PaletteChange)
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
    // A refusal stays until the next Start, or until the form names another file or mode.
    const std::optional<FileNote> refusal = m_notes.note(FileNoteTopic::StartRefusal);
    // A run in progress outranks a refusal that is still noted; the note shows again if it is
    // still there once the run is over.
    const bool refused = !active && refusal;
    m_text->setText(active    ? runStatusText(figures)
                    : refused ? refusal->text
                              : idleStatusText(m_store.settings()));
    // The line may be cut at the window's edge, so a refusal can be read whole in the tooltip; any
    // other text clears it.
    m_text->setToolTip(refused ? refusal->text : QString());
    if (refused) {
        // The icon is as tall as a line of the text, and drawn for the screen's pixel ratio so
        // that it stays sharp on dense displays.
        const int side = m_text->fontMetrics().height();
        m_icon->setPixmap(statusIcon(Symbol::ExclamationOctagon, toneColor(Tone::Red, this))
                              .pixmap(QSize(side, side), devicePixelRatioF()));
    }
    m_icon->setVisible(refused);
    // The bar shows only when the run can say how far along it is. Progress is a fraction of one:
    // 0.375 becomes step 375 of 1000.
    const bool determinate = active && figures.progress.has_value();
    if (determinate)
        m_progress->setValue(int(std::lround(*figures.progress * progressSteps)));
    m_progress->setVisible(determinate);
}
