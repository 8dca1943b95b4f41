// The text steps with their memo: after any change of the document every stored value and row status is
// what a full regeneration gives, and a text whose inputs did not change is not expanded again.

#include "test_text_support.h"

#include "bench/largedocument.h"
#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/text/receptionstandards.h"
#include "logic/text/textmemo.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QHash>

#include <functional>
#include <memory>
#include <random>

using namespace orv;
using Part = RefreshChain::Part;

namespace {

// Automatic templates with real tags, so that the settings are inputs the texts read.
const QList<QPair<QString, Value>> kSettings {
    {configid::kAXMBQ, "<orv:项目名称>（<orv:执行次数>次）<orv:附加算法>"},
    {configid::kAXCBQ, "<orv:行程项目列表>；<orv:用餐>"},
    {configid::kATCBQ, "<orv:套餐名称>：<orv:套餐项目列表>"},
    {configid::kAZSBQ, "住：<orv:住宿项目列表>"},
};

// The settings above with one automatic template set to `value`.
void useSettingsWith(const QString &id, const Value &value)
{
    QList<QPair<QString, Value>> settings = kSettings;
    settings.removeIf([&id](const QPair<QString, Value> &setting) { return setting.first == id; });
    settings.append({id, value});
    texttest::useSettings(settings);
}

// A document as the program holds it after opening: the large document of the benchmarks, refreshed.
std::unique_ptr<uo_bjd> largeDocument()
{
    auto doc = std::make_unique<uo_bjd>();
    benchdoc::fillDocument(*doc);
    (void)doc->uf_setrenshu();
    doc->uf_flash();
    PostQueue::drain();
    doc->ue_resetupdate();
    return doc;
}

Table &items(uo_bjd &doc)
{
    return *doc.dw_orv_bjd_rc_jindian_data();
}

Table &days(uo_bjd &doc)
{
    return *doc.dw_rc();
}

// The first difference of two tables in rows, values (a date-time with its zone), row statuses and
// column flags; "" when there is none.
QString difference(const QString &name, const Table &a, const Table &b)
{
    for (const Buffer buffer : {Buffer::Primary, Buffer::Filter, Buffer::Delete}) {
        if (a.rowCount(buffer) != b.rowCount(buffer))
            return QStringLiteral("%1: %2 rows against %3")
                .arg(name)
                .arg(a.rowCount(buffer))
                .arg(b.rowCount(buffer));
        for (int row = 1; row <= a.rowCount(buffer); ++row) {
            for (int c = 0; c < a.columnCount(); ++c) {
                const Value x = a.value(row, c, buffer);
                const Value y = b.value(row, c, buffer);
                const bool sameZone = x.kind() != Value::Kind::DateTime
                    || x.toDateTime().offsetFromUtc() == y.toDateTime().offsetFromUtc();
                if (!(x == y) || !sameZone
                    || a.isColumnModified(row, c, buffer) != b.isColumnModified(row, c, buffer))
                    return QStringLiteral("%1 row %2 %3: \"%4\" against \"%5\"")
                        .arg(name)
                        .arg(row)
                        .arg(a.column(c).name, texttest::stored(x), texttest::stored(y));
            }
            if (a.rowStatus(row, buffer) != b.rowStatus(row, buffer))
                return QStringLiteral("%1 row %2: status").arg(name).arg(row);
        }
    }
    return {};
}

QString difference(uo_bjd &a, uo_bjd &b)
{
    QString found = difference(QStringLiteral("header"), *a.dw_orv_bjd_data(), *b.dw_orv_bjd_data());
    if (found.isEmpty())
        found = difference(QStringLiteral("days"), *a.dw_orv_bjd_rc_data(), *b.dw_orv_bjd_rc_data());
    if (found.isEmpty())
        found = difference(QStringLiteral("items"), items(a), items(b));
    if (found.isEmpty())
        found = difference(QStringLiteral("day items"), *a.dw_orv_bjd_rc_jindians_data(),
                           *b.dw_orv_bjd_rc_jindians_data());
    return found;
}

// One change of the document, drawn once and made on each document alike.
struct Change
{
    QString what;
    std::function<void(uo_bjd &)> make;
};

// Draws changes of every kind the texts read: the head count, the start date, prices, names (one that
// holds a tag), item templates with every kind of tag, selection, self-paid and per-person flags, sub-items
// moved between main items, members moved between packages, item day lists, day templates and fields,
// days moved, taken off, deleted and added, standard templates, automatic templates, undo and redo.
class ChangeDrawer
{
public:
    explicit ChangeDrawer(unsigned seed) : m_random(seed) { }

