// SPDX-License-Identifier: GPL-3.0-or-later
// Readable settings values in failed comparisons, and a folder of stand-in tools.
#pragma once

#include "settings/TransferSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

inline char *toString(const TransferSettings &s)
{
    const auto number = [](double value) { return QByteArray::number(value, 'g', 17); };
    const QByteArray text =
        "{executablePath=" + s.executablePath.toUtf8() +
        " mode=" + transferModeName(s.mode).toUtf8() + " filePath=" + s.filePath.toUtf8() +
        " serialNumber=" + s.serialNumber.toUtf8() + " frequencyMHz=" + number(s.frequencyMHz) +
        " sampleRateMHz=" + number(s.sampleRateMHz) +
        " basebandFilterMHz=" + (s.basebandFilterMHz ? number(*s.basebandFilterMHz) : "none") +
        " amp=" + QByteArray::number(s.ampEnabled) +
        " antennaPower=" + QByteArray::number(s.antennaPowerEnabled) +
        " lna=" + QByteArray::number(s.lnaGain) + " vga=" + QByteArray::number(s.vgaGain) +
        " txVGA=" + QByteArray::number(s.txVGAGain) +
        " limit=" + QByteArray::number(s.limitSamples) +
        " count=" + QByteArray::number(s.sampleCount) +
        " repeat=" + QByteArray::number(s.repeatTransmit) +
        " c16=" + QByteArray::number(s.saveC16Copy) + "}";
    return qstrdup(text.constData());
}

// A temporary folder holding two executables ("tool-a", "tool-b"), a plain file, a
// folder and links, for search lists that never depend on what this machine has installed.
class ToolFolder
{
public:
    ToolFolder()
    {
        QDir().mkpath(path(QStringLiteral("folder")));
        write(QStringLiteral("tool-a"), true);
        write(QStringLiteral("tool-b"), true);
        write(QStringLiteral("plain"), false);
        QFile::link(path(QStringLiteral("tool-a")), path(QStringLiteral("link-to-tool")));
        QFile::link(path(QStringLiteral("plain")), path(QStringLiteral("link-to-plain")));
        QFile::link(path(QStringLiteral("missing")), path(QStringLiteral("dangling-link")));
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString root() const { return m_dir.path(); }

    // Missing, not executable, a folder, then the two tools: "tool-a" is the one found.
    QStringList searchPaths() const
    {
        return {path(QStringLiteral("missing")), path(QStringLiteral("plain")),
                path(QStringLiteral("folder")), path(QStringLiteral("tool-a")),
                path(QStringLiteral("tool-b"))};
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
