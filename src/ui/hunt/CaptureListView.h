// SPDX-License-Identifier: GPL-3.0-or-later
// The captures of record on signal as they come, newest at the bottom; a click picks one.
// A few rows high, two at the least, whatever the font: the rest scroll, and the spectrum
// above keeps the height.
#pragma once

#include <QGroupBox>

class CaptureList;
class QTableView;

class CaptureListView : public QGroupBox
{
    Q_OBJECT

public:
    explicit CaptureListView(CaptureList &captures, QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }

    static constexpr int minimumRows = 2;
    static constexpr int preferredRows = 3;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A finished capture was clicked (or chosen with the keyboard).
    void captureChosen(const QString &path);

private:
    void choose(const QModelIndex &index);
    // The box's height with `rows` rows of the table in view.
    int heightFor(int rows) const;

    CaptureList &m_captures;
    QTableView *m_table = nullptr;
};
