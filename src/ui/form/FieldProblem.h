// SPDX-License-Identifier: GPL-3.0-or-later
// How a text field shows that its text or its value is refused: tinted red, a warning mark
// at its end, and the reason as its tooltip, so every faulty field looks alike.
#pragma once

#include <QString>

class QLineEdit;

// An empty `problem` restores the field's own look and `help` as its tooltip.
void markFieldProblem(QLineEdit *field, const QString &problem, const QString &help);
