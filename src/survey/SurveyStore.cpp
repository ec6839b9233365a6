// SPDX-License-Identifier: GPL-3.0-or-later
// The one observable holder of the survey settings, saved on every change.
#include "survey/SurveyStore.h"

#include "Diagnostics.h"
#include "survey/SurveyDocument.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {
const QString documentKey = u"SurveySettings"_s;
}

SweepSettings loadSurveySettings(QSettings &preferences)
{
    const QVariant stored = preferences.value(documentKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    return decodeSurveySettings(stored.toByteArray());
}

bool saveSurveySettings(QSettings &preferences, const SweepSettings &settings)
{
    preferences.setValue(documentKey, encodeSurveySettings(settings));
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}

SurveyStore::SurveyStore(QSettings &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_settings(loadSurveySettings(preferences))
{
}

void SurveyStore::setSettings(const SweepSettings &settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    if (!saveSurveySettings(m_preferences, m_settings))
        qCWarning(lcTidewell) << "Could not save the survey settings to" << m_preferences.fileName()
                              << "status" << m_preferences.status();
    const SweepSettings current = m_settings;
    Q_EMIT settingsChanged(current);
}
