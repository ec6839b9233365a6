// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/ModeSelector.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

ModeSelector::ModeSelector(QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this)),
      m_receive(new QPushButton(tr("Receive"), this)),
      m_transmit(new QPushButton(tr("Transmit"), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QPushButton *segment : {m_receive, m_transmit}) {
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(segment);
    }
    m_group->setExclusive(true);
    m_group->addButton(m_receive, static_cast<int>(TransferMode::Receive));
    m_group->addButton(m_transmit, static_cast<int>(TransferMode::Transmit));
    m_receive->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this,
            [this](int id) { Q_EMIT modeChosen(static_cast<TransferMode>(id)); });
    connect(m_group, &QButtonGroup::idToggled, this, [this] { markChosen(); });
    markChosen();
}

void ModeSelector::setMode(TransferMode mode)
{
    button(mode)->setChecked(true);
    markChosen();
}

namespace {

// `share` of `b`, the rest of `a`.
QColor mixed(const QColor &a, const QColor &b, double share)
{
    const auto part = [share](double x, double y) { return float(x * (1 - share) + y * share); };
    return QColor::fromRgbF(part(a.redF(), b.redF()), part(a.greenF(), b.greenF()),
                            part(a.blueF(), b.blueF()));
}

} // namespace

// The chosen segment takes a share of the highlight colour, so it stands out in any
// palette (a dark one barely darkens a pressed button). Disabled while a run goes on, it
// still says which mode runs: its text is dimmed far less than the palette's disabled
// text, which all but vanishes on the tint.
void ModeSelector::markChosen()
{
    const QPalette surroundings = palette();
    for (QPushButton *segment : {m_receive, m_transmit}) {
        if (!segment->isChecked()) {
            segment->setPalette(QPalette());
            continue;
        }
        const QColor tint = mixed(surroundings.color(QPalette::Active, QPalette::Button),
                                  surroundings.color(QPalette::Active, QPalette::Highlight), 0.3);
        QPalette chosen = surroundings;
        chosen.setColor(QPalette::Button, tint);
        chosen.setColor(
            QPalette::Disabled, QPalette::ButtonText,
            mixed(surroundings.color(QPalette::Active, QPalette::ButtonText), tint, 0.1));
        segment->setPalette(chosen);
    }
}

// The recolouring is queued so that it runs after the palette change in progress has finished.
void ModeSelector::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &ModeSelector::markChosen, Qt::QueuedConnection);
}

TransferMode ModeSelector::mode() const
{
    return m_transmit->isChecked() ? TransferMode::Transmit : TransferMode::Receive;
}

QPushButton *ModeSelector::button(TransferMode mode) const
{
    return mode == TransferMode::Transmit ? m_transmit : m_receive;
}
