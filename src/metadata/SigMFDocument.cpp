// SPDX-License-Identifier: GPL-3.0-or-later
// A SigMF metadata document kept whole, so that its annotations can be replaced.
#include "metadata/SigMFDocument.h"

#include "TidewellVersion.h"
#include "files/DerivedNames.h"
#include "metadata/FileMetadata.h"
#include "metadata/SigMF.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// 16 << 20 is 16,777,216 bytes. readSigMFDocument tests the file's size against it and also caps
// the read itself.
constexpr qint64 largestMetaBytes = 16 << 20;

// A JSON number that is a whole count, or none.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    // Text such as "12" is not converted; it gives none, like a missing key.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 9e18 lies below the largest qint64 (about 9.22e18), so the cast below cannot overflow. 3.0
    // passes as 3 and 3.5 gives none; negative numbers pass, so callers that need a count test the
    // sign themselves.
    if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) > 9e18)
        return std::nullopt;
    return qint64(number);
}

// A missing or empty captures array gives an empty object, whose lookups yield undefined values,
// so the getters built on this fall back to 0 or an invalid time.
QJsonObject firstCapture(const QJsonObject &root)
{
    const QJsonArray captures = root.value(u"captures").toArray();
    return captures.isEmpty() ? QJsonObject() : captures.first().toObject();
}

QString datetimeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Shared by annotationFrom and objectOf, so that each field taken out of an annotation goes back
// under the same key.
const QString startKey = u"core:sample_start"_s;
const QString countKey = u"core:sample_count"_s;
const QString lowerKey = u"core:freq_lower_edge"_s;
const QString upperKey = u"core:freq_upper_edge"_s;
const QString labelKey = u"core:label"_s;
const QString generatorKey = u"core:generator"_s;

// Splits an annotation into typed fields and the rest. It gives none for a non-object or a start
// that is missing, fractional or negative; setAnnotations uses this same test to pick the entries
// it carries over untouched.
std::optional<Annotation> annotationFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    QJsonObject object = value.toObject();
    const std::optional<qint64> start = wholeNumber(object.value(startKey));
    if (!start || *start < 0)
        return std::nullopt;
    Annotation annotation;
    annotation.sampleStart = *start;
    // An absent, fractional or negative count leaves sampleCount empty, which reads as "to the end
    // of the capture".
    if (const auto count = wholeNumber(object.value(countKey)); count && *count >= 0)
        annotation.sampleCount = count;
    const QJsonValue lower = object.value(lowerKey);
    const QJsonValue upper = object.value(upperKey);
    // The edges are taken only as a pair. A lone edge stays in `extra` and is written back from
    // there.
    if (lower.isDouble() && upper.isDouble()) {
        annotation.lowerEdgeHz = lower.toDouble();
        annotation.upperEdgeHz = upper.toDouble();
    }
    annotation.label = object.value(labelKey).toString();
    annotation.generator = object.value(generatorKey).toString();
    // What has a typed field must leave `extra`: objectOf writes no key for an empty label, so one
    // left behind would bring a cleared label back.
    for (const QString &key : {startKey, countKey, labelKey, generatorKey})
        object.remove(key);
    if (annotation.lowerEdgeHz) {
        object.remove(lowerKey);
        object.remove(upperKey);
    }
    annotation.extra = object;
    return annotation;
}

// The inverse of annotationFrom. It starts from `extra` and lays the typed fields over it; an
// absent count or an empty label or generator writes no key at all.
QJsonObject objectOf(const Annotation &annotation)
{
    QJsonObject object = annotation.extra;
    object.insert(startKey, annotation.sampleStart);
    if (annotation.sampleCount)
        object.insert(countKey, *annotation.sampleCount);
    if (annotation.lowerEdgeHz && annotation.upperEdgeHz) {
        object.insert(lowerKey, *annotation.lowerEdgeHz);
        object.insert(upperKey, *annotation.upperEdgeHz);
    }
    if (!annotation.label.isEmpty())
        object.insert(labelKey, annotation.label);
    if (!annotation.generator.isEmpty())
        object.insert(generatorKey, annotation.generator);
    return object;
}

} // namespace

SigMFDocument SigMFDocument::create(const QString &datatype, qint64 sampleRateHz, qint64 centreHz,
                                    const QDateTime &startTime, const QString &datasetName)
{
    QJsonObject global{
        {u"core:datatype"_s, datatype},
        {u"core:sample_rate"_s, double(sampleRateHz)},
        {u"core:version"_s, sigmfVersion.toString()},
        {u"core:recorder"_s, u"Tidewell " TIDEWELL_VERSION ""_s},
    };
    if (!datasetName.isEmpty())
        global.insert(u"core:dataset"_s, datasetName);
    // A centre of 0 means unknown here, so no frequency is written; an invalid start time is
    // likewise left out.
    QJsonObject capture{{u"core:sample_start"_s, 0}};
    if (centreHz != 0)
        capture.insert(u"core:frequency"_s, double(centreHz));
    if (startTime.isValid())
        capture.insert(u"core:datetime"_s, datetimeText(startTime));
    return SigMFDocument(QJsonObject{{u"global"_s, global},
                                     {u"captures"_s, QJsonArray{capture}},
                                     {u"annotations"_s, QJsonArray{}}});
}

