// SPDX-License-Identifier: GPL-3.0-or-later
// writeFileSafely as a program: writes its second argument into the file its first names.
// The safe-write test runs it under the tracing library, which a running test cannot load.
#include "files/SafeFileWriter.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const Result<void> written = writeFileSafely(QFile::decodeName(argv[1]), QByteArray(argv[2]));
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.error()));
        return 1;
    }
    return 0;
}