    Change next(uo_bjd &doc)
    {
        const int itemRows = items(doc).rowCount();
        const int dayRows = days(doc).rowCount();
        // Half the changes of an item go to a main item or a package, whose changes reach other rows.
        const int item = pick(0, 1) ? pick(1, itemRows) : parentRow(items(doc));
        const int day = pick(1, dayRows);
        const Record r = items(doc).record(item);
        const qint64 jdid = r.integer(col::jdid);
        const qint64 otherJdid = items(doc).integer(pick(1, itemRows), col::jdid);
        const qint64 dayId = days(doc).integer(day, col::rcid);
        const qint64 otherDayId = days(doc).integer(pick(1, dayRows), col::rcid);
        const auto setItem = [item](const QString &column, const Value &value) {
            return
                [item, column, value](uo_bjd &d) { (void)d.uf_setvalue(Part::Items, item, column, value); };
        };
        const auto setDay = [day](const QString &column, const Value &value) {
            return [day, column, value](uo_bjd &d) { (void)d.uf_setvalue(Part::Days, day, column, value); };
        };
        const auto setTitle = [](const QString &column, const Value &value) {
            return
                [column, value](uo_bjd &d) { (void)d.uf_setvalue(Part::Title, d.titleRow(), column, value); };
        };
        const QString palette
            = QStringLiteral("<orv:项目ID%1名称><orv:项目ID%1详情><orv:项目ID%1费用>").arg(otherJdid);

        switch (pick(0, 29)) {
        case 0:
            return {"head count", setTitle(col::renshu, oneOf<Value>({1, 3, 24, 40, Value()}))};
        case 1:
            return {"start date",
                    setTitle(col::ksrq,
                             oneOf<Value>({QDateTime(QDate(2024, 6, pick(1, 28)), QTime(0, 0)), Value()}))};
        case 2:
            return {"title", setTitle(col::bjdmc, QStringLiteral("标题%1").arg(pick(1, 9)))};
        case 3:
            return {"price", setItem(col::mpjg, Value(Decimal(pick(0, 300))))};
        case 4:
            return {"name",
                    setItem(col::jdmc, oneOf<Value>({"新名称", "含<orv:附加算法>的名称", "", Value()}))};
        case 5:
            return {
                "item template",
                setItem(col::jdsm,
                        oneOf<Value>({"<orv:自动>", "<orv:项目名称>：<orv:附加算法><orv:项目费用合计>",
                                      "<orv:套餐名称>-<orv:项目名称>（<orv:自费>）",
                                      "<orv:子项目详情>|<orv:子项目列表>|<orv:子项目费用>", palette, ""}))};
        case 6:
            return {"selection", setItem(col::ifsx, pick(0, 1))};
        case 7:
            return {"self-paid", setItem(col::ifzf, pick(0, 1))};
        case 8:
            return {"per-person rule", setItem(col::ysf, oneOf<Value>({"", "每人", Value()}))};
        case 9:
            return {
                "day list",
                setItem(r.integer(col::ssjdid) > 0 ? col::jsffz : col::jsff,
                        oneOf<Value>({QStringLiteral("<%1>").arg(dayId),
                                      QStringLiteral("<%1>,<%2>").arg(dayId).arg(otherDayId), "<100>", ""}))};
        case 10:
            return {"text scope", setItem(col::xmsmscfw, pick(0, 1))};
        case 11:
            return {"main item", setItem(col::ssjdid, oneOf<Value>({0, otherJdid}))};
        case 12:
            return {"package", setItem(col::tcid, otherJdid)};
        case 13:
            return {"count", setItem(col::sl, pick(0, 30))};
        case 14:
            return {"typed item text", setItem(col::xmsm, "手写说明")};
        case 15:
            return {"day template",
                    setDay(col::rcsmcode,
                           oneOf<Value>({"<orv:自动>", "<orv:行程名称>（<orv:日期>）<orv:行程项目列表>",
                                         "<orv:早餐>/<orv:午餐>/<orv:晚餐>/<orv:住宿>/<orv:用餐>",
                                         "<orv:所属天数>·<orv:城市>·<orv:行程项目详情>", palette, ""}))};
        case 16:
            return {"day name", setDay(col::rcmc, QStringLiteral("第%1站").arg(pick(1, 9)))};
        case 17:
            return {"day meal flag",
                    setDay(oneOf<QString>({col::zc, col::wc, col::yc, col::ifzs}),
                           oneOf<Value>({0, 1, Value()}))};
        case 18:
            return {"day lodging text", setDay(col::zs, "湖畔酒店")};
        case 19:
            return {"day city", setDay(col::sscs, oneOf<Value>({"桂林", "杭州"}))};
        case 20:
            return {"day order", setDay(col::xcap, "")};
        case 21:
            return {"day moved", [day](uo_bjd &d) { (void)(day % 2 ? d.uf_rcdown(day) : d.uf_rcup(day)); }};
        case 22:
            return {"standard template",
                    [column = oneOf<QString>({col::zsbz, col::cybz, col::mpbz, col::rcjtbz}),
                     templ = oneOf<QString>({"<orv:自动>", "<orv:餐饮项目详情>", palette, ""})](uo_bjd &d) {
                        (void)d.uf_setvalue(Part::Standards, d.titleRow(), column, templ);
                    }};
        case 23: {
            const QString setting
                = oneOf<QString>({configid::kAXMBQ, configid::kAXCBQ, configid::kATCBQ, configid::kAZSBQ});
            const QString templ = oneOf<QString>({"<orv:项目名称>", "<orv:行程项目详情>", "<orv:自动>", ""});
            // The settings are the program's: both documents see them, each refreshes.
            return {"automatic template", [setting, templ](uo_bjd &d) {
                        useSettingsWith(setting, templ);
                        d.uf_flash();
                    }};
        }
        case 24:
            return {"undo", [](uo_bjd &d) { (void)d.ue_undo(); }};
        case 25:
            return {"redo", [](uo_bjd &d) { (void)d.ue_redo(); }};
        case 26:
            return {"item taken off a day", [dayId, jdid](uo_bjd &d) { (void)d.uf_delrcxm(dayId, jdid); }};
        case 27:
            return {"item deleted", [jdid](uo_bjd &d) { (void)d.uf_delxm(jdid); }};
        case 28:
            return {"day deleted", [dayId](uo_bjd &d) { (void)d.uf_delrc(dayId); }};
        default:
            return {"day added", [day](uo_bjd &d) { (void)d.uf_addrc(day, 1); }};
        }
    }

private:
    int parentRow(const Table &table)
    {
        QList<int> parents;
        for (int row = 1; row <= table.rowCount(); ++row) {
            const Record r = table.record(row);
            if (r.integer(col::tc) == 2 || !r.value(col::fjxm).toString().isEmpty())
                parents.append(row);
        }
        return parents.isEmpty() ? pick(1, table.rowCount()) : oneOf(parents);
    }
    int pick(int low, int high)
    {
        return high < low ? low : std::uniform_int_distribution<int>(low, high)(m_random);
    }
    template<typename T> T oneOf(const QList<T> &choices)
    {
        return choices.at(pick(0, int(choices.size()) - 1));
    }

