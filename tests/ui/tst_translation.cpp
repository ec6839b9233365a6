// SPDX-License-Identifier: GPL-3.0-or-later
// The German translation, chosen by the system locale (the test runs under
// LANG=de_DE.UTF-8): every text the main window shows (its form, views, toolbar, menus and
// the questions it asks), in both modes, the settings, capture, survey and schedule
// windows' and the file types of the file panels differ from the English ones, but for
// names and units that German shares; and every text marked in the code is translated.
#include "UiFixture.h"

#include "settings/SettingsStore.h"
#include "ui/capture/CaptureWindow.h"
#include "ui/form/AntennaPowerQuestion.h"
#include "ui/form/FileChoices.h"
#include "ui/form/TransferForm.h"
#include "ui/hunt/ScheduleDialog.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/ReplaceQuestion.h"
#include "ui/shell/SettingsDialog.h"
#include "ui/shell/Translations.h"
#include "ui/survey/SurveyWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Words that read the same in German: names, units, and a few borrowed words.
const QStringList sharedWords{u"HackRF"_s,
                              u"SigMF"_s,
                              u"TXT"_s,
                              u"LNA"_s,
                              u"VGA"_s,
                              u"IF"_s,
                              u"RMS"_s,
                              u"dBFS"_s,
                              u"dB"_s,
                              u"MHz"_s,
                              u"kHz"_s,
                              u"Hz"_s,
                              u"ppm"_s,
                              u"Start"_s,
                              u"Monitor"_s,
                              u"Tidewell"_s,
                              u"hackrf_transfer"_s,
                              u"hackrf_info"_s,
                              u"hackrf_sweep"_s,
                              u"RBW"_s,
                              u"Peak"_s,
                              u"sigmf"_s,
                              u"meta"_s,
                              u"data"_s,
                              u"c8"_s,
                              u"C8"_s,
                              u"C16"_s,
                              u"c16"_s,
                              u"Msps"_s,
                              u"Z"_s,
                              u"T"_s,
                              u"s"_s,
                              u"ms"_s,
                              u"min"_s,
                              u"Band"_s,
                              u"Pause"_s,
                              u"Status"_s,
                              u"In"_s,
                              u"Bursts"_s,
                              u"OK"_s,
                              u"FFT"_s,
                              u"Auto"_s};

struct Text
{
    QString where;
    QString text;
};

QString plain(QString text)
{
    text.remove(QRegularExpression(u"<[^>]*>"_s));
    text.remove(u'&');
    return text.trimmed();
}

void add(QList<Text> &texts, const QObject *object, const QString &what, const QString &text)
{
    const QString shown = plain(text);
    if (!shown.isEmpty())
        texts.append({QString::fromLatin1(object->metaObject()->className()) + u' ' +
                          object->objectName() + u' ' + what,
                      shown});
}

// What a person reads in `root`, in the order its widgets were made: labels, buttons,
// titles, placeholders, list entries and column headings, a number's unit, tabs, actions,
// and the help each of them offers.
QList<Text> textsOf(QWidget *root)
{
    QList<Text> texts;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (widget->isWindow())
            add(texts, widget, u"window title"_s, widget->windowTitle());
        add(texts, widget, u"tooltip"_s, widget->toolTip());
        add(texts, widget, u"status tip"_s, widget->statusTip());
        add(texts, widget, u"what's this"_s, widget->whatsThis());
        add(texts, widget, u"accessible name"_s, widget->accessibleName());
        add(texts, widget, u"accessible description"_s, widget->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(texts, widget, u"text"_s, label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(texts, widget, u"text"_s, button->text());
        if (auto *box = qobject_cast<QGroupBox *>(widget))
            add(texts, widget, u"title"_s, box->title());
        if (auto *field = qobject_cast<QLineEdit *>(widget))
            add(texts, widget, u"placeholder"_s, field->placeholderText());
        if (auto *field = qobject_cast<QTextEdit *>(widget))
            add(texts, widget, u"placeholder"_s, field->placeholderText());
        if (auto *field = qobject_cast<QPlainTextEdit *>(widget))
            add(texts, widget, u"placeholder"_s, field->placeholderText());
        if (auto *list = qobject_cast<QComboBox *>(widget); list && !list->isEditable())
            for (int i = 0; i < list->count(); ++i)
                add(texts, widget, u"entry"_s, list->itemText(i));
        if (auto *number = qobject_cast<QAbstractSpinBox *>(widget))
            add(texts, widget, u"special value"_s, number->specialValueText());
        if (auto *number = qobject_cast<QSpinBox *>(widget)) {
            add(texts, widget, u"prefix"_s, number->prefix());
            add(texts, widget, u"suffix"_s, number->suffix());
        }
        if (auto *number = qobject_cast<QDoubleSpinBox *>(widget)) {
            add(texts, widget, u"prefix"_s, number->prefix());
            add(texts, widget, u"suffix"_s, number->suffix());
        }
        if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i) {
                add(texts, widget, u"tab"_s, tabs->tabText(i));
                add(texts, widget, u"tab tooltip"_s, tabs->tabToolTip(i));
            }
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int i = 0; i < model->columnCount(); ++i)
                add(texts, widget, u"heading"_s, model->headerData(i, Qt::Horizontal).toString());
        }
        for (QAction *action : widget->actions()) {
            add(texts, action, u"text"_s, action->text());
            add(texts, action, u"tooltip"_s, action->toolTip());
            add(texts, action, u"status tip"_s, action->statusTip());
        }
    }
    return texts;
}

