// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/survey/SurveyWindow.h"

#include "files/SafeFileWriter.h"
#include "process/OutputLog.h"
#include "settings/SettingsStore.h"
#include "survey/SurveyPicture.h"
#include "survey/SurveyRun.h"
#include "survey/SurveyStore.h"
#include "survey/SweepCommand.h"
#include "survey/SweepValidation.h"
#include "ui/form/AntennaPowerQuestion.h"
#include "ui/form/FileChooser.h"
#include "ui/form/WindowPreferences.h"
#include "ui/log/SelectableText.h"
#include "ui/signal/SpectrumDisplay.h"
#include "ui/signal/SpectrumGeometry.h"
#include "ui/signal/SpectrumPanel.h"
#include "ui/signal/SpectrumPlot.h"
#include "ui/style/Appearance.h"
#include "ui/style/IconLabel.h"
#include "ui/style/Symbols.h"
#include "ui/survey/SurveyForm.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The signal list changes with each sweep; it is filled again at most this often.
constexpr qint64 signalListMilliseconds = 250;

// Two heavy line characters in the trace's colour, then its name. The result is HTML, so the label
// needs rich text and the name is inserted as markup, unescaped. Passing both values to one arg
// call keeps a percent sign in the name from being taken for a placeholder.
QString colourSwatch(const QColor &colour, const QString &name)
{
    return u"<span style=\"color:%1\">&#x2501;&#x2501;</span>&nbsp;%2"_s.arg(colour.name(), name);
}

// One decimal in the user's locale, so -42.34 reads "-42.3 dB" in English.
QString levelText(float db)
{
    return QLocale().toString(db, 'f', 1) + QCoreApplication::translate("SurveyWindow", " dB");
}

} // namespace

