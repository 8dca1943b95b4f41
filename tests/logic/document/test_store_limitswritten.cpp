// The bounds check of a change looks at what the change wrote: on tables that were within every bound
// before, it finds what the check of every value finds.

#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"
#include "logic/document/docwrites.h"
#include "runtime/table.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orv;

namespace {

struct Tables
{
    Table header = doctables::newHeader();
    Table days = doctables::newDays();
    Table items = doctables::newItems();
    Table interfaces = doctables::newInterfaces();

    Tables()
    {
        header.appendRow();
        for (int day = 1; day <= 3; ++day) {
            const int row = days.appendRow();
            days.setValue(row, col::rcid, day);
            days.setValue(row, col::ssts, day);
        }
        for (int jdid = 1; jdid <= 6; ++jdid) {
            const int row = items.appendRow();
            items.setValue(row, col::jdid, jdid);
            items.setValue(row, col::jdmc, QStringLiteral("项目%1").arg(jdid));
        }
        for (Table *table : {&header, &days, &items, &interfaces})
            table->setRecordingWrites(true);
    }
    DocWrites take()
    {
        return {header.takeWrites(), days.takeWrites(), items.takeWrites(), interfaces.takeWrites()};
    }
    QString any() const { return doclimits::exceededAny(header, days, items, interfaces); }
    QString written(const DocWrites &writes) const
    {
        return doclimits::exceededIn(header, days, items, interfaces, writes);
    }
};

const QString kLong = QString(doclimits::kMaxTextLength + 1, u'长');

// Adds items whose remarks bring the texts of the document together to `total` characters.
void fillTo(Tables &t, qint64 total)
{
    qint64 left = total - doclimits::textTotal(t.header, t.days, t.items, t.interfaces);
    for (int jdid = 100; left > 0; ++jdid) {
        const int row = t.items.appendRow();
        t.items.setValue(row, col::jdid, jdid);
        const qint64 length = std::min<qint64>(left, doclimits::kMaxTextLength);
        t.items.setValue(row, col::bz, QString(qsizetype(length), u'a'));
        left -= length;
    }
}

TEST(LimitsWritten, FindsWhatTheWholeCheckFinds)
{
    const struct
    {
        const char *what;
        std::function<void(Tables &)> change;
        bool beyond;
    } cases[] = {
        {"nothing beyond", [](Tables &t) { t.items.setValue(2, col::jdmc, QStringLiteral("新名称")); },
         false},
        // Of two texts beyond their bounds the first in row order is named, whatever order they came in.
        {"two rows beyond",
         [](Tables &t) {
             t.items.setValue(5, col::bz, kLong);
             t.items.setValue(3, col::jdmc, kLong);
         },
         true},
        {"a row inserted beyond",
         [](Tables &t) {
             const int row = t.items.insertRow(2);
             t.items.setValue(row, col::jdid, 7);
             t.items.setValue(row, col::xh1, kLong);
         },
         true},
        {"a day beyond", [](Tables &t) { t.days.setValue(2, col::rcmc, kLong); }, true},
        {"a generated text within its own bound", [](Tables &t) { t.items.setValue(4, col::xmsm, kLong); },
         false},
        {"too many days",
         [](Tables &t) {
             for (int day = 4; day <= doclimits::kMaxDays + 1; ++day)
                 t.days.setValue(t.days.appendRow(), col::rcid, day);
         },
         true},
        {"texts together at the document's bound", [](Tables &t) { fillTo(t, doclimits::kMaxTextTotal); },
         false},
        {"texts together beyond the document's bound",
         [](Tables &t) { fillTo(t, doclimits::kMaxTextTotal + 1); }, true},
        // Lines as the document holds them: two characters each.
        {"lines together beyond the document's bound",
         [](Tables &t) {
             fillTo(t, doclimits::kMaxTextTotal - 1);
             t.days.setValue(1, col::bz, QStringLiteral("\r\n"));
         },
         true},
        {"a replaced table",
         [](Tables &t) {
             Table items = doctables::newItems();
             items.setValue(items.appendRow(), col::jdmc, kLong);
             t.items.reset();
             t.items = items;
         },
         true},
    };
    for (const auto &c : cases) {
        Tables tables;
        ASSERT_EQ(tables.any(), QString()) << c.what;
        c.change(tables);
        const DocWrites writes = tables.take();
        EXPECT_EQ(tables.written(writes), tables.any()) << c.what;
        EXPECT_EQ(tables.any().isEmpty(), !c.beyond) << c.what;
    }
}

// Of a document at its bound, a change that lengthens a text is beyond it and one that keeps the length is
// not, wherever it writes: the texts together are held to their bound whatever was written.
TEST(LimitsWritten, HoldsTheTextsTogetherToTheDocumentsBound)
{
    Tables tables;
    fillTo(tables, doclimits::kMaxTextTotal);
    (void)tables.take();
    tables.days.setValue(2, col::rcmc, QStringLiteral("一"));
    EXPECT_EQ(tables.written(tables.take()),
              QStringLiteral("文件中的文字合计有 %1 个字符，超过上限 %2 个。")
                  .arg(doclimits::kMaxTextTotal + 1)
                  .arg(doclimits::kMaxTextTotal));
    // "项目1" shortened by one: at the bound again.
    tables.items.setValue(1, col::jdmc, QStringLiteral("项目"));
    EXPECT_EQ(tables.written(tables.take()), QString());
    EXPECT_EQ(tables.any(), QString());
}

// A value beyond its bound that was there before the change is not the change's: the check looks only at
// what was written (the control looks at a document found beyond its bounds whole, until it is within).
TEST(LimitsWritten, LooksOnlyAtWhatWasWritten)
{
    Tables tables;
    tables.items.setValue(1, col::jdmc, kLong);
    (void)tables.take();
    tables.items.setValue(2, col::jdmc, QStringLiteral("新名称"));
    EXPECT_EQ(tables.written(tables.take()), QString());
    EXPECT_FALSE(tables.any().isEmpty());
}

} // namespace
