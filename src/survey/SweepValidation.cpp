// SPDX-License-Identifier: GPL-3.0-or-later
// The first rule survey settings fail, as the message the window shows; none when the
// sweep tool would accept the command.
#include "survey/SweepValidation.h"

#include "settings/ToolLocation.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// "Range 2" when there are several, so the message says which.
QString rangeName(qsizetype index, qsizetype count)
{
    return count > 1 ? u"Range "_s + QString::number(index + 1) : u"The range"_s;
}

} // namespace

Result<void> validateSweep(const SweepSettings &settings, const QString &toolPath,
                           const QString &serialNumber)
{
    using namespace sweeplimits;
    const QLocale locale;
    if (!isExecutableFile(toolPath))
        return Failure(u"hackrf_sweep was not found at "_s + toolPath +
                       u". Set its location in Settings."_s);
    if (serialNumber.contains(QChar(0)))
        return Failure(u"Serial number must not contain a NUL character."_s);
    if (settings.ranges.isEmpty())
        return Failure(u"Add a frequency range to sweep."_s);
    if (settings.ranges.size() > mostRanges)
        return Failure(u"At most "_s + QString::number(mostRanges) +
                       u" frequency ranges can be swept."_s);
    for (qsizetype i = 0; i < settings.ranges.size(); ++i) {
        const SweepRange &range = settings.ranges[i];
        const QString name = rangeName(i, settings.ranges.size());
        if (range.lowMHz < 0 || range.highMHz > highestMHz)
            return Failure(name + u" must lie between 0 and "_s + locale.toString(highestMHz) +
                           u" MHz."_s);
        if (range.highMHz <= range.lowMHz)
            return Failure(name + u" must end above its start."_s);
    }
    if (settings.binWidthHz < narrowestBinHz || settings.binWidthHz > widestBinHz)
        return Failure(u"Bin width must be between "_s + locale.toString(narrowestBinHz) +
                       u" Hz and "_s + locale.toString(widestBinHz / 1'000'000) + u" MHz."_s);
    if (settings.lnaGain < 0 || settings.lnaGain > 40 || settings.lnaGain % 8 != 0)
        return Failure(u"LNA gain must be between 0 and 40 dB, in steps of 8 dB."_s);
    if (settings.vgaGain < 0 || settings.vgaGain > 62 || settings.vgaGain % 2 != 0)
        return Failure(u"VGA gain must be between 0 and 62 dB, in steps of 2 dB."_s);
    if (settings.limitSweeps && settings.sweepCount < 1)
        return Failure(u"Number of sweeps must be greater than zero."_s);
    if (settings.limitSweeps && settings.sweepCount > mostSweeps)
        return Failure(u"Number of sweeps must be at most "_s + locale.toString(mostSweeps) +
                       u"."_s);
    return {};
}
