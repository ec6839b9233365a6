// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/SettingsView.h"

#include "devices/BoardSearch.h"
#include "settings/SettingsStore.h"
#include "settings/ToolLocation.h"
#include "survey/SurveyStore.h"
#include "ui/form/FileChoices.h"
#include "ui/style/IconLabel.h"
#include "ui/style/Symbols.h"

#include "ui/form/WindowPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Edits the tool paths, the serial number and the recording options, writing each change to its
// store at once and letting the store's signals bring the fields back into line. Text fields write
// only on the user's typing and are refilled only when their text differs, which ends the loop
// between field and store. A board search starts when the view is first shown, and again on
// request or when the path settles on another tool; showBoards turns its result into the list and
// the status row. The rows must be built before the connections and the first refresh, which use
// them.
SettingsView::SettingsView(SettingsStore &store, FileChooser &chooser, QWidget *parent,
                           WindowPreferences *windowPreferences, SurveyStore *survey)
    : QWidget(parent), m_store(store)
{
    setFixedWidth(viewWidth);
    auto *section = new QGroupBox(tr("Tool"), this);
    m_form = new QFormLayout(section);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto *pathRow = new QWidget(section);
    auto *pathLayout = new QHBoxLayout(pathRow);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    m_path = new QLineEdit(pathRow);
    m_path->setAccessibleName(tr("Path"));
    m_choose = new QPushButton(tr("Choose…"), pathRow);
    // In a dialog a push button is an automatic default, and Enter in a text field would press it
    // and open the file panel.
    m_choose->setAutoDefault(false);
    m_path->setToolTip(tr("Where the hackrf_transfer program is; Tidewell runs it directly, "
                          "never through a shell"));
    m_choose->setToolTip(tr("Choose the hackrf_transfer program in a file panel"));
    pathLayout->addWidget(m_path, 1);
    pathLayout->addWidget(m_choose);
    m_form->addRow(u"hackrf_transfer"_s, pathRow);

    m_warning = new IconLabel(section);
    m_warning->setContent(Symbol::ExclamationTriangle, tr("No executable found at this path."),
                          Tone::Orange);
    m_form->addRow(m_warning);

    // Without a survey store m_survey and m_sweepPath stay null. refreshSweepPath uses both
    // unchecked, so it is connected and called only inside this block.
    if (survey) {
        m_survey = survey;
        auto *sweepRow = new QWidget(section);
        auto *sweepLayout = new QHBoxLayout(sweepRow);
        sweepLayout->setContentsMargins(0, 0, 0, 0);
        m_sweepPath = new QLineEdit(sweepRow);
        m_sweepPath->setAccessibleName(tr("hackrf_sweep path"));
        m_sweepPath->setToolTip(tr("Where the hackrf_sweep program of the Survey is; empty, it is "
                                   "looked for beside hackrf_transfer and in the usual folders"));
        auto *chooseSweep = new QPushButton(tr("Choose…"), sweepRow);
        chooseSweep->setAutoDefault(false);
        chooseSweep->setToolTip(tr("Choose the hackrf_sweep program in a file panel"));
        sweepLayout->addWidget(m_sweepPath, 1);
        sweepLayout->addWidget(chooseSweep);
        m_form->addRow(u"hackrf_sweep"_s, sweepRow);
        // textEdited reports typing only, not setText, so refilling the field from the store does
        // not write back to it.
        connect(m_sweepPath, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_survey->update([&](SweepSettings &s) { s.executablePath = text; });
        });
        connect(chooseSweep, &QPushButton::clicked, this, [this, &chooser] {
            // The answer may come after this view is gone, hence the guarded pointer. An answer
            // without a path leaves the setting as it was.
            QPointer<SettingsView> self(this);
            // The panel opens in the folder of hackrf_transfer, not in that of the current
            // hackrf_sweep path.
            chooser.chooseOpenFile(window(), QFileInfo(m_store.settings().executablePath).path(),
                                   {}, [self](std::optional<QString> path) {
                                       if (self && path)
                                           self->m_survey->update(
                                               [&](SweepSettings &s) { s.executablePath = *path; });
                                   });
        });
        // Both stores matter: the survey's holds the path set by hand, and the transfer settings
        // decide the placeholder that stands in for an empty one.
        connect(m_survey, &SurveyStore::settingsChanged, this, &SettingsView::refreshSweepPath);
        connect(&m_store, &SettingsStore::settingsChanged, this, &SettingsView::refreshSweepPath);
        refreshSweepPath();
    }

    // This call creates m_boards, m_serial, m_refresh and m_search, so it has to come before the
    // connections below.
    m_form->addRow(tr("Serial Number"), makeSerialRow(section));
    m_boardStatus = new IconLabel(section);
    m_form->addRow(m_boardStatus);
    // Must be filled before the first refresh, which shows or hides the warning row through it.
    m_rows.emplace(m_form);
    m_rows->setRowShown(m_boardStatus, false);

    auto *column = new QVBoxLayout(this);
    column->addWidget(section);
    column->addWidget(makeRecordingSection(windowPreferences));

    connect(m_path, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.executablePath = text; });
    });
    connect(m_serial, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_store.update([&](TransferSettings &s) { s.serialNumber = text; });
    });
    // The list shows each board's name and firmware; what it writes is the serial number.
    connect(m_boards, &QComboBox::activated, this, [this](int index) {
        const QString serial = m_boards->itemData(index).toString();
        m_store.update([&](TransferSettings &s) { s.serialNumber = serial; });
        // Picking an item puts its whole description in the editable field. This puts the bare
        // serial number there instead, also when the board picked is the one already stored.
        m_serial->setText(serial);
        showBoards();
    });
    // Another tool (a path typed, a tool chosen) may see other boards: asked again once the
    // path has stopped changing.
    m_researchTimer.setSingleShot(true);
    // Each further change of path restarts the wait, so the search waits until the path has been
    // left alone for half a second.
    m_researchTimer.setInterval(500);
    connect(&m_researchTimer, &QTimer::timeout, this, [this] {
        // Compared again when the wait ends, because the path may meanwhile have come back to the
        // tool already asked.
        if (m_searchedOnce && m_searchedTool != infoToolPath(m_store.settings().executablePath))
            refreshBoards();
    });
    connect(m_refresh, &QToolButton::clicked, this, &SettingsView::refreshBoards);
    connect(m_search, &BoardSearch::searchingChanged, this, &SettingsView::showBoards);
    connect(m_search, &BoardSearch::listingChanged, this, &SettingsView::showBoards);
    // The serial number and path fields are not touched here; the chosen path reaches them through
    // the store's signal.
    connect(m_choose, &QPushButton::clicked, this,
            [this, &chooser] { chooseExecutable(m_store, chooser, window()); });
    // Read the store rather than the signal's argument: a reaction to one change may already
    // have made another (loading capture settings), which then arrives first.
    connect(&m_store, &SettingsStore::settingsChanged, this,
            [this] { refresh(m_store.settings()); });
    refresh(m_store.settings());
}

