// SPDX-License-Identifier: GPL-3.0-or-later
// Survey settings turned into hackrf_sweep's arguments and the command shown to the user,
// and where that tool is.
#include "survey/SweepCommand.h"

#include "settings/CommandLine.h"
#include "settings/ToolLocation.h"

using namespace Qt::StringLiterals;

// Builds the tool's argument list, and from that same list the command shown to the user, so an
// option added here appears in both. The radio is chosen by the transfer side's deviceArguments,
// given settings that are default but for the serial number. Each range adds its own -f in whole
// MHz, such as -f 2400:2500, in the order of the settings.
QStringList sweepArguments(const SweepSettings &settings, const QString &serialNumber)
{
    TransferSettings device;
    device.serialNumber = serialNumber;
    QStringList arguments = deviceArguments(device);
    for (const SweepRange &range : settings.ranges)
        arguments << u"-f"_s
                  << QString::number(range.lowMHz) + u':' + QString::number(range.highMHz);
    arguments << u"-w"_s << QString::number(settings.binWidthHz) << u"-l"_s
              << QString::number(settings.lnaGain) << u"-g"_s << QString::number(settings.vgaGain)
              << u"-a"_s << (settings.ampEnabled ? u"1"_s : u"0"_s) << u"-p"_s
              << (settings.antennaPowerEnabled ? u"1"_s : u"0"_s);
    // Without -N the tool sweeps until it is stopped.
    if (settings.limitSweeps)
        arguments << u"-N"_s << QString::number(settings.sweepCount);
    arguments << u"-B"_s;
    return arguments;
}

QString sweepDisplayCommand(const SweepSettings &settings, const QString &toolPath,
                            const QString &serialNumber)
{
    QStringList words{shellQuoted(toolPath)};
    for (const QString &argument : sweepArguments(settings, serialNumber))
        words << shellQuoted(argument);
    return words.join(u' ');
}

QString sweepToolPath(const SweepSettings &settings, const QString &transferToolPath)
{
    // A path that is set wins as it stands, with no look at whether it can be run; the transfer
    // tool's path then plays no part.
    if (!settings.executablePath.isEmpty())
        return settings.executablePath;
    return companionToolPath(transferToolPath, u"hackrf_sweep"_s);
}
