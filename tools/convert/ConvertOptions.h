// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tidewell-convert, parsed into what to do.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

enum class ConvertCommand { Playback, C16Copy, Levels, Spectrum, Bursts, Cut, Survey };

// Above this factor a 4096-byte read would no longer keep a block's output near four
// million values.
inline constexpr qint64 largestFactor = 1024;

struct ConvertOptions
{
    ConvertCommand command = ConvertCommand::Playback;
    QString input;
    QString output; // empty for levels and spectrum
    std::optional<qint64> factor;
    std::optional<double> rateMHz;
    // spectrum
    int bins = 1024;
    QString csvPath; // empty: standard output, unless only a PNG is asked for
    QString pngPath;
    std::optional<double> rateHz;
    std::optional<double> frequencyHz;
    // bursts and cut: the band, absolute frequencies in Hz
    std::optional<double> bandLowHz;
    std::optional<double> bandHighHz;
    // bursts
    double thresholdDB = 10.0;
    double holdMilliseconds = 5.0;
    bool annotate = false;
    // cut
    double startSeconds = 0.0;
    double durationSeconds = 0.0;
    // survey (pngPath too)
    QString peaksPath; // empty: standard output, unless only a PNG is asked for
    int pictureWidth = 1280;
};

struct ParsedArguments
{
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::UsageError;
    ConvertOptions options;
    QString error; // for UsageError
};

// `arguments` without the program name.
ParsedArguments parseConvertArguments(const QStringList &arguments);

QString usageText();
QString helpText();
