// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the Tidewell application.
#include "ui/shell/Application.h"

int main(int argc, char *argv[])
{
    return runApplication(argc, argv);
}
