// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's list of recent files: what Tidewell adds reads back as GTK's file panels
// read it, and every other program's entry stays as it was.
#include "desktop/RecentlyUsed.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace {

// A list as GTK writes it, with one file of another program's.
QByteArray gtkList()
{
    return readFile(QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/gtk-recently-used.xbel"));
}

const QDateTime when(QDate(2026, 12, 22), QTime(10, 15, 0), QTimeZone::utc());

} // namespace

class RecentlyUsedTest : public QObject
{
    Q_OBJECT

private:
    std::optional<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString list() const { return path(u"data/recently-used.xbel"_s); }
    // What GTK reads from the list: "URI<TAB>type<TAB>Tidewell's count" a line.
    QStringList readByGtk() const;

private Q_SLOTS:
    void init();
    void addsAndKeeps_data();
    void addsAndKeeps();
    void listsThatAreNotListsStay_data();
    void listsThatAreNotListsStay();
    void addedFromTheWindowsThread();
};

void RecentlyUsedTest::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

QStringList RecentlyUsedTest::readByGtk() const
{
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
    environment.remove(u"DISPLAY"_s);
    reader.setProcessEnvironment(environment);
    reader.start(u"/usr/bin/python3"_s,
                 {QStringLiteral(TIDEWELL_TEST_SOURCE_DIR "/read-recent.py")});
    if (!reader.waitForFinished(60000) || reader.exitCode() == 77)
        return {u"(GTK could not read it)"_s};
    return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The files added in turn, and what GTK then lists (other programs' entries included).
void RecentlyUsedTest::addsAndKeeps_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no list yet, nor its folder
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("listed");
    const QString capture = u"file:///data/night%20run.c8\tapplication/x-iq-ci8\t"_s;
    const QString notes = u"file:///home/u/notes.txt\ttext/plain\t0"_s;
    QTest::newRow("a new list") << QByteArray() << QStringList{u"/data/night run.c8"_s}
                                << QStringList{capture + u'1'};
    QTest::newRow("used again") << QByteArray()
                                << QStringList{u"/data/night run.c8"_s, u"/data/night run.c8"_s}
                                << QStringList{capture + u'2'};
    QTest::newRow("beside another program's")
        << gtkList() << QStringList{u"/data/night run.c8"_s} << QStringList{capture + u'1', notes};
    QTest::newRow("another program's file, used by Tidewell too")
        << gtkList() << QStringList{u"/home/u/notes.txt"_s}
        << QStringList{u"file:///home/u/notes.txt\ttext/plain\t1"_s};
}

void RecentlyUsedTest::addsAndKeeps()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, added);
    QFETCH(QStringList, listed);
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(path(u"data"_s)));
        QVERIFY(writeFile(list(), before));
    }
    for (const QString &file : added) {
        const QString type = file.endsWith(u".c8"_s) ? u"application/x-iq-ci8"_s : u"text/plain"_s;
        QCOMPARE(failureOf(addToRecentlyUsed(list(), file, type, when)), QString());
    }
    const QStringList read = readByGtk();
    if (read == QStringList{u"(GTK could not read it)"_s})
        QSKIP("python3-gi and gir1.2-gtk-3.0 are not installed (scripts/install-deps installs "
              "them)");
    QCOMPARE(read, listed);
    // Another program's own fields are kept as they were, with their prefixes.
    const QByteArray text = readFile(list());
    if (!before.isEmpty())
        for (const char *kept :
             {"<bookmark:group>gedit</bookmark:group>",
              R"(<bookmark:application name="gedit" exec="'gedit %u'" )"
              R"(modified="2024-01-01T10:00:00.000000Z" count="3"/>)",
              R"(xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info")"})
            QVERIFY2(text.contains(kept), text.constData());
    QVERIFY2(text.contains(R"(exec="'tidewell %f'")"), text.constData());
    QCOMPARE(entries(path(u"data"_s)), QStringList{u"recently-used.xbel"_s});
}

// A list Tidewell cannot read is another program's business: it is never replaced.
void RecentlyUsedTest::listsThatAreNotListsStay_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not XML") << QByteArray("<xbel version=\"1.0\"><bookmark")
                             << u"it is not well-formed XML"_s;
    QTest::newRow("another document") << QByteArray("<?xml version=\"1.0\"?>\n<html></html>\n")
                                      << u"it is not an XBEL list of bookmarks"_s;
    QTest::newRow("empty") << QByteArray() << u"it is not"_s;
}

void RecentlyUsedTest::listsThatAreNotListsStay()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(path(u"data"_s)));
    QVERIFY(writeFile(list(), contents));
    const Result<void> added = addToRecentlyUsed(list(), u"/data/a.c8"_s, u"x/y"_s, when);
    QVERIFY2(failureOf(added).startsWith(u"Left "_s + list() + u" as it is: "_s + reason),
             qPrintable(failureOf(added)));
    QCOMPARE(readFile(list()), contents);
    QCOMPARE(entries(path(u"data"_s)), QStringList{u"recently-used.xbel"_s});

    // A folder in its place is no list either.
    QVERIFY(QFile::remove(list()));
    QVERIFY(QDir().mkpath(list()));
    QVERIFY(!addToRecentlyUsed(list(), u"/data/a.c8"_s, u"x/y"_s, when));
    QVERIFY(QFileInfo(list()).isDir());
}

// The window's object writes on a thread of its own, with the file's type from the MIME
// database, and has written by the time it is gone.
void RecentlyUsedTest::addedFromTheWindowsThread()
{
    qputenv("XDG_DATA_HOME", path(u"data"_s).toUtf8());
    const QString capture = path(u"rec.c8"_s);
    QVERIFY(writeFile(capture, QByteArray(16, '\0')));
    {
        DesktopRecentFiles recent;
        recent.add(capture);
        recent.add(capture);
    }
    const QByteArray text = readFile(list());
    QVERIFY2(text.contains(QUrl::fromLocalFile(capture).toEncoded()), text.constData());
    QVERIFY2(text.contains(R"(count="2")"), text.constData());
}

QTEST_GUILESS_MAIN(RecentlyUsedTest)
#include "tst_recentlyused.moc"
