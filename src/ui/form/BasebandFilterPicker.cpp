// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form/BasebandFilterPicker.h"

#include "ui/form/NumberText.h"

using namespace Qt::StringLiterals;

// Offers the bandwidths as combo box entries that carry their value in MHz as item data, while
// "Automatic" carries none and so maps to an empty optional. The constructor records how many
// standard entries there are, and setFilter() uses that count to remove an earlier extra entry
// before selecting or adding one. filterAt() does the way back for both filter() and the signal.
const QList<double> &BasebandFilterPicker::bandwidthsMHz()
{
    static const QList<double> list{1.75, 2.5, 3.5, 5, 5.5, 6, 7, 8, 9, 10, 12, 14, 15, 20, 24, 28};
    return list;
}

BasebandFilterPicker::BasebandFilterPicker(QWidget *parent) : QComboBox(parent)
{
    addItem(tr("Automatic"));
    for (double mhz : bandwidthsMHz())
        addItem(formatDecimal(mhz) + tr(" MHz"), mhz);
    m_standardCount = count();
    connect(this, &QComboBox::activated, this,
            [this](int index) { Q_EMIT filterChosen(filterAt(*this, index)); });
}

std::optional<double> BasebandFilterPicker::filterAt(const QComboBox &box, int index)
{
    // An index of -1 also yields invalid data and so reads as automatic.
    const QVariant data = box.itemData(index);
    if (!data.isValid())
        return std::nullopt;
    return data.toDouble();
}

void BasebandFilterPicker::setFilter(std::optional<double> megahertz)
{
    // A stored bandwidth outside the list is shown as an extra entry rather than hidden.
    while (count() > m_standardCount)
        removeItem(count() - 1);
    if (!megahertz) {
        setCurrentIndex(0);
        return;
    }
    int index = findData(*megahertz);
    if (index < 0) {
        addItem(formatDecimal(*megahertz) + tr(" MHz"), *megahertz);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

std::optional<double> BasebandFilterPicker::filter() const
{
    return filterAt(*this, currentIndex());
}
