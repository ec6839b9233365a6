// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings document, encoded and decoded by walking the member table.
#include "settings/SettingsDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <cmath>
#include <type_traits>

namespace {

QJsonValue jsonValue(const auto &value)
{
    return QJsonValue(value);
}

QJsonValue jsonValue(TransferMode mode)
{
    return transferModeName(mode);
}

// JSON has no infinity or NaN; Qt would write null, which reads back as another value.
bool hasJsonForm(double value)
{
    return std::isfinite(value);
}

bool hasJsonForm(const auto &)
{
    return true;
}

// The value to write, or nothing for an absent optional, whose member is left out.
template <typename T> const T *present(const T &value)
{
    return &value;
}

template <typename T> const T *present(const std::optional<T> &value)
{
    return value ? &*value : nullptr;
}

// One value in Qt's compact JSON form. Qt orders object members by name, so the
// document is assembled member by member instead.
QByteArray jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.sliced(1, array.size() - 2);
}

// Each read takes the value only when it has the field's type; otherwise the field
// keeps what it holds (its default).
void read(const QJsonValue &value, QString &field)
{
    if (value.isString())
        field = value.toString();
}

void read(const QJsonValue &value, TransferMode &field)
{
    if (const std::optional<TransferMode> mode = transferModeFromName(value.toString()))
        field = *mode;
}

void read(const QJsonValue &value, bool &field)
{
    if (value.isBool())
        field = value.toBool();
}

void read(const QJsonValue &value, double &field)
{
    if (value.isDouble())
        field = value.toDouble();
}

void read(const QJsonValue &value, std::optional<double> &field)
{
    if (value.isDouble())
        field = value.toDouble();
}

// Qt keeps every integral number that fits a qint64 as an exact integer (digits beyond
// 2^53 included, and -0 as 0); what is left as a double has a fraction or does not fit.
void read(const QJsonValue &value, qint64 &field)
{
    if (const QVariant number = value.toVariant(); number.typeId() == QMetaType::LongLong)
        field = number.toLongLong();
}

} // namespace

TransferSettings defaultSettings(const QStringList &searchPaths)
{
    TransferSettings settings;
    settings.executablePath = defaultExecutablePath(searchPaths);
    return settings;
}

std::optional<QByteArray> encodeSettings(const TransferSettings &settings)
{
    QByteArray document = "{";
    bool encodable = true;
    forEachSettingsMember([&](const auto &member) {
        const auto *value = present(settings.*member.field);
        if (!value || (member.omittedWhenDefault && *value == std::decay_t<decltype(*value)>{}))
            return;
        encodable = encodable && hasJsonForm(*value);
        if (document.size() > 1)
            document += ',';
        document += '"' + QByteArrayView(member.key) + "\":" + jsonText(jsonValue(*value));
    });
    if (!encodable)
        return std::nullopt;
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
    forEachSettingsMember(
        [&](const auto &member) { read(object.value(member.key), settings.*member.field); });
    if (!isExecutableFile(settings.executablePath))
        settings.executablePath = defaults.executablePath;
    return settings;
}
