#include "daytext.h"

#include "tagtext.h"
#include "textbudget.h"
#include "textmemo.h"
#include "texttables.h"

#include "common/dateformat.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_order.h"
#include "logic/document/calc_selection.h"
#include "logic/document/calc_texts.h"
#include "logic/document/changereach.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"

#include <algorithm>

namespace orv::text {

namespace {

// A day flag with the lodging or meal text it governs.
struct MealSlot
{
    QString flagColumn;
    QString textColumn;
    QString kind;
    QString tagText;
    QString markerName;
};

const QList<MealSlot> &mealSlots()
{
    static const QList<MealSlot> mealSlotList {
        {col::ifzs, col::zs, kind::kLodging, tags::kLodging, markername::kDayLodging},
        {col::zc, col::zcsm, kind::kBreakfast, tags::kBreakfast, markername::kDayBreakfast},
        {col::wc, col::wcsm, kind::kLunch, tags::kLunch, markername::kDayLunch},
        {col::yc, col::ycsm, kind::kDinner, tags::kDinner, markername::kDayDinner},
    };
    return mealSlotList;
}

QString unlessBlank(const QString &text)
{
    return isBlank(text) ? QStringLiteral("") : text;
}

QString dayDate(const Record &day)
{
    const Value &rq = day.ref(DayColumns::of(day).rq);
    if (rq.isNull())
        return QStringLiteral("");
    const QDate date = rq.toDateTime().date();
    // The date a date column holds before anything was assigned means no date.
    if (!date.isValid() || date == QDate(1900, 1, 1))
        return QStringLiteral("");
    return formatDate(date, kDayDateFormat);
}

// Whether a day's flag of lodging or a meal has its text joined from the day's items and stored into the
// day row.
bool storesMealText(const Value &flag)
{
    return !flag.isNull() && flag.toInt() == 0;
}

// Selected items that are no package rows: their kinds fill the day's lodging and meal texts.
bool countsForDay(const calc::DocCtx &ctx, int row)
{
    return calc::isSelected(ctx, row) && !calc::isPkg(ctx.item(row));
}

// Of those, the items the day's item list, details and per-item tags take.
bool listedInDayText(const calc::DocCtx &ctx, int row)
{
    return countsForDay(ctx, row) && calc::wholeOf(ctx.item(row), ItemColumns::of(ctx.items()).xmsmscfw) <= 0;
}

} // namespace

QList<int> dayItemRows(const calc::DocCtx &ctx, qint64 dayId)
{
    return calc::dayRowsInOrder(ctx, dayId);
}

QList<int> dayTextItemRows(const calc::DocCtx &ctx, qint64 dayId)
{
    QList<int> rows = dayItemRows(ctx, dayId);
    rows.removeIf([&ctx](int row) { return !listedInDayText(ctx, row); });
    return rows;
}

DayText expandDay(const calc::DocCtx &ctx, int dayRow, const QString &autoTemplate)
{
    const Record day = ctx.days().record(dayRow);
    const DayColumns &d = DayColumns::of(ctx.days());
    budget::startText();
    TagPair t {withLineBreaks(day.text(d.rcsmcode)), autoTemplate};

    // The day's own fields.
    const Value ssts = day.value(d.ssts);
    t.replaceMarked(tags::kDayName, markername::kDayName, unlessBlank(day.text(d.rcmc)));
    t.replaceMarked(tags::kDayNumber, markername::kDayNumber,
                    ssts.isNull() ? QString() : calc::plain(calc::wholeOf(day, d.ssts)));
    t.replaceMarked(tags::kDate, markername::kDayDate, dayDate(day));
    t.replaceMarked(tags::kCity, markername::kDayCity, unlessBlank(day.text(d.sscs)));
    t.replaceMarked(tags::kDistance, markername::kDistance, unlessBlank(day.text(d.ccjl)));
    t.replaceMarked(tags::kTips, markername::kDayTips, unlessBlank(day.text(d.wxts)));
    t.replaceMarked(tags::kNotes, markername::kDayNotes, unlessBlank(day.text(d.tbts)));
    t.replaceMarked(tags::kRemark, markername::kDayRemark, unlessBlank(day.text(d.bz)));

    // Lodging and meals: a flag of 1 takes the day's own text, any other value joins the names of the
    // day's items of that kind, and a null flag gives nothing.
    const QList<MealSlot> &mealSlotList = mealSlots();
    QList<Value> flags;
    QStringList texts;
    for (const MealSlot &slot : mealSlotList) {
        const Value flag = day.value(slot.flagColumn);
        flags.append(flag);
        texts.append(!flag.isNull() && flag.toInt() == 1 ? day.text(slot.textColumn) : QString());
    }

    QString itemList;
    QString itemDetails;
    const qint64 dayId = calc::wholeOf(day, d.rcid);
    const QString idTag = calc::paletteTagPrefix();
    const ItemColumns &c = ItemColumns::of(ctx.items());
    for (const int row : dayItemRows(ctx, dayId)) {
        if (budget::spent())
            break;
        if (!countsForDay(ctx, row))
            continue;
        const Record item = ctx.item(row);
        const QString name = calc::name(item);
        const QString kindText = item.text(c.lx);
        for (int i = 0; i < mealSlotList.size(); ++i) {
            if (kindText != mealSlotList[i].kind || flags[i].isNull() || flags[i].toInt() == 1)
                continue;
            // Appended in place: a day may have many items.
            if (isBlank(texts[i]))
                texts[i] = name;
            else
                texts[i] += QStringLiteral("；") + name;
        }
        if (!listedInDayText(ctx, row))
            continue;
        const QString marked = unlessBlank(item.text(c.xmsmflag));
        // Per-item tags are filled in the day's own template only; they all start alike.
        if (!isBlank(t.text) && t.text.contains(idTag)) {
            replaceTag(t.text, calc::paletteTag(item, calc::PaletteCell::Name), name);
            replaceTag(t.text, calc::paletteTag(item, calc::PaletteCell::Detail), marked);
        }
        if (isBlank(itemDetails))
            itemDetails = marked;
        else
            itemDetails += marked;
        if (isBlank(itemList) && !isBlank(name))
            itemList = name;
        else
            itemList += QStringLiteral("；") + name;
    }

    DayText result;
    for (int i = 0; i < mealSlotList.size(); ++i) {
        if (storesMealText(flags[i])) {
            result.stored.append({mealSlotList[i].textColumn, texts[i]});
            (void)budget::made(texts[i].size());
        }
    }

    t.replaceMarked(tags::kMeals, markername::kDayMeals, unlessBlank(calc::dayMealText(day)));
    const int order[] = {1, 2, 3, 0}; // breakfast, lunch, dinner, then lodging
    for (const int i : order) {
        const QString value = isBlank(texts[i]) ? kSelfArranged : texts[i];
        t.replaceMarked(mealSlotList[i].tagText, mealSlotList[i].markerName, value);
    }
    t.replace(tags::kDayItemDetails, unlessBlank(itemDetails));
    t.replace(tags::kDayItemList, unlessBlank(itemList));

    if (isBlank(t.autoText))
        t.autoText = itemDetails;
    replaceTag(t.text, tags::kAuto, t.autoText);

    result.marked = t.text;
    result.display = displayText(t.text);
    budget::textMade(result.marked.size() + result.display.size());
    return result;
}

namespace {

// What a day's texts read beyond the day's own row: the day row whose stored order the day's list takes
// (the first day of the same id), and every item that runs on the day, with its selection. The items are
// taken in row order: their order in the day's list follows from them and the stored order, and is not
// worked out unless the day is expanded.
TextInputs dayTextInputs(const calc::DocCtx &ctx, int dayRow)
{
    TextInputs inputs;
    const qint64 dayId = calc::wholeOf(ctx.days().record(dayRow), DayColumns::of(ctx.days()).rcid);
    const int orderRow = ctx.dayRow(dayId);
    inputs.addValue(Value(orderRow > 0 ? 1 : 0));
    if (orderRow > 0)
        inputs.addRow(ctx.days(), orderRow);
    for (const int row : ctx.rowsRunningOn(dayId)) {
        inputs.addRow(ctx.items(), row);
        inputs.addValue(Value(int(calc::isSelected(ctx, row))));
    }
    return inputs;
}

// Takes the texts a day is about to be given off the generation's budget: its own two and the lodging and
// meal texts it stores.
void creditDayTexts(const Record &day)
{
    const DayColumns &d = DayColumns::of(day);
    budget::replacing({day.value(d.rcsm), day.value(d.rcsmflag)});
    for (const MealSlot &slot : mealSlots()) {
        if (storesMealText(day.value(slot.flagColumn)))
            budget::replacing({day.value(slot.textColumn)});
    }
}

void writeDayText(Table &days, int row, const DayText &text)
{
    const DayColumns &d = DayColumns::of(days);
    for (const auto &[column, value] : text.stored)
        writeText(days, row, column, value);
    writeSetText(days, row, d.rcsmflag, text.marked);
    writeSetText(days, row, d.rcsm, text.display);
}

} // namespace

int flashDayTexts(Table &days, const Table &items, const Table &header, int headCount,
                  const QString &autoTemplate, TextMemo *memo)
{
    const calc::DocCtx ctx(items, days, header, headCount);
    return flashDayTexts(days, ctx, autoTemplate, memo);
}

int flashDayTexts(Table &days, const calc::DocCtx &ctx, const QString &autoTemplate, TextMemo *memo,
                  const RowReach *reach, int firstRows)
{
    if (memo)
        memo->days.begin(autoTemplate);
    // Every pass ends here, also the one that stops at a day without an id.
    const auto done = [memo](int result) {
        if (memo)
            memo->days.end();
        return result;
    };
    const DayColumns &d = DayColumns::of(days);
    const int rowCount = firstRows < 0 ? days.rowCount() : qMin(firstRows, days.rowCount());
    for (int row = 1; row <= rowCount; ++row) {
        if (budget::spent())
            break;
        // A day the change does not reach keeps its texts (the memo holds them under its own row).
        if (memo && reach && !reach->contains(row)
            && memo->days.carry(rowKey(days.rowValues(row)), [](const DayText &) { return true; }))
            continue;
        // Every day the run reaches gets its texts, "" at the least, never a missing value.
        if (isBlank(days.text(row, d.rcsmcode))) {
            budget::replacing({days.value(row, d.rcsm), days.value(row, d.rcsmflag)});
            writeSetText(days, row, d.rcsm, QStringLiteral(""));
            // No stale marked text stays behind for publishing.
            writeSetText(days, row, d.rcsmflag, QStringLiteral(""));
            continue;
        }
        if (days.integer(row, d.rcid) < 1) {
            writeSetText(days, row, d.rcsm, QStringLiteral(""));
            return done(row);
        }
        if (!memo) {
            creditDayTexts(days.record(row));
            const DayText made = expandDay(ctx, row, autoTemplate);
            if (budget::spent())
                break;
            writeDayText(days, row, made);
            continue;
        }
        const QList<Value> own = days.rowValues(row);
        TextInputs inputs = dayTextInputs(ctx, row);
        if (const DayText *kept = memo->days.find(rowKey(own), inputs)) {
            memo->days.keep(rowKey(own), own, std::move(inputs), *kept, false);
            continue;
        }
        creditDayTexts(days.record(row));
        const DayText made = expandDay(ctx, row, autoTemplate);
        // A text the budget stopped is unfinished: the day keeps the texts it had.
        if (budget::spent())
            break;
        writeDayText(days, row, made);
        // A day that took new texts is kept as it stands now, and so are its inputs, which may hold the
        // day's own row.
        const QList<Value> after = days.rowValues(row);
        if (after.constData() != own.constData())
            inputs = dayTextInputs(ctx, row);
        memo->days.keep(rowKey(after), after, std::move(inputs), made, true);
    }
    return done(0);
}

} // namespace orv::text
