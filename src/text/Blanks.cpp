// SPDX-License-Identifier: GPL-3.0-or-later
// Trimming of blanks (tabs and Unicode space separators, not line breaks) around a text.
#include "text/Blanks.h"

#include <QChar>

namespace {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QStringView trimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}
