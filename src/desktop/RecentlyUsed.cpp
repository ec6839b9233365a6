// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's own list of recently used files (freedesktop's recently-used.xbel).
#include "desktop/RecentlyUsed.h"

#include "Diagnostics.h"
#include "files/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// Adds one file to the desktop's XBEL list of recent files, or marks it used again.
// addToRecentlyUsed builds the new document in memory: a ListEditor writes a fresh list, or copies
// the old one token by token and changes only what concerns the file. Only a complete result
// reaches writeFileSafely, so a list that cannot be read or parsed stays untouched.
// DesktopRecentFiles queues these updates on a pool of one thread, so each one reads what the one
// before it wrote.
constexpr qint64 largestListBytes = 16 << 20;
const QString bookmarkNamespace = u"http://www.freedesktop.org/standards/desktop-bookmarks"_s;
const QString mimeNamespace = u"http://www.freedesktop.org/standards/shared-mime-info"_s;
const QString applicationName = u"Tidewell"_s;
// As GLib writes it: the command line in single quotes, %f for the file.
const QString applicationExec = u"'tidewell %f'"_s;

// The list is read with the prefixes as written, since the desktop's own readers match
// element names as text: "bookmark:applications", "mime:mime-type".
struct Prefixes
{
    // These defaults hold when the root element of the list declares no prefix for the namespace.
    // The two flags then make writeInfo declare the prefix on the element that uses it.
    QString bookmark = u"bookmark"_s;
    QString mime = u"mime"_s;
    bool bookmarkDeclared = false;
    bool mimeDeclared = false;
};

// Serves one list, through either copy or writeNewList. Both settle m_prefixes before a bookmark
// is written, since every prefixed name depends on it.
class ListEditor
{
public:
    ListEditor(QXmlStreamWriter &writer, QString file, QString mimeType, QString when)
        : m_writer(writer), m_file(std::move(file)), m_mimeType(std::move(mimeType)),
          m_when(std::move(when))
    {
    }

    Result<void> copy(QXmlStreamReader &reader);
    void writeNewList();

private:
    QString qualified(const QString &prefix, QStringView name) const
    {
        // "bookmark" and "application" give "bookmark:application", the same text the reader
        // reports with namespace processing off.
        return prefix % u':' % name;
    }
    bool isOurs(const QXmlStreamAttributes &attributes) const
    {
        const QUrl url(attributes.value(u"href"_s).toString());
        return url.isLocalFile() && url.toLocalFile() == m_file;
    }
    void startElement(const QString &name, const QXmlStreamAttributes &attributes,
                      const QStringList &replaced, const QList<QXmlStreamAttribute> &added);
    void writeApplication(qint64 count);
    void writeInfo();
    void writeBookmark();

    // Held by reference: the writer must outlive the editor.
    QXmlStreamWriter &m_writer;
    QString m_file;
    QString m_mimeType;
    QString m_when;
    Prefixes m_prefixes;
};

// Copies the attributes that are not in `replaced`, then appends `added`. A name in `added` that
// the element may already carry must be in `replaced` too, or it would stand twice in one tag,
// which is not well-formed XML.
void ListEditor::startElement(const QString &name, const QXmlStreamAttributes &attributes,
                              const QStringList &replaced, const QList<QXmlStreamAttribute> &added)
{
    m_writer.writeStartElement(name);
    for (const QXmlStreamAttribute &attribute : attributes)
        if (!replaced.contains(attribute.qualifiedName().toString()))
            m_writer.writeAttribute(attribute);
    for (const QXmlStreamAttribute &attribute : added)
        m_writer.writeAttribute(attribute);
}

void ListEditor::writeApplication(qint64 count)
{
    // An empty element takes the attributes that follow and needs no writeEndElement; one here
    // would close the parent instead.
    m_writer.writeEmptyElement(qualified(m_prefixes.bookmark, u"application"));
    m_writer.writeAttribute(u"name"_s, applicationName);
    m_writer.writeAttribute(u"exec"_s, applicationExec);
    m_writer.writeAttribute(u"modified"_s, m_when);
    m_writer.writeAttribute(u"count"_s, QString::number(count));
}

