// SPDX-License-Identifier: GPL-3.0-or-later
// SigMF metadata as other recorders write it, for the metadata tests.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A small valid metadata text (ci16_le at 500 kHz, 915 MHz), with `global` and the first
// capture segment edited by the callers (a null value removes the field) and
// `laterSegments` after it.
inline QByteArray otherToolMeta(const QJsonObject &globalChanges = {},
                                const QJsonObject &captureChanges = {},
                                const QJsonArray &laterSegments = {})
{
    using namespace Qt::StringLiterals;
    const auto edited = [](QJsonObject object, const QJsonObject &changes) {
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            if (it.value().isNull())
                object.remove(it.key());
            else
                object.insert(it.key(), it.value());
        }
        return object;
    };
    const QJsonObject global = edited({{u"core:datatype"_s, u"ci16_le"_s},
                                       {u"core:sample_rate"_s, 500000},
                                       {u"core:version"_s, u"1.2.0"_s}},
                                      globalChanges);
    QJsonArray captures{
        edited({{u"core:sample_start"_s, 0}, {u"core:frequency"_s, 915000000}}, captureChanges)};
    for (const QJsonValue &segment : laterSegments)
        captures.append(segment);
    return QJsonDocument(QJsonObject{{u"global"_s, global},
                                     {u"captures"_s, captures},
                                     {u"annotations"_s, QJsonArray{}}})
        .toJson();
}
