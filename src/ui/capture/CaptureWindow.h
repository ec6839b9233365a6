// SPDX-License-Identifier: GPL-3.0-or-later
// A window of its own for one capture: its waterfall and power trace to scrub, the bursts
// it holds, selections to save, to narrow to one band or to transmit, and annotations.
#pragma once

#include "HandOff.h"
#include "capture/BurstDetection.h"
#include "capture/CaptureFile.h"
#include "metadata/SigMFDocument.h"

#include <QMainWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CaptureCanvas;
class FileChooser;
class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QTableWidget;
class TileStore;
class WindowPreferences;

class CaptureWindow : public QMainWindow
{
    Q_OBJECT

public:
    // What the window needs from the application: file panels, the recent files, and the
    // way to the transmit form (`transmit` makes the form play a file; `canTransmit` says
    // whether the form may change now).
    struct Services
    {
        FileChooser *chooser = nullptr;
        WindowPreferences *preferences = nullptr;
        std::function<void(const QString &file)> transmit;
        std::function<bool()> canTransmit;
        std::function<void(const QString &file)> open; // another capture, in a window of its own
    };

    // `reader` is open on the capture.
    CaptureWindow(std::shared_ptr<const SampleReader> reader, Services services,
                  QWidget *parent = nullptr);
    ~CaptureWindow() override;

    const CaptureFile &capture() const { return m_capture; }
    CaptureCanvas *canvas() const { return m_canvas; }
    QTableWidget *markTable() const { return m_table; }
    // The found bursts and the annotations, in the table's order.
    const std::vector<Annotation> &marks() const { return m_marks; }
    bool isSearching() const { return m_searching; }
    QString statusText() const;

    // The actions, for the menu and for tests.
    void findBursts();
    void markSelection(const QString &label);
    // Writes the marks into the capture's SigMF metadata; the reason when it cannot.
    std::optional<QString> saveAnnotations();
    void saveSelectionTo(const QString &path, bool onlyBand);
    void transmitSelection();
    void showMark(int row);

Q_SIGNALS:
    void burstsFound();
    // A save or a transmit copy has been written (`error` empty), or failed.
    void selectionWritten(const QString &path, const QString &error);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildActions();
    void refreshMarks();
    void refreshActions();
    void askSelectionName(bool onlyBand);
    void askMarkLabel();
    void setStatus(const QString &text);
    void writeSelection(const QString &path, bool onlyBand, int repeats, double gapMs,
                        std::optional<SampleFormat> format, std::function<void(bool)> done);

    CaptureFile m_capture;
    Services m_services;
    std::shared_ptr<const SampleReader> m_reader;
    TileStore *m_tiles = nullptr;
    CaptureCanvas *m_canvas = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_hover = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QComboBox *m_fftSize = nullptr;
    QDoubleSpinBox *m_threshold = nullptr;
    QSpinBox *m_hold = nullptr;
    QSpinBox *m_repeats = nullptr;
    QSpinBox *m_gap = nullptr;
    QAction *m_find = nullptr;
    QAction *m_mark = nullptr;
    QAction *m_saveAnnotations = nullptr;
    QAction *m_saveSelection = nullptr;
    QAction *m_keepBand = nullptr;
    QAction *m_transmit = nullptr;
    std::vector<Annotation> m_marks;
    std::vector<std::optional<double>> m_peaks; // of the bursts found here
    bool m_searching = false;
    bool m_writing = false;
    bool m_marksChanged = false;
    QString m_transmitCopy; // the last selection handed to the transmit form
    std::shared_ptr<std::atomic<bool>> m_closing = std::make_shared<std::atomic<bool>>(false);
    HandOff m_handOff{this};
};

// The capture `path` opened in a window of its own, or why it cannot be.
Result<CaptureWindow *> openCaptureWindow(const QString &path, CaptureWindow::Services services);
