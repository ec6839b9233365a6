// SPDX-License-Identifier: GPL-3.0-or-later
// A saved hackrf_sweep output, text or binary, read whole into a survey; and a survey
// written back in the tool's own text format, so scripts made for the tool read it.
#pragma once

#include "Result.h"
#include "survey/SurveyModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>

enum class SweepFormat { Text, Binary };

// By the first bytes: a binary record's length and edges, or a line of text that starts
// with the date. None when they are neither.
std::optional<SweepFormat> detectSweepFormat(std::span<const char> head);

struct SweepFileSurvey
{
    std::unique_ptr<SurveyModel> model;
    SweepFormat format = SweepFormat::Text;
    qint64 slices = 0;
    // Text lines that held no slice, and the first of them; or what ended a binary
    // stream early. The slices before it are in the survey.
    qint64 rejectedLines = 0;
    QString problem;
};

// Reads `path` twice: once for the band its slices cover (bins as narrow as its
// narrowest), once into the survey. `progress` gets 0 to 1; `cancelled` is asked between
// reads. Fails when the file cannot be read, is no sweep output, or holds no slice.
Result<SweepFileSurvey> readSweepFile(const QString &path,
                                      const std::function<void(double)> &progress = {},
                                      const std::function<bool()> &cancelled = {});

enum class SurveyTrace { Latest, Maximum, Average };

// The trace as one sweep in hackrf_sweep's text format: per swept range its 5 MHz slices
// in frequency order, each line "date, time, hz_low, hz_high, hz_bin_width, num_samples,
// dB, ..." stamped `time` (local time). Slices with nothing swept are left out.
QByteArray surveyCsv(const SurveyModel &model, SurveyTrace trace, const QDateTime &time);

// The strongest signals: a header line, then frequency_hz,level_db,seen_sweeps,sweeps per
// signal, strongest first.
QByteArray surveyPeakList(const SurveyModel &model);
