#include "regioncombos.h"

#include <QComboBox>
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

} // namespace orv
