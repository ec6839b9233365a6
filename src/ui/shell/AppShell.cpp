// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/AppShell.h"
#include "desktop/RecentlyUsed.h"

#include "monitor/SignalMonitor.h"
#include "process/OutputLog.h"
#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "settings/PreferencesWriter.h"
#include "settings/SettingsStore.h"
#include "survey/SurveyRun.h"
#include "survey/SurveyStore.h"
#include "ui/capture/CaptureWindow.h"
#include "ui/form/FileChooser.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/TransferToolBar.h"
#include "ui/survey/SurveyWindow.h"

#include "ui/form/TransferForm.h"
#include "ui/form/WindowPreferences.h"
#include "ui/shell/ContentView.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>

using namespace Qt::StringLiterals;

// Builds the main window, the settings window and the File and Run menus around one shared
// settings store, and opens the other windows from there. Captures chosen in the menu, in the main
// window or in another capture view all go through openCapture(), while recent files are dropped
// on the main window. The window and menu pointers are guarded: they turn null when their object
// is deleted, so methods reachable after the main window has gone test them first. The survey and
// the main window share one radio, and the callbacks made in showSurvey() keep them from using it
// together.
AppShell::AppShell(QSettings &preferences, FileChooser &chooser, QObject *parent)
    : QObject(parent), m_store(std::make_unique<SettingsStore>(preferences)),
      m_surveyStore(new SurveyStore(m_store->preferencesWriter(), this)),
      m_windowPreferences(new WindowPreferences(&m_store->preferencesWriter(), this)),
      m_chooser(chooser),
      m_mainWindow(new MainWindow(*m_store, chooser, nullptr, m_windowPreferences))
{
    // The settings window belongs to the main window, so both close together.
    m_settingsDialog =
        new SettingsDialog(*m_store, m_chooser, m_mainWindow, m_windowPreferences, m_surveyStore);
    // Reaches into the main window's content view and the window preferences, so both must exist
    // by now.
    buildMenu();
    // One main window: when it is gone, so is the application.
    connect(m_mainWindow, &QObject::destroyed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(m_mainWindow->content(), &ContentView::captureOpenRequested, this,
            &AppShell::openCapture);
}

AppShell::~AppShell()
{
    // The main window holds a reference to the settings store, and m_store is destroyed right
    // after this body; the shell's child objects go later still. If the window has already gone,
    // the guarded pointer is null and the delete does nothing.
    delete m_mainWindow;
}

QKeySequence AppShell::settingsShortcut()
{
    const QList<QKeySequence> platform = QKeySequence::keyBindings(QKeySequence::Preferences);
    // The list is tested before first() is called, which needs at least one entry. Where the
    // platform has several bindings, only the first is used.
    return platform.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Comma) : platform.first();
}

