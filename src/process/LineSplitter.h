// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts a byte stream into text lines, keeping partial lines and partial UTF-8 across chunks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Lines end at LF, CR, CR LF, VT, FF, NEL, LS and PS; the terminator is dropped, empty
// lines are skipped, invalid UTF-8 becomes U+FFFD. A line longer than maxLineLength is
// delivered cut there, with cutMarker appended, and the rest of it is skipped.
class LineSplitter
{
public:
    static constexpr qsizetype maxLineLength = 64 * 1024;
    static constexpr char16_t cutMarker[] = u" \u2026 [line longer than 64 KiB cut here]";

    // The lines completed by `chunk`.
    QStringList feed(QByteArrayView chunk);
    // At the end of the stream: the last line if it had no terminator.
    QStringList finish();

private:
    void decodeByte(unsigned char byte, QStringList &lines);
    void emitCodePoint(char32_t codePoint, QStringList &lines);
    void endLine(QStringList &lines);
    void resetSequence();

    QString m_line;
    bool m_skippingRest = false; // the line in progress was cut
    // The UTF-8 sequence in progress: its code point so far, the continuation bytes
    // still needed, and the range the next one must fall in (which rules out overlong
    // forms, surrogates and values above U+10FFFF).
    char32_t m_codePoint = 0;
    int m_bytesNeeded = 0;
    unsigned char m_lowerBoundary = 0x80;
    unsigned char m_upperBoundary = 0xBF;
};
