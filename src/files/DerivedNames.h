// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the files Tidewell derives from a capture or a transmit file (its settings
// file, its 16-bit copy, its playback copy, its metadata): one rule for all of them; and
// the folder a path names a file in.
#pragma once

#include <QString>
#include <QStringView>

// `path` without the last extension of its file name: "/d/rec.c8" -> "/d/rec". Dots that
// begin the name start no extension, so "/d/.a" stays "/d/.a" and "/d/.a.c8" gives "/d/.a";
// a dot in a folder's name is no extension either.
QString derivedFileBase(const QString &path);

// The file derived from `path` with `extension`: "/d/rec.c8", "TXT" -> "/d/rec.TXT";
// "/d/.a", "TXT" -> "/d/.a.TXT".
QString derivedFilePath(const QString &path, QStringView extension);

// The last extension of the file name by the same rule, without its dot, as written;
// empty when there is none.
QString fileExtension(const QString &path);

// The folder part of a path (its last component removed), or empty when it has none.
QString folderOfPath(const QString &path);
