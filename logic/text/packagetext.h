#pragma once

#include "tagtext.h"

#include "logic/document/doccontext.h"

#include <QSet>
#include <QString>

// The package texts: each package row's tag template jdsm expanded into its marked text xmsmflag and
// its display text xmsm, from the package's own columns and its selected members' marked texts.
namespace orv {
struct TextMemo;
}

namespace orv {
class RowReach;
} // namespace orv

namespace orv::text {

// One member of a package as the package passes take it.
struct PackageMemberTagValues
{
    qint64 id = 0; // jdid: what its two id tags are made of
    QString name; // "" when blank
    QString text; // its description: the marked text in the document, the display text in a preview
};

// The member tags that name a member by its id: its name and its description.
QString memberNameTag(qint64 id);
QString memberTextTag(qint64 id);

// The package passes in their order, from "<orv:套餐名称>" to "<orv:自动>", on a template and its
// automatic text, for the package row `package` and its members in their order. Leftover tags stay; the
// caller removes them. Marked text also expands the member tags made of a member's name, and gives a
// package that is not self-paid "标配"; plain text leaves both out.
void applyPackageTags(TagPair &t, const Record &package, const QList<PackageMemberTagValues> &members,
                      Marking marking);

// Expands the template of package row `row` with the automatic package template `autoTemplate`
// (setting "ATCBQ"; blank for the built-in "<orv套餐名称>name</orv>(含：members)"). A blank template
// gives two empty texts.
GeneratedText expandPackage(const calc::DocCtx &ctx, int row, const QString &autoTemplate);
// The same for a package row held apart from `ctx` (an editor's form), its members found in `ctx`.
GeneratedText expandPackage(const calc::DocCtx &ctx, const Record &package, const QString &autoTemplate);

// Regenerates xmsm and xmsmflag of every package row of `items` from its members' current marked
// texts. Returns 0.
//
// With a memo, a package whose inputs are those of its last expansion keeps the texts it was given then:
// its own row (every column), the rows that name it as their package (tcid), in row order, and the
// automatic template. The texts stored are the same as without a memo.
//
// Under a TextBudget (textbudget.h) each text made is counted as it is made, in place of the texts it
// replaces; once the budget is spent the pass stops: the text it stopped is not written, and its row and
// every row after it keep the texts they had.
int flashPackageTexts(Table &items, const Table &days, const Table &header, int headCount,
                      const QString &autoTemplate, TextMemo *memo = nullptr);
// The same on a context of the document that a caller builds once for several steps: it reads
// the tables the context reads and writes into `items`, which must be the context's own table.
// With a memo and `reach`, a package row outside the reach takes its texts from the memo. With `only`,
// only the packages among those rows take their texts (as flashItemTexts).
int flashPackageTexts(Table &items, const calc::DocCtx &ctx, const QString &autoTemplate, TextMemo *memo,
                      const RowReach *reach = nullptr, const QSet<int> *only = nullptr);

} // namespace orv::text
