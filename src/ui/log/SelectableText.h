// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only selectable text for a shell command, as tall as it needs at the width its
// layout gives it (a height for width, so a layout sizes it for the lines it wraps onto at
// the width it will have, not the one it had): lines break between the command's words only
// (a word longer than a whole line breaks where it must), and what is copied is the
// command's exact text.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    int contentHeight(int width) const;
    void textLayoutChanged();

    QString m_text;
    WrappableCommand m_shown;
    // The last width asked for and the height it needs: layouts ask again and again.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
