// SPDX-License-Identifier: GPL-3.0-or-later
// A settings value turned into hackrf_transfer's arguments and the command shown to the user.
#pragma once

#include "settings/TransferSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

// MHz to whole hertz, halves away from zero; none when the count is not finite or does
// not fit a signed 64-bit integer.
std::optional<qint64> hertz(double megahertz);

// The radio transmits at no rate below this; slower files are upsampled to reach it.
inline constexpr qint64 lowestTransmitRateHz = 2'000'000;

// 1, or for a transmit below the lowest rate the smallest factor that reaches it.
qint64 playbackUpsamplingFactor(const TransferSettings &settings);

// The rate a prepared file is played at, in MHz: whole hertz times the upsampling
// factor. None when the rate has no hertz count.
std::optional<double> playbackRateMHz(const TransferSettings &settings);

QStringList deviceArguments(const TransferSettings &settings);
QStringList receiveGainArguments(const TransferSettings &settings);

// The pieces below are none when a frequency, rate or filter has no hertz count.
std::optional<QStringList> radioArguments(const TransferSettings &settings);
std::optional<QStringList> transferArguments(const TransferSettings &settings);
std::optional<QStringList> monitorArguments(const TransferSettings &settings);

QString shellQuoted(const QString &word);
std::optional<QString> displayCommand(const TransferSettings &settings);
// The command of a receive whose samples come to Tidewell (`-r -`), as record on signal
// runs it.
std::optional<QString> displayStreamingCommand(const TransferSettings &settings);
