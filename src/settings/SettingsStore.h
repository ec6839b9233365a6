// SPDX-License-Identifier: GPL-3.0-or-later
// The one observable holder of the current settings, saved after every change.
#pragma once

#include "settings/SettingsDocument.h"
#include "settings/ToolLocation.h"
#include "settings/TransferSettings.h"

#include <QObject>
#include <QStringList>

class PreferencesWriter;
class QSettings;

// Reads the "TransferSettings" document, field by field with defaults for what is
// missing or malformed; never writes.
TransferSettings loadSettings(QSettings &preferences,
                              const QStringList &searchPaths = toolSearchPaths());

// Writes the whole document under "TransferSettings" and syncs; returns false (and
// writes nothing) when the value cannot be encoded, for example an infinite float.
bool saveSettings(QSettings &preferences, const TransferSettings &settings);

// `settings` in `mode`, each mode with its own last file: the file of the mode left is
// kept for its return, and the other mode's file comes back. A transmit takes the
// recording's file when it has none of its own (playing back what was just recorded); a
// recording never takes the transmit file.
TransferSettings withMode(TransferSettings settings, TransferMode mode);

class SettingsStore : public QObject
{
    Q_OBJECT

public:
    // Loads from `preferences`, which must outlive the store; changes are written to the
    // same file by the store's writer, off the main thread. Construction writes nothing.
    explicit SettingsStore(QSettings &preferences, QObject *parent = nullptr);
    SettingsStore(QSettings &preferences, const QStringList &searchPaths,
                  QObject *parent = nullptr);

    const TransferSettings &settings() const { return m_settings; }

    // True while the last save failed.
    bool isSaveFailing() const;

    // Writes the preferences, the store's and those of others sharing its writer.
    PreferencesWriter &preferencesWriter() const { return *m_writer; }

    // Stores `settings`, and saves it shortly (see PreferencesWriter), unless it equals the
    // current value, which is then a no-op.
    void setSettings(const TransferSettings &settings);

    // Changes one field through a copy: store.update([](TransferSettings &s) { s.lnaGain = 24; });
    template <typename Edit> void update(Edit &&edit)
    {
        TransferSettings copy = m_settings;
        edit(copy);
        setSettings(copy);
    }

    // The user's choice of mode, and of its file with it when given (a dropped file).
    void switchMode(TransferMode mode, const std::optional<QString> &file = std::nullopt)
    {
        update([&](TransferSettings &s) {
            s = withMode(std::move(s), mode);
            if (file)
                s.filePath = *file;
        });
    }

    // Whether every recording gets SigMF metadata beside it (on unless turned off): a
    // preference of its own, outside the transfer settings document.
    bool writesSigMFMetadata() const { return m_writesSigMFMetadata; }
    void setWritesSigMFMetadata(bool on);

    // Whether new recordings are named as SigMF recordings, NAME.sigmf-data beside its
    // NAME.sigmf-meta (off unless turned on): what the proposed names follow, together
    // with the metadata being written.
    bool namesSigMFRecordings() const { return m_namesSigMFRecordings; }
    void setNamesSigMFRecordings(bool on);
    // The extension of a new recording's name: "sigmf-data" for a SigMF recording, else
    // "c8".
    QString newRecordingExtension() const;

    // Antenna port power kept on from an earlier session puts a DC voltage on the port at
    // the first run: the user confirms it once in each session (switching it on is
    // confirming it). Never stored.
    bool isAntennaPowerConfirmed() const { return m_antennaPowerConfirmed; }
    void confirmAntennaPower() { m_antennaPowerConfirmed = true; }
    // The settings' antenna power is on and not confirmed in this session.
    bool antennaPowerNeedsConfirming() const
    {
        return m_settings.antennaPowerEnabled && !m_antennaPowerConfirmed;
    }

Q_SIGNALS:
    // Fires once per change that alters the value; the save follows shortly.
    void settingsChanged(const TransferSettings &current, const TransferSettings &previous);
    void writesSigMFMetadataChanged(bool on);
    void namesSigMFRecordingsChanged(bool on);
    // A save failed after the earlier ones had worked: the change holds until Tidewell
    // closes, not beyond.
    void saveFailed();

private:
    void noteSave(bool succeeded);

    PreferencesWriter *m_writer = nullptr;
    TransferSettings m_settings;
    bool m_saveFailing = false;
    bool m_writesSigMFMetadata = true;
    bool m_namesSigMFRecordings = false;
    bool m_antennaPowerConfirmed = false;
};
