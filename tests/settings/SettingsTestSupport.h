// SPDX-License-Identifier: GPL-3.0-or-later
// Readable settings values in failed comparisons, and a folder of stand-in tools.
#pragma once

#include "settings/SettingsDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each field as its member of the stored document would name it.
inline QByteArray printed(const QString &value)
{
    return '"' + value.toUtf8() + '"';
}
inline QByteArray printed(TransferMode mode)
{
    return transferModeName(mode).toUtf8();
}
inline QByteArray printed(double value)
{
    return QByteArray::number(value, 'g', 17);
}
inline QByteArray printed(const std::optional<double> &value)
{
    return value ? printed(*value) : QByteArray("absent");
}
inline QByteArray printed(bool value)
{
    return value ? "true" : "false";
}
inline QByteArray printed(qint64 value)
{
    return QByteArray::number(value);
}

inline char *toString(const TransferSettings &settings)
{
    QByteArray text = "{";
    forEachSettingsMember([&](const auto &member) {
        if (text.size() > 1)
            text += ' ';
        text += QByteArrayView(member.key) + '=' + printed(settings.*member.field);
    });
    text += '}';
    return qstrdup(text.constData());
}

// A temporary folder holding two executables ("tool-a", "tool-b"), a plain file, a
// folder and links, for search lists that never depend on what this machine has installed.
class ToolFolder
{
public:
    ToolFolder()
    {
        using namespace Qt::StringLiterals;
        QDir().mkpath(path(u"folder"_s));
        write(u"tool-a"_s, true);
        write(u"tool-b"_s, true);
        write(u"plain"_s, false);
        QFile::link(path(u"tool-a"_s), path(u"link-to-tool"_s));
        QFile::link(path(u"plain"_s), path(u"link-to-plain"_s));
        QFile::link(path(u"missing"_s), path(u"dangling-link"_s));
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString root() const { return m_dir.path(); }

    // Missing, not executable, a folder, then the two tools: "tool-a" is the one found.
    QStringList searchPaths() const
    {
        using namespace Qt::StringLiterals;
        return {path(u"missing"_s), path(u"plain"_s), path(u"folder"_s), path(u"tool-a"_s),
                path(u"tool-b"_s)};
    }

private:
    void write(const QString &name, bool executable)
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create a test tool");
        file.write("#!/bin/sh\nexit 0\n");
        file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner);
    }

    QTemporaryDir m_dir;
};