    std::mt19937 m_random;
};

class TextMemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        texttest::useSettings(kSettings);
    }
    void TearDown() override
    {
        PostQueue::drain();
        resetGlobals();
    }

    MessageRecorder messages; // every question is answered Yes
};

using Step = std::function<void(uo_bjd &)>;

// Makes the change on both documents; the second forgets its memo first and so regenerates every text.
void makeOnBoth(uo_bjd &kept, uo_bjd &full, const Step &make)
{
    full.forgetTexts();
    make(kept);
    PostQueue::drain();
    make(full);
    PostQueue::drain();
}

// Two documents take the same changes: one keeps its memo, the other forgets it before every change and
// so regenerates every text. Each change starts from equal tables, as checked after the change before.
TEST_F(TextMemoTest, EveryChangeLeavesWhatAFullRegenerationGives)
{
    // With the automatic templates above, and without any (the built-in automatic texts).
    for (const unsigned seed : {7u, 1234u, 99u}) {
        if (seed == 1234u)
            texttest::useSettings({});
        else
            texttest::useSettings(kSettings);
        const std::unique_ptr<uo_bjd> kept = largeDocument();
        const std::unique_ptr<uo_bjd> full = largeDocument();
        ASSERT_EQ(difference(*kept, *full), QString());
        ChangeDrawer drawer(seed);
        QStringList done;
        for (int step = 1; step <= 80; ++step) {
            const Change change = drawer.next(*kept);
            done.append(change.what);
            makeOnBoth(*kept, *full, change.make);
            ASSERT_EQ(difference(*kept, *full), QString())
                << "seed " << seed << ", after " << qPrintable(done.join(", "));
        }
        // Most kinds of change came up.
        done.removeDuplicates();
        EXPECT_GE(done.size(), 20) << qPrintable(done.join(", "));
    }
}

