// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log/OutputBox.h"

#include "process/TransferRunner.h"
#include "run/RunController.h"
#include "ui/log/LogView.h"
#include "ui/style/Appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int progressSteps = 1000;

} // namespace

OutputBox::OutputBox(RunController &controller, QWidget *parent)
    : QGroupBox(tr("Output"), parent), m_controller(controller),
      m_log(new LogView(controller.log(), this)), m_status(new QWidget(this)),
      m_conversionBar(new QProgressBar(m_status)), m_busy(new QProgressBar(m_status)),
      m_statusText(new QLabel(m_status))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(m_log);

    // The status sits on the title line, to the right of "Output".
    auto *row = new QHBoxLayout(m_status);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_conversionBar->setRange(0, progressSteps);
    m_conversionBar->setFixedSize(120, 12);
    m_conversionBar->setTextVisible(false);
    m_busy->setRange(0, 0);
    m_busy->setFixedSize(48, 12);
    m_busy->setTextVisible(false);
    applyTone(m_statusText, Tone::Secondary);
    row->addWidget(m_conversionBar);
    row->addWidget(m_busy);
    row->addWidget(m_statusText);

    connect(&m_controller.runner(), &TransferRunner::isRunningChanged, this, &OutputBox::refresh);
    connect(&m_controller, &RunController::conversionProgressChanged, this, &OutputBox::refresh);
    connect(&m_controller, &RunController::phaseChanged, this, &OutputBox::refresh);
    refresh();
}

QString OutputBox::statusText() const
{
    return m_status->isHidden() ? QString() : m_statusText->text();
}

void OutputBox::refresh()
{
    const std::optional<double> progress = m_controller.conversionProgress();
    const bool running = m_controller.runner().isRunning();
    const bool stopping = m_controller.phase() == RunController::Phase::Finishing;
    m_conversionBar->setVisible(progress.has_value() && !stopping);
    m_busy->setVisible((!progress && running) || stopping);
    if (stopping) {
        m_statusText->setText(tr("Stopping before quitting"));
    } else if (progress) {
        m_conversionBar->setValue(
            static_cast<int>(std::lround(std::clamp(*progress, 0.0, 1.0) * progressSteps)));
        m_statusText->setText(tr("Converting"));
    } else if (running) {
        m_statusText->setText(tr("Running"));
    }
    m_status->setVisible(progress || running || stopping);
    placeStatus();
}

void OutputBox::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    placeStatus();
}

void OutputBox::placeStatus()
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect title =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QSize size = m_status->sizeHint();
    const int height = std::max(title.height(), size.height());
    m_status->setGeometry(width() - size.width() - 8, title.center().y() - height / 2 + 1,
                          size.width(), height);
    m_status->raise();
}
