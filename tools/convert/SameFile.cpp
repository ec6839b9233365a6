// SPDX-License-Identifier: GPL-3.0-or-later
// Whether an output named on the command line is its input under another name.
#include "SameFile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

bool isInputFile(const QString &input, const QString &output)
{
    const QString canonicalInput = QFileInfo(input).canonicalFilePath();
    const QFileInfo outputInfo(output);
    const QString folder = QFileInfo(outputInfo.absolutePath()).canonicalFilePath();
    if (!canonicalInput.isEmpty() && canonicalInput == folder + u'/' + outputInfo.fileName())
        return true;
    struct stat in
    {
    };
    struct stat out
    {
    };
    return ::stat(QFile::encodeName(input).constData(), &in) == 0 &&
           ::stat(QFile::encodeName(output).constData(), &out) == 0 && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}