// Item numbers of a main item with a sub-item and of a package with a member.
struct Family
{
    qint64 main = 0;
    qint64 sub = 0;
    qint64 package = 0;
    qint64 member = 0;
};

Family family(uo_bjd &doc)
{
    const Table &table = items(doc);
    Family f;
    for (int row = 1; row <= table.rowCount(); ++row) {
        const Record r = table.record(row);
        if (!f.sub && r.integer(col::ssjdid) > 0) {
            f.sub = r.integer(col::jdid);
            f.main = r.integer(col::ssjdid);
        }
        if (!f.package && r.integer(col::tc) == 2)
            f.package = r.integer(col::jdid);
    }
    for (int row = 1; row <= table.rowCount(); ++row) {
        const Record r = table.record(row);
        if (!f.member && r.integer(col::tc) == 1 && r.integer(col::tcid) == f.package)
            f.member = r.integer(col::jdid);
    }
    return f;
}

// Items are found by number: a refresh sorts them.
int itemRow(uo_bjd &doc, qint64 jdid)
{
    return items(doc).find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
}

// The row of the day an item of the large document runs on ("<n>").
int dayRowOf(uo_bjd &doc, qint64 jdid)
{
    const QString list = items(doc).text(itemRow(doc, jdid), col::jsff);
    const qint64 day = list.mid(1, list.size() - 2).toLongLong();
    return days(doc).find([day](const Record &r) { return r.integer(col::rcid) == day; });
}

Step setItem(qint64 jdid, const QString &column, const Value &value)
{
    return [=](uo_bjd &d) { ASSERT_EQ(d.uf_setvalue(Part::Items, itemRow(d, jdid), column, value), 1); };
}

// Turns a 0/1 flag of an item round.
Step toggleItem(qint64 jdid, const QString &column)
{
    return [=](uo_bjd &d) {
        const int row = itemRow(d, jdid);
        ASSERT_EQ(d.uf_setvalue(Part::Items, row, column, items(d).integer(row, column) == 1 ? 0 : 1), 1);
    };
}

Step setDayOf(qint64 jdid, const QString &column, const Value &value)
{
    return [=](uo_bjd &d) { ASSERT_EQ(d.uf_setvalue(Part::Days, dayRowOf(d, jdid), column, value), 1); };
}

