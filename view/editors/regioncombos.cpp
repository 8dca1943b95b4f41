#include "regioncombos.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

namespace orv {

namespace {

void fill(QComboBox *combo, const QList<RegionChoice> &list, QString RegionChoice::*part)
{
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

RegionCombo::RegionCombo(std::function<int()> row, QWidget *parent) : QComboBox(parent), m_row(std::move(row))
{ }

void RegionCombo::showPopup()
{
    QComboBox::showPopup();
    const int row = m_row ? m_row() : 0;
    if (row >= 1 && row <= count()) {
        const QModelIndex index = model()->index(row - 1, modelColumn());
        view()->scrollTo(index, QAbstractItemView::PositionAtTop);
        view()->setCurrentIndex(index);
    }
}

} // namespace orv
