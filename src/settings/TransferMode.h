// SPDX-License-Identifier: GPL-3.0-or-later
// Receive into a file or transmit from it; stored as "receive" and "transmit".
#pragma once

#include <QString>
#include <optional>

enum class TransferMode { Receive, Transmit };

inline QString transferModeName(TransferMode mode)
{
    using namespace Qt::StringLiterals;
    return mode == TransferMode::Transmit ? u"transmit"_s : u"receive"_s;
}

inline std::optional<TransferMode> transferModeFromName(const QString &name)
{
    if (name == QLatin1String("receive"))
        return TransferMode::Receive;
    if (name == QLatin1String("transmit"))
        return TransferMode::Transmit;
    return std::nullopt;
}
