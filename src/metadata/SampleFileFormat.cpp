// SPDX-License-Identifier: GPL-3.0-or-later
// How the samples of a file are stored: the one table every reader of sample files asks.
#include "metadata/SampleFileFormat.h"

#include "metadata/FileMetadata.h"
#include "metadata/SigMF.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The end of a file name, in any letter case, and what it says. A rule without a format
// names a file that holds something other than samples Tidewell reads, and `refusal`
// says why and what to do (a %1 in it takes the file's name).
struct NameRule
{
    QStringView suffix;
    std::optional<SampleFormat> format;
    const char *refusal;        // marked for translation, in the context SampleFileFormat
    const char *kind = nullptr; // what the name says the file holds, when not samples we read
};

constexpr const char *wider32Refusal = QT_TRANSLATE_NOOP(
    "SampleFileFormat",
    "its name says 32-bit integer samples, which Tidewell does not read; convert it to .cs16 "
    "or .cf32 samples first");
constexpr const char *wider64Refusal = QT_TRANSLATE_NOOP(
    "SampleFileFormat",
    "its name says 64-bit float samples, which Tidewell does not read; convert it to .cf32 "
    "samples first");

constexpr std::array nameRules{
    // The radio's own, and the names other programs give them.
    NameRule{u".c8", SampleFormat::C8, nullptr},
    NameRule{u".cs8", SampleFormat::C8, nullptr},
    NameRule{u".ci8", SampleFormat::C8, nullptr},
    NameRule{u".sc8", SampleFormat::C8, nullptr},
    NameRule{u".c16", SampleFormat::C16, nullptr},
    NameRule{u".cs16", SampleFormat::C16, nullptr},
    NameRule{u".ci16", SampleFormat::C16, nullptr},
    NameRule{u".sc16", SampleFormat::C16, nullptr},
    // Unsigned 8-bit, as RTL-SDR receivers write them.
    NameRule{u".cu8", SampleFormat::CU8, nullptr},
    NameRule{u".u8", SampleFormat::CU8, nullptr},
    NameRule{u".uc8", SampleFormat::CU8, nullptr},
    // 32-bit floats: GNU Radio's file sinks, and gqrx's recordings (…_fc.raw, whose name
    // also carries the frequency and the rate).
    NameRule{u".cf32", SampleFormat::CF32, nullptr},
    NameRule{u".fc32", SampleFormat::CF32, nullptr},
    NameRule{u".cfile", SampleFormat::CF32, nullptr},
    NameRule{u"_fc.raw", SampleFormat::CF32, nullptr},
    // Not samples, or samples in a form Tidewell does not read.
    // phrased with its dataset, below
    NameRule{u".sigmf-meta", std::nullopt, nullptr,
             QT_TRANSLATE_NOOP("SampleFileFormat", "SigMF metadata")},
    NameRule{u".sigmf", std::nullopt,
             QT_TRANSLATE_NOOP(
                 "SampleFileFormat",
                 "it is a SigMF archive (tar), which Tidewell does not read; unpack it first "
                 "(tar -xf %1) and choose the recording inside"),
             QT_TRANSLATE_NOOP("SampleFileFormat", "a SigMF archive")},
    NameRule{u".wav", std::nullopt,
             QT_TRANSLATE_NOOP(
                 "SampleFileFormat",
                 "it is a WAV file, whose header Tidewell does not read; convert it to raw "
                 ".cs8, .cs16 or .cf32 samples first"),
             QT_TRANSLATE_NOOP("SampleFileFormat", "a WAV file")},
    NameRule{u".cs32", std::nullopt, wider32Refusal,
             QT_TRANSLATE_NOOP("SampleFileFormat", "32-bit integer samples")},
    NameRule{u".sc32", std::nullopt, wider32Refusal,
             QT_TRANSLATE_NOOP("SampleFileFormat", "32-bit integer samples")},
    NameRule{u".ci32", std::nullopt, wider32Refusal,
             QT_TRANSLATE_NOOP("SampleFileFormat", "32-bit integer samples")},
    NameRule{u".cf64", std::nullopt, wider64Refusal,
             QT_TRANSLATE_NOOP("SampleFileFormat", "64-bit float samples")},
    NameRule{u".fc64", std::nullopt, wider64Refusal,
             QT_TRANSLATE_NOOP("SampleFileFormat", "64-bit float samples")},
};

