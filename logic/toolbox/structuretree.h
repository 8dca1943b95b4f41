#pragma once

#include "runtime/decimal.h"
#include "runtime/table.h"
#include "runtime/value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The structure tree of a quotation document as the toolbox shows it: one pass from the document
// tables to a list of rows, each row one node in tree order (every node after its parent and after the
// whole subtree of its previous sibling). A view inserts each row as the last child of the last row
// one depth up. The build reads the tables only.
namespace orv::toolbox {

struct TreeRow
{
    int depth = 1; // 1 for the document node
    QString data; // node code + id, amount or path (logic/toolbox/nodecodes.h)
    QString label;
    int picture = 0; // index into the tree's picture list (treepicture)
    bool expanded = false;

    friend bool operator==(const TreeRow &, const TreeRow &) = default;
};

// What a build reads. The tables are the document's (or, for a reference page, the referenced
// document's own rows); the folder is where its template files lie.
struct TreeSource
{
    const Table *header = nullptr;
    int headerRow = 1; // the header row in use
    const Table *days = nullptr;
    const Table *items = nullptr;
    const Table *interfaces = nullptr;
    // One row per referenced document (id, bjdmc); none: no reference nodes.
    const Table *references = nullptr;
    // The working folder, read afresh for every build, and the template files listed in it; when
    // `listTemplates` is set, the build calls it for them instead, only when it builds the modules.
    QString folder;
    QStringList templateFiles;
    std::function<QStringList()> listTemplates;
};

struct TreeBuild
{
    QList<TreeRow> rows;
    // -1 when the build stopped in the days (no day, or a day id below 1), else 0.
    int result = 0;
};

// The open document's tree: the document with its head count and days, the item list, the price
// block and the modules.
TreeBuild documentTree(const TreeSource &source);

// The tree of a referenced document: as the document's, with the rows' `id` (the reference cache's
// row number) after the codes of days, items, packages, members, leaves, sub-items and interfaces,
// the root "未命名的计调文件" for a document without a name, "金额：" on the cost leaves, the cost
// price as "核算价：" with the parts HSBJ_FZF and HSBJ_ZF, and modules without the cost sheet and the
// references.
TreeBuild referenceTree(const TreeSource &source);

// The template files of a folder as the template nodes list them (listTemplates of the settings).
QStringList templateFilesOf(const QString &folder);

// --- label formats
// An amount of the price block: rounded to a whole number, thousands separated by commas.
QString amountText(const Decimal &amount);
// The discount text of the price block: "85折 " for a rate strictly between 0 and 1, followed by the
// rounded discount amount and the unit when that is above 0; "无" when both are missing.
QString discountText(const Value &zk, const Decimal &discountAmount, const QString &unit);

} // namespace orv::toolbox
