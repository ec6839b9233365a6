// SPDX-License-Identifier: GPL-3.0-or-later
// The question asked before antenna port power puts a DC voltage on the port: when the
// user switches it on, and at the first run of a session that keeps it on from before.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class SettingsStore;

QString antennaPowerQuestion();
QString antennaPowerReason();

// Asks, window-modal over `parent` and without blocking the event loop, whether to turn
// antenna port power on; Cancel is the default, so Return and Escape leave it off.
// `answer` runs once, on the main thread, with the choice.
void askToTurnOnAntennaPower(QWidget *parent, std::function<void(bool turnOn)> answer);

// Runs `proceed` now when this run puts no unconfirmed voltage on the antenna port;
// otherwise asks first: Turn On confirms it for the session and proceeds, Cancel turns
// antenna port power off and runs nothing.
void confirmAntennaPowerThen(QWidget *parent, SettingsStore &store, std::function<void()> proceed);
