// SPDX-License-Identifier: GPL-3.0-or-later
// What record on signal waits for and keeps: the threshold over a band, the seconds
// before and after, and the limits of an armed run. A plain value.
#include "hunt/TriggerSettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

// Checks the settings of record on signal and converts them to and from a compact JSON object. The
// band and the two limits are optional: they are written only when set, and a missing key reads
// back as unset. Reading starts from the default values, replaces those for which the document has
// a usable number, and then runs the same check on the whole. A single broken rule therefore
// discards the entire document in favour of the defaults, not just the value at fault.
Result<void> validateTrigger(const TriggerSettings &settings)
{
    // The finite test is needed for NaN, which would pass both comparisons. The ends, -200 and 0,
    // are allowed.
    if (!std::isfinite(settings.thresholdDBFS) || settings.thresholdDBFS > 0 ||
        settings.thresholdDBFS < -200)
        return Failure(QCoreApplication::translate(
            "TriggerSettings", "The threshold must lie between -200 and 0 dBFS."));
    // No band at all is valid. Equal edges are refused, since a band from 100 to 100 Hz has no
    // width.
    if (settings.band && settings.band->highHz <= settings.band->lowHz)
        return Failure(QCoreApplication::translate("TriggerSettings",
                                                   "The trigger band must be wider than nothing."));
    // Negating the accepted range also refuses NaN, here and in the next two checks. Zero is fine
    // for the pre-roll and the hold, but not for the longest capture.
    if (!(settings.preRollSeconds >= 0 &&
          settings.preRollSeconds <= TriggerSettings::longestPreRollSeconds))
        return Failure(QCoreApplication::translate(
            "TriggerSettings", "The pre-roll must lie between 0 and 10 seconds."));
    if (!(settings.holdSeconds >= 0 && settings.holdSeconds <= 3600))
        return Failure(QCoreApplication::translate(
            "TriggerSettings", "The hold must lie between 0 seconds and an hour."));
    if (!(settings.longestSeconds > 0 && settings.longestSeconds <= 24 * 3600))
        return Failure(QCoreApplication::translate(
            "TriggerSettings",
            "The longest capture must be longer than nothing and at most a day."));
    if (settings.maxCaptures && *settings.maxCaptures < 1)
        return Failure(QCoreApplication::translate("TriggerSettings",
                                                   "The number of captures must be at least 1."));
    if (settings.maxTotalBytes && *settings.maxTotalBytes < 1)
        return Failure(QCoreApplication::translate(
            "TriggerSettings", "The total size of the captures must be more than nothing."));
    return {};
}

QByteArray triggerSettingsDocument(const TriggerSettings &settings)
{
    QJsonObject object{
        {u"enabled"_s, settings.enabled},
        {u"thresholdDBFS"_s, settings.thresholdDBFS},
        {u"preRollSeconds"_s, settings.preRollSeconds},
        {u"holdSeconds"_s, settings.holdSeconds},
        {u"longestSeconds"_s, settings.longestSeconds},
    };
    // Both edges are written together, because the reader ignores one without the other.
    if (settings.band) {
        object.insert(u"bandLowHz"_s, double(settings.band->lowHz));
        object.insert(u"bandHighHz"_s, double(settings.band->highHz));
    }
    if (settings.maxCaptures)
        object.insert(u"maxCaptures"_s, *settings.maxCaptures);
    if (settings.maxTotalBytes)
        object.insert(u"maxTotalBytes"_s, double(*settings.maxTotalBytes));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TriggerSettings triggerSettingsFromDocument(const QByteArray &document)
{
    // An empty or unreadable document gives an empty object, so each lookup below falls back.
    const QJsonObject object = QJsonDocument::fromJson(document).object();
    TriggerSettings settings;
    // Accepts only real JSON numbers: a hold of 5 is taken, while the text "5" or a missing key
    // leaves the fallback in place.
    const auto number = [&](const QString &key, double fallback) {
        const QJsonValue value = object.value(key);
        return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : fallback;
    };
    settings.enabled = object.value(u"enabled"_s).toBool(false);
    settings.thresholdDBFS = number(u"thresholdDBFS"_s, settings.thresholdDBFS);
    settings.preRollSeconds = number(u"preRollSeconds"_s, settings.preRollSeconds);
    settings.holdSeconds = number(u"holdSeconds"_s, settings.holdSeconds);
    settings.longestSeconds = number(u"longestSeconds"_s, settings.longestSeconds);
    // With only one edge present the band stays unset, rather than getting 0 for the other.
    if (object.value(u"bandLowHz"_s).isDouble() && object.value(u"bandHighHz"_s).isDouble())
        settings.band =
            TriggerBand{qint64(number(u"bandLowHz"_s, 0)), qint64(number(u"bandHighHz"_s, 0))};
    // The cast drops the fraction, so 2.9 becomes 2. A value of 0.5 becomes 0, which breaks the
    // rule of at least 1 and brings back all the defaults.
    if (object.value(u"maxCaptures"_s).isDouble())
        settings.maxCaptures = int(number(u"maxCaptures"_s, 1));
    if (object.value(u"maxTotalBytes"_s).isDouble())
        settings.maxTotalBytes = qint64(number(u"maxTotalBytes"_s, 1));
    // A document that breaks a rule (another version's, or edited by hand) is not used.
    if (!validateTrigger(settings))
        return TriggerSettings{};
    return settings;
}