void AppShell::buildMenu()
{
    QMenu *menu = m_mainWindow->menuBar()->addMenu(tr("&File"));

    QAction *openCapture = menu->addAction(tr("&Open Capture\u2026"));
    openCapture->setShortcut(QKeySequence::Open);
    openCapture->setToolTip(tr("Opens a recording in a capture view: its waterfall, bursts, "
                               "selections and annotations"));
    connect(openCapture, &QAction::triggered, this, [this] {
        // The answer arrives in a callback; an empty optional opens nothing.
        m_chooser.chooseOpenFile(m_mainWindow, m_windowPreferences->lastFolder(), {},
                                 [this](std::optional<QString> path) {
                                     // The local action above has the same name as the method and
                                     // hides it, so the call needs the explicit this->.
                                     if (path)
                                         this->openCapture(*path);
                                 });
    });
    QAction *survey = menu->addAction(tr("S&urvey the Band\u2026"));
    survey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    survey->setToolTip(tr("Opens the Survey: the whole band swept with hackrf_sweep, its "
                          "strongest signals, and Receive Here"));
    connect(survey, &QAction::triggered, this, &AppShell::showSurvey);
    m_recentMenu = menu->addMenu(tr("Open &Recent"));
    QAction *schedule = menu->addAction(tr("Sc&hedule Recordings\u2026"));
    schedule->setToolTip(tr("Recordings that start by themselves at a time, once or every day"));
    connect(schedule, &QAction::triggered, this, [this] {
        if (m_mainWindow)
            m_mainWindow->content()->showSchedule();
    });
    // Files can be deleted or moved without any change to the stored list, so the menu is also
    // rebuilt each time it is about to open.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &AppShell::refreshRecentMenu);
    connect(m_windowPreferences, &WindowPreferences::recentFilesChanged, this,
            &AppShell::refreshRecentMenu);
    // The desktop's own list too, which file managers and other programs' panels show.
    auto *desktopRecent = new DesktopRecentFiles(this);
    connect(m_windowPreferences, &WindowPreferences::recentFileAdded, desktopRecent,
            &DesktopRecentFiles::add);
    // The first fill, so that the submenu has its entries, or its placeholder, before any signal
    // arrives.
    refreshRecentMenu();
    menu->addSeparator();

    QAction *settings = menu->addAction(tr("&Settings…"));
    // On macOS the menu role moves the action into the application menu; the About and Quit roles
    // below do the same.
    settings->setMenuRole(QAction::PreferencesRole);
    settings->setShortcut(settingsShortcut());
    connect(settings, &QAction::triggered, this, &AppShell::showSettings);

    QAction *about = menu->addAction(tr("&About Tidewell"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &AppShell::showAbout);

    menu->addSeparator();
    QAction *quit = menu->addAction(tr("&Quit"));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &AppShell::quit);

    // Every toolbar action, with its shortcut, where a keyboard user looks for it. They are
    // the toolbar's own actions, so they show, hide and enable as the buttons do.
    const TransferToolBar &toolBar = *m_mainWindow->content()->toolBar();
    QMenu *run = m_mainWindow->menuBar()->addMenu(tr("&Run"));
    run->addAction(toolBar.monitorAction());
    run->addAction(toolBar.stopMonitoringAction());
    run->addAction(toolBar.startAction());
    run->addAction(toolBar.stopAction());
    run->addSeparator();
    run->addAction(toolBar.clearLogAction());
}

void AppShell::quit()
{
    // Only asks the window to close. While the window exists, the event loop is not ended here:
    // the constructor's connection does that once the window is destroyed.
    if (m_mainWindow)
        m_mainWindow->close();
    else
        QCoreApplication::quit();
}

void AppShell::refreshRecentMenu()
{
    // The menu goes with the main window, but the preferences belong to the shell and can still
    // report a change after that.
    if (!m_recentMenu)
        return;
    // Also deletes the old entries, which the menu owns, and their connections with them.
    m_recentMenu->clear();
    const QStringList files = m_windowPreferences->existingRecentFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &path = files[i];
        // 1 to 9 get a mnemonic of their own.
        const QString number = i < 9 ? u"&"_s + QString::number(i + 1) : QString::number(i + 1);
        // An ampersand in a file name is doubled so that it is shown and not taken as a mnemonic:
        // R&D.cs8 as the first file gives "&1  R&&D.cs8", and the tenth file starts with a plain
        // 10.
        QAction *item = m_recentMenu->addAction(number + u"  "_s +
                                                QFileInfo(path).fileName().replace(u'&', u"&&"_s));
        // The entry shows the file name alone; the full path tells apart files of the same name in
        // different folders.
        item->setToolTip(path);
        item->setStatusTip(path);
        // The path is captured by value, since the list it comes from ends with this method. The
        // form is tested at the click, not when the menu is filled, so an entry does nothing while
        // the form is disabled.
        connect(item, &QAction::triggered, this, [this, path] {
            if (m_mainWindow && m_mainWindow->content()->form()->isEnabled())
                m_mainWindow->dropFile(path, false);
        });
    }
    if (files.isEmpty())
        m_recentMenu->addAction(tr("No Recent Files"))->setEnabled(false);
}