Step setTitle(const QString &column, const Value &value)
{
    return [=](uo_bjd &d) { ASSERT_EQ(d.uf_setvalue(Part::Title, d.titleRow(), column, value), 1); };
}

// The day's stored order turned round.
Step reverseOrderOfDayOf(qint64 jdid)
{
    return [=](uo_bjd &d) {
        const int day = dayRowOf(d, jdid);
        QStringList entries = days(d).text(day, col::xcap).split(kXcapEntrySep, Qt::SkipEmptyParts);
        for (int i = 0; i < entries.size(); ++i) {
            QStringList fields = entries.at(i).split(kXcapFieldSep);
            fields.last() = QString::number(entries.size() - i);
            entries[i] = fields.join(kXcapFieldSep);
        }
        ASSERT_EQ(d.uf_setvalue(Part::Days, day, col::xcap, entries.join(kXcapEntrySep)), 1);
    };
}

// Every generated display text by its row's number, in order.
QStringList generatedTexts(uo_bjd &doc)
{
    QStringList texts;
    for (int row = 1; row <= items(doc).rowCount(); ++row)
        texts.append(items(doc).text(row, col::jdid) + QLatin1Char(':') + items(doc).text(row, col::xmsm));
    for (int row = 1; row <= days(doc).rowCount(); ++row)
        texts.append(days(doc).text(row, col::rcid) + QLatin1Char(':') + days(doc).text(row, col::rcsm));
    texts.sort();
    for (const ReceptionStandard &standard : receptionStandards())
        texts.append(doc.dw_title()->text(doc.titleRow(), standard.textColumn));
    return texts;
}

// Changes of one row that reach the texts of other rows, each after templates that show it.
TEST_F(TextMemoTest, ChangesThatReachOtherRowsLeaveWhatAFullRegenerationGives)
{
    const Family f = family(*largeDocument());
    ASSERT_TRUE(f.main && f.sub && f.package && f.member);
    const QString subTags
        = QStringLiteral("<orv:子项目详情>|<orv:项目ID%1详情>|<orv:项目ID%1费用>").arg(f.sub);
    const QString dayList = QStringLiteral("<orv:行程项目列表>|<orv:行程项目详情>");
    struct Case
    {
        const char *what;
        bool builtInAutomaticTexts;
        QList<Step> prepare;
        Step change;
    };
    const Case cases[] = {
        {"a main item's self-paid flag: its sub-item's automatic text",
         true,
         {setItem(f.sub, col::jdsm, "<orv:自动>")},
         toggleItem(f.main, col::ifzf)},
        {"a package's self-paid flag: its member's automatic text",
         true,
         {setItem(f.member, col::jdsm, "<orv:自动>")},
         toggleItem(f.package, col::ifzf)},
        {"a package's name: its member's package tag",
         false,
         {setItem(f.member, col::jdsm, "<orv:套餐名称>/<orv:项目名称>")},
         setItem(f.package, col::jdmc, "新套餐")},
        {"a package's selection: its member in the day and standard texts",
         false,
         {setDayOf(f.member, col::rcsmcode, dayList)},
         setItem(f.package, col::ifsx, 0)},
        {"a main item's selection: its sub-item in the day and standard texts",
         false,
         {setDayOf(f.sub, col::rcsmcode, dayList)},
         setItem(f.main, col::ifsx, 0)},
        {"a sub-item's price: its main item's tags",
         false,
         {setItem(f.main, col::jdsm, subTags)},
         setItem(f.sub, col::mpjg, Value(Decimal(999)))},
        {"a sub-item's text: its main item's details",
         false,
         {setItem(f.main, col::jdsm, subTags)},
         setItem(f.sub, col::jdsm, "<orv:项目名称>！")},
        {"a member's text: its package's details",
         false,
         {setItem(f.package, col::jdsm, "<orv:套餐项目详情>|<orv:套餐项目列表>")},
         setItem(f.member, col::jdsm, "<orv:项目名称>！")},
        {"the head count: a per-person share",
         false,
         {setItem(f.main, col::jdsm, "<orv:附加算法>"), setItem(f.main, col::ysf, "每人")},
         setTitle(col::renshu, 5)},
        {"a day's stored order: its item list",
         false,
         {setDayOf(f.main, col::rcsmcode, dayList)},
         reverseOrderOfDayOf(f.main)},
        {"the start date: a day's date",
         false,
         {setDayOf(f.main, col::rcsmcode, "<orv:日期>")},
         setTitle(col::ksrq, QDateTime(QDate(2025, 3, 9), QTime(0, 0)))},
        {"an item's day list: the day it leaves and the day it joins",
         false,
         {setDayOf(f.main, col::rcsmcode, dayList), setItem(f.main, col::jsfs, 0)},
         setItem(f.main, col::jsff, "<5>")},
    };
    for (const Case &c : cases) {
        texttest::useSettings(c.builtInAutomaticTexts ? QList<QPair<QString, Value>>() : kSettings);
        const std::unique_ptr<uo_bjd> kept = largeDocument();
        const std::unique_ptr<uo_bjd> full = largeDocument();
        for (const Step &step : c.prepare)
            makeOnBoth(*kept, *full, step);
        const QStringList before = generatedTexts(*full);
        makeOnBoth(*kept, *full, c.change);
        EXPECT_NE(generatedTexts(*full), before) << c.what << ": the change shows in no text";
        EXPECT_EQ(difference(*kept, *full), QString()) << c.what;
    }
}

