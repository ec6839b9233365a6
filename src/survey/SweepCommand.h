// SPDX-License-Identifier: GPL-3.0-or-later
// Survey settings turned into hackrf_sweep's arguments and the command shown to the user,
// and where that tool is.
#pragma once

#include "survey/SweepSettings.h"

#include <QString>
#include <QStringList>

// `serialNumber` is the form's: the survey uses the radio the transfers use. The output is
// binary (-B), which costs the tool and Tidewell least; the sweeps are counted with -N
// when limited.
QStringList sweepArguments(const SweepSettings &settings, const QString &serialNumber);

QString sweepDisplayCommand(const SweepSettings &settings, const QString &toolPath,
                            const QString &serialNumber);

// The path set in Settings when there is one; else hackrf_sweep beside the transfer tool
// in use, else in the usual install locations, the first that may be run (the one beside
// the transfer tool when none may).
QString sweepToolPath(const SweepSettings &settings, const QString &transferToolPath);
