/*
 * Copies guo and sheng from a city's first row in the application's region table into a day row,
 * and returns before writing anything when the table or the city is missing, so the old values
 * stay.
 */
#include "dayregion.h"

#include "app/orvanta.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"

namespace orv::dayregion {

void takeRegionOfCity(Table &days, int row, const QString &city)
{
    const SharedTable &regions = globals().ds_dic_dq;
    if (!regions || regions->rowCount() < 1)
        return;
    const int found = regions->find([&city](const Record &r) { return r.text(refcol::shi) == city; });
    if (found < 1)
        return;
    days.setValue(row, col::guo, Value(regions->text(found, refcol::guo)));
    days.setValue(row, col::sheng, Value(regions->text(found, refcol::sheng)));
}

} // namespace orv::dayregion
