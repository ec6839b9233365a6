// SPDX-License-Identifier: GPL-3.0-or-later
// The one observable holder of the current settings, saved on every change.
#include "settings/SettingsStore.h"

#include "Diagnostics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString documentKey = u"TransferSettings"_s;

TransferSettings defaultSettings(const QStringList &searchPaths)
{
    TransferSettings settings;
    settings.executablePath = defaultExecutablePath(searchPaths);
    return settings;
}

// One value in Qt's compact JSON form. Qt orders object members by name, so the
// document is assembled member by member instead.
QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

void read(const QJsonObject &object, QLatin1StringView key, QString &field)
{
    if (const QJsonValue value = object.value(key); value.isString())
        field = value.toString();
}

void read(const QJsonObject &object, QLatin1StringView key, bool &field)
{
    if (const QJsonValue value = object.value(key); value.isBool())
        field = value.toBool();
}

void read(const QJsonObject &object, QLatin1StringView key, double &field)
{
    if (const QJsonValue value = object.value(key); value.isDouble())
        field = value.toDouble();
}

// Qt keeps every integral number that fits a qint64 as an exact integer (digits beyond
// 2^53 included, and -0 as 0); what is left as a double has a fraction or does not fit.
void read(const QJsonObject &object, QLatin1StringView key, qint64 &field)
{
    if (const QVariant value = object.value(key).toVariant(); value.typeId() == QMetaType::LongLong)
        field = value.toLongLong();
}

} // namespace

std::optional<QByteArray> encodeSettings(const TransferSettings &settings)
{
    // JSON has no infinity or NaN; Qt would write null, which reads back as another value.
    if (!std::isfinite(settings.frequencyMHz) || !std::isfinite(settings.sampleRateMHz) ||
        (settings.basebandFilterMHz && !std::isfinite(*settings.basebandFilterMHz)))
        return std::nullopt;

    QList<std::pair<QLatin1StringView, QJsonValue>> members{
        {"executablePath"_L1, settings.executablePath},
        {"mode"_L1, transferModeName(settings.mode)},
        {"filePath"_L1, settings.filePath},
        {"serialNumber"_L1, settings.serialNumber},
        {"frequencyMHz"_L1, settings.frequencyMHz},
        {"sampleRateMHz"_L1, settings.sampleRateMHz},
    };
    if (settings.basebandFilterMHz)
        members.append({"basebandFilterMHz"_L1, *settings.basebandFilterMHz});
    members.append({
        {"ampEnabled"_L1, settings.ampEnabled},
        {"antennaPowerEnabled"_L1, settings.antennaPowerEnabled},
        {"lnaGain"_L1, settings.lnaGain},
        {"vgaGain"_L1, settings.vgaGain},
        {"txVGAGain"_L1, settings.txVGAGain},
        {"limitSamples"_L1, settings.limitSamples},
        {"sampleCount"_L1, settings.sampleCount},
        {"repeatTransmit"_L1, settings.repeatTransmit},
        {"saveC16Copy"_L1, settings.saveC16Copy},
    });

    QByteArray document = "{";
    for (const auto &[key, value] : members) {
        if (document.size() > 1)
            document += ',';
        document += '"' + QByteArrayView(key) + "\":" + jsonText(value);
    }
    document += '}';
    // Outside strings the compact text holds no slash, so every one is inside a string.
    return document.replace('/', "\\/");
}

TransferSettings decodeSettings(const QByteArray &document, const QStringList &searchPaths)
{
    const TransferSettings defaults = defaultSettings(searchPaths);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return defaults;

    const QJsonObject object = json.object();
    TransferSettings settings = defaults;
    read(object, "executablePath"_L1, settings.executablePath);
    if (const auto mode = transferModeFromName(object.value("mode"_L1).toString()))
        settings.mode = *mode;
    read(object, "filePath"_L1, settings.filePath);
    read(object, "serialNumber"_L1, settings.serialNumber);
    read(object, "frequencyMHz"_L1, settings.frequencyMHz);
    read(object, "sampleRateMHz"_L1, settings.sampleRateMHz);
    if (const QJsonValue filter = object.value("basebandFilterMHz"_L1); filter.isDouble())
        settings.basebandFilterMHz = filter.toDouble();
    read(object, "ampEnabled"_L1, settings.ampEnabled);
    read(object, "antennaPowerEnabled"_L1, settings.antennaPowerEnabled);
    read(object, "lnaGain"_L1, settings.lnaGain);
    read(object, "vgaGain"_L1, settings.vgaGain);
    read(object, "txVGAGain"_L1, settings.txVGAGain);
    read(object, "limitSamples"_L1, settings.limitSamples);
    read(object, "sampleCount"_L1, settings.sampleCount);
    read(object, "repeatTransmit"_L1, settings.repeatTransmit);
    read(object, "saveC16Copy"_L1, settings.saveC16Copy);

    if (!isExecutableFile(settings.executablePath))
        settings.executablePath = defaults.executablePath;
    return settings;
}

TransferSettings loadSettings(QSettings &preferences, const QStringList &searchPaths)
{
    const QVariant stored = preferences.value(documentKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return defaultSettings(searchPaths);
    return decodeSettings(stored.toByteArray(), searchPaths);
}

bool saveSettings(QSettings &preferences, const TransferSettings &settings)
{
    const std::optional<QByteArray> document = encodeSettings(settings);
    if (!document)
        return false;
    preferences.setValue(documentKey, *document);
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}

SettingsStore::SettingsStore(QSettings &preferences, QObject *parent)
    : SettingsStore(preferences, toolSearchPaths(), parent)
{
}

SettingsStore::SettingsStore(QSettings &preferences, const QStringList &searchPaths,
                             QObject *parent)
    : QObject(parent), m_preferences(preferences),
      m_settings(loadSettings(preferences, searchPaths))
{
}

void SettingsStore::setSettings(const TransferSettings &settings)
{
    if (settings == m_settings)
        return;
    const TransferSettings previous = std::exchange(m_settings, settings);
    const bool saved = saveSettings(m_preferences, m_settings);
    if (!saved)
        qCWarning(lcTidewell) << "Could not save the settings to" << m_preferences.fileName()
                              << "status" << m_preferences.status();
    // Told once per run of failures, not on every change.
    const bool newlyFailed = !saved && !m_saveFailing;
    m_saveFailing = !saved;
    // Copies, so that a receiver that changes the store again cannot alter what the
    // later receivers see.
    const TransferSettings current = m_settings;
    Q_EMIT settingsChanged(current, previous);
    if (newlyFailed)
        Q_EMIT saveFailed();
}