void ListEditor::writeInfo()
{
    m_writer.writeStartElement(u"info"_s);
    m_writer.writeStartElement(u"metadata"_s);
    m_writer.writeAttribute(u"owner"_s, u"http://freedesktop.org"_s);
    m_writer.writeEmptyElement(qualified(m_prefixes.mime, u"mime-type"));
    // The declaration goes on the element that uses the prefix when the root has none; without it
    // the prefix would be unbound for a reader that processes namespaces.
    if (!m_prefixes.mimeDeclared)
        m_writer.writeAttribute(u"xmlns:"_s + m_prefixes.mime, mimeNamespace);
    m_writer.writeAttribute(u"type"_s, m_mimeType);
    m_writer.writeStartElement(qualified(m_prefixes.bookmark, u"applications"));
    if (!m_prefixes.bookmarkDeclared)
        m_writer.writeAttribute(u"xmlns:"_s + m_prefixes.bookmark, bookmarkNamespace);
    writeApplication(1);
    m_writer.writeEndElement();
    m_writer.writeEndElement();
    m_writer.writeEndElement();
}

void ListEditor::writeBookmark()
{
    m_writer.writeStartElement(u"bookmark"_s);
    // The encoded URL is plain ASCII, other characters being percent-encoded, so fromLatin1 loses
    // nothing.
    m_writer.writeAttribute(u"href"_s,
                            QString::fromLatin1(QUrl::fromLocalFile(m_file).toEncoded()));
    m_writer.writeAttribute(u"added"_s, m_when);
    m_writer.writeAttribute(u"modified"_s, m_when);
    m_writer.writeAttribute(u"visited"_s, m_when);
    writeInfo();
    m_writer.writeEndElement();
}

void ListEditor::writeNewList()
{
    m_writer.writeStartDocument();
    m_writer.writeStartElement(u"xbel"_s);
    m_writer.writeAttribute(u"version"_s, u"1.0"_s);
    m_writer.writeAttribute(u"xmlns:bookmark"_s, bookmarkNamespace);
    m_writer.writeAttribute(u"xmlns:mime"_s, mimeNamespace);
    // Set before writeBookmark, so that writeInfo does not repeat the declarations just put on the
    // root.
    m_prefixes = Prefixes{u"bookmark"_s, u"mime"_s, true, true};
    writeBookmark();
    m_writer.writeEndElement();
    m_writer.writeEndDocument();
}

// Echoes the list while tracking depth: 1 is the root, 2 its direct children. On failure the
// writer already holds part of a document, which the caller must drop.
Result<void> ListEditor::copy(QXmlStreamReader &reader)
{
    int depth = 0;
    bool sawRoot = false;
    bool found = false;
    // True from the start tag of the file's bookmark to its end tag; application entries of other
    // bookmarks are copied unchanged.
    bool inOurs = false;
    bool ourApplicationWritten = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.qualifiedName().toString();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (depth == 1) {
                if (name != u"xbel")
                    return Failure(u"it is not an XBEL list of bookmarks"_s);
                sawRoot = true;
                for (const QXmlStreamAttribute &attribute : attributes) {
                    const QString key = attribute.qualifiedName().toString();
                    if (!key.startsWith(u"xmlns:"))
                        continue;
                    // The list may bind the namespaces to prefixes of its own. "xmlns:" has six
                    // characters, so "xmlns:b" yields the prefix "b", and the elements are then
                    // matched and written as "b:application".
                    if (attribute.value() == bookmarkNamespace)
                        m_prefixes.bookmark = key.sliced(6), m_prefixes.bookmarkDeclared = true;
                    else if (attribute.value() == mimeNamespace)
                        m_prefixes.mime = key.sliced(6), m_prefixes.mimeDeclared = true;
                }
            }
            // Only direct children of the root are matched; a bookmark inside a folder element is
            // deeper and is copied as it stands.
            if (depth == 2 && name == u"bookmark" && isOurs(attributes)) {
                found = inOurs = true;
                startElement(name, attributes, {u"modified"_s, u"visited"_s},
                             {{u"modified"_s, m_when}, {u"visited"_s, m_when}});
            } else if (inOurs && name == qualified(m_prefixes.bookmark, u"application") &&
                       attributes.value(u"name"_s) == applicationName) {
                ourApplicationWritten = true;
                // A count of 4 becomes 5. One that is missing or no number reads as 0, and a
                // negative one is raised to 0, so both become 1.
                const qint64 count = attributes.value(u"count"_s).toLongLong();
                startElement(name, attributes, {u"exec"_s, u"modified"_s, u"count"_s},
                             {{u"exec"_s, applicationExec},
                              {u"modified"_s, m_when},
                              {u"count"_s, QString::number(std::max<qint64>(count, 0) + 1)}});
            } else {
                startElement(name, attributes, {}, {});
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // The file is known but not yet as used by this application: the entry goes in as the
            // last child, so it must be written before the end tag below.
            if (inOurs && !ourApplicationWritten &&
                name == qualified(m_prefixes.bookmark, u"applications")) {
                writeApplication(1);
                ourApplicationWritten = true;
            }
            if (inOurs && depth == 2) {
                if (!ourApplicationWritten)
                    writeInfo();
                inOurs = false;
            }
            // The root is closing and no bookmark matched, so the new one is appended as its last
            // child. The spaces and the newline are written by hand because automatic formatting
            // is off for an existing list.
            if (depth == 1 && !found) {
                m_writer.writeCharacters(u"  "_s);
                writeBookmark();
                m_writer.writeCharacters(u"\n"_s);
            }
            m_writer.writeEndElement();
            // Lowered only after the checks above, which need the depth of the element being
            // closed.
            --depth;
            break;
        case QXmlStreamReader::StartDocument:
            m_writer.writeStartDocument();
            m_writer.writeCharacters(u"\n"_s);
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            break;
        default:
            // Text, comments and the other remaining tokens pass through as read, which also keeps
            // the layout of the list.
            m_writer.writeCurrentToken(reader);
        }
    }
    // Malformed or truncated input ends the loop with an error set, so it must be checked before
    // the copy counts as complete. An empty file fails here too.
    if (reader.hasError())
        return Failure(u"it is not well-formed XML (%1 at line %2)"_s.arg(reader.errorString())
                           .arg(reader.lineNumber()));
    if (!sawRoot)
        return Failure(u"it is not an XBEL list of bookmarks"_s);
    return {};
}

} // namespace

