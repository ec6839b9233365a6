// SPDX-License-Identifier: GPL-3.0-or-later
// The stored survey settings: a JSON document of their own, under a key of their own
// beside the transfer settings, so that versions without the survey never read it.
#pragma once

#include "survey/SweepSettings.h"

#include <QByteArray>

QByteArray encodeSurveySettings(const SweepSettings &settings);

// Starts from the defaults and takes each member that has the field's type; ranges are
// taken when each holds two whole numbers. Anything that is not a JSON object, or holds
// no usable range, gives the defaults for what it lacks.
SweepSettings decodeSurveySettings(const QByteArray &document);
