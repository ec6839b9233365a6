// SPDX-License-Identifier: GPL-3.0-or-later
// The baseband filter choice: "Automatic" or one of the radio's sixteen bandwidths.
#pragma once

#include <QComboBox>
#include <optional>

class BasebandFilterPicker : public QComboBox
{
    Q_OBJECT

public:
    static const QList<double> &bandwidthsMHz();

    explicit BasebandFilterPicker(QWidget *parent = nullptr);

    void setFilter(std::optional<double> megahertz);
    std::optional<double> filter() const;

Q_SIGNALS:
    void filterChosen(std::optional<double> megahertz);

private:
    static std::optional<double> filterAt(const QComboBox &box, int index);
    int m_standardCount = 0;
};