// Runs after every keystroke in the field as well, by way of the survey store. Setting equal text
// again would move the cursor to the end, so it is skipped.
void SettingsView::refreshSweepPath()
{
    const QString set = m_survey->settings().executablePath;
    if (m_sweepPath->text() != set)
        m_sweepPath->setText(set);
    // Seen only while the field is empty: the path then used for hackrf_sweep, worked out from
    // where hackrf_transfer is.
    m_sweepPath->setPlaceholderText(
        companionToolPath(m_store.settings().executablePath, u"hackrf_sweep"_s));
}

// Builds the serial number row and, with it, the search that fills its list; the constructor
// connects the signals of both.
QWidget *SettingsView::makeSerialRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_boards = new QComboBox(row);
    m_boards->setEditable(true);
    // Without this, Enter in the field would add the typed text to the list as if it were a board.
    m_boards->setInsertPolicy(QComboBox::NoInsert);
    m_boards->setAccessibleName(tr("Serial Number"));
    // This is the combo box's own line edit, not a second field: text set through either one is
    // the same text, and the combo box owns it.
    m_serial = m_boards->lineEdit();
    m_serial->setPlaceholderText(tr("Any HackRF"));
    m_boards->setToolTip(tr("The serial number of the HackRF to use when several are connected, "
                            "typed or picked from the boards hackrf_info lists; empty for any"));
    m_refresh = new QToolButton(row);
    m_refresh->setIcon(themedIcon(Symbol::ArrowCirclePath, style()));
    m_refresh->setToolTip(tr("Look for connected HackRF boards again (hackrf_info)"));
    m_refresh->setAccessibleName(tr("Refresh"));
    m_search = new BoardSearch(this);
    layout->addWidget(m_boards, 1);
    layout->addWidget(m_refresh);
    return row;
}

