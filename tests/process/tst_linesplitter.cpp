// SPDX-License-Identifier: GPL-3.0-or-later
// Line splitting and UTF-8 decoding of a byte stream, independent of how it is chunked;
// outside text kept on the one line of the log it is shown in.
#include "process/LineSplitter.h"
#include "process/OutputLog.h"
#include "text/OneLine.h"

#include <QSignalSpy>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Feeds byte strings to a LineSplitter in pieces and compares the lines that come out, then checks
// that oneLine() and OutputLog keep outside text on a single line. This helper carries most of it:
// a fresh splitter gets the slices between the cuts, then the remainder, and finish() adds an
// unterminated last line. Cuts are ascending offsets into the whole input, and equal ones give an
// empty chunk; "one\ntwo\n" cut at 2 and 5 is fed as "on", "e\nt" and "wo\n". The table rows go
// through it whole and cut at each offset, and escaped text is sent through it again.
QStringList splitInChunks(const QByteArray &input, const QList<qsizetype> &cuts)
{
    LineSplitter splitter;
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype cut : cuts) {
        lines += splitter.feed(QByteArrayView(input).sliced(from, cut - from));
        from = cut;
    }
    lines += splitter.feed(QByteArrayView(input).sliced(from));
    lines += splitter.finish();
    return lines;
}

} // namespace

class LineSplitterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsAtEveryOffset_data();
    void splitsAtEveryOffset();
    void keepsPartialLineUntilTerminated();
    void finishDeliversNothingTwice();
    void cutsLinesLongerThanTheLimit();
    void outsideTextStaysOnOneLine_data();
    void outsideTextStaysOnOneLine();
    void logLinesAreOneLineEach();
};

void LineSplitterTest::splitsAtEveryOffset_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    const QString fffd(QChar(0xFFFD));
    QTest::newRow("LF") << "one\ntwo\n"_ba << QStringList{u"one"_s, u"two"_s};
    QTest::newRow("CR") << "one\rtwo\r"_ba << QStringList{u"one"_s, u"two"_s};
    QTest::newRow("CR LF") << "one\r\ntwo\r\n"_ba << QStringList{u"one"_s, u"two"_s};
    // A run of terminators yields no empty lines, so a CR LF that is cut in the middle gives the
    // same result as a whole one.
    QTest::newRow("blank lines") << "\n\r\n\none\n\n\r\r\ntwo\n\n"_ba
                                 << QStringList{u"one"_s, u"two"_s};
    QTest::newRow("VT and FF") << "a\vb\fc"_ba << QStringList{u"a"_s, u"b"_s, u"c"_s};
    // The literal is split because a hexadecimal escape takes all the hex digits that follow, and
    // "b" is one.
    QTest::newRow("NEL") << "a\xC2\x85"
                            "b"_ba
                         << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("LS and PS") << "a\xE2\x80\xA8"
                                  "b\xE2\x80\xA9"
                                  "c"_ba
                               << QStringList{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("only terminators") << "\r\n\n\v\f\xC2\x85\xE2\x80\xA8"_ba << QStringList{};
    QTest::newRow("unterminated last line")
        << "first\nlast"_ba << QStringList{u"first"_s, u"last"_s};
    // The characters take two and four bytes, so many of the cuts fall inside one and the splitter
    // has to keep its beginning for the next chunk.
    QTest::newRow("multi-byte text")
        << "caf\xC3\xA9 \xF0\x9F\x93\xA1\n"_ba << QStringList{u"caf\u00E9 \U0001F4E1"_s};
    QTest::newRow("invalid byte") << "bad \xFF byte\n"_ba
                                  << QStringList{u"bad "_s + fffd + u" byte"_s};
    // Only the pair C2 85 is NEL. A single 85 is a stray continuation byte, which becomes a
    // replacement character and does not end the line.
    QTest::newRow("lone continuation byte is not NEL") << "a\x85"
                                                          "b\n"_ba
                                                       << QStringList{u"a"_s + fffd + u"b"_s};
    // E2 80 could still have become a line separator. The two bytes form one valid beginning and
    // give a single replacement character, and the "b" after them is kept.
    QTest::newRow("truncated sequence mid-line") << "a\xE2\x80"
                                                    "b\n"_ba
                                                 << QStringList{u"a"_s + fffd + u"b"_s};
    // The LF that breaks off the sequence still counts as a terminator.
    QTest::newRow("truncated sequence before LF")
        << "a\xE2\x80\nb"_ba << QStringList{u"a"_s + fffd, u"b"_s};
    QTest::newRow("truncated sequence at end") << "a\xF0\x9F\x93"_ba << QStringList{u"a"_s + fffd};
    // No valid sequence begins with C0 or with AF, so each byte gets its own replacement
    // character, unlike a truncated sequence, which gets one in all. The next two rows follow the
    // same rule with three and four bytes.
    QTest::newRow("overlong form") << "\xC0\xAF\n"_ba << QStringList{fffd + fffd};
    QTest::newRow("encoded surrogate") << "\xED\xA0\x80\n"_ba << QStringList{fffd + fffd + fffd};
    QTest::newRow("above U+10FFFF")
        << "\xF4\x90\x80\x80\n"_ba << QStringList{fffd + fffd + fffd + fffd};
}

