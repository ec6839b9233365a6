// SPDX-License-Identifier: GPL-3.0-or-later
// The first rule survey settings fail, as the message the window shows; none when the
// sweep tool would accept the command.
#include "survey/SweepValidation.h"

#include "settings/ToolLocation.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// "Range 2" when there are several, so the message says which.
QString rangeName(qsizetype index, qsizetype count)
{
    // `index` counts from zero, the message from one.
    return count > 1 ? QCoreApplication::translate("SweepValidation", "Range ") +
                           QString::number(index + 1)
                     : QCoreApplication::translate("SweepValidation", "The range");
}

} // namespace

Result<void> validateSweep(const SweepSettings &settings, const QString &toolPath,
                           const QString &serialNumber)
{
    using namespace sweeplimits;
    // Limits are written with the user's own digit grouping.
    const QLocale locale;
    if (!isExecutableFile(toolPath))
        return Failure(
            QCoreApplication::translate("SweepValidation", "hackrf_sweep was not found at ") +
            toolPath +
            QCoreApplication::translate("SweepValidation", ". Set its location in Settings."));
    // A QString can hold a NUL, but a process argument ends at the first one, so the tool would be
    // given a shortened serial number. An empty serial number passes.
    if (serialNumber.contains(QChar(0)))
        return Failure(QCoreApplication::translate(
            "SweepValidation", "Serial number must not contain a NUL character."));
    // Needs its own test, since the loop below would find nothing wrong with an empty list.
    if (settings.ranges.isEmpty())
        return Failure(
            QCoreApplication::translate("SweepValidation", "Add a frequency range to sweep."));
    if (settings.ranges.size() > mostRanges)
        return Failure(
            QCoreApplication::translate("SweepValidation", "At most ") +
            QString::number(mostRanges) +
            QCoreApplication::translate("SweepValidation", " frequency ranges can be swept."));
    for (qsizetype i = 0; i < settings.ranges.size(); ++i) {
        const SweepRange &range = settings.ranges[i];
        const QString name = rangeName(i, settings.ranges.size());
        // Each edge is tested against one limit only; the next test, low below high, supplies the
        // other. A range of 7300 to 100 passes here and fails there.
        if (range.lowMHz < 0 || range.highMHz > highestMHz)
            return Failure(
                name + QCoreApplication::translate("SweepValidation", " must lie between 0 and ") +
                locale.toString(highestMHz) +
                QCoreApplication::translate("SweepValidation", " MHz."));
        // Equal edges fail too: 100 to 100 MHz has no width.
        if (range.highMHz <= range.lowMHz)
            return Failure(name + QCoreApplication::translate("SweepValidation",
                                                              " must end above its start."));
    }
    // Both limits are themselves allowed. The upper one is shown in MHz by a whole-number
    // division, which is exact only while widestBinHz is a multiple of 1,000,000.
    if (settings.binWidthHz < narrowestBinHz || settings.binWidthHz > widestBinHz)
        return Failure(
            QCoreApplication::translate("SweepValidation", "Bin width must be between ") +
            locale.toString(narrowestBinHz) +
            QCoreApplication::translate("SweepValidation", " Hz and ") +
            locale.toString(widestBinHz / 1'000'000) +
            QCoreApplication::translate("SweepValidation", " MHz."));
    // Of the values from 0 to 40 only 0, 8, 16, 24, 32 and 40 pass; 12 is refused, not rounded.
    if (settings.lnaGain < 0 || settings.lnaGain > 40 || settings.lnaGain % 8 != 0)
        return Failure(QCoreApplication::translate(
            "SweepValidation", "LNA gain must be between 0 and 40 dB, in steps of 8 dB."));
    // Odd values are refused in the same way: 20 passes, 21 does not.
    if (settings.vgaGain < 0 || settings.vgaGain > 62 || settings.vgaGain % 2 != 0)
        return Failure(QCoreApplication::translate(
            "SweepValidation", "VGA gain must be between 0 and 62 dB, in steps of 2 dB."));
    // The count matters only while the limit is on; with it off, a leftover 0 does not block the
    // survey.
    if (settings.limitSweeps && settings.sweepCount < 1)
        return Failure(QCoreApplication::translate("SweepValidation",
                                                   "Number of sweeps must be greater than zero."));
    // sweepCount has 64 bits and can hold more than the tool's counter, so the upper end is tested
    // as well.
    if (settings.limitSweeps && settings.sweepCount > mostSweeps)
        return Failure(
            QCoreApplication::translate("SweepValidation", "Number of sweeps must be at most ") +
            locale.toString(mostSweeps) + u"."_s);
    // Reached only when no rule above has failed.
    return {};
}
