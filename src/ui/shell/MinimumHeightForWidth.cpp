// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/MinimumHeightForWidth.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace {

// Event filter that refits a widget's minimum height whenever its width or layout changes. Being a
// child of the widget it watches, each keeper is deleted along with it.
class MinimumHeightKeeper : public QObject
{
public:
    explicit MinimumHeightKeeper(QWidget *widget) : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A new width, or contents that wrap differently (a row shown, a longer text).
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            update(static_cast<QWidget *>(watched));
        // The event goes on to the widget, which still has to handle it.
        return false;
    }

private:
    static void update(QWidget *widget)
    {
        const QLayout *layout = widget->layout();
        if (!layout || widget->width() <= 0)
            return;
        const int needed = layout->totalMinimumHeightForWidth(widget->width());
        // Setting a new minimum can itself cause a resize or layout request; skipping an equal
        // value ends that cycle.
        if (needed > 0 && needed != widget->minimumHeight())
            widget->setMinimumHeight(needed);
    }
};

} // namespace

void keepMinimumHeightForWidth(QWidget *widget)
{
    new MinimumHeightKeeper(widget);
}