// German shares the text: it holds no word, or only words German has too, or it is data
// (a path) rather than language.
bool shared(const QString &text)
{
    if (text.startsWith(u'/'))
        return true;
    // A file's name (as in a recent-files menu or a window's title) is data.
    static const QRegularExpression fileName(u"[\\w-]+\\.[A-Za-z][\\w-]*"_s);
    const QString words = QString(text).remove(fileName);
    static const QRegularExpression word(u"[A-Za-z][A-Za-z0-9_]*"_s);
    for (auto match = word.globalMatch(words); match.hasNext();)
        if (!sharedWords.contains(match.next().captured()))
            return false;
    return true;
}

} // namespace

class TranslationTest : public QObject
{
    Q_OBJECT

private:
    // The texts of the main window in `mode`, of the settings, capture, survey and schedule
    // windows and of what the main window offers on request (the questions it asks, the file types
    // of its file panels), made anew.
    static void windowTexts(TransferMode mode, QList<Text> &texts);
    static void compare(const QList<Text> &english, const QList<Text> &german);

private Q_SLOTS:
    void germanIsChosenByTheSystemLocale();
    void noEnglishLeft_data();
    void noEnglishLeft();
    void everyMarkedTextIsTranslated();
};

void TranslationTest::windowTexts(TransferMode mode, QList<Text> &texts)
{
    UiFixture fixture;
    ScriptedFileChooser chooser;
    AppShell shell(fixture.preferences(), chooser);
    shell.store().update([mode](TransferSettings &s) { s.mode = mode; });
    // The other windows too: a capture's, the survey and the schedule.
    const QString capture = fixture.writeFile(u"capture.c8"_s, QByteArray(1 << 16, '\0'));
    fixture.writeFile(u"capture.TXT"_s, "center_frequency=433920000\nsample_rate=2000000\n");
    CaptureWindow *captureWindow = shell.openCapture(capture);
    SurveyWindow *survey = shell.showSurvey();
    // The questions the main window asks, open over it (they are read with it below).
    askToTurnOnAntennaPower(shell.mainWindow(), [](bool) {});
    askToReplace(shell.mainWindow(), capture, true, true, [] {});
    shell.showAbout();
    // The file types every file panel offers: the form's, and the survey's saves (each
    // answered with Cancel).
    QList<Text> fileTypes;
    const auto addTypes = [&fileTypes](const QString &where, const QStringList &types) {
        for (const QString &type : types)
            fileTypes.append({u"file panel "_s + where, type});
    };
    addTypes(u"recording"_s, captureFileRequest(u"c8"_s).nameFilters);
    addTypes(u"SigMF recording"_s, captureFileRequest(u"sigmf-data"_s).nameFilters);
    addTypes(u"transmit file"_s, transmitFileFilters());
    for (QAction *save : survey->saveMenu()->actions())
        if (!save->isSeparator())
            save->trigger();
    QVERIFY(chooser.requests.size() >= 5);
    for (const ScriptedFileChooser::Request &request : chooser.requests)
        addTypes(u"survey save"_s, request.save.nameFilters);
    QDialog *schedule = shell.mainWindow()->content()->showSchedule();
    texts = textsOf(shell.mainWindow()) + textsOf(shell.settingsDialog()) + textsOf(captureWindow) +
            textsOf(survey) + textsOf(schedule) + fileTypes;

    // With TIDEWELL_TRANSLATION_PICTURES=FOLDER, pictures of each window at its smallest
    // size, to see that no longer word is cut.
    const QString pictures = qEnvironmentVariable("TIDEWELL_TRANSLATION_PICTURES");
    if (pictures.isEmpty())
        return;
    QList<QWidget *> windows{shell.mainWindow(), shell.settingsDialog(), captureWindow, survey,
                             schedule};
    for (QMessageBox *box : shell.mainWindow()->findChildren<QMessageBox *>())
        windows << box;
    const bool german =
        QCoreApplication::translate("TransferSection", "Output File") != u"Output File"_s;
    for (QWidget *window : windows) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
        const QString name = u"%1/%2-%3-%4.png"_s.arg(
            pictures, german ? u"de"_s : u"en"_s,
            mode == TransferMode::Receive ? u"receive"_s : u"transmit"_s,
            window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                           : window->objectName());
        QVERIFY2(window->grab().save(name), qPrintable(name));
    }
}

