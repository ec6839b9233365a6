// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion job of a run, on the thread pool, reporting to the main thread.
#include "conversion/ConversionStep.h"

#include "HandOff.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The application object outlives every job (it waits for the global pool when it goes),
// so it is the one safe receiver for work handed back from a job thread; `owner` is only
// tested there, on the main thread.
template <typename Function>
void onMainThread(const QPointer<QObject> &owner, Function &&function,
                  std::function<void()> ifGone = {})
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        handedOff([owner, function = std::forward<Function>(function), ifGone]() mutable {
            if (owner)
                function();
            else if (ifGone)
                ifGone();
        }),
        Qt::QueuedConnection);
}

} // namespace

void runConversionStep(const ConversionReporter &reporter, ConversionJob job,
                       std::function<void(const ConversionOutcome &)> done,
                       std::function<void(const ConversionOutcome &)> dropped)
{
    const QPointer<QObject> owner = reporter.owner;
    const std::function<void(double)> report = reporter.reportProgress;
    // The future is not kept: the outcome comes back through the event queue, after every
    // progress report of the job, so no report can follow the step's clearing of it.
    (void)QtConcurrent::run(handedOff([owner, report, job = std::move(job), done = std::move(done),
                                       dropped = std::move(dropped)] {
        const ProgressCallback progress = [owner, report](double fraction) {
            if (report)
                onMainThread(owner, [report, fraction] { report(fraction); });
        };
        // isNull() reads only this copy and an atomic count, so it is safe on this thread.
        const CancelCheck cancelled = [owner] { return owner.isNull(); };
        const ConversionOutcome outcome = job(progress, cancelled);
        onMainThread(
            owner, [done, outcome] { done(outcome); },
            [dropped, outcome] {
                if (dropped)
                    dropped(outcome);
            });
    }));
}
