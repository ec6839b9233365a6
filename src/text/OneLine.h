// SPDX-License-Identifier: GPL-3.0-or-later
// Outside text (a file's name, a metadata field, a tool's words) made to stay on the one
// line it is shown in: nothing in it can end the line, start another or hide the rest.
#pragma once

#include <QString>
#include <QStringView>

// True for the characters shown escaped: the C0 controls but the tab, DEL, the C1
// controls (NEL among them), and the Unicode line and paragraph separators.
bool isEscapedInOneLine(char32_t codePoint);

// `text` with each such character written as an escape: \n, \r, \0, \e, or \xHH (\u2028,
// \u2029 for the separators). A backslash stays as it is. Text without them is returned
// unchanged, without a copy.
QString oneLine(const QString &text);