void LineSplitterTest::splitsAtEveryOffset()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);

    QCOMPARE(splitInChunks(input, {}), expected);
    // Runs from 0 to the full size, so the first or the last chunk is also empty once.
    for (qsizetype cut = 0; cut <= input.size(); ++cut)
        QCOMPARE(splitInChunks(input, {cut}), expected);
    // Two cuts put a chunk of any length, even none, in the middle. An input of 8 bytes gives 45
    // such pairs, so the cost grows with the square of its length and the inputs stay short.
    for (qsizetype first = 0; first <= input.size(); ++first) {
        for (qsizetype second = first; second <= input.size(); ++second)
            QCOMPARE(splitInChunks(input, {first, second}), expected);
    }
    // Cuts at 1 to size - 1 leave chunks of a single byte, so no sequence or CR LF ever arrives in
    // one piece.
    QList<qsizetype> everyByte;
    for (qsizetype cut = 1; cut < input.size(); ++cut)
        everyByte.append(cut);
    QCOMPARE(splitInChunks(input, everyByte), expected);
}

void LineSplitterTest::keepsPartialLineUntilTerminated()
{
    LineSplitter splitter;
    QCOMPARE(splitter.feed("12 bytes, "), QStringList{});
    // The CR completes the line at once, without waiting to see whether an LF follows; "next"
    // stays behind as the new partial line.
    QCOMPARE(splitter.feed("level -20 dBFS\rnext"), QStringList{u"12 bytes, level -20 dBFS"_s});
    QCOMPARE(splitter.feed("\n"), QStringList{u"next"_s});
    QCOMPARE(splitter.finish(), QStringList{});
}

void LineSplitterTest::finishDeliversNothingTwice()
{
    LineSplitter splitter;
    // The final byte begins a three-byte character that never comes. It is held back until
    // finish() turns it into a replacement character.
    splitter.feed("tail\xE2");
    const QString fffd(QChar(0xFFFD));
    QCOMPARE(splitter.finish(), QStringList{u"tail"_s + fffd});
    QCOMPARE(splitter.finish(), QStringList{});
    // After finish() the splitter starts afresh, with neither text nor half a character left over.
    QCOMPARE(splitter.feed("again\n"), QStringList{u"again"_s});
}

