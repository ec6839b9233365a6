// SPDX-License-Identifier: GPL-3.0-or-later
// What the converter prints: its messages, one line each, and numbers as plain text.
#include "Printing.h"

#include "text/OneLine.h"

using namespace Qt::StringLiterals;

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

void printMessage(const QString &message)
{
    print(stderr, u"tidewell-convert: "_s + oneLine(message) + u'\n');
}

void printWrittenMetadata(std::FILE *stream, const QStringList &files)
{
    for (const QString &file : files)
        print(stream, u"metadata="_s + oneLine(file) + u'\n');
}
