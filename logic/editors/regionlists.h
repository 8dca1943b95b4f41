#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orv {

class Table;

// One row of a region drop-down: a country, a province of a country, or a city.
struct RegionChoice
{
    QString guo;
    QString sheng;
    QString shi;
};

// The three region drop-downs of an editor's form (country guo, province sheng, city sscs) and what a
// chosen value leads to.
struct RegionLists
{
    QList<RegionChoice> countries;
    QList<RegionChoice> provinces;
    QList<RegionChoice> cities;

    // One country per run of rows of a country, one province per run of rows of a country and
    // province, every row as a city, in the region store's order: a country that comes back after
    // another one is listed again.
    static RegionLists byRuns(const Table *regions);

    // What a value stored in a region column brings.
    struct Effect
    {
        QString nextColumn; // the column that takes the cursor; "" for none
        int listRow = 0; // the row (from 1) of that column's list to show; 0 for none
        std::optional<RegionChoice> city; // a chosen city: the country and province the form takes
    };
    // The entry (from 1) of a column's own list (guo, sheng, sscs) that shows a value chosen in it: the
    // first whose name contains the value. 0 for a blank value, other columns or a value found nowhere.
    int rowOf(const QString &column, const QString &value) const;

    // A country leads to the first province whose country contains it, a province to the first city
    // whose province contains it; a city found by its exact name brings its country and province.
    // Nothing for other columns or values found nowhere.
    Effect effectOf(const QString &column, const QString &value) const;
};

} // namespace orv