// The log, both stores and the chooser are used without a check and have to be set in the
// services. radioInUse, freeRadio, receiveAt and preferences may be empty and are tested before
// use. The window keeps little state of its own: the stores hold the settings, m_run holds the
// survey, and refresh derives the controls from them.
SurveyWindow::SurveyWindow(Services services, QWidget *parent)
    : QMainWindow(parent), m_services(std::move(services))
{
    setObjectName(u"survey"_s);
    setWindowTitle(tr("Survey — Tidewell"));
    // First, because the run takes the display's shared controls and the panel takes the display
    // itself.
    m_display = new SpectrumDisplay(this);
    m_run = new SurveyRun(*m_services.log, m_display->sharedControls(), this);
    // Created without a parent; the scroll area takes ownership in setWidget.
    m_form = new SurveyForm(*m_services.survey);

    auto *formScroll = new QScrollArea(this);
    formScroll->setFrameShape(QFrame::NoFrame);
    formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formScroll->setWidgetResizable(true);
    formScroll->setWidget(m_form);
    // Horizontal scrolling is off, so the form has to fit even when the vertical scroll bar
    // appears. With a form that wants 280 and a bar of 14, the area is max(300, 280) + 14 = 314
    // wide.
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // As wide as the form wants in the font and scale it has, and no narrower than planned.
    formScroll->setFixedWidth(std::max(SurveyForm::formWidth, m_form->sizeHint().width()) +
                              scrollBarWidth);

    m_panel = new SpectrumPanel(*m_display, nullptr, SpectrumPanel::Kind::Survey);
    m_panel->plot()->setAccessibleName(tr("Survey"));
    m_panel->plot()->setEmptyText(
        tr("Start the survey to see the band: the latest sweep, the maximum hold and the average, "
           "and below them a row for every sweep, newest on top."));
    auto *legend = new QLabel(m_panel);
    legend->setTextFormat(Qt::RichText);
    // The plot's own palette, so that the legend shows the colours the traces are drawn in.
    const QPalette palette = m_panel->plot()->palette();
    legend->setText(colourSwatch(palette.color(QPalette::Highlight), tr("Latest")) +
                    u"&nbsp;&nbsp;&nbsp;"_s +
                    colourSwatch(SpectrumPlot::holdColour(palette, true), tr("Maximum hold")) +
                    u"&nbsp;&nbsp;&nbsp;"_s +
                    colourSwatch(SpectrumPlot::averageColour(palette), tr("Average")));
    auto *pictureBox = new QGroupBox(tr("Band"));
    auto *pictureLayout = new QVBoxLayout(pictureBox);
    pictureLayout->setContentsMargins(4, 4, 4, 4);
    pictureLayout->setSpacing(2);
    pictureLayout->addWidget(legend);
    pictureLayout->addWidget(m_panel, 1);
    pictureBox->setMinimumHeight(240);

    auto *views = new QSplitter(Qt::Vertical, this);
    views->setChildrenCollapsible(false);
    views->setHandleWidth(12);
    views->addWidget(pictureBox);
    views->addWidget(makeSignalList());
    views->setStretchFactor(0, 3);
    views->setStretchFactor(1, 1);
    // Only the proportion counts: the splitter scales these to the height there is, giving the
    // picture three quarters. The stretch factors share out later resizing in the same way.
    views->setSizes({3000, 1000});

    auto *column = new QWidget(this);
    // Room for a readable picture beside the form.
    column->setMinimumWidth(440);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(makeCommandBox());
    columnLayout->addWidget(views, 1);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(formScroll);
    row->addWidget(divider);
    row->addWidget(column, 1);
    setCentralWidget(central);

    m_status = new IconLabel(this);
    statusBar()->addWidget(m_status, 1);
    buildActions();

    // Both stores matter: the survey's settings shape the sweep, while the transfer settings
    // supply the serial number and an executable path for the command.
    connect(m_services.survey, &SurveyStore::settingsChanged, this, &SurveyWindow::refresh);
    connect(m_services.transfer, &SettingsStore::settingsChanged, this, &SurveyWindow::refresh);
    connect(m_run, &SurveyRun::isRunningChanged, this, &SurveyWindow::refresh);
    connect(m_run, &SurveyRun::snapshotChanged, this, &SurveyWindow::showSnapshot);
    // The one place where the end of a run is reported, whether it was stopped, finished by itself
    // or failed.
    connect(m_run, &SurveyRun::ended, this, [this] {
        if (!m_run->failure().isEmpty()) {
            m_status->setContent(Symbol::ExclamationOctagon,
                                 tr("Survey failed: ") + m_run->failure(), Tone::Red);
        } else {
            // A run can end before its first snapshot; that counts as 0 sweeps.
            const qint64 sweeps = m_run->snapshot() ? m_run->snapshot()->sweeps : 0;
            m_status->setContent(std::nullopt,
                                 tr("Survey ended after %1.")
                                     .arg(sweeps == 1 ? tr("one sweep")
                                                      : QLocale().toString(sweeps) +
                                                            tr(" sweeps", "ended after so many")),
                                 Tone::Secondary);
        }
        // Fills the list whatever the time limit in showSnapshot held back, so it ends up matching
        // the last snapshot.
        refreshSignals();
        // The slot is emptied before the action runs, so it runs once and may itself set a new
        // one. Queued, it starts only after this signal has been fully delivered, which matters
        // when it closes the window.
        if (auto then = std::exchange(m_afterSurvey, {}))
            QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
    });
    connect(m_panel->plot(), &SpectrumPlot::clicked, this, &SurveyWindow::offerReceive);
    m_status->setContent(std::nullopt, tr("Ready."), Tone::Secondary);
    // Last, since it touches the run, the form, the signal table and the actions, all of which
    // have to exist by now.
    refresh();
}

SurveyWindow::~SurveyWindow() = default;