// The document as a refresh leaves it beside its tables: the head count and the day view lists.
QString derivedDifference(uo_bjd &a, uo_bjd &b)
{
    if (a.headCount() != b.headCount())
        return QStringLiteral("head count %1 against %2").arg(a.headCount()).arg(b.headCount());
    const costing::DayViewLists &x = a.dayViewLists();
    const costing::DayViewLists &y = b.dayViewLists();
    for (const char *column : {"compute_zslb", "compute_zclb", "compute_wclb", "compute_yclb"}) {
        const QString name = QString::fromLatin1(column);
        if (x.value(name) != y.value(name))
            return name + QStringLiteral(": \"%1\" against \"%2\"").arg(x.value(name), y.value(name));
    }
    return difference(a, b);
}

// An item added as the item dialog adds one: a copy of a row under a new number, then the editor's refresh.
Step addItemLike(qint64 jdid, qint64 newJdid)
{
    return [=](uo_bjd &d) {
        Table &table = items(d);
        const int from = itemRow(d, jdid);
        ASSERT_GT(from, 0);
        const int row = table.appendRow();
        for (int c = 0; c < table.columnCount(); ++c)
            table.setValue(row, c, table.value(from, c));
        table.setValue(row, col::jdid, newJdid);
        (void)d.uf_refresh(DocEvent::EditorSaved);
    };
}

// Two documents take the same changes: one refreshes what each change reaches (the rows it wrote and the
// rows linked to them), the other refreshes the whole document and forgets its texts before every change.
// A dependency the partial refresh misses leaves a difference.
TEST_F(TextMemoTest, APartialRefreshLeavesWhatAWholeRefreshGives)
{
    for (const unsigned seed : {11u, 2024u, 5u}) {
        texttest::useSettings(seed == 2024u ? QList<QPair<QString, Value>>() : kSettings);
        const std::unique_ptr<uo_bjd> partial = largeDocument();
        const std::unique_ptr<uo_bjd> whole = largeDocument();
        whole->setWholeRefresh(true);
        ASSERT_EQ(derivedDifference(*partial, *whole), QString());
        ChangeDrawer drawer(seed);
        QStringList done;
        for (int step = 1; step <= 80; ++step) {
            const Change change = drawer.next(*partial);
            done.append(change.what);
            makeOnBoth(*partial, *whole, change.make);
            ASSERT_EQ(derivedDifference(*partial, *whole), QString())
                << "seed " << seed << ", after " << qPrintable(done.join(", "));
        }
    }
}

