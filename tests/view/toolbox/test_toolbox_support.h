#pragma once

// For the toolbox suites: a tree as the operator reads it.

#include "view/toolbox/w_tools.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace toolboxtest {

// Every node in order: its depth, data, label and picture (which nodes stand open is left out).
inline QStringList shownTree(QTreeWidget &tree)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(depth)
                     .arg(orv::w_tools::dataOf(*it), (*it)->text(0))
                     .arg(orv::w_tools::pictureOf(*it));
    }
    return lines;
}

} // namespace toolboxtest
