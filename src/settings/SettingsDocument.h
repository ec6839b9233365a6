// SPDX-License-Identifier: GPL-3.0-or-later
// The stored settings document: one compact JSON object whose members are named and
// ordered like the fields of TransferSettings. One table names each member once;
// encoding, decoding and everything else that lists the fields walk it.
#pragma once

#include "settings/ToolLocation.h"
#include "settings/TransferSettings.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringList>
#include <optional>
#include <tuple>

template <typename T> struct SettingsMember
{
    QLatin1StringView key;
    T TransferSettings::*field;
    bool omittedWhenDefault = false; // left out of the document while it holds T{}
};
// Spelled out for compilers that do not deduce an aggregate's arguments (clang before 17).
template <typename T> SettingsMember(QLatin1StringView, T TransferSettings::*) -> SettingsMember<T>;
template <typename T>
SettingsMember(QLatin1StringView, T TransferSettings::*, bool) -> SettingsMember<T>;

// Document order, which is the order of the fields.
inline constexpr std::tuple settingsMembers{
    SettingsMember{QLatin1StringView("executablePath"), &TransferSettings::executablePath},
    SettingsMember{QLatin1StringView("mode"), &TransferSettings::mode},
    SettingsMember{QLatin1StringView("filePath"), &TransferSettings::filePath},
    SettingsMember{QLatin1StringView("serialNumber"), &TransferSettings::serialNumber},
    SettingsMember{QLatin1StringView("frequencyMHz"), &TransferSettings::frequencyMHz},
    SettingsMember{QLatin1StringView("sampleRateMHz"), &TransferSettings::sampleRateMHz},
    SettingsMember{QLatin1StringView("basebandFilterMHz"), &TransferSettings::basebandFilterMHz},
    SettingsMember{QLatin1StringView("ampEnabled"), &TransferSettings::ampEnabled},
    SettingsMember{QLatin1StringView("antennaPowerEnabled"),
                   &TransferSettings::antennaPowerEnabled},
    SettingsMember{QLatin1StringView("lnaGain"), &TransferSettings::lnaGain},
    SettingsMember{QLatin1StringView("vgaGain"), &TransferSettings::vgaGain},
    SettingsMember{QLatin1StringView("txVGAGain"), &TransferSettings::txVGAGain},
    SettingsMember{QLatin1StringView("limitSamples"), &TransferSettings::limitSamples},
    SettingsMember{QLatin1StringView("sampleCount"), &TransferSettings::sampleCount},
    SettingsMember{QLatin1StringView("repeatTransmit"), &TransferSettings::repeatTransmit},
    SettingsMember{QLatin1StringView("saveC16Copy"), &TransferSettings::saveC16Copy},
    // Written only when not 0, so a document without a correction stays as it always was.
    SettingsMember{QLatin1StringView("frequencyCorrectionPPM"),
                   &TransferSettings::frequencyCorrectionPPM, true},
    // Written only when set; a document without it reads as no file for the other mode.
    SettingsMember{QLatin1StringView("otherModeFilePath"), &TransferSettings::otherModeFilePath,
                   true},
};

// Calls visit(member) for each member of the table, in document order.
template <typename Visit> constexpr void forEachSettingsMember(Visit &&visit)
{
    std::apply([&](const auto &...member) { (visit(member), ...); }, settingsMembers);
}

// The document's bytes: every member in order, an absent filter left out, slashes in
// strings escaped, a correction of 0 left out. Nothing when a float has no JSON form (an infinity,
// NaN).
std::optional<QByteArray> encodeSettings(const TransferSettings &settings);

// Starts from the defaults and takes each member that has the field's type; anything
// that is not a JSON object gives the defaults. A tool path that is no longer
// executable is replaced by the search result.
TransferSettings decodeSettings(const QByteArray &document,
                                const QStringList &searchPaths = toolSearchPaths());

// The default record, with the tool found by searching `searchPaths`.
TransferSettings defaultSettings(const QStringList &searchPaths = toolSearchPaths());
