// SPDX-License-Identifier: GPL-3.0-or-later
// A window of its own for one capture.
#include "ui/capture/CaptureWindow.h"

#include "capture/CaptureCut.h"
#include "files/DerivedNames.h"
#include "files/SafeFileWriter.h"
#include "files/TemporaryFolder.h"
#include "metadata/SigMF.h"
#include "ui/capture/CaptureCanvas.h"
#include "ui/capture/TileStore.h"
#include "ui/form/DecimalSpinBox.h"
#include "ui/form/FileChooser.h"
#include "ui/form/WindowPreferences.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QThreadPool>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString megahertz(double hz, int decimals = 3)
{
    return QLocale().toString(hz / 1e6, 'f', decimals) +
           QCoreApplication::translate("CaptureWindow", " MHz");
}

QString describe(const CaptureFile &capture)
{
    const QLocale locale;
    QString text = QFileInfo(capture.path).fileName() + u": "_s + sampleFormatName(capture.format);
    if (capture.hasRate())
        text += u", "_s + megahertz(double(capture.sampleRateHz), 3)
                              .replace(QCoreApplication::translate("CaptureWindow", "MHz"),
                                       QCoreApplication::translate("CaptureWindow", "MS/s"));
    if (capture.centreFrequencyHz != 0)
        text += QObject::tr(" at ") + megahertz(double(capture.centreFrequencyHz));
    text += u", "_s;
    if (capture.hasRate())
        text += locale.toString(capture.seconds(), 'f', 3) + u" s ("_s;
    text += locale.toString(capture.pairs) + QObject::tr(" samples");
    if (capture.hasRate())
        text += u')';
    return text;
}

std::optional<SigMFDocument> readDocument(const CaptureFile &capture)
{
    if (!capture.metaExists)
        return std::nullopt;
    Result<SigMFDocument> read = readSigMFDocument(capture.metaPath);
    if (!read)
        return std::nullopt;
    return *std::move(read);
}

} // namespace

