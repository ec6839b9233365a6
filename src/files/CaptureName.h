// SPDX-License-Identifier: GPL-3.0-or-later
// A proposed name for a new capture, from when it is made and what it records:
// 2026-12-22T101500Z_433.920MHz_2Msps.c8
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// `extension` is the capture's ("c8", or "sigmf-data" for a SigMF recording).
QString captureFileName(const QDateTime &when, double frequencyMHz, double sampleRateMHz,
                        QStringView extension = u"c8");

// `name` for attempt 0, then with "_2", "_3", … before the extension.
QString numberedName(const QString &name, int attempt);

// `name` in `folder`, with "_2", "_3", … before the extension while that path is taken.
QString unusedPath(const QString &folder, const QString &name);
// The same for a capture with the files beside it: the first numbered name at which
// neither the capture nor its settings file nor its SigMF metadata stands.
QString unusedCapturePath(const QString &folder, const QString &name);