void AppShell::showMainWindow()
{
    if (!m_mainWindow)
        return;
    // As it was left, or a size that suits the screen; never larger than the screen's free
    // area (its frame included), whatever the scale factor: the form and the column scroll
    // when that is small.
    const QByteArray kept = m_windowPreferences->windowGeometry();
    if (!kept.isEmpty())
        m_mainWindow->restoreGeometry(kept);
    // Asked after the geometry is restored, which may have put the window on another screen.
    if (const QScreen *screen = m_mainWindow->screen()) {
        const QRect available = screen->availableGeometry();
        const QSize room = available.size() * 0.95;
        const QSize wanted = kept.isEmpty() ? m_mainWindow->sizeHint().expandedTo(QSize(1040, 760))
                                            : m_mainWindow->size();
        // The minimum is itself bounded to the room, so the result never exceeds 95% of the free
        // area. With 1000×700 free, the room is 950×665, and a wanted 1040×760 becomes 950×665.
        const QSize size =
            wanted.boundedTo(room).expandedTo(m_mainWindow->minimumSizeHint().boundedTo(room));
        m_mainWindow->resize(size);
        QRect placed = m_mainWindow->frameGeometry();
        // A restored window that reaches even partly outside the free area, as after a change of
        // screens, is centred like a first one.
        if (kept.isEmpty() || !available.contains(placed)) {
            placed.moveCenter(available.center());
            // For a window, move() sets the corner of the frame, which is why the frame's
            // rectangle is the one centred.
            m_mainWindow->move(placed.topLeft());
        }
    }
    m_mainWindow->show();
}

CaptureWindow *AppShell::openCapture(const QString &path)
{
    if (!m_mainWindow)
        return nullptr;
    CaptureWindow::Services services;
    services.chooser = &m_chooser;
    services.preferences = m_windowPreferences;
    QPointer<MainWindow> window = m_mainWindow;
    // Evaluated whenever the view asks, so the answer follows the form's present state. The
    // transmit callback tests again, because a run may have started in between.
    services.canTransmit = [window] { return window && window->content()->form()->isEnabled(); };
    services.transmit = [window](const QString &file) {
        if (!window || !window->content()->form()->isEnabled())
            return;
        // Straight into the form: a temporary copy has no place among the recent files. The
        // receive file is kept for Receive, as a switch of mode keeps it.
        window->content()->controller().store().switchMode(TransferMode::Transmit, file);
        window->raise();
        window->activateWindow();
    };
    // A capture opened from a view gets a window of its own, owned by the main window and not by
    // that view.
    services.open = [this](const QString &file) { openCapture(file); };
    Result<CaptureWindow *> opened = openCaptureWindow(path, std::move(services));
    if (!opened) {
        // A failure goes to the main window's log and the caller gets null; no view is left to
        // clean up.
        m_mainWindow->content()->controller().log().append(tr("Could not open ") + path + u": "_s +
                                                           opened.error() + u'.');
        return nullptr;
    }
    CaptureWindow *view = *opened;
    // A window of its own that closes with the main one.
    view->setParent(m_mainWindow, Qt::Window);
    // Must follow setParent(), which hides the widget.
    view->show();
    return view;
}

void AppShell::openFromCommandLine(const QString &path)
{
    // With the form disabled, the file does not become the transmit source, but it is still opened
    // for viewing below.
    if (m_mainWindow && m_mainWindow->content()->form()->isEnabled())
        m_mainWindow->dropFile(path, false);
    openCapture(path);
}

void AppShell::showSettings()
{
    if (!m_settingsDialog)
        return;
    m_settingsDialog->show();
    m_settingsDialog->raise();
    m_settingsDialog->activateWindow();
}

