// SPDX-License-Identifier: GPL-3.0-or-later
// The one observable holder of the survey settings, saved after every change.
#include "survey/SurveyStore.h"

#include "settings/PreferencesWriter.h"
#include "survey/SurveyDocument.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Settings pass between SweepSettings and one encoded byte array under this key. The free
// functions work on QSettings directly, while the store reads once through its writer, then
// answers from memory and writes when a value really differs.
const QString documentKey = u"SurveySettings"_s;

SweepSettings decodeStored(const QVariant &stored)
{
    // An absent key gives an invalid QVariant, so a first start yields default settings, as does a
    // value of another type.
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    return decodeSurveySettings(stored.toByteArray());
}

} // namespace

SweepSettings loadSurveySettings(QSettings &preferences)
{
    return decodeStored(preferences.value(documentKey));
}

bool saveSurveySettings(QSettings &preferences, const SweepSettings &settings)
{
    preferences.setValue(documentKey, encodeSurveySettings(settings));
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}

SurveyStore::SurveyStore(PreferencesWriter &writer, QObject *parent)
    : QObject(parent), m_writer(writer), m_settings(decodeStored(writer.value(documentKey)))
{
}

void SurveyStore::setSettings(const SweepSettings &settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    m_writer.setValue(documentKey, encodeSurveySettings(m_settings));
    // Listeners get a copy, so a slot that calls setSettings again cannot change the value under
    // the slots still to run.
    const SweepSettings current = m_settings;
    Q_EMIT settingsChanged(current);
}
