// SPDX-License-Identifier: GPL-3.0-or-later
// Why a run failed, recognised from what the HackRF's tools print, and what to do about it.
#include "process/FailureHints.h"

#include <QCoreApplication>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Fragments of the tool's and its library's messages, as hackrf_transfer 2022.09 prints
// them: "hackrf_open() failed: HackRF not found (-5)", "… HackRF busy (-6)", "… Access
// denied (insufficient permissions) (-1000)" (libusb's words for the library's USB error),
// "Couldn't transfer any bytes for one second.", "write failed", "Failed to open file: …";
// hackrf_sweep says "Couldn't transfer any data for one second." instead.
// Checked in this order, so that an access error is not taken for any USB error.
struct Pattern
{
    QLatin1StringView fragment;
    FailureCause cause;
};
constexpr std::array patterns{
    Pattern{"HackRF not found"_L1, FailureCause::NotFound},
    Pattern{"No HackRF boards found"_L1, FailureCause::NotFound},
    Pattern{"insufficient permissions"_L1, FailureCause::AccessDenied},
    Pattern{"Access denied"_L1, FailureCause::AccessDenied},
    Pattern{"HackRF busy"_L1, FailureCause::Busy},
    Pattern{"Resource busy"_L1, FailureCause::Busy},
    Pattern{"Couldn't transfer any bytes for one second"_L1, FailureCause::Stall},
    Pattern{"Couldn't transfer any data for one second"_L1, FailureCause::Stall},
    Pattern{"write failed"_L1, FailureCause::WriteFailure},
    Pattern{"No space left on device"_L1, FailureCause::WriteFailure},
    Pattern{"Failed to open file"_L1, FailureCause::OpenFailure},
    Pattern{"(-1000)"_L1, FailureCause::UsbError},
    Pattern{"USB error"_L1, FailureCause::UsbError},
    Pattern{"it may have been disconnected"_L1, FailureCause::UsbError},
};

} // namespace

std::optional<FailureCause> recognisedCause(const QStringList &lines)
{
    for (const Pattern &pattern : patterns)
        for (const QString &line : lines)
            if (line.contains(pattern.fragment, Qt::CaseInsensitive))
                return pattern.cause;
    return std::nullopt;
}

QString causeHint(FailureCause cause)
{
    switch (cause) {
    case FailureCause::NotFound:
        return QCoreApplication::translate(
            "FailureHints",
            "The HackRF was not found. Is it plugged in (try another cable or port), and "
            "is no other program using it?");
    case FailureCause::AccessDenied:
        return QCoreApplication::translate(
            "FailureHints",
            "The HackRF is there but this user may not open it (USB access denied). On "
            "Linux install the hackrf package for its udev rule, join the plugdev group "
            "(sudo usermod -aG plugdev $USER), log in again and replug the radio; "
            "hackrf_info shows whether it opens.");
    case FailureCause::UsbError:
        return QCoreApplication::translate(
            "FailureHints",
            "A USB error stopped the HackRF. Replug it, try another cable or port; on "
            "Linux check the hackrf package's udev rule and the plugdev group "
            "(hackrf_info shows whether it opens).");
    case FailureCause::Busy:
        return QCoreApplication::translate(
            "FailureHints",
            "The HackRF is busy: another program is using it. Close that program and "
            "start again.");
    case FailureCause::Stall:
        return QCoreApplication::translate(
            "FailureHints",
            "The HackRF delivered no samples for a second. Check the cable and the USB "
            "port (no unpowered hub), or lower the sample rate if this computer cannot "
            "keep up.");
    case FailureCause::WriteFailure:
        return QCoreApplication::translate(
            "FailureHints", "The samples could not be written: the disk may be full or gone.");
    case FailureCause::OpenFailure:
        return QCoreApplication::translate(
            "FailureHints", "The sample file could not be opened: check that its folder exists and "
                            "may be written.");
    }
    return {};
}

bool isUsageLine(const QString &line)
{
    // The usage text is "Usage:" and then indented lines, one per option ("\t-h # this
    // help", "\t[-d serial_number] # …"), their continuations ("\t   # …") and the
    // list of filters ("\tPossible values: …"); hackrf_sweep's ends with its
    // "Output fields:" and their indented list.
    if (line.startsWith("Usage:"_L1) || line.startsWith("Try '"_L1) || line == "Output fields:"_L1)
        return true;
    if (!line.startsWith(u'\t') && !line.startsWith(u' '))
        return false;
    const QString text = line.trimmed();
    return text.startsWith(u'-') || text.startsWith("[-"_L1) || text.startsWith(u'#') ||
           text.startsWith("Possible values:"_L1) || text.startsWith("date, time, hz_low,"_L1);
}

std::optional<QString> lastToolLine(const QStringList &lines)
{
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (!isUsageLine(*line) && !line->trimmed().isEmpty())
            return line->trimmed();
    return std::nullopt;
}

std::optional<QString> failureHint(const QStringList &lines)
{
    if (const std::optional<FailureCause> cause = recognisedCause(lines))
        return causeHint(*cause);
    if (const std::optional<QString> line = lastToolLine(lines))
        return QCoreApplication::translate("FailureHints", "The tool said: ") + *line;
    return std::nullopt;
}
