/*
 * Builds country, province and city lists from a region table and looks typed text up in them.
 * byRuns() compares each row with the one before, so the table has to be grouped by country and
 * province, or entries repeat. The lookups search from the top and give list rows counted from 1,
 * with 0 for none.
 */
#include "regionlists.h"

#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "runtime/table.h"

namespace orv {

RegionLists RegionLists::byRuns(const Table *regions)
{
    RegionLists lists;
    if (!regions)
        return lists;
    for (int row = 1; row <= regions->rowCount(); ++row) {
        const RegionChoice region {regions->text(row, refcol::guo), regions->text(row, refcol::sheng),
                                   regions->text(row, refcol::shi)};
        // Rows A/X/1, A/X/2, A/Y/3 and B/Y/4 give countries A and B, provinces A/X, A/Y and B/Y,
        // and four cities. A new country forces a new province, or B/Y would be lost behind A/Y.
        const bool newCountry = row == 1 || regions->text(row - 1, refcol::guo) != region.guo;
        const bool newProvince = newCountry || regions->text(row - 1, refcol::sheng) != region.sheng;
        if (newCountry)
            lists.countries.append(region);
        if (newProvince)
            lists.provinces.append(region);
        lists.cities.append(region);
    }
    return lists;
}

int RegionLists::rowOf(const QString &column, const QString &value) const
{
    // Every text contains the empty one, so a blank value would otherwise match the first row.
    if (value.trimmed().isEmpty())
        return 0;
    const auto is = [&column](const QString &name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    const auto find = [&value](const QList<RegionChoice> &list, QString RegionChoice::*part) {
        for (int i = 0; i < list.size(); ++i) {
            if ((list.at(i).*part).contains(value))
                return i + 1;
        }
        return 0;
    };
    if (is(col::guo))
        return find(countries, &RegionChoice::guo);
    if (is(col::sheng))
        return find(provinces, &RegionChoice::sheng);
    if (is(col::sscs))
        return find(cities, &RegionChoice::shi);
    return 0;
}

RegionLists::Effect RegionLists::effectOf(const QString &column, const QString &value) const
{
    const auto is = [&column](const QString &name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    Effect effect;
    if (is(col::guo)) {
        for (int i = 0; i < provinces.size(); ++i) {
            // The row sought is in the next list: in the example of byRuns(), typing B gives
            // province row 3.
            if (provinces.at(i).guo.contains(value)) {
                effect.nextColumn = col::sheng;
                effect.listRow = i + 1;
                break;
            }
        }
    } else if (is(col::sheng)) {
        for (int i = 0; i < cities.size(); ++i) {
            if (cities.at(i).sheng.contains(value)) {
                effect.nextColumn = col::sscs;
                effect.listRow = i + 1;
                break;
            }
        }
    } else if (is(col::sscs)) {
        for (const RegionChoice &city : cities) {
            // A city must match in full, as its country and province overwrite those in the form;
            // of equal names the first counts.
            if (city.shi == value) {
                effect.city = city;
                break;
            }
        }
    }
    return effect;
}

} // namespace orv
