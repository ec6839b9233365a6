// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/FormRows.h"

#include <QFormLayout>
#include <QWidget>

// Keeps its own ordered list of a form's rows, read once here, and uses it to take rows out of the
// layout and put them back. Hidden rows stay in the list, so a row's layout index is the number of
// shown rows before it. Rows added or removed elsewhere afterwards would make that count wrong.
FormRows::FormRows(QFormLayout *form) : m_form(form)
{
    for (int i = 0; i < form->rowCount(); ++i) {
        Row row;
        if (QLayoutItem *spanning = form->itemAt(i, QFormLayout::SpanningRole)) {
            row.field = spanning->widget();
        } else {
            QLayoutItem *label = form->itemAt(i, QFormLayout::LabelRole);
            QLayoutItem *field = form->itemAt(i, QFormLayout::FieldRole);
            row.label = label ? label->widget() : nullptr;
            row.field = field ? field->widget() : nullptr;
        }
        m_rows << row;
    }
}

void FormRows::setRowShown(QWidget *field, bool shown)
{
    // With rows A, B, C and B hidden, C is at 1; showing B inserts it at 1 and moves C to 2.
    int place = 0; // where the row is (or goes) among the rows in the form
    for (Row &row : m_rows) {
        if (row.field != field) {
            place += row.shown ? 1 : 0;
            continue;
        }
        if (row.shown == shown)
            return;
        row.shown = shown;
        if (shown) {
            if (row.label)
                m_form->insertRow(place, row.label, row.field);
            else
                m_form->insertRow(place, row.field);
            // The layout leaves a widget hidden by hand hidden.
            if (row.label)
                row.label->show();
            row.field->show();
        } else {
            const QFormLayout::TakeRowResult taken = m_form->takeRow(place);
            // takeRow() hands over the layout items but leaves the widgets alive, so only the
            // items are deleted here.
            delete taken.labelItem;
            delete taken.fieldItem;
            if (row.label)
                row.label->hide();
            row.field->hide();
        }
        return;
    }
}

bool FormRows::isRowShown(QWidget *field) const
{
    for (const Row &row : m_rows)
        if (row.field == field)
            return row.shown;
    return false;
}
