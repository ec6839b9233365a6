// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/CommandWrapping.h"

#include <algorithm>

namespace {

constexpr char16_t wordJoiner = u'\u2060';
constexpr char16_t noBreakSpace = u'\u00a0';

// The spaces that separate words: outside single quotes and not escaped by a backslash.
QList<bool> separatorMask(const QString &command)
{
    QList<bool> separator(command.size(), false);
    bool quoted = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (quoted) {
            quoted = c != u'\'';
        } else if (c == u'\'') {
            quoted = true;
        } else if (c == u'\\') {
            ++i; // the escaped character belongs to the word
        } else if (c == u' ') {
            separator[i] = true;
        }
    }
    return separator;
}

} // namespace

WrappableCommand wrappableCommand(const QString &command)
{
    const QList<bool> separator = separatorMask(command);
    WrappableCommand result;
    result.shown.reserve(command.size() * 2);
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        const bool joinToPrevious =
            i > 0 && !separator[i] && !separator[i - 1] && !c.isLowSurrogate() && !c.isMark();
        if (joinToPrevious) {
            result.shown.append(wordJoiner);
            result.sourcePosition.append(int(i));
        }
        result.shown.append(!separator[i] && c == u' ' ? QChar(noBreakSpace) : c);
        result.sourcePosition.append(int(i));
    }
    result.sourcePosition.append(int(command.size()));
    return result;
}

QString commandTextBetween(const QString &command, const WrappableCommand &wrappable, int start,
                           int end)
{
    const int last = int(wrappable.sourcePosition.size()) - 1;
    const int from = wrappable.sourcePosition.value(std::clamp(start, 0, last));
    const int to = wrappable.sourcePosition.value(std::clamp(end, 0, last));
    return command.mid(from, std::max(0, to - from));
}

QList<int> commandWordStarts(const QString &command)
{
    const QList<bool> separator = separatorMask(command);
    QList<int> starts;
    for (qsizetype i = 1; i < command.size(); ++i)
        if (separator[i - 1] && !separator[i])
            starts.append(int(i));
    return starts;
}
