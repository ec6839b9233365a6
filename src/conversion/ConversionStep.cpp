// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion job of a run, on a thread of its own, reporting to the main thread.
#include "conversion/ConversionStep.h"

#include <system_error>
#include <thread>

ConversionStep::ConversionStep(QObject *parent)
    : QObject(parent), m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
}

ConversionStep::~ConversionStep()
{
    m_handOff.close();
    cancel();
}

std::optional<QString> ConversionStep::start(Work work)
{
    const HandOff::Sender sender = m_handOff.sender();
    try {
        std::thread([this, sender, cancelled = m_cancelled, work = std::move(work)] {
            const ProgressCallback progress = [this, sender](double fraction) {
                sender.post([this, fraction] {
                    if (m_isRunning)
                        Q_EMIT progressChanged(fraction);
                });
            };
            const CancelCheck isCancelled = [cancelled] { return cancelled->load(); };
            const ConversionOutcome outcome = work(progress, isCancelled);
            sender.post([this, outcome] { finish(outcome); });
        }).detach();
    } catch (const std::system_error &error) {
        return QString::fromLocal8Bit(error.what());
    }
    m_isRunning = true;
    Q_EMIT progressChanged(0.0);
    return std::nullopt;
}

void ConversionStep::cancel()
{
    m_cancelled->store(true);
}

bool ConversionStep::isCancelled() const
{
    return m_cancelled->load();
}

void ConversionStep::finish(const ConversionOutcome &outcome)
{
    m_isRunning = false;
    Q_EMIT progressChanged(std::nullopt);
    Q_EMIT finished(outcome);
    deleteLater();
}
