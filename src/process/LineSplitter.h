// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts a byte stream into text lines, keeping partial lines and partial UTF-8 across chunks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Lines end at LF, CR, CR LF, VT, FF, NEL, LS and PS; the terminator is dropped, empty
// lines are skipped, invalid UTF-8 becomes U+FFFD.
class LineSplitter
{
public:
    // The lines completed by `chunk`.
    QStringList feed(QByteArrayView chunk);
    // At the end of the stream: the last line if it had no terminator.
    QStringList finish();

private:
    QByteArray m_pending;
    bool m_lastWasCR = false;
};
