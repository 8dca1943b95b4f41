#pragma once

#include "standardtags.h"

#include "logic/document/doccontext.h"

#include <QString>

// The seven reception-standard texts of the header row, each generated from its code column.
namespace orv {
struct TextMemo;
}

namespace orv::text {

// Expands a standard's template with the items of its kinds (in day and item order), the name and
// detail tags of those items, and its automatic text (`autoTemplate`, the standard's setting; blank for
// the built-in text: the list text, else the detail text). Every tag or marker left is removed. A blank
// template gives "".
QString expandStandard(const calc::DocCtx &ctx, const StandardTags &standard, const QString &templ,
                       const QString &autoTemplate);

// The item rows a standard lists, ordered by day id and item id.
QList<int> standardItemRows(const calc::DocCtx &ctx, const StandardTags &standard);

// Regenerates the seven standard texts of header row `row` from their code columns, each with its
// automatic template setting, and writes each that reads differently.
//
// With a memo, a standard whose inputs are those of its last expansion keeps the text it was given then:
// the header row's number, its template, its automatic template, and every item it lists, in its order,
// with its whole row and its selection. The texts stored are the same as without a memo.
//
// Under a TextBudget (textbudget.h) as flashItemTexts: the standard whose text the budget stopped and the
// standards after it keep the texts they had. A text that passes a generated text's bound is stored as
// it stood when it passed, markers and all, so that it reads as beyond its bound.
void flashStandardTexts(Table &header, int row, const calc::DocCtx &ctx, TextMemo *memo = nullptr);

} // namespace orv::text