const NameRule *ruleFor(const QString &name)
{
    const auto found = std::find_if(nameRules.begin(), nameRules.end(), [&](const NameRule &rule) {
        // A name that is only the suffix (".c8") says nothing: a dot that begins a name
        // starts no extension.
        return name.size() > rule.suffix.size() && name.endsWith(rule.suffix, Qt::CaseInsensitive);
    });
    return found == nameRules.end() ? nullptr : &*found;
}

QString metadataRefusal(const QString &meta)
{
    const Result<SigMFDescription> read = readSigMFMeta(meta);
    const QString dataset =
        QFileInfo(datasetOfMeta(meta, read ? *read : SigMFDescription{})).fileName();
    return QCoreApplication::translate(
               "SampleFileFormat", "it is SigMF metadata, not samples; choose its recording, ") +
           dataset;
}

Result<FileFormat> bySigMF(const SigMFDescription &description)
{
    const std::optional<SampleFormat> format =
        sampleFormatForDatatype(description.datatype, description.channels);
    if (!format)
        return Failure(unplayableDatatypeReason(description.datatype, description.channels));
    if (description.headersBetweenSegments)
        return Failure(QCoreApplication::translate(
            "SampleFileFormat", "its SigMF metadata puts headers between the capture segments "
                                "(core:header_bytes), which Tidewell does not read"));
    return FileFormat{SampleLayout{*format, description.headerBytes, description.trailingBytes},
                      FormatSource::SigMF};
}

bool isSigMFDataFile(const QString &file)
{
    return file.endsWith(u".sigmf-data"_s, Qt::CaseInsensitive);
}

} // namespace

Result<FileFormat> sampleFormatByName(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    const NameRule *rule = ruleFor(name);
    if (!rule)
        return FileFormat{SampleLayout{}, FormatSource::Assumed};
    if (rule->format)
        return FileFormat{SampleLayout{*rule->format}, FormatSource::Name};
    if (!rule->refusal)
        return Failure(metadataRefusal(file));
    const QString refusal = QCoreApplication::translate("SampleFileFormat", rule->refusal);
    return Failure(refusal.contains(u"%1"_s) ? refusal.arg(name) : refusal);
}

Result<FileFormat> sampleFileFormat(const QString &file)
{
    // Metadata and archives describe no file by their own name.
    Result<FileFormat> byName = sampleFormatByName(file);
    if (!byName && (isSigMFMetaFile(file) || file.endsWith(u".sigmf", Qt::CaseInsensitive)))
        return byName;

    const std::optional<SigMFBeside> meta = sigmfBeside(file);
    if (meta && meta->describes(file))
        return bySigMF(*meta->description());
    if (isSigMFDataFile(file)) {
        if (meta && meta->problem())
            return Failure(QCoreApplication::translate("SampleFileFormat",
                                                       "its SigMF metadata cannot be read: ") +
                           *meta->problem());
        return Failure(
            QCoreApplication::translate("SampleFileFormat", "no SigMF metadata (") +
            QFileInfo(sigmfMetaLocation(file)).fileName() +
            QCoreApplication::translate("SampleFileFormat", ") says how its samples are stored"));
    }
    return byName;
}

std::optional<QString> namedOtherThanC8(const QString &file)
{
    const NameRule *rule = ruleFor(QFileInfo(file).fileName());
    if (!rule || rule->format == SampleFormat::C8)
        return std::nullopt;
    if (rule->format)
        return sampleFormatName(*rule->format) +
               QCoreApplication::translate("SampleFileFormat", " samples");
    return rule->kind ? QCoreApplication::translate("SampleFileFormat", rule->kind) : QString();
}

QStringList sampleFileNamePatterns()
{
    QStringList patterns;
    for (const NameRule &rule : nameRules)
        if (rule.format)
            patterns << u'*' + rule.suffix.toString();
    patterns << u"*.sigmf-data"_s << u"*.sigmf-meta"_s;
    return patterns;
}
