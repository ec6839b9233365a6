// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion job of a run, on the thread pool, reporting to the main thread.
#pragma once

#include "HandOff.h"
#include "conversion/ConversionJobs.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(ConversionOutcome)

// Lives on the main thread. The work runs on the global thread pool; what it reports comes
// back as signals of this object, in order, so no progress can follow the end.
class ConversionStep : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<ConversionOutcome(const ProgressCallback &, const CancelCheck &)>;

    explicit ConversionStep(QObject *parent = nullptr);
    // Cancels the work; it stops at its next check, removes its partial output, and what
    // it reports afterwards reaches nobody.
    ~ConversionStep() override;

    // Starts `work` and emits progressChanged(0). Call once.
    void start(Work work);
    // Asks the work to stop; it then finishes with a cancelled outcome, or with whatever
    // it had already finished.
    void cancel();
    bool isRunning() const { return m_isRunning; }
    bool isCancelled() const;

Q_SIGNALS:
    // 0 at the start, the fractions the work reports, and none just before finished().
    void progressChanged(std::optional<double> progress);
    // Once; the object deletes itself afterwards.
    void finished(const ConversionOutcome &outcome);

private:
    void finish(const ConversionOutcome &outcome);

    std::shared_ptr<std::atomic<bool>> m_cancelled;
    bool m_isRunning = false;
    HandOff m_handOff{this};
};
