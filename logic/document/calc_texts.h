#pragma once

#include "calc_base.h"

// Texts and labels composed from item and day rows.
namespace orv::calc {

// The automatic text of an item, one sentence without tags:
// name + "（grade）" + "（自费）" + "：" + parts joined "，" + "。", where the parts are the models
// joined "、", "游览约" + visit time + unit, and "含" + the sub-item list (main items only). "" when
// there is nothing to say. Example: "漓江（5A）：四星游船，游览约4小时，含索道、竹筏(自费80元)。"
QString autoItemText(const DocCtx &ctx, int row);

// The meals provided on a day (rows of ctx.days()): "早餐", "午餐", "晚餐" joined "、"; "自理" when none.
QString dayMealText(const DocCtx &ctx, int dayRow);
QString dayMealText(const Record &day);
// "√" when the day's flag column (ifzs, ifjt, dy, zc, wc, yc) is 1, else "".
QString dayFlagMark(const Record &day, QStringView flagColumn);
// Number of selected non-package items of a kind that run on the day: while it is above 0 the day's
// flag for that kind follows the day's arrangement.
int arrangedItemCount(const DocCtx &ctx, qint64 day, const QString &kind);

// The document's list of one kind (住宿, 早餐, 午餐, 晚餐): selected non-package rows of exactly that
// kind, by ordering key then jdid, each as its range text (none for "未指定") + standardListName,
// joined "；". Example: "全程：空调旅游车；第1、2天：桂林大公馆（四星）".
QString kindList(const DocCtx &ctx, const QString &kind);
// "：" when the row has a range text other than "未指定", then the name and "（grade）".
QString standardListName(const Record &r);

// The item's name, followed by "（自费）" when it is self-paid.
QString itemLabel(const DocCtx &ctx, int row);
// True when a sub-item's cost is marked self-paid in its main item's list: the main item's ifzf is set
// and below 1 and the row's ifzf is set and above 0.
bool isMarkedSelfPaidSub(const DocCtx &ctx, int row);
// A sub-item's name with its cost: name + "(" + "自费" when marked + cost + the main item's unit + ")"
// when the cost is above 0, else the name alone; e.g. "索道(120元)", "竹筏(自费80元)". The cost is what
// the sub-item adds to its main item (costAmount).
QString subItemLabel(const DocCtx &ctx, int row);

// Tag palettes: what a cell shows and which tag a click inserts.
enum class PaletteCell { Name, Detail, Cost };
// "名称", "详情", "费用".
QString paletteCaption(PaletteCell cell);
// "<orv:项目ID" + jdid + "名称>" (or "详情>", "费用>").
QString paletteTag(const Record &r, PaletteCell cell);
QString paletteTag(qint64 jdid, PaletteCell cell);
// What every palette tag of an item starts with.
QString paletteTagPrefix();

} // namespace orv::calc
