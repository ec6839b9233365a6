// SPDX-License-Identifier: GPL-3.0-or-later
// The private folder that holds the temporary files played in place of a transmit file.
#pragma once

#include <QString>
#include <optional>

// The folder "Tidewell" of the temporary directory, and the playback file of `source`.
QString temporaryPlaybackFolder();
QString temporaryPlaybackFile(const QString &source);

// Creates `folder` (mode 0700, parents as needed) or checks the existing one: a real
// folder, not a link, owned by this user and closed to everybody else. Gives the reason
// when it is not fit to hold playback files.
std::optional<QString> makePrivateFolder(const QString &folder);
