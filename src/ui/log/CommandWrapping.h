// SPDX-License-Identifier: GPL-3.0-or-later
// A shell command laid out for a narrow box: lines may break between its words only, never
// inside one (not after the hyphen of "-f", not at a space inside quotes).
#pragma once

#include <QList>
#include <QString>

struct WrappableCommand
{
    // The command with word joiners between the characters of each word and no-break
    // spaces for quoted spaces, so the text layout breaks at the spaces between words.
    QString shown;
    // For every position in `shown` (and one past its end), the position in the command
    // it stands for; a joiner stands for the character after it.
    QList<int> sourcePosition;
};

WrappableCommand wrappableCommand(const QString &command);

// The command's text for the part of `shown` from `start` to `end`.
QString commandTextBetween(const QString &command, const WrappableCommand &wrappable, int start,
                           int end);

// Positions in `command` where a new word begins after a space, i.e. the only places a line
// may start.
QList<int> commandWordStarts(const QString &command);