// Each kind of edit, one after the other on the same two documents, with templates that show what the
// edit reaches: after each the partially refreshed document is the wholly refreshed one.
TEST_F(TextMemoTest, EachKindOfEditLeavesWhatAWholeRefreshGives)
{
    const std::unique_ptr<uo_bjd> partial = largeDocument();
    const std::unique_ptr<uo_bjd> whole = largeDocument();
    whole->setWholeRefresh(true);
    const Family f = family(*partial);
    ASSERT_TRUE(f.main && f.sub && f.package && f.member);
    const QString dayList = QStringLiteral("<orv:行程项目列表>|<orv:行程项目详情>|<orv:用餐>");
    const struct
    {
        const char *what;
        Step edit;
    } edits[] = {
        {"templates", setItem(f.main, col::jdsm, "<orv:附加算法>|<orv:子项目详情>|<orv:子项目费用>")},
        {"per-person rule", setItem(f.main, col::ysf, "每人")},
        // A sub-item and a member priced for the group count their shares in their parents' totals, which
        // a new head count then reaches.
        {"sub-item priced for the group", setItem(f.sub, col::ysf, "每人")},
        {"its price", setItem(f.sub, col::mpjg, Value(Decimal(500)))},
        {"member priced for the group", setItem(f.member, col::ysf, "每人")},
        {"its price", setItem(f.member, col::mpjg, Value(Decimal(700)))},
        {"package template", setItem(f.package, col::jdsm, "<orv:套餐项目详情>|<orv:套餐项目列表>")},
        {"day template", setDayOf(f.main, col::rcsmcode, dayList)},
        {"head count", setTitle(col::renshu, 9)},
        {"head count again", setTitle(col::renshu, 30)},
        {"sub-item price", setItem(f.sub, col::mpjg, Value(Decimal(777)))},
        {"main item price", setItem(f.main, col::mpjg, Value(Decimal(55)))},
        {"member price", setItem(f.member, col::mpjg, Value(Decimal(66)))},
        {"member name", setItem(f.member, col::jdmc, "新成员")},
        {"package self-paid", toggleItem(f.package, col::ifzf)},
        {"day moved down", [&](uo_bjd &d) { (void)d.uf_rcdown(dayRowOf(d, f.main)); }},
        {"day moved up", [&](uo_bjd &d) { (void)d.uf_rcup(dayRowOf(d, f.main)); }},
        {"item added", addItemLike(f.sub, 90001)},
        {"item added to a package", addItemLike(f.member, 90002)},
        {"item deleted", [&](uo_bjd &d) { (void)d.uf_delxm(f.sub); }},
        {"package changed", setItem(f.member, col::tcid, f.main)},
        {"main item changed", setItem(90001, col::ssjdid, 0)},
        {"undo", [](uo_bjd &d) { (void)d.ue_undo(); }},
        {"undo again", [](uo_bjd &d) { (void)d.ue_undo(); }},
        {"redo", [](uo_bjd &d) { (void)d.ue_redo(); }},
        {"price after redo", setItem(f.main, col::mpjg, Value(Decimal(12)))},
        {"package deleted", [&](uo_bjd &d) { (void)d.uf_delxm(f.package); }},
        {"start date", setTitle(col::ksrq, QDateTime(QDate(2025, 3, 9), QTime(0, 0)))},
        {"day added", [](uo_bjd &d) { (void)d.uf_addrc(2, 1); }},
        {"day deleted", [](uo_bjd &d) { (void)d.uf_delrc(days(d).integer(3, col::rcid)); }},
    };
    for (const auto &e : edits) {
        makeOnBoth(*partial, *whole, e.edit);
        ASSERT_EQ(derivedDifference(*partial, *whole), QString()) << e.what;
    }
}