qint64 SigMFDocument::sampleRateHz() const
{
    const double rate = m_root.value(u"global").toObject().value(u"core:sample_rate").toDouble();
    // 0 stands for "no usable rate": missing, not positive, or 1e12 and above. Fractions are
    // rounded, so 2000000.4 gives 2000000. Callers must test for 0 before dividing.
    return std::isfinite(rate) && rate > 0 && rate < 1e12 ? qint64(std::round(rate)) : 0;
}

void SigMFDocument::setSampleRateHz(qint64 rate)
{
    // value() returns a copy, so the changed object has to be put back into the root. A missing
    // global object is created this way.
    QJsonObject global = m_root.value(u"global").toObject();
    global.insert(u"core:sample_rate"_s, double(rate));
    m_root.insert(u"global"_s, global);
}

qint64 SigMFDocument::centreFrequencyHz() const
{
    // Negative frequencies are accepted. A result of 0 does not tell a missing frequency from one
    // that is really 0.
    const double frequency = firstCapture(m_root).value(u"core:frequency").toDouble();
    return std::isfinite(frequency) && std::abs(frequency) < 1e12 ? qint64(std::round(frequency))
                                                                  : 0;
}

QDateTime SigMFDocument::startTime() const
{
    const QString text = firstCapture(m_root).value(u"core:datetime").toString();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time.toUTC() : QDateTime();
}

std::vector<Annotation> SigMFDocument::annotations() const
{
    std::vector<Annotation> found;
    for (const QJsonValue &value : m_root.value(u"annotations").toArray())
        if (std::optional<Annotation> annotation = annotationFrom(value))
            found.push_back(std::move(*annotation));
    return found;
}

void SigMFDocument::setAnnotations(std::vector<Annotation> annotations)
{
    // Stable, so annotations with the same start keep the order the caller gave them.
    std::stable_sort(
        annotations.begin(), annotations.end(),
        [](const Annotation &a, const Annotation &b) { return a.sampleStart < b.sampleStart; });
    QJsonArray array;
    // What cannot be read as an annotation is another tool's business: keep it, first.
    for (const QJsonValue &value : m_root.value(u"annotations").toArray())
        if (!annotationFrom(value))
            array.append(value);
    for (const Annotation &annotation : annotations)
        array.append(objectOf(annotation));
    // Only now is the old array replaced; the loop above still had to read it.
    m_root.insert(u"annotations"_s, array);
}

SigMFDocument SigMFDocument::forCut(qint64 first, qint64 count, const QString &datatype,
                                    qint64 centreHz, const QString &datasetName) const
{
    SigMFDocument cut(m_root);
    cut.m_root.insert(u"global"_s, globalForNewSamples(datatype, datasetName, 1));

    // Only the first segment is carried over, so the cut has a single one, starting at its sample
    // 0.
    QJsonObject capture = firstCapture(m_root);
    capture.insert(u"core:sample_start"_s, 0);
    capture.remove(u"core:header_bytes"_s);
    capture.remove(u"core:global_index"_s);
    // With a centre of 0 the frequency copied from the source stays.
    if (centreHz != 0)
        capture.insert(u"core:frequency"_s, double(centreHz));
    const qint64 rate = sampleRateHz();
    // The start moves by first / rate: 3,000,000 pairs at 2,000,000 per second add 1500 ms.
    // Without a valid time or rate, the source's text stays as it is.
    if (const QDateTime start = startTime(); start.isValid() && rate > 0)
        capture.insert(u"core:datetime"_s, datetimeText(start.addMSecs(qint64(std::llround(
                                               1000.0 * double(first) / double(rate))))));
    cut.m_root.insert(u"captures"_s, QJsonArray{capture});

    std::vector<Annotation> kept;
    for (Annotation annotation : annotations()) {
        // An annotation without a count reaches to the end of the cut, and gets an explicit count
        // below.
        const qint64 end = annotation.sampleCount ? annotation.sampleStart + *annotation.sampleCount
                                                  : first + count;
        const qint64 from = std::max(annotation.sampleStart, first);
        const qint64 to = std::min(end, first + count);
        // Drops what lies outside the span or merely touches it, and annotations of zero length.
        if (to <= from)
            continue;
        // For a cut with first 1000 and count 500, an annotation at 900 of 200 samples ends at
        // 1100; it is clipped to 1000..1100 and becomes start 0, count 100.
        annotation.sampleStart = from - first;
        annotation.sampleCount = to - from;
        kept.push_back(std::move(annotation));
    }
    // Emptied first, because setAnnotations keeps unreadable entries of the array it finds, and
    // those could be neither shifted nor clipped to the cut.
    cut.m_root.insert(u"annotations"_s, QJsonArray{});
    cut.setAnnotations(std::move(kept));
    return cut;
}

