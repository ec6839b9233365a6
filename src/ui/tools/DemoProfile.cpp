// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the preferences file of the demo profile: Tidewell on the simulated radio,
// recording a few seconds into a file of the build tree.
//   tidewell-demo-profile PREFERENCES_FILE RADIO_EXECUTABLE CAPTURE_FILE
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: tidewell-demo-profile PREFERENCES_FILE RADIO_EXECUTABLE CAPTURE_FILE\n",
                   stderr);
        return 2;
    }

    TransferSettings settings;
    settings.executablePath = QFileInfo(args[2]).absoluteFilePath();
    settings.mode = TransferMode::Receive;
    settings.filePath = QFileInfo(args[3]).absoluteFilePath();
    settings.frequencyMHz = 100.0;
    settings.sampleRateMHz = 2.0;
    // Three seconds at 2 MHz: long enough to watch, small enough to transmit back at once.
    settings.limitSamples = true;
    settings.sampleCount = 6'000'000;

    // The same format and key the application reads from its own preferences file.
    QSettings preferences(args[1], QSettings::IniFormat);
    if (!saveSettings(preferences, settings) || preferences.status() != QSettings::NoError) {
        std::fprintf(stderr, "tidewell-demo-profile: could not write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
