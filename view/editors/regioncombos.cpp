/*
 * Refills three drop-downs without emitting signals, and lets a drop-down open its list on a row
 * other than its current value.
 */
#include "regioncombos.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

namespace orv {

namespace {

void fill(QComboBox *combo, const QList<RegionChoice> &list, QString RegionChoice::*part)
{
    // clear() and the first addItem() both move the current index; unblocked, a slot would take
    // either for the user's choice.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const RegionChoice &region : list)
        combo->addItem(region.*part);
}

} // namespace

void fillRegionCombos(QComboBox *country, QComboBox *province, QComboBox *city, const RegionLists &lists)
{
    fill(country, lists.countries, &RegionChoice::guo);
    fill(province, lists.provinces, &RegionChoice::sheng);
    fill(city, lists.cities, &RegionChoice::shi);
}

RegionCombo::RegionCombo(QWidget *parent, std::function<int()> row) : QComboBox(parent), m_row(std::move(row))
{ }

void RegionCombo::showPopup()
{
    // The list is put on its entry once open: opening puts it on the box's current entry.
    QComboBox::showPopup();
    // With pointAt(3) and m_row giving 5, the list opens on entry 3, the next time on 5. Entry 3
    // is model row 2.
    const int row = m_pointed > 0 ? m_pointed : m_row ? m_row() : 0;
    m_pointed = 0;
    if (row >= 1 && row <= count()) {
        const QModelIndex index = model()->index(row - 1, modelColumn());
        view()->scrollTo(index, QAbstractItemView::PositionAtTop);
        view()->setCurrentIndex(index);
    }
}

} // namespace orv
