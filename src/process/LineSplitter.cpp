// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts a byte stream into text lines, keeping partial lines and partial UTF-8 across chunks.
#include "process/LineSplitter.h"

#include "text/LineBreaks.h"

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

} // namespace

QStringList LineSplitter::feed(QByteArrayView chunk)
{
    QStringList lines;
    for (char byte : chunk)
        decodeByte(static_cast<unsigned char>(byte), lines);
    return lines;
}

QStringList LineSplitter::finish()
{
    QStringList lines;
    if (m_bytesNeeded > 0) {
        resetSequence();
        emitCodePoint(replacementCharacter, lines);
    }
    endLine(lines);
    return lines;
}

// The decoder follows the UTF-8 decoder of the WHATWG Encoding Standard: each maximal
// invalid subsequence becomes one U+FFFD, and the byte that broke a sequence is decoded
// afresh, so the result does not depend on where the chunks were cut.
void LineSplitter::decodeByte(unsigned char byte, QStringList &lines)
{
    if (m_bytesNeeded == 0) {
        if (byte <= 0x7F) {
            emitCodePoint(byte, lines);
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            m_bytesNeeded = 1;
            m_codePoint = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            if (byte == 0xE0)
                m_lowerBoundary = 0xA0;
            else if (byte == 0xED)
                m_upperBoundary = 0x9F;
            m_bytesNeeded = 2;
            m_codePoint = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            if (byte == 0xF0)
                m_lowerBoundary = 0x90;
            else if (byte == 0xF4)
                m_upperBoundary = 0x8F;
            m_bytesNeeded = 3;
            m_codePoint = byte & 0x07;
        } else {
            emitCodePoint(replacementCharacter, lines);
        }
        return;
    }

    if (byte < m_lowerBoundary || byte > m_upperBoundary) {
        resetSequence();
        emitCodePoint(replacementCharacter, lines);
        decodeByte(byte, lines);
        return;
    }

    m_lowerBoundary = 0x80;
    m_upperBoundary = 0xBF;
    m_codePoint = (m_codePoint << 6) | (byte & 0x3F);
    if (--m_bytesNeeded == 0) {
        const char32_t codePoint = m_codePoint;
        m_codePoint = 0;
        emitCodePoint(codePoint, lines);
    }
}

void LineSplitter::emitCodePoint(char32_t codePoint, QStringList &lines)
{
    if (isLineBreak(codePoint)) {
        endLine(lines);
    } else if (m_skippingRest) {
        return;
    } else if (m_line.size() >= maxLineLength) {
        // Bounds what an endless line can cost; the rest of it is read and dropped.
        lines.append(m_line + QStringView(cutMarker));
        m_line.clear();
        m_skippingRest = true;
    } else if (codePoint > 0xFFFF) {
        m_line.append(QChar(QChar::highSurrogate(codePoint)));
        m_line.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        m_line.append(QChar(static_cast<char16_t>(codePoint)));
    }
}

void LineSplitter::endLine(QStringList &lines)
{
    m_skippingRest = false;
    if (m_line.isEmpty())
        return;
    lines.append(m_line);
    m_line.clear();
}

void LineSplitter::resetSequence()
{
    m_codePoint = 0;
    m_bytesNeeded = 0;
    m_lowerBoundary = 0x80;
    m_upperBoundary = 0xBF;
}
