// SPDX-License-Identifier: GPL-3.0-or-later
// The one observable holder of the survey settings, saved on every change under
// "SurveySettings", beside the transfer settings.
#pragma once

#include "survey/SweepSettings.h"

#include <QObject>

class QSettings;

SweepSettings loadSurveySettings(QSettings &preferences);
// Writes the document and syncs; false when the preferences could not be written.
bool saveSurveySettings(QSettings &preferences, const SweepSettings &settings);

class SurveyStore : public QObject
{
    Q_OBJECT

public:
    // Loads from `preferences`, which must outlive the store. Construction writes nothing.
    explicit SurveyStore(QSettings &preferences, QObject *parent = nullptr);

    const SweepSettings &settings() const { return m_settings; }

    // Stores and saves `settings` unless it equals the current value.
    void setSettings(const SweepSettings &settings);
    template <typename Edit> void update(Edit &&edit)
    {
        SweepSettings copy = m_settings;
        edit(copy);
        setSettings(copy);
    }

Q_SIGNALS:
    void settingsChanged(const SweepSettings &current);

private:
    QSettings &m_preferences;
    SweepSettings m_settings;
};