Result<void> addToRecentlyUsed(const QString &xbel, const QString &file, const QString &mimeType,
                               const QDateTime &now)
{
    const QString when = now.toUTC().toString(Qt::ISODateWithMs);
    QByteArray written;
    QXmlStreamWriter writer(&written);
    ListEditor editor(writer, file, mimeType, when);

    const QFileInfo info(xbel);
    // exists() follows links and is false for a dangling one. The second test sends that case to
    // the other branch, where isFile() refuses it.
    if (!info.exists() && !info.isSymLink()) {
        if (!QDir().mkpath(info.absolutePath()))
            return Failure(u"Could not make the folder "_s + info.absolutePath());
        // A list of its own is laid out; another's keeps the layout it has.
        writer.setAutoFormatting(true);
        editor.writeNewList();
    } else {
        if (!info.isFile())
            return Failure(xbel + u" is not a regular file"_s);
        if (info.size() > largestListBytes)
            return Failure(xbel + u" is larger than 16 MiB"_s);
        QFile list(xbel);
        if (!list.open(QIODevice::ReadOnly))
            return Failure(u"Could not read "_s + xbel + u": "_s + list.errorString());
        // Bounds the memory used even if the file has grown since the size was checked; a list cut
        // off in the middle then fails to parse and is left alone.
        const QByteArray bytes = list.read(largestListBytes + 1);
        QXmlStreamReader reader(bytes);
        // Keeps prefixed names as text and leaves the xmlns declarations among the attributes,
        // where copy looks for the prefixes. With processing on, it would not find them there.
        reader.setNamespaceProcessing(false);
        if (const Result<void> copied = editor.copy(reader); !copied)
            return Failure(u"Left "_s + xbel + u" as it is: "_s + copied.error());
    }
    return writeFileSafely(xbel, written);
}

QString recentlyUsedLocation()
{
#if defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    return {};
#else
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + u"/recently-used.xbel"_s;
#endif
}

DesktopRecentFiles::DesktopRecentFiles(QObject *parent)
    : QObject(parent), m_location(recentlyUsedLocation())
{
    // One at a time, in the order they came, so that no update loses another.
    m_writer.setMaxThreadCount(1);
}

DesktopRecentFiles::~DesktopRecentFiles()
{
    m_writer.waitForDone();
}

void DesktopRecentFiles::add(const QString &file)
{
    if (m_location.isEmpty() || file.isEmpty())
        return;
    // The path is made absolute before queuing, so a later change of the working directory does
    // not alter it. The task holds copies only, and looks up the type on the pool's thread because
    // that may read the file. The time recorded is when the task runs, not when add was called.
    m_writer.start([location = m_location, file = QFileInfo(file).absoluteFilePath()] {
        const QString type = QMimeDatabase().mimeTypeForFile(file).name();
        if (const Result<void> added =
                addToRecentlyUsed(location, file, type, QDateTime::currentDateTimeUtc());
            !added)
            qCWarning(lcTidewell) << "recent files:" << added.error();
    });
}
