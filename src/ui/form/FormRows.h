// SPDX-License-Identifier: GPL-3.0-or-later
// Shows and hides a QFormLayout's rows by taking them out of the layout and putting them
// back in their place. A row the form only hides keeps its old place in the form's
// height-for-width pass, and there it can give a wrapped row above it a height of 0 px.
#pragma once

#include <QList>

class QFormLayout;
class QWidget;

class FormRows
{
public:
    // Call once every row is in the form: their order is the one rows come back in.
    explicit FormRows(QFormLayout *form);

    // `field` is a row's field, or the widget of a row that spans the form.
    void setRowShown(QWidget *field, bool shown);
    bool isRowShown(QWidget *field) const;

private:
    struct Row
    {
        QWidget *label = nullptr; // none for a row that spans the form
        QWidget *field = nullptr;
        bool shown = true;
    };

    QFormLayout *m_form;
    QList<Row> m_rows;
};
