// SPDX-License-Identifier: GPL-3.0-or-later
// The capture view on the simulated radio's recording: opened from the menu and from the
// command line, its picture completed off the main thread, bursts found and shown,
// selections saved and handed to the transmit form, annotations written and read back.
#include "UiFixture.h"

#include "TestSupport.h"
#include "metadata/SigMFDocument.h"
#include "settings/SettingsStore.h"
#include "ui/capture/CaptureCanvas.h"
#include "ui/capture/CaptureWindow.h"
#include "ui/capture/TileStore.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SettingsDialog.h"

#include <QFile>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 rate = 2'000'000;

// Two seconds of the simulated radio at 433.92 MHz, with its capture-settings file.
QString recordSimulatedCapture(const UiFixture &fixture)
{
    const QString path = fixture.path(u"fob.c8"_s);
    if (!TestSupport::recordSimulatedCapture(QStringLiteral(TIDEWELL_RADIO_SIM), path, 433'920'000,
                                             rate, 4'000'000))
        return {};
    return path;
}

QAction *menuAction(QMainWindow &window, const QString &text)
{
    for (QAction *menu : window.menuBar()->actions())
        for (QAction *action : menu->menu()->actions())
            if (action->text().remove(u'&') == text)
                return action;
    return nullptr;
}

} // namespace

class CaptureViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensFindsSavesAndTransmits();
    void withoutARateTheBandIsInCyclesPerSample();
    void commandLineOpensTheFile();
    void commandLineRefusals_data();
    void commandLineRefusals();
};

void CaptureViewTest::opensFindsSavesAndTransmits()
{
    UiFixture fixture;
    const QString capture = recordSimulatedCapture(fixture);
    QVERIFY(!capture.isEmpty());
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    shell.showMainWindow();

    // File ▸ Open Capture… in the main window.
    chooser.nextAnswer = capture;
    QAction *open = menuAction(*shell.mainWindow(), u"Open Capture\u2026"_s);
    QVERIFY(open);
    open->trigger();
    auto *view = shell.mainWindow()->findChild<CaptureWindow *>();
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(view->windowTitle().startsWith(u"fob.c8"_s));
    CaptureCanvas &canvas = *view->canvas();
    // The whole file, drawn from every sample once the tiles are in.
    QTRY_VERIFY_WITH_TIMEOUT(canvas.isPictureComplete(), 30000);
    QCOMPARE(canvas.span().firstPair, 0.0);
    QVERIFY(canvas.span().pairAt(canvas.waterfallArea().width()) >= 4'000'000 - 1);

    // Zoom in at the start and pan: the span stays within the file.
    canvas.zoomTime(64.0, 0.0);
    canvas.panPixels(-1000.0);
    QCOMPARE(canvas.span().firstPair, 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(canvas.isPictureComplete(), 30000);

    // Find Bursts: one per key-fob code.
    QSignalSpy found(view, &CaptureWindow::burstsFound);
    view->findBursts();
    QVERIFY(found.wait(30000));
    const qsizetype bursts = qsizetype(view->marks().size());
    QVERIFY2(bursts >= 22 && bursts <= 25, qPrintable(QString::number(bursts)));
    QCOMPARE(view->markTable()->rowCount(), bursts);
    // Choosing one shows it and selects its span and band.
    view->markTable()->setCurrentCell(3, 0);
    const Annotation &third = view->marks()[3];
    QVERIFY(canvas.selection());
    QCOMPARE(canvas.selection()->startPair, third.sampleStart);
    QCOMPARE(canvas.selection()->pairCount, *third.sampleCount);
    QVERIFY(canvas.span().firstPair <= double(third.sampleStart));

    // A mark of one's own, then everything into the capture's metadata.
    view->markSelection(u"door"_s);
    QCOMPARE(qsizetype(view->marks().size()), bursts + 1);
    QCOMPARE(view->saveAnnotations(), std::optional<QString>());
    Result<SigMFDocument> meta = readSigMFDocument(fixture.path(u"fob.sigmf-meta"_s));
    QVERIFY(meta);
    QCOMPARE(qsizetype(meta->annotations().size()), bursts + 1);

    // Save Selection As… writes the span's bytes as they are.
    const QString saved = fixture.path(u"saved.c8"_s);
    QSignalSpy written(view, &CaptureWindow::selectionWritten);
    chooser.nextAnswer = saved;
    menuAction(*view, u"Save Selection As\u2026"_s)->trigger();
    QVERIFY(written.wait(30000));
    QCOMPARE(written.last().at(1).toString(), QString());
    const QByteArray source = TestSupport::readFile(capture);
    QCOMPARE(TestSupport::readFile(saved),
             source.mid(third.sampleStart * 2, *third.sampleCount * 2));

    // Transmit Selection: three times, 10 ms apart, into the transmit form; the form's
    // receive file stays Receive's.
    const QString receiveFile = fixture.path(u"next.c8"_s);
    shell.store().update([&](TransferSettings &s) {
        s.mode = TransferMode::Receive;
        s.filePath = receiveFile;
    });
    view->findChild<QSpinBox *>(u"repeats"_s)->setValue(3);
    view->findChild<QSpinBox *>(u"gap"_s)->setValue(10);
    view->transmitSelection();
    QVERIFY(written.wait(30000));
    const QString copy = written.last().at(0).toString();
    const TransferSettings settings = shell.store().settings();
    QCOMPARE(settings.mode, TransferMode::Transmit);
    QCOMPARE(settings.filePath, copy);
    QVERIFY(copy.contains(u"Tidewell"_s));
    // The selection keeps only its band: the centre moves to the burst's.
    QVERIFY(std::abs(settings.frequencyMHz - (*third.lowerEdgeHz + *third.upperEdgeHz) / 2e6) <
            0.001);
    QCOMPARE(QFileInfo(copy).size(), 3 * 2 * (*third.sampleCount + rate / 100));
    shell.store().switchMode(TransferMode::Receive);
    QCOMPARE(shell.store().settings().filePath, receiveFile);

    // Opened again, the annotations come back from the metadata.
    view->close();
    chooser.nextAnswer = capture;
    open->trigger();
    QTRY_VERIFY(shell.mainWindow()->findChild<CaptureWindow *>());
    const auto views = shell.mainWindow()->findChildren<CaptureWindow *>();
    CaptureWindow *again = views.last();
    QCOMPARE(qsizetype(again->marks().size()), bursts + 1);
    QCOMPARE(again->markTable()->rowCount(), bursts + 1);
}

void CaptureViewTest::withoutARateTheBandIsInCyclesPerSample()
{
    // No settings file or metadata: the sample rate is unknown, so no frequency in hertz can be
    // told; the view speaks of the band as fractions of the sample rate instead.
    UiFixture fixture;
    const QString path = fixture.path(u"norate.c8"_s);
    QVERIFY(TestSupport::writeFile(path, QByteArray(8192, '\x11')));
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    shell.showMainWindow();
    CaptureWindow *view = shell.openCapture(path);
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    CaptureCanvas &canvas = *view->canvas();
    const QRect area = canvas.waterfallArea();
    // A quarter of the way down from the top edge, a quarter of the rate above the centre.
    const QPointF point(area.center().x(), area.top() + area.height() / 4);
    QMouseEvent move(QEvent::MouseMove, point, canvas.mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    QVERIFY2(canvas.hoverText().contains(u"cycles per sample"_s), qPrintable(canvas.hoverText()));
    QVERIFY2(canvas.hoverText().contains(QLocale().toString(0.25, 'f', 2)),
             qPrintable(canvas.hoverText()));
}

void CaptureViewTest::commandLineOpensTheFile()
{
    UiFixture fixture;
    const QString capture = recordSimulatedCapture(fixture);
    QVERIFY(!capture.isEmpty());
    // The application as a user starts it, with preferences of its own.
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, fixture.path(u"config"_s));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(TIDEWELL_APPLICATION), {capture});
    QVERIFY(app.waitForStarted());
    // The form takes the file (it is saved with the settings on every change).
    const QString conf = fixture.path(u"config/Tidewell/Tidewell.conf"_s);
    QTRY_VERIFY_WITH_TIMEOUT(TestSupport::readFile(conf).contains("fob.c8"), 30000);
    QVERIFY(TestSupport::readFile(conf).contains("transmit"));
    ::kill(pid_t(app.processId()), SIGTERM);
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitCode(), 0);
}

