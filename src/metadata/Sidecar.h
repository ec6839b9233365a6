// SPDX-License-Identifier: GPL-3.0-or-later
// The capture-settings text file written next to every capture, and its reader.
#pragma once

#include "Result.h"
#include "metadata/CaptureMetadata.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

// /data/rec.c8 -> /data/rec.TXT
QString sidecarLocation(const QString &capture);

QString formatSidecarText(const CaptureMetadata &metadata);
std::optional<CaptureMetadata> parseSidecarText(const QString &text);
// One trimmed value text: a signed 64-bit integer, or a C-locale floating-point number rounded
// half away from zero; none when it is neither or its rounded value does not fit.
std::optional<qint64> parseSidecarValue(QStringView text);

// The sidecar written, or why it was not.
Result<QString> writeSidecar(const CaptureMetadata &metadata, const QString &capture);

// The first readable, valid sidecar next to `capture` (".TXT", then ".txt"), with its path.
std::optional<std::pair<CaptureMetadata, QString>> readSidecar(const QString &capture);
