// SPDX-License-Identifier: GPL-3.0-or-later
// The one observable holder of the current settings, saved after every change.
#include "settings/SettingsStore.h"

#include "Diagnostics.h"
#include "settings/PreferencesWriter.h"

#include <QSettings>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Holds the current settings in memory, loaded from the preferences at construction, and passes
// changes to a PreferencesWriter. Each setter ignores an unchanged value and updates memory before
// it signals, so receivers already see the new state. Write results return through noteSave(),
// which setSettings() also calls when the settings cannot be encoded. loadSettings() and
// saveSettings() use a QSettings directly, without the writer.
const QString documentKey = u"TransferSettings"_s;
const QString sigmfKey = u"WriteSigMFMetadata"_s;
const QString sigmfNamesKey = u"NameSigMFRecordings"_s;

} // namespace

TransferSettings loadSettings(QSettings &preferences, const QStringList &searchPaths)
{
    const QVariant stored = preferences.value(documentKey);
    // A missing key gives an invalid QVariant, so it ends in the defaults just as a value of
    // another type does.
    if (stored.typeId() != QMetaType::QByteArray)
        return defaultSettings(searchPaths);
    return decodeSettings(stored.toByteArray(), searchPaths);
}

bool saveSettings(QSettings &preferences, const TransferSettings &settings)
{
    const std::optional<QByteArray> document = encodeSettings(settings);
    if (!document)
        return false;
    preferences.setValue(documentKey, *document);
    // The status is meaningful only after sync(), because setValue() alone may not have reached
    // the disk.
    preferences.sync();
    return preferences.status() == QSettings::NoError;
}

SettingsStore::SettingsStore(QSettings &preferences, QObject *parent)
    : SettingsStore(preferences, toolSearchPaths(), parent)
{
}

// The writer is a child of the store and sends its pending changes when destroyed, so the
// preferences must outlive the store.
SettingsStore::SettingsStore(QSettings &preferences, const QStringList &searchPaths,
                             QObject *parent)
    : QObject(parent), m_writer(new PreferencesWriter(preferences, this)),
      m_settings(loadSettings(preferences, searchPaths)),
      m_writesSigMFMetadata(preferences.value(sigmfKey, true).toBool()),
      m_namesSigMFRecordings(preferences.value(sigmfNamesKey, false).toBool())
{
    connect(m_writer, &PreferencesWriter::written, this, &SettingsStore::noteSave);
}

bool SettingsStore::isSaveFailing() const
{
    return m_saveFailing;
}

void SettingsStore::setWritesSigMFMetadata(bool on)
{
    if (on == m_writesSigMFMetadata)
        return;
    m_writesSigMFMetadata = on;
    m_writer->setValue(sigmfKey, on);
    Q_EMIT writesSigMFMetadataChanged(on);
}

void SettingsStore::setNamesSigMFRecordings(bool on)
{
    if (on == m_namesSigMFRecordings)
        return;
    m_namesSigMFRecordings = on;
    m_writer->setValue(sigmfNamesKey, on);
    Q_EMIT namesSigMFRecordingsChanged(on);
}

QString SettingsStore::newRecordingExtension() const
{
    return m_writesSigMFMetadata && m_namesSigMFRecordings ? u"sigmf-data"_s : u"c8"_s;
}

TransferSettings withMode(TransferSettings settings, TransferMode mode)
{
    if (settings.mode == mode)
        return settings;
    // Swaps the two paths: "a" with "b" remembered becomes "b" with "a" remembered.
    QString returning = std::exchange(settings.otherModeFilePath, settings.filePath);
    // With "a" and nothing remembered, a switch to Transmit leaves "a" in both fields, while a
    // switch to Receive leaves filePath empty.
    if (returning.isEmpty() && mode == TransferMode::Transmit)
        returning = settings.filePath;
    settings.filePath = std::move(returning);
    settings.mode = mode;
    return settings;
}

void SettingsStore::setSettings(const TransferSettings &settings)
{
    if (settings == m_settings)
        return;
    const TransferSettings previous = std::exchange(m_settings, settings);
    const std::optional<QByteArray> document = encodeSettings(m_settings);
    // A value with no document keeps the last good one stored; the change holds in memory.
    if (document)
        m_writer->setValue(documentKey, *document);
    else
        qCWarning(lcTidewell) << "The settings have no stored form; keeping the last saved ones";
    // Copies, so that a receiver that changes the store again cannot alter what the
    // later receivers see.
    const TransferSettings current = m_settings;
    // Sent before noteSave(false), so receivers know the new settings before they hear of the
    // failure.
    Q_EMIT settingsChanged(current, previous);
    if (!document)
        noteSave(false);
}

// Told once per run of failures, not on every change.
void SettingsStore::noteSave(bool succeeded)
{
    // Must be worked out before the flag is overwritten. The results good, bad, bad, good, bad
    // emit saveFailed() twice.
    const bool newlyFailed = !succeeded && !m_saveFailing;
    m_saveFailing = !succeeded;
    if (newlyFailed)
        Q_EMIT saveFailed();
}