CaptureWindow::CaptureWindow(std::shared_ptr<const SampleReader> reader, Services services,
                             QWidget *parent)
    : QMainWindow(parent), m_capture(reader->capture()), m_services(std::move(services)),
      m_reader(std::move(reader))
{
    setObjectName(u"captureWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    setWindowTitle(QFileInfo(m_capture.path).fileName() + tr(" — Tidewell"));
    m_tiles = new TileStore(m_reader, this);
    m_canvas = new CaptureCanvas(m_capture, *m_tiles);

    m_table = new QTableWidget(0, 6);
    m_table->setObjectName(u"marks"_s);
    m_table->setHorizontalHeaderLabels({tr("Label"), tr("Start (s)"), tr("Length (ms)"),
                                        tr("Centre (MHz)"), tr("Width (kHz)"), tr("Peak (dBFS)")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { showMark(row); });

    m_info = new QLabel(describe(m_capture));
    m_info->setObjectName(u"captureInfo"_s);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setToolTip(m_capture.path);
    auto *lower = new QWidget;
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(4, 2, 0, 0);
    lowerLayout->setSpacing(2);
    lowerLayout->addWidget(m_info);
    lowerLayout->addWidget(m_table);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_canvas);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    m_hover = new QLabel;
    m_status = new QLabel;
    m_status->setObjectName(u"captureStatus"_s);
    m_progress = new QProgressBar;
    m_progress->setRange(0, 1000);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->addPermanentWidget(m_hover);
    connect(m_canvas, &CaptureCanvas::hoverTextChanged, m_hover, &QLabel::setText);
    connect(m_canvas, &CaptureCanvas::selectionChanged, this, &CaptureWindow::refreshActions);

    if (const std::optional<SigMFDocument> document = readDocument(m_capture)) {
        m_marks = document->annotations();
        m_peaks.assign(m_marks.size(), std::nullopt);
    }
    buildActions();
    refreshMarks();
    refreshActions();
    resize(1100, 700);
}

CaptureWindow::~CaptureWindow()
{
    // A search or a cut still running stops at its next read; a cut removes its partial
    // output and leaves an earlier file as it was.
    m_closing->store(true);
}

void CaptureWindow::buildActions()
{
    QToolBar *bar = addToolBar(tr("Capture"));
    bar->setObjectName(u"captureToolBar"_s);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *open = file->addAction(tr("&Open Capture\u2026"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [this] {
        if (!m_services.chooser)
            return;
        m_services.chooser->chooseOpenFile(this, QFileInfo(m_capture.path).absolutePath(), {},
                                           [this](std::optional<QString> path) {
                                               if (path && m_services.open)
                                                   m_services.open(*path);
                                           });
    });
    QMenu *recent = file->addMenu(tr("Open &Recent"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        const QStringList files =
            m_services.preferences ? m_services.preferences->existingRecentFiles() : QStringList();
        for (const QString &path : files) {
            QAction *item = recent->addAction(QFileInfo(path).fileName().replace(u'&', u"&&"_s));
            item->setToolTip(path);
            connect(item, &QAction::triggered, this, [this, path] {
                if (m_services.open)
                    m_services.open(path);
            });
        }
        if (files.isEmpty())
            recent->addAction(tr("No Recent Files"))->setEnabled(false);
    });
    m_saveSelection = file->addAction(tr("&Save Selection As\u2026"));
    m_saveSelection->setShortcut(QKeySequence::Save);
    connect(m_saveSelection, &QAction::triggered, this, [this] { askSelectionName(false); });
    m_keepBand = file->addAction(tr("&Keep Only the Band\u2026"));
    m_keepBand->setToolTip(tr("Moves the selected band to the centre and filters out everything "
                              "else, into a new capture"));
    connect(m_keepBand, &QAction::triggered, this, [this] { askSelectionName(true); });
    m_transmit = file->addAction(tr("&Transmit Selection"));
    m_transmit->setToolTip(tr("Switches the main window to Transmit with the selection (only "
                              "its band, when one is selected) as the file to send"));
    connect(m_transmit, &QAction::triggered, this, &CaptureWindow::transmitSelection);
    m_saveAnnotations = file->addAction(tr("Save &Annotations"));
    m_saveAnnotations->setToolTip(tr("Writes the bursts and marks into the capture's SigMF "
                                     "metadata, keeping everything else in it"));
    connect(m_saveAnnotations, &QAction::triggered, this, [this] {
        if (const std::optional<QString> error = saveAnnotations())
            setStatus(*error);
    });
    file->addSeparator();
    QAction *close = file->addAction(tr("&Close"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu *view = menuBar()->addMenu(tr("&View"));
    QAction *whole = view->addAction(tr("&Whole File"));
    whole->setShortcut(Qt::Key_Home);
    connect(whole, &QAction::triggered, m_canvas, &CaptureCanvas::showAll);
    QAction *zoomIn = view->addAction(tr("Zoom &In"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, this,
            [this] { m_canvas->zoomTime(2.0, m_canvas->waterfallArea().width() / 2.0); });
    QAction *zoomOut = view->addAction(tr("Zoom &Out"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this,
            [this] { m_canvas->zoomTime(0.5, m_canvas->waterfallArea().width() / 2.0); });
    QAction *toSelection = view->addAction(tr("Zoom to &Selection"));
    connect(toSelection, &QAction::triggered, this, [this] {
        if (const auto &selection = m_canvas->selection())
            m_canvas->showPairs(double(selection->startPair), double(selection->pairCount));
    });

    QMenu *bursts = menuBar()->addMenu(tr("&Bursts"));
    m_find = bursts->addAction(tr("&Find Bursts"));
    m_find->setShortcut(Qt::CTRL | Qt::Key_F);
    m_find->setToolTip(tr("Finds where the signal rises above the noise floor by the threshold, "
                          "in the selected band or the whole band"));
    connect(m_find, &QAction::triggered, this, &CaptureWindow::findBursts);
    m_mark = bursts->addAction(tr("&Mark Selection\u2026"));
    m_mark->setShortcut(Qt::CTRL | Qt::Key_M);
    connect(m_mark, &QAction::triggered, this, &CaptureWindow::askMarkLabel);

    bar->addAction(whole);
    bar->addAction(toSelection);
    m_fftSize = new QComboBox;
    m_fftSize->setObjectName(u"fftSize"_s);
    m_fftSize->setToolTip(tr("FFT size: Auto follows the zoom"));
    m_fftSize->addItem(tr("FFT Auto"), 0);
    for (int size = 128; size <= 8192; size *= 2)
        m_fftSize->addItem(QString::number(size), size);
    connect(m_fftSize, &QComboBox::currentIndexChanged, this,
            [this] { m_canvas->setFftSize(m_fftSize->currentData().toInt()); });
    bar->addWidget(m_fftSize);
    bar->addSeparator();
    bar->addAction(m_find);
    m_threshold = new DecimalSpinBox;
    m_threshold->setObjectName(u"threshold"_s);
    m_threshold->setRange(1.0, 60.0);
    m_threshold->setValue(10.0);
    m_threshold->setDecimals(1);
    m_threshold->setSuffix(tr(" dB"));
    m_threshold->setToolTip(tr("How far above the noise floor a burst must rise"));
    bar->addWidget(m_threshold);
    m_hold = new QSpinBox;
    m_hold->setObjectName(u"hold"_s);
    m_hold->setRange(0, 10000);
    m_hold->setValue(int(BurstSearch{}.holdSeconds * 1000));
    m_hold->setSuffix(tr(" ms hold"));
    m_hold->setToolTip(tr("Silence shorter than this keeps a burst together (the gaps between "
                          "the pulses of one code)"));
    bar->addWidget(m_hold);
    bar->addAction(m_mark);
    bar->addAction(m_saveAnnotations);
    // The selection's actions on a row of their own, so that both fit a small window.
    addToolBarBreak();
    QToolBar *selectionBar = addToolBar(tr("Selection"));
    selectionBar->setObjectName(u"selectionToolBar"_s);
    selectionBar->setMovable(false);
    selectionBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    selectionBar->addAction(m_saveSelection);
    selectionBar->addAction(m_keepBand);
    selectionBar->addSeparator();
    selectionBar->addAction(m_transmit);
    m_repeats = new QSpinBox;
    m_repeats->setObjectName(u"repeats"_s);
    m_repeats->setRange(1, 1000);
    m_repeats->setPrefix(tr("repeat "));
    m_repeats->setSuffix(tr(" times"));
    m_repeats->setToolTip(tr("The selection is sent this many times, with silence between"));
    m_gap = new QSpinBox;
    m_gap->setObjectName(u"gap"_s);
    m_gap->setRange(0, 60000);
    m_gap->setSingleStep(10);
    m_gap->setSuffix(tr(" ms apart"));
    m_gap->setToolTip(tr("Silence after each time the selection is sent"));
    selectionBar->addWidget(m_repeats);
    selectionBar->addWidget(m_gap);
    // Never so narrow that an action of the toolbars hides.
    setMinimumWidth(std::max(bar->sizeHint().width(), selectionBar->sizeHint().width()) + 8);
}

void CaptureWindow::refreshActions()
{
    const auto &selection = m_canvas->selection();
    const bool idle = !m_writing;
    m_saveSelection->setEnabled(selection && idle);
    m_keepBand->setEnabled(selection && selection->lowHz && m_capture.hasRate() && idle);
    m_transmit->setEnabled(selection && idle);
    m_mark->setEnabled(bool(selection));
    m_find->setEnabled(!m_searching);
    m_saveAnnotations->setEnabled(m_marksChanged);
}

void CaptureWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString CaptureWindow::statusText() const
{
    return m_status->text();
}

void CaptureWindow::refreshMarks()
{
    std::vector<CaptureMark> marks;
    m_table->setRowCount(int(m_marks.size()));
    const double rate = m_capture.hasRate() ? double(m_capture.sampleRateHz) : 0.0;
    const QLocale locale;
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        const Annotation &a = m_marks[i];
        const bool burst = a.generator == burstGenerator;
        const qint64 count = a.sampleCount.value_or(m_capture.pairs - a.sampleStart);
        marks.push_back({a.sampleStart, count, a.lowerEdgeHz, a.upperEdgeHz, a.label, burst});
        const auto cell = [&](int column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(int(i), column, item);
        };
        cell(0, a.label.isEmpty() ? a.extra.value(u"core:comment").toString() : a.label);
        cell(1, rate > 0 ? locale.toString(double(a.sampleStart) / rate, 'f', 6)
                         : locale.toString(a.sampleStart));
        cell(2, rate > 0 ? locale.toString(double(count) / rate * 1e3, 'f', 3) : QString());
        const bool band = a.lowerEdgeHz && a.upperEdgeHz;
        cell(3,
             band ? locale.toString((*a.lowerEdgeHz + *a.upperEdgeHz) / 2e6, 'f', 4) : QString());
        cell(4,
             band ? locale.toString((*a.upperEdgeHz - *a.lowerEdgeHz) / 1e3, 'f', 1) : QString());
        cell(5,
             i < m_peaks.size() && m_peaks[i] ? locale.toString(*m_peaks[i], 'f', 1) : QString());
    }
    m_canvas->setMarks(std::move(marks));
}

void CaptureWindow::showMark(int row)
{
    if (row < 0 || row >= int(m_marks.size()))
        return;
    const Annotation &a = m_marks[std::size_t(row)];
    const qint64 count =
        std::max<qint64>(1, a.sampleCount.value_or(m_capture.pairs - a.sampleStart));
    // The mark with as much again on either side.
    m_canvas->showPairs(double(a.sampleStart) - double(count), 3.0 * double(count));
    CaptureSelection selection{a.sampleStart, count, a.lowerEdgeHz, a.upperEdgeHz};
    m_canvas->setSelection(selection);
    m_canvas->setHighlightedMark(row);
}

void CaptureWindow::findBursts()
{
    if (m_searching)
        return;
    m_searching = true;
    refreshActions();
    BurstSearch search;
    search.thresholdDB = m_threshold->value();
    search.holdSeconds = m_hold->value() / 1000.0;
    if (const auto &selection = m_canvas->selection(); selection && selection->lowHz) {
        search.lowHz = selection->lowHz;
        search.highHz = selection->highHz;
    }
    setStatus(search.lowHz ? tr("Finding bursts in the selected band\u2026")
                           : tr("Finding bursts\u2026"));
    m_progress->setValue(0);
    m_progress->show();
    HandOff::Sender sender = m_handOff.sender();
    const CaptureFile capture = m_capture;
    auto progress = std::make_shared<std::atomic<int>>(0);
    auto closing = m_closing;
    QThreadPool::globalInstance()->start([=, this] {
        BurstResult result = ::findBursts(
            capture, search,
            [&](double fraction) {
                const int value = int(fraction * 1000);
                if (value - progress->exchange(value) >= 20 || value == 1000)
                    sender.post([this, value] { m_progress->setValue(value); });
            },
            [closing] { return closing->load(); });
        sender.post([this, result = std::move(result)] {
            m_searching = false;
            m_progress->hide();
            if (result.error) {
                setStatus(tr("Could not find bursts: ") + *result.error);
                refreshActions();
                return;
            }
            // The bursts found replace the earlier ones; people's marks stay.
            std::vector<Annotation> kept;
            std::vector<std::optional<double>> peaks;
            for (std::size_t i = 0; i < m_marks.size(); ++i)
                if (m_marks[i].generator != burstGenerator) {
                    kept.push_back(m_marks[i]);
                    peaks.push_back(m_peaks[i]);
                }
            for (const Burst &burst : result.bursts) {
                kept.push_back(burstAnnotation(burst));
                peaks.push_back(burst.peakDBFS);
            }
            // In time order, as the metadata keeps them.
            std::vector<std::size_t> order(kept.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return kept[a].sampleStart < kept[b].sampleStart;
            });
            m_marks.clear();
            m_peaks.clear();
            for (const std::size_t i : order) {
                m_marks.push_back(kept[i]);
                m_peaks.push_back(peaks[i]);
            }
            m_marksChanged = true;
            refreshMarks();
            refreshActions();
            setStatus(tr("%n burst(s) found, %1 dB above a floor of %2 dBFS per bin.", nullptr,
                         int(result.bursts.size()))
                          .arg(QLocale().toString(m_threshold->value(), 'f', 1),
                               QLocale().toString(result.floorDBFS, 'f', 1)));
            Q_EMIT burstsFound();
        });
    });
}

void CaptureWindow::askMarkLabel()
{
    if (!m_canvas->selection())
        return;
    auto *dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Mark Selection"));
    dialog->setLabelText(tr("Label:"));
    connect(dialog, &QInputDialog::textValueSelected, this, &CaptureWindow::markSelection);
    dialog->open();
}

void CaptureWindow::markSelection(const QString &label)
{
    const auto &selection = m_canvas->selection();
    if (!selection)
        return;
    Annotation a;
    a.sampleStart = selection->startPair;
    a.sampleCount = selection->pairCount;
    a.lowerEdgeHz = selection->lowHz;
    a.upperEdgeHz = selection->highHz;
    a.label = label.simplified();
    auto at =
        std::upper_bound(m_marks.begin(), m_marks.end(), a.sampleStart,
                         [](qint64 start, const Annotation &m) { return start < m.sampleStart; });
    m_peaks.insert(m_peaks.begin() + (at - m_marks.begin()), std::nullopt);
    m_marks.insert(at, a);
    m_marksChanged = true;
    refreshMarks();
    refreshActions();
}

std::optional<QString> CaptureWindow::saveAnnotations()
{
    SigMFDocument document;
    if (m_capture.metaExists) {
        Result<SigMFDocument> read = readSigMFDocument(m_capture.metaPath);
        if (!read)
            return tr("Could not save the annotations: ") + read.error();
        document = *std::move(read);
    } else if (!m_capture.hasRate()) {
        return tr("Could not save the annotations: the sample rate of %1 is not known, so no "
                  "SigMF metadata can be written for it.")
            .arg(QFileInfo(m_capture.path).fileName());
    } else {
        const bool conforming = fileExtension(m_capture.path).toLower() == u"sigmf-data";
        document = SigMFDocument::create(
            sigmfDatatype(m_capture.format), m_capture.sampleRateHz, m_capture.centreFrequencyHz,
            m_capture.startTime, conforming ? QString() : QFileInfo(m_capture.path).fileName());
    }
    document.setAnnotations(m_marks);
    if (const Result<void> written = writeFileSafely(m_capture.metaPath, document.toJson());
        !written)
        return written.error();
    m_capture.metaExists = true;
    m_marksChanged = false;
    refreshActions();
    setStatus(tr("Saved %n annotation(s) to %1.", nullptr, int(m_marks.size()))
                  .arg(QFileInfo(m_capture.metaPath).fileName()));
    return std::nullopt;
}

void CaptureWindow::askSelectionName(bool onlyBand)
{
    if (!m_canvas->selection() || !m_services.chooser)
        return;
    const QString extension = fileExtension(m_capture.path);
    const QString own = extension.isEmpty() ? u"*"_s : u"*."_s + extension;
    SaveFileRequest request;
    request.proposedName = QFileInfo(derivedFileBase(m_capture.path)).fileName() +
                           (onlyBand ? u"-band"_s : u"-cut"_s) +
                           (extension.isEmpty() ? QString() : u"."_s + extension);
    request.nameFilters = {tr("The capture's own format (%1)").arg(own), tr("C8 (*.c8)")};
    request.defaultSuffix = extension;
    request.startFolder = QFileInfo(m_capture.path).absolutePath();
    m_services.chooser->chooseSaveFile(this, request,
                                       [this, onlyBand](std::optional<QString> path) {
                                           if (path)
                                               saveSelectionTo(*path, onlyBand);
                                       });
}

void CaptureWindow::saveSelectionTo(const QString &path, bool onlyBand)
{
    // A name that says a format gets it; any other keeps the capture's own.
    writeSelection(path, onlyBand, 1, 0.0, formatNamedBy(path), [](bool) {});
}

void CaptureWindow::transmitSelection()
{
    if (!m_canvas->selection())
        return;
    if (m_services.canTransmit && !m_services.canTransmit()) {
        setStatus(tr("The main window is busy: stop what runs there first."));
        return;
    }
    const Result<QString> folder = processTemporaryFolder();
    if (!folder) {
        setStatus(tr("Could not prepare the selection for transmit: ") + folder.error());
        return;
    }
    const QString path =
        *folder + u'/' + QFileInfo(derivedFileBase(m_capture.path)).fileName() + u"-selection.c8"_s;
    const bool band = m_canvas->selection()->lowHz.has_value() && m_capture.hasRate();
    writeSelection(path, band, m_repeats->value(), m_gap->value(), SampleFormat::C8,
                   [this, path](bool ok) {
                       if (!ok)
                           return;
                       if (m_transmitCopy != path) {
                           m_transmitCopy = path;
                           // The copy lasts as long as this Tidewell.
                           connect(qApp, &QCoreApplication::aboutToQuit, qApp, [path] {
                               QFile::remove(path);
                               QFile::remove(derivedFilePath(path, u"TXT"));
                               QFile::remove(derivedFilePath(path, u"sigmf-meta"));
                           });
                       }
                       if (m_services.transmit)
                           m_services.transmit(path);
                   });
}

void CaptureWindow::writeSelection(const QString &path, bool onlyBand, int repeats, double gapMs,
                                   std::optional<SampleFormat> format,
                                   std::function<void(bool)> done)
{
    const auto &selection = m_canvas->selection();
    if (!selection || m_writing)
        return;
    CutRequest request;
    request.startPair = selection->startPair;
    request.pairCount = selection->pairCount;
    if (onlyBand) {
        request.lowHz = selection->lowHz;
        request.highHz = selection->highHz;
    }
    request.format = format;
    request.output = path;
    request.repeats = repeats;
    request.gapPairs = m_capture.hasRate()
                           ? qint64(std::llround(gapMs / 1000.0 * double(m_capture.sampleRateHz)))
                           : 0;
    m_writing = true;
    refreshActions();
    setStatus(tr("Writing %1\u2026").arg(QFileInfo(path).fileName()));
    m_progress->setValue(0);
    m_progress->show();
    HandOff::Sender sender = m_handOff.sender();
    const CaptureFile capture = m_capture;
    auto progress = std::make_shared<std::atomic<int>>(0);
    auto closing = m_closing;
    QThreadPool::globalInstance()->start([=, this] {
        const CutOutcome outcome = cutCapture(
            capture, request,
            [&](double fraction) {
                const int value = int(fraction * 1000);
                if (value - progress->exchange(value) >= 20)
                    sender.post([this, value] { m_progress->setValue(value); });
            },
            [closing] { return closing->load(); });
        sender.post([this, outcome, path, done] {
            m_writing = false;
            m_progress->hide();
            refreshActions();
            if (!outcome.succeeded()) {
                setStatus(
                    tr("Could not write %1: %2").arg(QFileInfo(path).fileName(), *outcome.error));
                Q_EMIT selectionWritten(path, *outcome.error);
                done(false);
                return;
            }
            setStatus(tr("Wrote %1 (%2 samples, %3).")
                          .arg(QFileInfo(path).fileName(), QLocale().toString(outcome.pairs),
                               sampleFormatName(outcome.format)));
            Q_EMIT selectionWritten(path, QString());
            done(true);
        });
    });
}

void CaptureWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().size() == 1 &&
        event->mimeData()->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void CaptureWindow::dropEvent(QDropEvent *event)
{
    const QString path = event->mimeData()->urls().first().toLocalFile();
    if (QFileInfo(path).isFile() && m_services.open) {
        m_services.open(path);
        event->acceptProposedAction();
    }
}

Result<CaptureWindow *> openCaptureWindow(const QString &path, CaptureWindow::Services services)
{
    Result<CaptureFile> capture = openCaptureFile(path);
    if (!capture)
        return Failure(capture.error());
    if (capture->pairs == 0)
        return Failure(capture->path + QObject::tr(" holds no samples"));
    auto reader = std::make_shared<SampleReader>();
    if (!reader->open(*capture))
        return Failure(reader->error());
    if (services.preferences)
        services.preferences->addRecentFile(capture->path);
    auto *window = new CaptureWindow(std::move(reader), std::move(services));
    return window;
}
