// SPDX-License-Identifier: GPL-3.0-or-later
// The stored survey settings: a JSON document of their own, under a key of their own
// beside the transfer settings, so that versions without the survey never read it.
#include "survey/SurveyDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// The encoder and the decoder share these three names. The other keys are spelled out in both
// functions and must be changed together, or a stored value is silently replaced by its default.
const QString rangesKey = u"ranges"_s;
const QString lowKey = u"lowMHz"_s;
const QString highKey = u"highMHz"_s;

// Qt keeps every integral number that fits a qint64 as an exact integer; what is left as
// a double has a fraction or does not fit.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    // A missing key, a string or a number such as 2.5 converts to another type and yields nothing.
    if (const QVariant number = value.toVariant(); number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    return std::nullopt;
}

// The type of the field selects the overload, and with it the JSON type accepted. On a mismatch
// the field keeps the value it had, which is how the defaults survive.
void read(const QJsonObject &object, const QString &key, qint64 &field)
{
    if (const std::optional<qint64> number = wholeNumber(object.value(key)))
        field = *number;
}

void read(const QJsonObject &object, const QString &key, bool &field)
{
    // Only true and false count; a number such as 1 is not taken as a flag.
    if (const QJsonValue value = object.value(key); value.isBool())
        field = value.toBool();
}

void read(const QJsonObject &object, const QString &key, QString &field)
{
    if (const QJsonValue value = object.value(key); value.isString())
        field = value.toString();
}

} // namespace

QByteArray encodeSurveySettings(const SweepSettings &settings)
{
    // An array keeps the ranges in the order the settings list them.
    QJsonArray ranges;
    for (const SweepRange &range : settings.ranges)
        ranges.append(QJsonObject{{lowKey, range.lowMHz}, {highKey, range.highMHz}});
    const QJsonObject object{
        {rangesKey, ranges},
        {u"binWidthHz"_s, settings.binWidthHz},
        {u"lnaGain"_s, settings.lnaGain},
        {u"vgaGain"_s, settings.vgaGain},
        {u"ampEnabled"_s, settings.ampEnabled},
        {u"antennaPowerEnabled"_s, settings.antennaPowerEnabled},
        {u"limitSweeps"_s, settings.limitSweeps},
        {u"sweepCount"_s, settings.sweepCount},
        {u"executablePath"_s, settings.executablePath},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

SweepSettings decodeSurveySettings(const QByteArray &document)
{
    SweepSettings settings;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    // Valid JSON with an array at its root is turned away here too, as the members are looked up
    // by name.
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return settings;
    const QJsonObject object = json.object();

    QList<SweepRange> ranges;
    // A missing or wrongly typed member reads as an empty array, so the loop simply does not run.
    for (const QJsonValue &entry : object.value(rangesKey).toArray()) {
        // An entry that is not an object reads as an empty one, so both lookups fail and the entry
        // is passed over.
        const std::optional<qint64> low = wholeNumber(entry.toObject().value(lowKey));
        const std::optional<qint64> high = wholeNumber(entry.toObject().value(highKey));
        // An incomplete entry is dropped without losing the others: 100 to 200 followed by an
        // entry with only a low edge leaves the one range 100 to 200.
        if (low && high)
            ranges.append({*low, *high});
    }
    // Replaces the default ranges as a whole, and only if at least one entry was usable.
    if (!ranges.isEmpty())
        settings.ranges = ranges;
    read(object, u"binWidthHz"_s, settings.binWidthHz);
    read(object, u"lnaGain"_s, settings.lnaGain);
    read(object, u"vgaGain"_s, settings.vgaGain);
    read(object, u"ampEnabled"_s, settings.ampEnabled);
    read(object, u"antennaPowerEnabled"_s, settings.antennaPowerEnabled);
    read(object, u"limitSweeps"_s, settings.limitSweeps);
    read(object, u"sweepCount"_s, settings.sweepCount);
    read(object, u"executablePath"_s, settings.executablePath);
    return settings;
}
