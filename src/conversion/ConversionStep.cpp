// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion job of a run, on the thread pool, reporting to the main thread.
#include "conversion/ConversionStep.h"

#include <QThreadPool>

ConversionStep::ConversionStep(QObject *parent)
    : QObject(parent), m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
}

ConversionStep::~ConversionStep()
{
    m_handOff.close();
    cancel();
}

void ConversionStep::start(Work work)
{
    const HandOff::Sender sender = m_handOff.sender();
    // The global pool, which the application waits for as it ends: by then every step is
    // cancelled, so that wait is one chunk's work at most.
    QThreadPool::globalInstance()->start(
        HandOffDetail::marked([this, sender, cancelled = m_cancelled, work = std::move(work)] {
            const ProgressCallback progress = [this, sender](double fraction) {
                sender.post([this, fraction] {
                    if (m_isRunning)
                        Q_EMIT progressChanged(fraction);
                });
            };
            const CancelCheck isCancelled = [cancelled] { return cancelled->load(); };
            const ConversionOutcome outcome = work(progress, isCancelled);
            sender.post([this, outcome] { finish(outcome); });
        }));
    m_isRunning = true;
    Q_EMIT progressChanged(0.0);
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