QJsonObject SigMFDocument::globalForNewSamples(const QString &datatype, const QString &datasetName,
                                               qint64 factor) const
{
    QJsonObject global = m_root.value(u"global").toObject();
    global.insert(u"core:datatype"_s, datatype);
    if (datasetName.isEmpty())
        global.remove(u"core:dataset"_s); // a conforming pair
    else
        global.insert(u"core:dataset"_s, datasetName);
    global.remove(u"core:sha512"_s); // of the source's samples, not these
    global.remove(u"core:metadata_only"_s);
    global.remove(u"core:trailing_bytes"_s); // the new file holds samples only
    // With factor 1 the rate keeps its stored value, fraction included. Otherwise the rounded rate
    // is multiplied: 2,000,000 at factor 4 becomes 8,000,000.
    if (factor != 1)
        global.insert(u"core:sample_rate"_s, double(sampleRateHz() * factor));
    return global;
}

SigMFDocument SigMFDocument::forConversion(const QString &datatype, qint64 factor,
                                           const QString &datasetName) const
{
    SigMFDocument converted(m_root);
    converted.m_root.insert(u"global"_s, globalForNewSamples(datatype, datasetName, factor));
    // 250 at factor 4 becomes 1000. A value that is not a whole number passes unchanged, and a
    // missing one stays missing, since inserting an undefined value leaves no key.
    const auto scaled = [factor](const QJsonValue &count) {
        const std::optional<qint64> whole = wholeNumber(count);
        return whole ? QJsonValue(double(*whole * factor)) : count;
    };
    // Unlike forCut, this keeps all segments, each with its own frequency and time.
    QJsonArray captures;
    for (const QJsonValue &value : m_root.value(u"captures").toArray()) {
        QJsonObject capture = value.toObject();
        capture.insert(u"core:sample_start"_s, scaled(capture.value(u"core:sample_start")));
        capture.remove(u"core:header_bytes"_s);
        capture.remove(u"core:global_index"_s);
        captures.append(capture);
    }
    converted.m_root.insert(u"captures"_s, captures);
    // Only sample positions and lengths are scaled. The frequency edges stay, since upsampling
    // does not move a signal in frequency.
    std::vector<Annotation> annotations = this->annotations();
    for (Annotation &annotation : annotations) {
        annotation.sampleStart *= factor;
        if (annotation.sampleCount)
            *annotation.sampleCount *= factor;
    }
    // `converted` still holds the source's array, so its unreadable entries are carried over with
    // their values unscaled.
    converted.setAnnotations(std::move(annotations));
    return converted;
}

QByteArray SigMFDocument::toJson() const
{
    // QJsonObject keeps its keys sorted, so a file read and written again may list its fields in
    // another order.
    return QJsonDocument(m_root).toJson(QJsonDocument::Indented);
}

Result<SigMFDocument> readSigMFDocument(const QString &meta)
{
    QFile file(meta);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(QCoreApplication::translate("SigMFDocument", "Could not open %1: %2")
                           .arg(meta, file.errorString()));
    // Tested before reading, so an oversized file is never loaded; exactly 16 MiB is still
    // accepted.
    if (file.size() > largestMetaBytes)
        return Failure(
            QCoreApplication::translate("SigMFDocument", "%1 is larger than 16 MiB").arg(meta));
    // The cap holds even if the file grows after the size test.
    const QByteArray text = file.read(largestMetaBytes + 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON with an array at the top has no parser error to report, hence the separate text.
    // The global, captures and annotations members are not checked here; the getters cope with
    // their absence.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return Failure(QCoreApplication::translate("SigMFDocument", "%1 is not SigMF metadata: %2")
                           .arg(meta, error.error != QJsonParseError::NoError
                                          ? error.errorString()
                                          : QCoreApplication::translate("SigMFDocument",
                                                                        "not a JSON object")));
    return SigMFDocument(document.object());
}

QString describingMeta(const QString &file)
{
    const std::optional<SigMFBeside> meta = sigmfBeside(file);
    // Metadata found beside the file is not enough: it must also describe this very file, or the
    // result is empty.
    return meta && meta->describes(file) ? meta->location : QString();
}
