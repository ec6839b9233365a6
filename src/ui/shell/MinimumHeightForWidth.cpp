// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shell/MinimumHeightForWidth.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>

namespace {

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
        return false;
    }

private:
    static void update(QWidget *widget)
    {
        const QLayout *layout = widget->layout();
        if (!layout || widget->width() <= 0)
            return;
        const int needed = layout->totalMinimumHeightForWidth(widget->width());
        if (needed > 0 && needed != widget->minimumHeight())
            widget->setMinimumHeight(needed);
    }
};

class ContentMinimumFollower : public QObject
{
public:
    ContentMinimumFollower(QScrollArea *area) : QObject(area->widget()), m_area(area)
    {
        area->widget()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // After the widget's own layout has done its work: the area asks its widget anew.
        if (event->type() == QEvent::LayoutRequest)
            QCoreApplication::postEvent(m_area, new QEvent(QEvent::LayoutRequest));
        return false;
    }

private:
    QScrollArea *m_area;
};

} // namespace

void followContentMinimum(QScrollArea *area)
{
    if (area->widget())
        new ContentMinimumFollower(area);
}

void keepMinimumHeightForWidth(QWidget *widget)
{
    new MinimumHeightKeeper(widget);
}
