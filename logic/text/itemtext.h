#pragma once

#include "tagtext.h"

#include "logic/document/doccontext.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The item texts: each item's tag template jdsm expanded into its marked text xmsmflag and its display
// text xmsm.
namespace orv {
struct TextMemo;
}

namespace orv {
class RowReach;
} // namespace orv

namespace orv::text {

// The text of an execution way code 0 to 4 ("指定范围" … "在主项目次日执行"); "" for any other code.
QString runWayText(qint64 code);

// One sub-item as the sub-item passes take it.
struct SubItemTagValues
{
    std::optional<qint64> id; // jdid; none: its three tags match nothing
    QString name;
    QString detail; // "" when it is not selected
    bool collected = false; // its detail joins "<orv:子项目详情>"
    Decimal cost; // cost total, before the main item's unit
};

// What the item passes read beside the item row itself. The document and the item dialog answer some
// of these differently (the dialog from its form and sub-item list); the passes are the same.
class ItemTagSource
{
public:
    virtual ~ItemTagSource() = default;
    virtual Record item() const = 0;
    virtual QString packageName() const = 0;
    // The amount "<orv:附加算法>" puts behind the rule ysf.
    virtual Decimal extraAmount() const = 0;
    // Whether the sub-item list, cost, way and range tags and the sub-item passes apply.
    virtual bool isMainItem() const = 0;
    // The item's sub-items in their order; asked for only when isMainItem.
    virtual QList<SubItemTagValues> subItems() const = 0;
    // What "<orv:自动>" becomes when the automatic text is blank.
    virtual QString builtInAutoText() const = 0;
};

// The item passes in their order, from "<orv:套餐名称>" to "<orv:自动>", on a template and its automatic
// text. Leftover tags stay; the caller removes them.
// With `readsHeadCount`, tells whether the passes took the head count (a per-person share).
void applyItemTags(TagPair &t, const ItemTagSource &source, Marking marking, bool *readsHeadCount = nullptr);

// Expands the template of item row `row` (not a package row) with the automatic item template
// `autoTemplate` (setting "AXMBQ"; blank for the built-in text calc::autoItemText). A blank template
// gives two empty texts. Field, price, cost and execution tags stand between format markers in the
// marked text; a main item's sub-item tags take the sub-items' current display texts. With
// `readsHeadCount`, tells whether the texts took the head count (a per-person share).
GeneratedText expandItem(const calc::DocCtx &ctx, int row, const QString &autoTemplate,
                         bool *readsHeadCount = nullptr);

// Regenerates xmsm and xmsmflag of every row of `items` except package rows. Sub-items come first, so
// that their main items show their fresh texts. Returns 0.
//
// With a memo, an item whose inputs are those of its last expansion keeps the texts it was given then
// and is not expanded: its own row (every column), its package's name, its self-paid state, the rows of
// its sub-items when it is a main item, the automatic template and, when the texts took it, the head
// count. The texts stored are the same as without a memo.
//
// Under a TextBudget (textbudget.h) each text made is counted as it is made, in place of the texts it
// replaces; once the budget is spent the pass stops: the text it stopped is not written, and its row and
// every row after it keep the texts they had.
int flashItemTexts(Table &items, const Table &days, const Table &header, int headCount,
                   const QString &autoTemplate, TextMemo *memo = nullptr);
// The same on a context of the document that a caller builds once for several steps: it reads
// the tables the context reads and writes into `items`, which must be the context's own table.
// With a memo and `reach`, a row outside the reach takes its texts from the memo without a look at its
// inputs (its own row and the rows linked to it are as they were), unless they shared costs by another
// head count. With `only`, only those rows take their texts (a pass that leaves the others for later; a
// memo then remembers those rows alone).
int flashItemTexts(Table &items, const calc::DocCtx &ctx, const QString &autoTemplate, TextMemo *memo,
                   const RowReach *reach = nullptr, const QSet<int> *only = nullptr);

} // namespace orv::text