SurveyWindow *AppShell::showSurvey()
{
    if (!m_mainWindow)
        return nullptr;
    // The window deletes itself when closed and the guarded pointer turns null, so the next call
    // builds a new one; otherwise the existing window is raised.
    if (!m_surveyWindow) {
        RunController &controller = m_mainWindow->content()->controller();
        QPointer<MainWindow> window = m_mainWindow;
        SurveyWindow::Services services;
        services.transfer = m_store.get();
        services.survey = m_surveyStore;
        services.log = &controller.log();
        services.chooser = &m_chooser;
        services.preferences = m_windowPreferences;
        // Returns the reason the radio is taken, or an empty string when it is free. Both the
        // phase and the runner must be idle for that.
        services.radioInUse = [&controller] {
            if (controller.phase() != RunController::Phase::Idle || controller.runner().isRunning())
                return tr("A recording or transmit runs in the main window: the radio is in "
                          "use. Stop it first.");
            return QString();
        };
        // Monitoring holds the radio: it ends first, and the survey starts once it has.
        services.freeRadio = [&controller](std::function<void()> done) {
            SignalMonitor &monitor = controller.monitor();
            // With nothing to stop, no stopped signal would come, so the callback runs at once.
            if (monitor.state() == SignalMonitor::State::Idle) {
                done();
                return;
            }
            // The handler has to disconnect itself, but its connection exists only after connect()
            // returns; the shared holder lets it be filled in afterwards.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(&monitor, &SignalMonitor::stopped, &monitor,
                                  [connection, done = std::move(done)] {
                                      // Disconnected before the callback runs, so a later stop of
                                      // monitoring does not call it a second time.
                                      QObject::disconnect(*connection);
                                      done();
                                  });
            // Requested only after the handler is connected, so that a stopped signal sent during
            // this call is not missed.
            controller.stopMonitoring();
        };
        // Returns false, changing nothing, when the main window has gone or its form is disabled.
        services.receiveAt = [this, window, &controller](double hertz) {
            if (!window || !window->content()->form()->isEnabled())
                return false;
            // As the mode buttons switch: Receive gets its own file back, not the transmit
            // source.
            m_store->update([hertz](TransferSettings &s) {
                // The mode changes first and the frequency is set on its result, both in one
                // update. The survey gives hertz and the settings hold megahertz: 433920000
                // becomes 433.92.
                s = withMode(std::move(s), TransferMode::Receive);
                s.frequencyMHz = hertz / 1e6;
            });
            // Comes after the update, so that monitoring starts with the new frequency.
            controller.startMonitoring();
            window->raise();
            window->activateWindow();
            return true;
        };
        m_surveyWindow = new SurveyWindow(std::move(services), m_mainWindow);
        // While it sweeps, the main window's Start and Monitor would find the radio busy.
        connect(&m_surveyWindow->run(), &SurveyRun::isRunningChanged, &controller,
                [&controller](bool running) {
                    // The text is the reason for the hold, and an empty string lifts it.
                    controller.setRadioHeldElsewhere(
                        running ? tr("A survey of the band runs in its own window: the radio is "
                                     "in use. Stop the survey first.")
                                : QString());
                });
        // Lifts the hold even if the window is deleted in the middle of a sweep. The controller is
        // the context object, so the connection ends with it if it goes first.
        connect(m_surveyWindow, &QObject::destroyed, &controller,
                [&controller] { controller.setRadioHeldElsewhere(QString()); });
        // A window of its own that closes with the main one.
        m_surveyWindow->setWindowFlag(Qt::Window);
        m_surveyWindow->setAttribute(Qt::WA_DeleteOnClose);
        if (const QScreen *screen = m_mainWindow->screen()) {
            const QSize available = screen->availableSize();
            // The minimum size is applied last, so here it wins over the 95% limit.
            m_surveyWindow->resize(QSize(1180, 760)
                                       .boundedTo(available * 0.95)
                                       .expandedTo(m_surveyWindow->minimumSizeHint()));
        }
    }
    m_surveyWindow->show();
    m_surveyWindow->raise();
    m_surveyWindow->activateWindow();
    return m_surveyWindow;
}

void AppShell::showAbout()
{
    // The About box of QMessageBox::about, opened without a nested event loop so that a
    // running transfer's log keeps flowing behind it.
    auto *box = new QMessageBox(QMessageBox::NoIcon, tr("About Tidewell"),
                                tr("Tidewell ") + QCoreApplication::applicationVersion() +
                                    tr("\n\nA desktop front end for the HackRF's hackrf_transfer "
                                       "tool."),
                                QMessageBox::Ok, m_mainWindow);
    // Frees the box when it is dismissed; until then the main window owns it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    const QIcon icon = QApplication::windowIcon();
    // Without an application icon the box keeps its NoIcon look.
    if (!icon.isNull())
        box->setIconPixmap(icon.pixmap(64, 64));
    box->open();
}
