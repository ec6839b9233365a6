// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only selectable text for a shell command, as tall as it needs: lines break between
// the command's words only (a word longer than a whole line breaks where it must), and
// what is copied is the command's exact text.
#pragma once

#include "ui/log/CommandWrapping.h"

#include <QTextEdit>

class SelectableText : public QTextEdit
{
    Q_OBJECT

public:
    explicit SelectableText(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Where each laid-out line starts, as positions in text().
    QList<int> lineStarts() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    int contentHeight(int width) const;
    void fitHeight();

    QString m_text;
    WrappableCommand m_shown;
};
