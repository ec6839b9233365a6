// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/FieldProblem.h"

#include "ui/style/Appearance.h"
#include "ui/style/Symbols.h"

#include <QAction>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Puts a line edit into or out of its refused state through its tooltip, accessible description,
// palette and a trailing icon action. The action is added at the first problem and later found
// again by its object name among the field's own actions, so nothing has to be remembered outside
// the field and repeated calls don't pile up icons.
const QString markName = u"fieldProblemMark"_s;

QAction *problemMark(QLineEdit *field)
{
    for (QAction *action : field->actions())
        if (action->objectName() == markName)
            return action;
    return nullptr;
}

// Linear mix per channel: with 0.14, a base of 1.0 and a tint of 0.2 give 0.86 + 0.028 = 0.888.
QColor blended(const QColor &base, const QColor &tint, float amount)
{
    return QColor::fromRgbF(float(base.redF() * (1 - amount) + tint.redF() * amount),
                            float(base.greenF() * (1 - amount) + tint.greenF() * amount),
                            float(base.blueF() * (1 - amount) + tint.blueF() * amount));
}

} // namespace

void markFieldProblem(QLineEdit *field, const QString &problem, const QString &help)
{
    field->setToolTip(problem.isEmpty() ? help : problem);
    field->setAccessibleDescription(problem);
    QAction *mark = problemMark(field);
    if (problem.isEmpty()) {
        if (mark)
            mark->setVisible(false);
        // A default palette sets no roles, so the field inherits its colours again.
        field->setPalette(QPalette());
        return;
    }
    const QPalette surroundings = surroundingPalette(field);
    const QColor red = toneColor(Tone::Red, surroundings);
    if (!mark) {
        mark = field->addAction(QIcon(), QLineEdit::TrailingPosition);
        mark->setObjectName(markName);
    }
    mark->setIcon(statusIcon(Symbol::ExclamationTriangle, red));
    mark->setToolTip(problem);
    mark->setVisible(true);
    QPalette look = surroundings;
    // The disabled group is left out, so a disabled field isn't tinted.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        look.setColor(group, QPalette::Base,
                      blended(surroundings.color(QPalette::Base), red, 0.14f));
        look.setColor(group, QPalette::Text, red);
    }
    field->setPalette(look);
}
