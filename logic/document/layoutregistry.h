#pragma once

#include "runtime/table.h"

#include <QList>
#include <QString>

#include <optional>

namespace orv {

// The table layouts the program knows by name (the column definitions a table view takes when it is
// given a layout). The current layouts of the document tables are always there; the layouts of older
// data versions are registered under their own names, the current name followed by the version text
// ("d_orv_bjd_data" + "201912"). Names are matched without regard to letter case.
class LayoutRegistry
{
public:
    // Registers a layout, replacing one of the same name.
    static void add(const QString &name, const QList<ColumnDef> &columns);
    // Removes a registered layout; false when there is none of that name.
    static bool remove(const QString &name);
    static bool contains(const QString &name);
    // The columns of the layout, or nothing when no layout has that name.
    static std::optional<QList<ColumnDef>> columns(const QString &name);
    // An empty table on the layout (spelled as the caller gave the name), or nothing when no layout
    // has that name.
    static std::optional<Table> create(const QString &name);
};

} // namespace orv