// The first search waits until the view is shown, so merely creating it looks for no boards.
// Showing it again keeps the earlier result.
void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_searchedOnce)
        refreshBoards();
}

// Starts a search without waiting for it; the result arrives through the search's signals, which
// lead to showBoards.
void SettingsView::refreshBoards()
{
    m_searchedOnce = true;
    // Kept so that refresh and the timer can tell whether the current path leads to a tool other
    // than the one last asked.
    m_searchedTool = infoToolPath(m_store.settings().executablePath);
    m_search->start(m_searchedTool);
}

// Draws the search as it now stands: a busy line while it runs, nothing new before a first
// listing, and otherwise the list with a status line that also checks the stored serial number.
void SettingsView::showBoards()
{
    // The button is off during a search, so clicking cannot start another on top of it.
    m_refresh->setEnabled(!m_search->isSearching());
    if (m_search->isSearching()) {
        m_boardStatus->setContent(std::nullopt, tr("Looking for connected boards…"),
                                  Tone::Secondary);
        m_rows->setRowShown(m_boardStatus, true);
        return;
    }
    const std::optional<BoardListing> &listing = m_search->listing();
    if (!listing)
        return;
    // Refilling the list must not change what the field holds.
    const QString typed = m_serial->text();
    // Clearing also empties the editable text, and the first item added to an empty combo box
    // becomes the current one, so the text saved above is put back after the loop.
    m_boards->clear();
    bool chosenFound = false;
    // Trimmed so that spaces around a typed or pasted serial number do not count as a board that
    // is missing.
    const QString chosen = m_store.settings().serialNumber.trimmed();
    for (const HackRFBoard &board : listing->boards) {
        m_boards->addItem(boardDescription(board), board.serialNumber);
        m_boards->setItemData(m_boards->count() - 1, boardDescription(board), Qt::ToolTipRole);
        chosenFound = chosenFound || board.serialNumber == chosen;
    }
    m_boards->setEditText(typed);
    const qsizetype found = listing->boards.size();
    // The status line grows from back to front: the listing's message first, then the count before
    // it, then the missing serial number before both. Two boards and no message give "2 boards
    // found" with its hint; a stored number that neither has puts the warning ahead of that.
    QString text = listing->message.value_or(QString());
    if (found > 0)
        text = (found == 1 ? tr("1 board found") : QString::number(found) + tr(" boards found")) +
               tr(": pick one from the list, or type a serial number.") +
               (text.isEmpty() ? QString() : u' ' + text);
    // A serial number no listed board has is kept (the board may be plugged in later), but
    // said: every command would name a board that is not there.
    if (!chosen.isEmpty() && !chosenFound) {
        text = tr("No connected board has the serial number ") + chosen +
               tr(": hackrf_transfer will not find it. Pick a board, or clear the field for any.") +
               (text.isEmpty() ? QString() : u' ' + text);
        m_boardStatus->setContent(Symbol::ExclamationTriangle, text, Tone::Orange);
    } else {
        m_boardStatus->setContent(std::nullopt, text, Tone::Secondary);
    }
    // With no board, no message and no serial number stored there is nothing to say, and the row
    // goes away.
    m_rows->setRowShown(m_boardStatus, !text.isEmpty());
}