// The texts the translation file translates, as the window shows them.
QStringList translatedSources()
{
    QFile file(QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/../../translations/tidewell_de.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList sources;
    QXmlStreamReader reader(&file);
    QString source;
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == u"source")
            source = reader.readElementText();
        else if (reader.isStartElement() && reader.name() == u"translation" &&
                 reader.attributes().value(u"type"_s) != u"unfinished")
            sources << plain(source);
        else if (!reader.isStartElement())
            reader.readNext();
    }
    return sources;
}

void TranslationTest::compare(const QList<Text> &english, const QList<Text> &german)
{
    QVERIFY(english.size() > 300);
    const QStringList translated = translatedSources();
    QVERIFY(translated.size() > 500);
    QSet<QString> englishTexts;
    for (const Text &text : english)
        englishTexts.insert(text.text);
    // An English text that the German windows show too is left untranslated, wherever it is.
    QStringList left;
    for (const Text &text : german) {
        if (!englishTexts.contains(text.text) || shared(text.text))
            continue;
        // A text the file does not know is not marked, or new since lupdate last ran.
        left << text.where + u": "_s + text.text +
                    (translated.contains(text.text)
                         ? QString()
                         : u"  (not in the translation: mark it, run the translations target)"_s);
    }
    // The same window may be reached twice (a dialog of the main window's, then on its own).
    left.removeDuplicates();
    QVERIFY2(left.isEmpty(), qPrintable(u"English left:\n"_s + left.join(u'\n')));
}

void TranslationTest::germanIsChosenByTheSystemLocale()
{
    QCOMPARE(QLocale::system().language(), QLocale::German);
    // Nothing is installed yet: the code's English.
    QCOMPARE(QCoreApplication::translate("TransferSection", "Output File"), u"Output File"_s);
    const QStringList loaded = installTranslations(*QCoreApplication::instance());
    QVERIFY2(!loaded.isEmpty() && loaded.first().endsWith(u"tidewell_de.qm"_s),
             qPrintable(loaded.join(u", "_s)));
    QCOMPARE(QCoreApplication::translate("TransferSection", "Output File"), u"Ausgabedatei"_s);
    // Qt's own texts too (the standard buttons).
    QVERIFY2(loaded.size() == 2 && loaded.last().contains(u"qtbase_de"_s),
             qPrintable(loaded.join(u", "_s)));
    // An English system keeps the source.
    QTranslator english;
    QVERIFY(!english.load(QLocale(QLocale::English, QLocale::UnitedStates), u"tidewell"_s, u"_"_s,
                          u":/i18n"_s));
}

void TranslationTest::noEnglishLeft_data()
{
    QTest::addColumn<TransferMode>("mode");
    QTest::newRow("receive") << TransferMode::Receive;
    QTest::newRow("transmit") << TransferMode::Transmit;
}

void TranslationTest::noEnglishLeft()
{
    QFETCH(TransferMode, mode);
    // English first, with the translators set aside, then German.
    const QList<QTranslator *> translators =
        QCoreApplication::instance()->findChildren<QTranslator *>();
    for (QTranslator *translator : translators)
        QCoreApplication::removeTranslator(translator);
    QList<Text> english;
    windowTexts(mode, english);
    for (QTranslator *translator : translators)
        QCoreApplication::installTranslator(translator);
    QVERIFY(!translators.isEmpty());
    if (QTest::currentTestFailed())
        return;
    QList<Text> german;
    windowTexts(mode, german);
    if (QTest::currentTestFailed())
        return;
    compare(english, german);
}

// Every text marked in the code, the core's log and status lines and the messages of windows
// this test does not open included: lupdate, run over the sources into a copy of the
// translation, finds none it does not know, and none without its German.
void TranslationTest::everyMarkedTextIsTranslated()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString source =
        QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/../../translations/tidewell_de.ts");
    const QString copy = folder.filePath(u"tidewell_de.ts"_s);
    QVERIFY(QFile::copy(source, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TIDEWELL_LUPDATE),
                  {u"-silent"_s, u"-locations"_s, u"none"_s, u"-no-obsolete"_s, u"-extensions"_s,
                   u"cpp,h"_s, QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/../../src"), u"-ts"_s,
                   copy});
    QVERIFY(lupdate.waitForFinished(60000));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());

    QFile file(copy);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    QString sourceText;
    int messages = 0;
    QStringList untranslated;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"source")
            sourceText = xml.readElementText();
        else if (xml.name() == u"translation") {
            ++messages;
            const bool unfinished = xml.attributes().value(u"type"_s) == u"unfinished";
            if (unfinished ||
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().isEmpty())
                untranslated << context + u": "_s + sourceText;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 500);
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(u"Not translated (run the translations target and translate them):\n"_s +
                        untranslated.join(u'\n')));
}

QTEST_MAIN(TranslationTest)
#include "tst_translation.moc"