void LineSplitterTest::cutsLinesLongerThanTheLimit()
{
    const qsizetype limit = LineSplitter::maxLineLength;
    const QString marker = QStringView(LineSplitter::cutMarker).toString();
    {
        // Exactly at the limit: whole.
        LineSplitter splitter;
        QCOMPARE(splitter.feed(QByteArray(QByteArray(limit, 'a') + '\n')),
                 QStringList{QString(limit, u'a')});
    }
    // Beyond it, the line is delivered as soon as it is too long, and the rest of it is
    // skipped up to its terminator; in chunks, and in characters rather than bytes.
    for (const QByteArray &unit : {"a"_ba, "\xC3\xA9"_ba}) {
        LineSplitter splitter;
        const QString character = QString::fromUtf8(unit);
        QStringList lines;
        // Feeds 100000 characters, which has to be more than the limit. Only one line may come out
        // of all the chunks, cut at the limit and followed by the marker.
        for (int chunk = 0; chunk < 100; ++chunk)
            lines += splitter.feed(unit.repeated(1000));
        QCOMPARE(lines, QStringList{character.repeated(limit) + marker});
        // The first ten characters still belong to the line being skipped, and the newline ends
        // the skipping. "next" is then delivered normally, and the last character waits for
        // finish().
        QCOMPARE(splitter.feed(QByteArray(unit.repeated(10) + "\nnext\n" + unit)),
                 QStringList{u"next"_s});
        QCOMPARE(splitter.finish(), QStringList{character});
    }
}

void LineSplitterTest::outsideTextStaysOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A tab and a backslash pass unchanged, as does text outside ASCII.
    QTest::newRow("plain, a tab and a backslash")
        << u"rec\\1\t.c8 – Übung"_s << u"rec\\1\t.c8 – Übung"_s;
    QTest::newRow("forged lines") << u"ci8\nExited with status 0.\r\nRecorded 6.0 s"_s
                                  << u"ci8\\nExited with status 0.\\r\\nRecorded 6.0 s"_s;
    QTest::newRow("a NUL would cut the text")
        << u"ri8"_s + QChar(0) + u"hidden"_s << u"ri8\\0hidden"_s;
    // ESC has a short form, \e; DEL has none and is written as \x with two hexadecimal digits.
    QTest::newRow("terminal escape and DEL") << u"\x1b[2Jx\x7f"_s << u"\\e[2Jx\\x7f"_s;
    QTest::newRow("vertical tab, form feed, NEL")
        << u"a\vb\fc\u0085d"_s << u"a\\x0bb\\x0cc\\x85d"_s;
    QTest::newRow("line and paragraph separators")
        << u"a\u2028b\u2029c"_s << u"a\\u2028b\\u2029c"_s;
    // Stored as surrogate pairs, which have to pass whole and not be escaped half by half.
    QTest::newRow("outside the basic plane") << u"📻 \U0001F4E1"_s << u"📻 \U0001F4E1"_s;
}

void LineSplitterTest::outsideTextStaysOnOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(oneLine(text), shown);
    // What the log shows, split again, is still the one line.
    const QByteArray bytes = oneLine(text).toUtf8();
    // A terminator left unescaped would make this two lines.
    QCOMPARE(splitInChunks(bytes, {}), QStringList{shown});
}

// Every line the window's log takes (the tool's, and messages quoting metadata or names)
// is one line in the log, whatever it holds.
void LineSplitterTest::logLinesAreOneLineEach()
{
    OutputLog log;
    QSignalSpy appended(&log, &OutputLog::linesAppended);
    log.append(u"Could not prepare x: the sample format ri8\nExited with status 0."_s);
    log.append(QStringList{u"plain"_s, u"a"_s + QChar(0) + u"b"_s});
    QCOMPARE(log.lines(), (QStringList{u"Could not prepare x: the sample format ri8\\nExited "
                                       "with status 0."_s,
                                       u"plain"_s, u"a\\0b"_s}));
    // One signal for each call of append(), not for each line: two calls, three lines.
    QCOMPARE(appended.size(), 2);
    // The signal carries the escaped text, the same as lines(), so a view fed by it needs no
    // escaping of its own.
    QCOMPARE(appended[1][0].toStringList(), (QStringList{u"plain"_s, u"a\\0b"_s}));
}

QTEST_GUILESS_MAIN(LineSplitterTest)
#include "tst_linesplitter.moc"
