// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a transmit file into the temporary C8 file that the tool plays in its place.
#pragma once

#include "conversion/ConversionStep.h"
#include "conversion/SampleFormats.h"

#include <QString>
#include <functional>
#include <optional>

class OutputLog;

// Starts converting `source`, whose samples lie as `layout` says (another format than C8,
// a header or trailing bytes, or played at a rate below the radio's minimum), into the
// temporary playback file, logging its lines into `log`. `done` runs once, on the main
// thread while `parent` exists: with the playback file, or none after the reason was
// logged (also when the step was cancelled, which logs one line). Returns the running
// step, a child of `parent`, or null when the playback folder is not fit (the reason is
// logged and `done` has run). `outputRateMHz` is the rate named in the log line.
ConversionStep *prepareForPlayback(const QString &source, const SampleLayout &layout, qint64 factor,
                                   std::optional<double> outputRateMHz, OutputLog &log,
                                   QObject *parent,
                                   std::function<void(std::optional<QString> playbackFile)> done);
