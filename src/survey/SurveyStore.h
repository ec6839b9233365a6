// SPDX-License-Identifier: GPL-3.0-or-later
// The one observable holder of the survey settings, saved after every change under
// "SurveySettings", beside the transfer settings, through the preferences' one writer.
#pragma once

#include "survey/SweepSettings.h"

#include <QObject>

class PreferencesWriter;
class QSettings;

SweepSettings loadSurveySettings(QSettings &preferences);
// Writes the document and syncs; false when the preferences could not be written.
bool saveSurveySettings(QSettings &preferences, const SweepSettings &settings);

class SurveyStore : public QObject
{
    Q_OBJECT

public:
    // Loads through `writer` (the transfer settings' writer), which must outlive the
    // store, and saves through it shortly after each change. Construction writes nothing.
    explicit SurveyStore(PreferencesWriter &writer, QObject *parent = nullptr);

    const SweepSettings &settings() const { return m_settings; }

    // Stores and saves `settings` unless it equals the current value.
    void setSettings(const SweepSettings &settings);
    template <typename Edit> void update(Edit &&edit)
    {
        SweepSettings copy = m_settings;
        edit(copy);
        setSettings(copy);
    }

    // Antenna port power stored on from before must be confirmed once a session before a
    // survey puts the voltage on the port; turning it on in the form confirms it.
    bool antennaPowerNeedsConfirming() const
    {
        return m_settings.antennaPowerEnabled && !m_antennaPowerConfirmed;
    }
    void confirmAntennaPower() { m_antennaPowerConfirmed = true; }

Q_SIGNALS:
    void settingsChanged(const SweepSettings &current);

private:
    PreferencesWriter &m_writer;
    SweepSettings m_settings;
    bool m_antennaPowerConfirmed = false;
};
