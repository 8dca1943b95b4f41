/*
 * Keeps one constant table of the standards and finds its entries by word or by column name with a
 * scan from the top. The lookups return pointers into that static table, so callers own nothing
 * and may hold them while the program runs.
 */
#include "receptionstandards.h"

#include "logic/document/doctables.h"

namespace orv {

const QList<ReceptionStandard> &receptionStandards()
{
    // StandardTags entries are joined to these rows by the number field, not by position, so a
    // changed number also has to change in standardTags().
    static const QList<ReceptionStandard> standards {
        {QStringLiteral("交通"), 1, col::rcjtbz, col::jdsm, 196, kind::kTransport},
        {QStringLiteral("住宿"), 2, col::zsbz, col::zsbzsm, 330, kind::kLodging},
        {QStringLiteral("服务"), 3, col::dybz, col::dybzsm, 462, kind::kService},
        {QStringLiteral("餐饮"), 4, col::cybz, col::cybzsm, 594, kind::kMeal},
        {QStringLiteral("门票"), 5, col::mpbz, col::mpbzsm, 728, kind::kSight},
        {QStringLiteral("保险"), 6, col::bxbz, col::bxbzsm, 860, kind::kInsurance},
        {QStringLiteral("其它"), 7, col::qtfybz, col::qtfysm, 992, kind::kOther},
    };
    return standards;
}

const ReceptionStandard *standardByWord(const QString &word)
{
    for (const ReceptionStandard &standard : receptionStandards()) {
        // Words must match exactly, while the column lookups below ignore letter case.
        if (standard.word == word)
            return &standard;
    }
    return nullptr;
}

const ReceptionStandard *standardByTextColumn(const QString &column)
{
    for (const ReceptionStandard &standard : receptionStandards()) {
        if (standard.textColumn.compare(column, Qt::CaseInsensitive) == 0)
            return &standard;
    }
    return nullptr;
}

const ReceptionStandard *standardByCodeColumn(const QString &column)
{
    for (const ReceptionStandard &standard : receptionStandards()) {
        if (standard.codeColumn.compare(column, Qt::CaseInsensitive) == 0)
            return &standard;
    }
    return nullptr;
}

const ReceptionStandard *standardByColumn(const QString &column)
{
    // Code columns are tried first, so a name found in both roles would resolve to its code
    // column.
    if (const ReceptionStandard *standard = standardByCodeColumn(column))
        return standard;
    return standardByTextColumn(column);
}

} // namespace orv