void CaptureViewTest::commandLineRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such file") << QStringList{u"/no/such/capture.c8"_s} << u"no such file"_s;
    QTest::newRow("a folder") << QStringList{u"/"_s} << u"not a file"_s;
    QTest::newRow("after --, a file named like an option")
        << QStringList{u"--"_s, u"-no-such.c8"_s} << u"-no-such.c8: no such file"_s;
    QTest::newRow("two files") << QStringList{u"a.c8"_s, u"b.c8"_s} << u"one file at a time"_s;
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << u"Unknown option 'bogus'"_s;
    QTest::newRow("after a Qt option")
        << QStringList{u"-style"_s, u"fusion"_s, u"--bogus"_s} << u"Unknown option 'bogus'"_s;
    QTest::newRow("the version and more")
        << QStringList{u"--version"_s, u"a.c8"_s} << u"--version takes no other argument"_s;
    QTest::newRow("nothing wrong but the display")
        << QStringList() << u"no display to open a window on"_s;
    QTest::newRow("a window system that needs a display")
        << QStringList{u"-platform"_s, u"xcb"_s} << u"no display to open a window on"_s;
}

void CaptureViewTest::commandLineRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    UiFixture fixture;
    QProcess app;
    // No display at all: the refusal comes before Qt would look for one (and abort).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, fixture.path(u"config"_s));
    for (const QString &name : {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s})
        environment.remove(name);
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(TIDEWELL_APPLICATION), arguments);
    QVERIFY(app.waitForFinished(30000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(app.readAllStandardError());
    QVERIFY2(error.contains(message), qPrintable(error));
}

QTEST_MAIN(CaptureViewTest)
#include "tst_captureview.moc"
