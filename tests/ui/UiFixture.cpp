// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include "TestSupport.h"
#include "settings/PreferencesWriter.h"

#include <QFile>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Gives each test a settings store on an INI file in its own temporary folder, and measures colour
// contrast. The constructor opens the store through relaunch(), then fills in settings and flushes
// them; later relaunches read back what that file holds.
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
    // The store was built on a reference to the QSettings object, so it has to go before that
    // object is replaced. On the first call both pointers are null.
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

double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Dividing the larger by the smaller makes argument order irrelevant: black and white give
    // 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
