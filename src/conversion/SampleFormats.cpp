// SPDX-License-Identifier: GPL-3.0-or-later
// The sample file formats a transmit file may hold, and the C8/C16 rule by file name.
#include "conversion/SampleFormats.h"

#include "files/DerivedNames.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int bytesPerSample(SampleFormat format)
{
    switch (format) {
    case SampleFormat::C8:
    case SampleFormat::CU8:
        return 2;
    case SampleFormat::C16:
        return 4;
    case SampleFormat::CF32:
        return 8;
    }
    return 2;
}

qint64 SampleLayout::sampleBytes(qint64 fileSize) const
{
    const qint64 bytes = std::max<qint64>(0, fileSize - headerBytes - trailingBytes);
    return bytes - bytes % bytesPerSample(format);
}

QString sampleFormatName(SampleFormat format)
{
    switch (format) {
    case SampleFormat::C8:
        return u"C8"_s;
    case SampleFormat::C16:
        return u"C16"_s;
    case SampleFormat::CU8:
        return u"cu8"_s;
    case SampleFormat::CF32:
        return u"cf32_le"_s;
    }
    return {};
}

const QSet<QString> &sixteenBitExtensions()
{
    // Never destroyed: conversion and overview workers may still read it while the
    // program's statics are torn down at exit.
    static const auto *const extensions = new QSet<QString>{u"c16"_s, u"cs16"_s};
    return *extensions;
}

bool isSixteenBitFile(const QString &path)
{
    return sixteenBitExtensions().contains(fileExtension(path).toLower());
}

SampleFormat sampleFormatByExtension(const QString &path)
{
    return isSixteenBitFile(path) ? SampleFormat::C16 : SampleFormat::C8;
}
