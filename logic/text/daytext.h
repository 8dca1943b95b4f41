#pragma once

#include "logic/document/doccontext.h"

#include <QList>
#include <QPair>
#include <QString>

// The day texts: each day's tag template rcsmcode expanded into its marked text rcsmflag and its
// display text rcsm.
namespace orv {
struct TextMemo;
}

namespace orv {
class RowReach;
} // namespace orv

namespace orv::text {

struct DayText
{
    QString marked; // rcsmflag
    QString display; // rcsm
    // Lodging and meal texts joined from the day's items where the day's flag is exactly 0, to be stored
    // into the day row: (column, text) in the order zs, zcsm, wcsm, ycsm.
    QList<QPair<QString, QString>> stored;
};

// Expands the template of row `dayRow` of ctx.days() with the automatic day template `autoTemplate`
// (setting "AXCBQ"; blank for the built-in text, the day's item details). Tags are replaced in a fixed
// order, each at every occurrence in one pass that goes on behind the inserted value: the day's own
// fields, the per-item name and detail tags of the day's listed items, meals, lodging, the item list
// and details, then "<orv:自动>". Values of fields stand between format markers in the marked text;
// the display text is the marked text without markers and without the tags no step replaced.
DayText expandDay(const calc::DocCtx &ctx, int dayRow, const QString &autoTemplate);

// The items a day lists: every item that runs on the day, in the day's stored order (xcap), items the
// order does not name after the others. Selection, package rows and the text scope are the reader's.
QList<int> dayItemRows(const calc::DocCtx &ctx, qint64 dayId);
// The items whose names and details the day's text takes (its item list, item details and per-item
// tags), in the order of dayItemRows: selected items that are no package rows and whose text scope
// xmsmscfw lets them into the day's text.
QList<int> dayTextItemRows(const calc::DocCtx &ctx, qint64 dayId);

// Regenerates rcsm and rcsmflag of every day row of `days`, in day order, and stores the joined lodging
// and meal texts of the days. A day with a blank template gets empty texts and is otherwise passed
// over. Stops at a day with a template whose rcid is below 1: its rcsm is emptied, the days after it
// keep their texts, and its row number is returned. Returns 0 when every day is done.
//
// With a memo, a day whose inputs are those of its last expansion keeps the texts it was given then: its
// own row (every column), the row of the first day of its id (whose stored order the day's list takes),
// every item that runs on the day, in row order, with its whole row and its selection, and the automatic
// template. The texts stored are the same as without a memo.
//
// Under a TextBudget (textbudget.h) each text made is counted as it is made, in place of the texts it
// replaces; once the budget is spent the pass stops: the text it stopped is not written, and its day and
// every day after it keep the texts they had.
int flashDayTexts(Table &days, const Table &items, const Table &header, int headCount,
                  const QString &autoTemplate, TextMemo *memo = nullptr);
// The same on a context of the document that a caller builds once for several steps: it reads
// the tables the context reads and writes into `days`, which must be the context's own table.
// With a memo and `reach`, a day outside the reach takes its texts from the memo without a look at its
// inputs (its own row and the items that run on it are as they were). With `firstRows`, only the days up
// to that row take their texts (a pass that leaves the others for later; a memo then remembers those days
// alone).
int flashDayTexts(Table &days, const calc::DocCtx &ctx, const QString &autoTemplate, TextMemo *memo,
                  const RowReach *reach = nullptr, int firstRows = -1);

} // namespace orv::text
