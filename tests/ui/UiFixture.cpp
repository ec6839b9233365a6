// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include "TestSupport.h"
#include "settings/PreferencesWriter.h"

#include <QFile>

using namespace Qt::StringLiterals;

UiFixture::UiFixture()
{
    relaunch();
    m_store->update([this](TransferSettings &s) {
        s.executablePath = QString::fromUtf8(TIDEWELL_RADIO_SIM);
        s.sampleRateMHz = 2.0;
        s.filePath = path(u"capture.c8"_s);
    });
    // On disk before the test begins, as the tests that read the file expect.
    m_store->preferencesWriter().flush();
}

void UiFixture::relaunch()
{
    m_store.reset();
    m_preferences = std::make_unique<QSettings>(preferencesFile(), QSettings::IniFormat);
    m_store = std::make_unique<SettingsStore>(*m_preferences);
}

QString UiFixture::writeScript(const QString &name, const QString &body) const
{
    return TestSupport::writeScript(path(name), body.toUtf8());
}

QString UiFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    TestSupport::writeFile(path(name), bytes);
    return path(name);
}
