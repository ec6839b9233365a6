// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the Tidewell application.
#include "ui/shell/AppCommandLine.h"
#include "ui/shell/Application.h"

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = answerInformationRequest(argc, argv))
        return *status;
    return runApplication(argc, argv);
}
