#pragma once

#include "calc_base.h"

// Day lists and execution ranges. The functions over `ids` take the ids of a day list as the
// day-list work view holds them (parsed, in list order); ids that name no day count nowhere and a
// repeated id counts once.
namespace orv::calc {

// Ordering keys of the item rows.
inline constexpr int kWholeTripKey = 10000;
inline constexpr int kNoDaysKey = 20000;

// "第" + the ascending day numbers joined "、" + "天" (no compression of runs, never a bare number);
// "" when no id is a day. The caller writes "全程" for "<100>" and "未指定" for an empty result.
QString rangeText(const DocCtx &ctx, const QList<qint64> &ids);
// Number of distinct listed days.
int dayCount(const DocCtx &ctx, const QList<qint64> &ids);
// Smallest day number of the listed days (the earliest in trip order, whatever the list order);
// kNoDaysKey when none is a day.
int firstDayNo(const DocCtx &ctx, const QList<qint64> &ids);

// The days that follow the listed days, ascending in trip order. The last day has no following day.
QList<qint64> followingDays(const DocCtx &ctx, const QList<qint64> &ids);
// The following days as a day list ("<id>,<id>"); "" when there are none. Never "<100>".
QString nextDays(const DocCtx &ctx, const QList<qint64> &ids);
// Number of following days.
int nextDayCount(const DocCtx &ctx, const QList<qint64> &ids);
// Smallest day number of the following days; 200 when there are none, so that 100 × it is the
// no-days key.
int firstNextDayNo(const DocCtx &ctx, const QList<qint64> &ids);

// Result of evaluating a day list: range text, count of days and ordering key.
struct DayListEval
{
    QString text;
    int count = 0;
    int key = kNoDaysKey;
    friend bool operator==(const DayListEval &, const DayListEval &) = default;
};
// The evaluation of an item's day list that both the item refresh and the item dialog use:
// "<100>" → 全程, every day, kWholeTripKey; a list without days → 未指定, 0, kNoDaysKey; otherwise the
// range text and count of the listed days and the first day number as key, × 100 when the count is
// above 1. A quantity that replaces the count does not change the key.
DayListEval evalDayList(const DocCtx &ctx, const QString &list);

// Evaluation for a sub-item that runs on the days after its main item's days.
struct FollowingDaysEval
{
    QString text;
    int count = 0;
    int key = kNoDaysKey;
    QString list; // the sub-item's new jsff
    friend bool operator==(const FollowingDaysEval &, const FollowingDaysEval &) = default;
};
// `mainList` is the main item's jsff; `mainKey` its ordering key, which a main item without days
// passes on unchanged.
FollowingDaysEval evalFollowingDays(const DocCtx &ctx, const QString &mainList, int mainKey);

// Day pickers: rows with the day id in rcid and the tick in choose.
// 1 when the picker has at least one row and every row is ticked (choose > 0).
bool pickerAllTicked(const Table &picker);
// Number of ticked rows.
int pickerTickedCount(const Table &picker);
// The range text of the ticked rows' days (the same text as rangeText of that list).
QString pickerRangeText(const DocCtx &ctx, const Table &picker);
// The ids of a column of a work view (rcid, rcid2 or rcid3), in row order.
QList<qint64> columnIds(const Table &view, QStringView column);

} // namespace orv::calc