// Returns the box without a parent; the layout it is added to takes it over. Both texts in it are
// filled by refresh.
QWidget *SurveyWindow::makeCommandBox()
{
    auto *box = new QGroupBox(tr("Command"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    m_command = new SelectableText(box);
    m_command->setFont(monospacedFont());
    m_command->setAccessibleName(tr("Command"));
    m_validation = new IconLabel(box);
    layout->addWidget(m_command);
    layout->addWidget(m_validation);
    return box;
}

// Column 0 of each row holds the exact frequency in hertz under Qt::UserRole. Selecting and
// double-clicking read that number, never the rounded text.
QWidget *SurveyWindow::makeSignalList()
{
    auto *box = new QGroupBox(tr("Strongest Signals"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    m_signals = new QTableWidget(0, 3, box);
    m_signals->setHorizontalHeaderLabels({tr("Frequency"), tr("Level"), tr("Seen")});
    m_signals->setAccessibleName(tr("Strongest signals"));
    m_signals->setToolTip(
        tr("The strongest signals of the survey: their frequency, the strongest "
           "level seen, and in how many sweeps. Double-click one to receive it."));
    m_signals->verticalHeader()->hide();
    m_signals->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_signals->setSelectionMode(QAbstractItemView::SingleSelection);
    m_signals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_signals->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_signals->setMinimumHeight(80);
    layout->addWidget(m_signals);
    // Receive Here is enabled only with a selection, and refresh decides that.
    connect(m_signals, &QTableWidget::itemSelectionChanged, this, &SurveyWindow::refresh);
    connect(m_signals, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (const QTableWidgetItem *item = m_signals->item(row, 0))
            receiveAt(item->data(Qt::UserRole).toDouble());
    });
    return box;
}

// The actions start in their default state; the refresh at the end of the constructor sets which
// are enabled. Start and Stop put their shortcuts into the tool tips in the platform's notation.
void SurveyWindow::buildActions()
{
    QToolBar *toolBar = addToolBar(tr("Survey"));
    toolBar->setObjectName(u"surveyToolBar"_s);
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    m_start = toolBar->addAction(style()->standardIcon(QStyle::SP_MediaPlay), tr("Start"));
    m_start->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_start->setToolTip(tr("Sweep the ranges with hackrf_sweep (%1)")
                            .arg(m_start->shortcut().toString(QKeySequence::NativeText)));
    connect(m_start, &QAction::triggered, this, &SurveyWindow::start);
    m_stop = toolBar->addAction(style()->standardIcon(QStyle::SP_MediaStop), tr("Stop"));
    m_stop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    m_stop->setToolTip(tr("End the survey (%1); what it found stays")
                           .arg(m_stop->shortcut().toString(QKeySequence::NativeText)));
    connect(m_stop, &QAction::triggered, this, &SurveyWindow::stop);
    toolBar->addSeparator();
    m_receive = toolBar->addAction(tr("Receive Here"));
    m_receive->setToolTip(tr("Receive at the selected signal's frequency in the main window, "
                             "with the form's sample rate, and start monitoring"));
    connect(m_receive, &QAction::triggered, this, [this] {
        if (const std::optional<double> hertz = selectedFrequency())
            receiveAt(*hertz);
    });

    m_saveMenu = new QMenu(tr("Save"), this);
    // Each entry keeps its own copy of what to save, since the handler runs long after this
    // function has returned.
    const auto addSave = [this](const QString &text, Saved what) {
        connect(m_saveMenu->addAction(text), &QAction::triggered, this,
                [this, what] { askToSave(what); });
    };
    addSave(tr("Latest Sweep as CSV…"), Saved::LatestCsv);
    addSave(tr("Maximum Hold as CSV…"), Saved::MaximumCsv);
    addSave(tr("Average as CSV…"), Saved::AverageCsv);
    m_saveMenu->addSeparator();
    addSave(tr("Picture…"), Saved::Picture);
    addSave(tr("Signal List…"), Saved::SignalList);
    auto *save = new QToolButton(toolBar);
    save->setText(tr("Save"));
    save->setToolTip(tr("Save the survey: a trace as CSV in hackrf_sweep's own text format, the "
                        "picture as PNG, or the signal list"));
    save->setMenu(m_saveMenu);
    // A press opens the menu at once, as the button has no action of its own.
    save->setPopupMode(QToolButton::InstantPopup);
    toolBar->addWidget(save);
}

// Used for the command shown, its validation and the launch alike, so that all three mean the same
// program.
QString SurveyWindow::toolPath() const
{
    return sweepToolPath(m_services.survey->settings(),
                         m_services.transfer->settings().executablePath);
}

// Works everything out anew from the stores, the run and the selection, so it can be called after
// any change and as often as needed. It has to be called by hand when m_starting changes, because
// no signal tells of that.
void SurveyWindow::refresh()
{
    const SweepSettings &settings = m_services.survey->settings();
    const QString serial = m_services.transfer->settings().serialNumber;
    const QString tool = toolPath();
    m_command->setText(sweepDisplayCommand(settings, tool, serial));
    const Result<void> valid = validateSweep(settings, tool, serial);
    // A valid command only hides the label; the old message stays in it unseen until the next
    // error replaces it.
    if (!valid)
        m_validation->setContent(Symbol::ExclamationTriangle, valid.error(), Tone::Orange);
    m_validation->setHidden(valid.ok());

    // m_starting covers the time between pressing Start and the run beginning, while the radio is
    // being freed. Start and the form are locked then as well, but Stop needs a run to act on.
    const bool busy = m_run->isRunning() || m_starting;
    m_start->setEnabled(!busy && valid.ok());
    m_stop->setEnabled(m_run->isRunning());
    m_form->setEnabled(!busy);
    m_receive->setEnabled(selectedFrequency().has_value());
    m_saveMenu->setEnabled(m_run->feed() != nullptr);
}

// Passes a series of checks, each of which can end it with a message or a question: already busy,
// settings invalid, radio in use, antenna power unconfirmed. Only then does it set m_starting and
// have the radio freed.
void SurveyWindow::start()
{
    // Not left to the disabled button alone: the answer about antenna power also calls this
    // function, possibly much later.
    if (m_run->isRunning() || m_starting)
        return;
    // Copies, not references. What is validated here is what launch starts, even if the stores
    // change while the radio is being freed.
    const SweepSettings settings = m_services.survey->settings();
    const QString serial = m_services.transfer->settings().serialNumber;
    const QString tool = toolPath();
    if (const Result<void> valid = validateSweep(settings, tool, serial); !valid) {
        m_status->setContent(Symbol::ExclamationTriangle, valid.error(), Tone::Orange);
        return;
    }
    // An empty text means the radio is free, as does a missing radioInUse; any other text is the
    // reason shown.
    if (const QString why = m_services.radioInUse ? m_services.radioInUse() : QString();
        !why.isEmpty()) {
        m_status->setContent(Symbol::ExclamationTriangle, why, Tone::Orange);
        return;
    }
    // Antenna power kept on from an earlier session is asked about before it goes on.
    if (m_services.survey->antennaPowerNeedsConfirming()) {
        // A yes starts over from the top, so the settings and the radio are checked again after
        // the time the question took. A no turns the setting off and starts nothing; the user has
        // to press Start again.
        askToTurnOnAntennaPower(this, [self = QPointer<SurveyWindow>(this)](bool turnOn) {
            if (!self)
                return;
            if (!turnOn) {
                self->m_services.survey->update(
                    [](SweepSettings &s) { s.antennaPowerEnabled = false; });
                return;
            }
            self->m_services.survey->confirmAntennaPower();
            self->start();
        });
        return;
    }
    // Set before freeRadio is called, as launch may run right inside that call and clears it.
    m_starting = true;
    m_status->setContent(std::nullopt, tr("Starting the survey…"), Tone::Secondary);
    refresh();
    QPointer<SurveyWindow> self(this);
    // Runs now or later, perhaps after the window is gone, which the QPointer detects. It owns
    // copies of all it needs for the start.
    const auto launch = [self, settings, serial, tool] {
        if (!self)
            return;
        self->m_starting = false;
        if (self->m_closing) {
            self->refresh();
            return;
        }
        // A run that could not start gives its reason through failure(), shown here.
        if (self->m_run->start(tool, settings, serial))
            self->m_status->setContent(std::nullopt, tr("Sweeping…"), Tone::Secondary);
        else
            self->m_status->setContent(Symbol::ExclamationOctagon, self->m_run->failure(),
                                       Tone::Red);
        self->refresh();
    };
    // Whoever provides freeRadio has to call launch in the end: until then m_starting stays true,
    // and Start and the form stay locked.
    if (m_services.freeRadio)
        m_services.freeRadio(launch);
    else
        launch();
}

void SurveyWindow::stop()
{
    m_run->stop();
}

// Runs the action at once when no survey is running, otherwise stops the survey and leaves the
// action to the ended handler. There is one slot, so a second request made while waiting replaces
// the first.
void SurveyWindow::afterSurvey(std::function<void()> then)
{
    if (!m_run->isRunning()) {
        then();
        return;
    }
    // Stored before the stop, so that it is in place even if the run ends during that call.
    m_afterSurvey = std::move(then);
    m_run->stop();
}

// Receiving waits for the survey to end, as both need the radio. A false from the receiveAt
// service means the main window refused, and the status line says so.
void SurveyWindow::receiveAt(double hertz)
{
    QPointer<SurveyWindow> self(this);
    afterSurvey([self, hertz] {
        if (self && self->m_services.receiveAt && !self->m_services.receiveAt(hertz))
            self->m_status->setContent(Symbol::ExclamationTriangle,
                                       tr("The main window cannot change its form now: a recording "
                                          "or transmit runs there."),
                                       Tone::Orange);
    });
}

std::optional<double> SurveyWindow::selectedFrequency() const
{
    // Whole rows are selected, so this holds the cells of all three columns. Their shared row
    // leads to column 0, which has the frequency.
    const QList<QTableWidgetItem *> selected = m_signals->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    if (const QTableWidgetItem *item = m_signals->item(selected.first()->row(), 0))
        return item->data(Qt::UserRole).toDouble();
    return std::nullopt;
}

// Called for each new snapshot. The picture is updated every time, the signal list less often.
void SurveyWindow::showSnapshot()
{
    const std::shared_ptr<const SurveySnapshot> &snapshot = m_run->snapshot();
    if (!snapshot)
        return;
    m_display->showSurvey(snapshot);
    // A snapshot can also arrive once the run is over; it must not replace the closing message
    // with "Sweeping".
    if (m_run->isRunning()) {
        const QLocale locale;
        QString text = snapshot->sweeps == 1
                           ? tr("Sweeping: one sweep")
                           : tr("Sweeping: ") + locale.toString(snapshot->sweeps) + tr(" sweeps");
        // A time of 0 is no measurement and is left out of the text.
        if (snapshot->lastSweepSeconds > 0)
            text +=
                u", "_s + locale.toString(snapshot->lastSweepSeconds, 'f', 2) + tr(" s a sweep");
        m_status->setContent(std::nullopt, text + u'.', Tone::Secondary);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The list is refilled only for a new sweep count, and then only after 250 ms or at the end.
    // With sweeps 100 ms apart and a refill at 0 ms, those at 100 and 200 ms are passed over and
    // the one at 300 ms fills the list.
    if (snapshot->sweeps != m_signalsShownAt &&
        (now - m_signalsShownMs >= signalListMilliseconds || snapshot->ended))
        refreshSignals();
}

void SurveyWindow::refreshSignals()
{
    const std::shared_ptr<const SurveySnapshot> &snapshot = m_run->snapshot();
    if (!snapshot)
        return;
    // Noted here rather than in showSnapshot, so a refill from the ended handler counts too.
    m_signalsShownAt = snapshot->sweeps;
    m_signalsShownMs = QDateTime::currentMSecsSinceEpoch();
    // The selection follows its frequency through the refill.
    const std::optional<double> selected = selectedFrequency();
    // Refilling and reselecting would otherwise call refresh with the table half done. It is
    // called once at the end instead.
    const QSignalBlocker blocker(m_signals);
    m_signals->setRowCount(int(snapshot->signals.size()));
    const QLocale locale;
    int selectRow = -1;
    for (int row = 0; row < int(snapshot->signals.size()); ++row) {
        const SurveySignal &signal = snapshot->signals[std::size_t(row)];
        auto *frequency = new QTableWidgetItem(formatFrequency(signal.frequencyHz, 100e3));
        frequency->setData(Qt::UserRole, signal.frequencyHz);
        auto *level = new QTableWidgetItem(levelText(signal.levelDB));
        // No sweeps counted yet gives 0 rather than a division by zero. A signal seen in 12 of 40
        // sweeps reads "12 of 40 (30 %)".
        const double share = snapshot->signalSweeps > 0 ? 100.0 * double(signal.seenSweeps) /
                                                              double(snapshot->signalSweeps)
                                                        : 0.0;
        auto *seen = new QTableWidgetItem(tr("%1 of %2 (%3 %)")
                                              .arg(locale.toString(signal.seenSweeps),
                                                   locale.toString(snapshot->signalSweeps),
                                                   locale.toString(share, 'f', 0)));
        level->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        seen->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_signals->setItem(row, 0, frequency);
        m_signals->setItem(row, 1, level);
        m_signals->setItem(row, 2, seen);
        // Compared within 1 Hz, not for equality, as the frequencies are floating-point numbers. A
        // signal that has left the list loses its selection.
        if (selected && std::abs(*selected - signal.frequencyHz) < 1.0)
            selectRow = row;
    }
    m_signals->clearSelection();
    if (selectRow >= 0)
        m_signals->selectRow(selectRow);
    // The blocked selection signal didn't do this, and Receive Here depends on whether the
    // selection survived.
    refresh();
}

// A click on the plot offers to receive there; near a listed signal, at the signal.
void SurveyWindow::offerReceive(double hertz, QPoint globalPosition)
{
    double target = hertz;
    if (const auto &frame = m_display->frame(); frame && m_run->snapshot()) {
        // The hertz one trace column covers: the rate times the part of the span in view, divided
        // by the columns. At 100 MHz in full view with 1000 columns that is 100 kHz, so a click
        // within 400 kHz of a signal takes its frequency. Zooming in narrows the reach. An empty
        // trace counts as one column, to avoid dividing by zero.
        const double columnHz = frame->tuning.sampleRateHz * (frame->span.end - frame->span.start) /
                                double(std::max<std::size_t>(1, frame->trace.size()));
        for (const SurveySignal &signal : m_run->snapshot()->signals)
            if (std::abs(signal.frequencyHz - hertz) <= 4 * columnHz) {
                // The first match in the list's order is taken; the search doesn't go on for a
                // closer one.
                target = signal.frequencyHz;
                break;
            }
    }
    auto *menu = new QMenu(this);
    // popup returns at once, so the menu can't live on the stack; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *receive = menu->addAction(tr("Receive at ") + formatFrequency(target, 100e3));
    receive->setToolTip(tr("In the main window, with the form's sample rate, monitoring started"));
    connect(receive, &QAction::triggered, this, [this, target] { receiveAt(target); });
    menu->popup(globalPosition);
}

// Builds the whole content in memory before touching the path, so a picture that can't be encoded
// leaves an existing file as it was. Errors are returned, and askToSave shows them.
Result<void> SurveyWindow::save(Saved what, const QString &path) const
{
    // The shared pointer keeps this feed alive until the function returns, even if the run lets go
    // of it.
    const std::shared_ptr<const SurveyFeed> feed = m_run->feed();
    if (!feed)
        return Failure(tr("There is no survey to save yet."));
    QByteArray bytes;
    const QDateTime now = QDateTime::currentDateTime();
    switch (what) {
    case Saved::LatestCsv:
        bytes = feed->csv(SurveyTrace::Latest, now);
        break;
    case Saved::MaximumCsv:
        bytes = feed->csv(SurveyTrace::Maximum, now);
        break;
    case Saved::AverageCsv:
        bytes = feed->csv(SurveyTrace::Average, now);
        break;
    case Saved::SignalList:
        bytes = feed->peakList();
        break;
    case Saved::Picture: {
        const SurveyPicture picture =
            feed->withModel([](const SurveyModel &model) { return drawSurveyPicture(model); });
        // QImage uses these pixels in place and does not copy them, so picture has to outlive
        // image. The constructor without a line length expects rows of four bytes a pixel with no
        // gaps.
        const QImage image(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width,
                           picture.height, QImage::Format_RGB32);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file extension to tell it from.
        if (!image.save(&buffer, "PNG"))
            return Failure(tr("Could not encode the picture."));
        break;
    }
    }
    return writeFileSafely(path, bytes);
}

// Proposes a name, asks for a path and saves once there is one. The content is taken at that later
// moment, so with a survey still running it includes sweeps made while the dialog was open.
void SurveyWindow::askToSave(Saved what)
{
    const bool picture = what == Saved::Picture;
    // Without colons, which not every file system allows in names.
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-dd'T'HHmmss"_s);
    const QString kind = what == Saved::LatestCsv    ? u"latest"_s
                         : what == Saved::MaximumCsv ? u"maximum"_s
                         : what == Saved::AverageCsv ? u"average"_s
                         : what == Saved::SignalList ? u"signals"_s
                                                     : u"picture"_s;
    SaveFileRequest request;
    request.proposedName = u"survey-"_s + stamp + u'-' + kind + (picture ? u".png"_s : u".csv"_s);
    request.nameFilters =
        picture ? QStringList{tr("PNG pictures (*.png)")} : QStringList{tr("CSV files (*.csv)")};
    request.defaultSuffix = picture ? u"png"_s : u"csv"_s;
    if (m_services.preferences)
        request.startFolder = m_services.preferences->lastFolder();
    QPointer<SurveyWindow> self(this);
    m_services.chooser->chooseSaveFile(this, request, [self, what](std::optional<QString> path) {
        // No path means the user cancelled, which passes without a message.
        if (!self || !path)
            return;
        const Result<void> saved = self->save(what, *path);
        if (!saved) {
            self->m_status->setContent(Symbol::ExclamationOctagon,
                                       tr("Could not save ") + *path + u": "_s + saved.error(),
                                       Tone::Red);
            return;
        }
        // Only a folder that could be written to is remembered for next time.
        if (self->m_services.preferences)
            self->m_services.preferences->rememberFolderOf(*path);
        self->m_status->setContent(std::nullopt, tr("Saved ") + *path + u'.', Tone::Secondary);
    });
}

// A running survey delays the close: the event is refused, the survey is stopped, and close() is
// called again after it has ended. That second event finds no run and goes through to the base
// class.
void SurveyWindow::closeEvent(QCloseEvent *event)
{
    if (!m_run->isRunning()) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    // launch in start checks this and begins no new run in a window that is on its way out.
    m_closing = true;
    QPointer<SurveyWindow> self(this);
    afterSurvey([self] {
        if (self)
            self->close();
    });
}
