#pragma once

#include "doccontext.h"

#include <QList>
#include <QString>

// Building blocks of the document's computed values. Every computed value of the item, day and
// costing layouts is one function of namespace orv::calc, defined once and called by every view,
// dialog and writer that shows or stores it.
//
// Reading rules shared by all of them: a null number counts as 0, a null text as "", and a text is
// blank when it is null, empty or holds only spaces.
namespace orv::calc {

// --- reading values
// A number column; 0 for null or a value that is no number.
Decimal numberOf(const Record &r, QStringView column);
// A number column truncated toward zero; 0 for null.
qint64 wholeOf(const Record &r, QStringView column);
// A text column as stored; "" for null.
QString textOf(const Record &r, QStringView column);
// The same through a handle of doccolumns.h, for readers of many rows.
Decimal numberOf(const Record &r, const ColumnHandle &column);
qint64 wholeOf(const Record &r, const ColumnHandle &column);
QString textOf(const Record &r, const ColumnHandle &column);
// Null, empty or only spaces.
bool isBlank(const QString &text);

// --- evaluated text
// Exact decimal without grouping, trailing zeros or a point for a whole number; never "-0".
QString plain(const Decimal &x);
QString plain(qint64 x);
// "1" or "0".
QString flagText(bool on);

// --- row kinds
bool isSub(const Record &r); // ssjdid > 0
bool isPkg(const Record &r); // tc = 2
bool isMember(const Record &r); // tc = 1 and not a sub-item
bool isTop(const Record &r); // plain items and package rows
bool ownSel(const Record &r); // ifsx >= 1
bool ownZf(const Record &r); // ifzf = 1
// The name jdmc; "" when blank.
QString name(const Record &r);

// --- related rows (row numbers of ctx.items(); 0 when missing)
// The main item of a row: the first row whose jdid is the row's ssjdid.
int mainOf(const DocCtx &ctx, int row);
// The package of a row: the first package row whose jdid is the row's tcid.
int pkgOf(const DocCtx &ctx, int row);

// --- day lists
// "<" + day id + ">".
QString tok(qint64 dayId);
// True for the whole-trip list "<100>" exactly (no trimming).
bool isWholeTrip(const QString &list);
// 1-based position of the day in trip order; 0 when the id names no day of the document.
int dayNo(const DocCtx &ctx, qint64 dayId);
// The ids of a day list: every day of the trip for "<100>", none for a blank list, otherwise the
// comma-separated pieces once "<" and ">" are removed, in list order; a piece that is no whole number
// gives 0 and an empty piece counts too.
QList<qint64> parseList(const DocCtx &ctx, const QString &list);
// The distinct ids that are days of the document, in the order of their first appearance.
QList<qint64> listedDays(const DocCtx &ctx, const QList<qint64> &ids);
QList<qint64> listedDays(const DocCtx &ctx, const QString &list);
// The list a row runs by: none for a package row, jsffz for a sub-item of way 0, otherwise jsff.
QString runList(const Record &r);
// The row's list is "<100>" or holds the day's token ("<1>" never matches "<11>").
bool runsOn(const Record &r, qint64 dayId);

} // namespace orv::calc
