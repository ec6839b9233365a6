// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only selectable text that wraps anywhere (long paths too) and is as tall as it needs.
#pragma once

#include <QTextEdit>

class SelectableText : public QTextEdit
{
    Q_OBJECT

public:
    explicit SelectableText(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return toPlainText(); }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int contentHeight(int width) const;
    void fitHeight();
};
