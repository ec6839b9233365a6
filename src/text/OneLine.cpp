// SPDX-License-Identifier: GPL-3.0-or-later
// Outside text made to stay on the one line it is shown in.
#include "text/OneLine.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool isEscapedInOneLine(char32_t codePoint)
{
    return (codePoint < 0x20 && codePoint != u'\t') || (codePoint >= 0x7F && codePoint < 0xA0) ||
           codePoint == 0x2028 || codePoint == 0x2029;
}

QString oneLine(const QString &text)
{
    // Every character to escape lies in the Basic Multilingual Plane: a UTF-16 unit test
    // finds them all, and surrogates pass through untouched.
    const auto escaped = [](QChar c) { return isEscapedInOneLine(c.unicode()); };
    if (std::none_of(text.begin(), text.end(), escaped))
        return text;
    QString line;
    line.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!escaped(c)) {
            line += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\n':
            line += u"\\n"_s;
            break;
        case u'\r':
            line += u"\\r"_s;
            break;
        case 0:
            line += u"\\0"_s;
            break;
        case 0x1B:
            line += u"\\e"_s;
            break;
        case 0x2028:
        case 0x2029:
            line += u"\\u"_s + QString::number(c.unicode(), 16);
            break;
        default:
            line += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
            break;
        }
    }
    return line;
}