// After one price of a plain item, only that item, its day and the standard of its kind are expanded;
// after the head count, only the texts of the items whose totals share costs per head; after the memo is
// forgotten and after an undo step, all.
TEST_F(TextMemoTest, OnlyTextsWhoseInputsChangedAreExpanded)
{
    texttest::useSettings({});
    const std::unique_ptr<uo_bjd> doc = largeDocument();
    const TextMemo &memo = doc->textMemo();
    Table &table = items(*doc);
    const int row = table.find([](const Record &r) {
        return r.text(col::lx) == kind::kSight && r.integer(col::ssjdid) == 0 && r.integer(col::tc) == 0
            && r.text(col::jdsm).contains(QStringLiteral("门票单价"));
    });
    ASSERT_GT(row, 0);
    const QString before = table.text(row, col::xmsm);

    ASSERT_EQ(doc->uf_setvalue(Part::Items, row, col::mpjg, Value(Decimal(333))), 1);
    EXPECT_NE(table.text(row, col::xmsm), before);
    EXPECT_EQ(memo.items.expanded(), 1);
    EXPECT_EQ(memo.packages.expanded(), 0);
    EXPECT_EQ(memo.days.expanded(), 1);
    EXPECT_EQ(memo.standards.expanded(), 1);

    // No text of the document shares a cost per head, but every row is priced for the group: the head
    // count changes each main item's total of its sub-items, and only the texts of those items are made
    // again.
    QHash<qint64, Value> totals;
    for (int r = 1; r <= table.rowCount(); ++r)
        totals.insert(table.integer(r, col::jdid), table.value(r, col::xmje));
    ASSERT_EQ(doc->uf_setvalue(Part::Title, doc->titleRow(), col::renshu, 7), 1);
    EXPECT_EQ(doc->headCount(), 7);
    int changedTotals = 0;
    for (int r = 1; r <= table.rowCount(); ++r) {
        if (table.integer(r, col::tc) != 2
            && !(table.value(r, col::xmje) == totals.value(table.integer(r, col::jdid))))
            ++changedTotals;
    }
    EXPECT_GT(changedTotals, 0);
    EXPECT_EQ(memo.items.expanded(), changedTotals);

    doc->forgetTexts();
    doc->uf_flash();
    int itemTexts = 0;
    int packageTexts = 0;
    for (int r = 1; r <= table.rowCount(); ++r)
        ++(table.integer(r, col::tc) == 2 ? packageTexts : itemTexts);
    EXPECT_EQ(memo.items.expanded(), itemTexts);
    EXPECT_EQ(memo.packages.expanded(), packageTexts);
    EXPECT_EQ(memo.days.expanded(), days(*doc).rowCount());
    EXPECT_EQ(memo.standards.expanded(), 7);

    // A refresh without a change expands nothing and changes no row.
    doc->ue_resetupdate();
    doc->uf_flash();
    EXPECT_EQ(memo.items.expanded() + memo.packages.expanded() + memo.days.expanded()
                  + memo.standards.expanded(),
              0);
    EXPECT_EQ(table.modifiedCount() + days(*doc).modifiedCount(), 0);

    // Tables an undo step restores are made afresh, every text with them, as the step is restored.
    ASSERT_EQ(doc->ue_undo(), 0);
    EXPECT_EQ(memo.items.expanded(), itemTexts);
    EXPECT_EQ(memo.days.expanded(), days(*doc).rowCount());
    PostQueue::drain();
}

// A new automatic template is an input of every text of its generator, and of no other.
TEST_F(TextMemoTest, AutomaticTemplateRemakesItsTexts)
{
    const std::unique_ptr<uo_bjd> doc = largeDocument();
    useSettingsWith(configid::kAXCBQ, "<orv:行程项目列表>");
    doc->uf_flash();
    EXPECT_EQ(doc->textMemo().days.expanded(), days(*doc).rowCount());
    EXPECT_EQ(doc->textMemo().items.expanded(), 0);
    EXPECT_EQ(doc->textMemo().packages.expanded(), 0);
    EXPECT_EQ(doc->textMemo().standards.expanded(), 0);
}

} // namespace
