/*
 * Keeps one process-wide map from lower-cased layout names to column lists and makes empty tables
 * from it. The public methods all reach it through layouts(), directly or by way of columns(), and
 * its first call enters the document's own layouts, so a layout added later is never overwritten
 * by them.
 */
#include "layoutregistry.h"

#include "doctables.h"

#include <QHash>

namespace orv {

namespace {

QHash<QString, QList<ColumnDef>> &layouts()
{
    static QHash<QString, QList<ColumnDef>> registry = [] {
        QHash<QString, QList<ColumnDef>> current;
        current.insert(layout::kHeader.toLower(), doctables::headerColumns());
        current.insert(layout::kDays.toLower(), doctables::dayColumns());
        current.insert(layout::kItems.toLower(), doctables::itemColumns());
        current.insert(layout::kInterfaces.toLower(), doctables::interfaceColumns());
        current.insert(layout::kDayItems.toLower(), doctables::dayItemColumns());
        return current;
    }();
    return registry;
}

} // namespace

void LayoutRegistry::add(const QString &name, const QList<ColumnDef> &columns)
{
    layouts().insert(name.toLower(), columns);
}

bool LayoutRegistry::remove(const QString &name)
{
    return layouts().remove(name.toLower()) > 0;
}

bool LayoutRegistry::contains(const QString &name)
{
    return !name.isEmpty() && layouts().contains(name.toLower());
}

std::optional<QList<ColumnDef>> LayoutRegistry::columns(const QString &name)
{
    const auto it = layouts().constFind(name.toLower());
    // An empty name finds nothing even if add() was given one, as in contains().
    if (name.isEmpty() || it == layouts().cend())
        return std::nullopt;
    // The caller gets a list of its own, which a later add() or remove() does not change.
    return *it;
}

std::optional<Table> LayoutRegistry::create(const QString &name)
{
    const std::optional<QList<ColumnDef>> defs = columns(name);
    if (!defs)
        return std::nullopt;
    return Table(name, *defs);
}

} // namespace orv
