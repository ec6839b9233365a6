// SPDX-License-Identifier: GPL-3.0-or-later
// Everything one hackrf_transfer run needs: a plain value, copied on assignment.
#pragma once

#include "settings/TransferMode.h"

#include <QString>
#include <QtGlobal>
#include <optional>

struct TransferSettings
{
    QString executablePath;
    TransferMode mode = TransferMode::Receive;
    QString filePath;
    QString serialNumber;
    double frequencyMHz = 100.0;
    double sampleRateMHz = 10.0;
    std::optional<double> basebandFilterMHz;
    bool ampEnabled = false;
    bool antennaPowerEnabled = false;
    qint64 lnaGain = 16;
    qint64 vgaGain = 20;
    qint64 txVGAGain = 0;
    bool limitSamples = false;
    qint64 sampleCount = 10000000;
    bool repeatTransmit = false;
    bool saveC16Copy = false;
    // The radio's crystal error, corrected by the tool (-C); 0 leaves the tool's own.
    qint64 frequencyCorrectionPPM = 0;
    // The file of the mode not chosen, given back when the mode changes: each mode keeps its
    // own last file, so a transmit file is never offered as a recording's output.
    QString otherModeFilePath;

    // Floats compare numerically (so NaN never equals itself, and -0 equals 0).
    friend bool operator==(const TransferSettings &, const TransferSettings &) = default;
};