// Binds each box to its store both ways: a toggle writes the store, and the store's signal sets
// the box. Setting a box to the state it already has emits nothing, so this does not go round in
// circles.
QWidget *SettingsView::makeRecordingSection(WindowPreferences *windowPreferences)
{
    auto *section = new QGroupBox(tr("Recording"), this);
    auto *layout = new QVBoxLayout(section);
    m_sigmf =
        new QCheckBox(tr("Write SigMF metadata (.sigmf-meta) beside every recording"), section);
    m_sigmf->setToolTip(tr("A metadata file that analysis tools read, in addition to the "
                           "capture-settings .TXT file"));
    // Set before the connections are made, so that showing the stored value does not write it
    // back.
    m_sigmf->setChecked(m_store.writesSigMFMetadata());
    layout->addWidget(m_sigmf);
    connect(m_sigmf, &QCheckBox::toggled, &m_store, &SettingsStore::setWritesSigMFMetadata);
    connect(&m_store, &SettingsStore::writesSigMFMetadataChanged, m_sigmf, &QCheckBox::setChecked);

    // A SigMF recording is named after its metadata: nothing to choose without it.
    m_sigmfNames =
        new QCheckBox(tr("Name new recordings as SigMF recordings (NAME.sigmf-data)"), section);
    m_sigmfNames->setToolTip(
        tr("The capture is NAME.sigmf-data beside NAME.sigmf-meta, which every SigMF tool "
           "opens; NAME.TXT is still written beside them. Followed by the button that names a "
           "new capture and by naming every new recording"));
    m_sigmfNames->setChecked(m_store.namesSigMFRecordings());
    // The enabled state is set once here and then follows the metadata switch through the signal.
    // Only enabling is bound to that switch; the tick follows its own setting.
    m_sigmfNames->setEnabled(m_store.writesSigMFMetadata());
    layout->addWidget(m_sigmfNames);
    connect(m_sigmfNames, &QCheckBox::toggled, &m_store, &SettingsStore::setNamesSigMFRecordings);
    connect(&m_store, &SettingsStore::namesSigMFRecordingsChanged, m_sigmfNames,
            &QCheckBox::setChecked);
    connect(&m_store, &SettingsStore::writesSigMFMetadataChanged, m_sigmfNames,
            &QCheckBox::setEnabled);
    // Without window preferences m_nameEveryRecording stays null, and so does what
    // nameEveryRecordingToggle returns.
    if (!windowPreferences)
        return section;

    WindowPreferences &preferences = *windowPreferences;
    m_nameEveryRecording = new QCheckBox(
        tr("Name every new recording from the time, frequency and sample rate"), section);
    m_nameEveryRecording->setToolTip(
        tr("Each Start in Receive mode records into a fresh file such as "
           "2026-12-22T101500Z_433.920MHz_2Msps.c8, in the folder last used"));
    m_nameEveryRecording->setChecked(preferences.nameEveryRecording());
    layout->addWidget(m_nameEveryRecording);
    connect(m_nameEveryRecording, &QCheckBox::toggled, &preferences,
            &WindowPreferences::setNameEveryRecording);
    connect(&preferences, &WindowPreferences::nameEveryRecordingChanged, m_nameEveryRecording,
            &QCheckBox::setChecked);
    return section;
}

bool SettingsView::isWarningShown() const
{
    // Reads the hidden flag of the label itself, so the answer does not depend on the window being
    // on screen.
    return !m_warning->isHidden();
}

// Every keystroke in the path or serial number field comes back here through the store. Only text
// that differs is replaced, which keeps the cursor where the user is typing.
void SettingsView::refresh(const TransferSettings &settings)
{
    if (m_path->text() != settings.executablePath)
        m_path->setText(settings.executablePath);
    if (m_serial->text() != settings.serialNumber)
        m_serial->setText(settings.serialNumber);
    // Before the first search there is nothing to repeat. After it, a path that leads to another
    // tool starts or restarts the wait, and the old list stays until the new search begins.
    if (m_searchedOnce && m_searchedTool != infoToolPath(settings.executablePath))
        m_researchTimer.start();
    else if (m_search->listing() && !m_search->isSearching())
        showBoards(); // the warning about a serial number follows the field
    m_rows->setRowShown(m_warning, !isExecutableFile(settings.executablePath));
}
