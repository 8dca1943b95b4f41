// Every change the document control reports carries the rows it wrote, table by table, since the change
// reported before: the views follow a change by those rows instead of reading the whole document.

#include "logic/text/test_text_support.h"

#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"

#include <gtest/gtest.h>

using namespace orv;
using Part = RefreshChain::Part;

namespace {

// Starts each test with at least one day and three sight items, jdid 1 to 3, each with mpjg 10 and
// sl 1, and collects the changes the document reports from then on.
class ChangeWrites : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_GT(doc->uf_addrc(0, 1), 0);
        Table &items = *doc->dw_orv_bjd_rc_jindian_data();
        for (const int jdid : {1, 2, 3})
            texttest::addRow(items,
                             texttest::item(jdid, QStringLiteral("景点%1").arg(jdid), "<1>",
                                            {{col::lx, kind::kSight}, {col::mpjg, 10}, {col::sl, 1}}));
        doc->uf_flash();
        PostQueue::drain();
        // Connected last, once the posted work has run, so the list starts empty and holds nothing
        // that the setup itself wrote.
        QObject::connect(doc.get(), &uo_bjd::changed, [this](const DocChange &change) { changes << change; });
    }

    // The item row whose jdid is the id.
    int itemRow(qint64 jdid) const
    {
        const Table &items = *doc->dw_orv_bjd_rc_jindian_data();
        return items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    }
    // Looks the item up by its current row, so it must still exist; a test that deletes an item
    // has to take the id beforehand.
    RowId itemId(qint64 jdid) const { return doc->dw_orv_bjd_rc_jindian_data()->rowId(itemRow(jdid)); }
    int column(const SharedTable &table, const QString &name) const { return table->columnIndex(name); }

    QList<DocChange> changes;
};

TEST_F(ChangeWrites, APriceEditCarriesTheItemRowAndTheFiguresItWrote)
{
    const SharedTable &items = doc->dw_orv_bjd_rc_jindian_data();
    ASSERT_EQ(doc->uf_setvalue(Part::Items, itemRow(2), col::mpjg, 25), 1);
    ASSERT_EQ(changes.size(), 1);
    const DocWrites &writes = changes.first().writes;
    ASSERT_TRUE(writes.items.modified().contains(itemId(2)));
    EXPECT_TRUE(writes.items.modified().value(itemId(2)).contains(column(items, col::mpjg)));
    EXPECT_TRUE(writes.items.inserted().isEmpty());
    EXPECT_TRUE(writes.items.removed().isEmpty());
    // Nothing the other items show depends on this price.
    for (const qint64 other : {1, 3}) {
        // These rows may be listed with other columns; only mpjg is ruled out. A row without an
        // entry gives an empty set, which passes too.
        const ColumnSet written = writes.items.modified().value(itemId(other));
        EXPECT_FALSE(written.contains(column(items, col::mpjg))) << other;
    }
    const SharedTable &header = doc->dw_orv_bjd_data();
    // The header figure is written as a consequence of the item's price and has to arrive in the
    // same change as the price.
    EXPECT_TRUE(writes.header.columns().contains(column(header, col::FTDYF)));
    EXPECT_TRUE(writes.days.isEmpty());
    EXPECT_TRUE(writes.interfaces.isEmpty());

    // The next change carries only its own writes.
    ASSERT_EQ(doc->uf_setvalue(Part::Title, doc->titleRow(), col::bjdmc, Value("桂林")), 1);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.last().writes.items.isEmpty());
    EXPECT_TRUE(changes.last().writes.header.columns().contains(column(header, col::bjdmc)));
}

TEST_F(ChangeWrites, ADayMovedCarriesTheNewOrderAndTheRenumberedDays)
{
    // Makes sure that day 1 has a day below it to change places with; the changes from adding it
    // are then dropped.
    ASSERT_GT(doc->uf_addrc(0, 1), 0);
    changes.clear();
    const SharedTable &days = doc->dw_orv_bjd_rc_data();
    // The ids are taken before the move, because afterwards the same row numbers stand for other
    // days.
    const RowId first = days->rowId(1);
    const RowId second = days->rowId(2);
    ASSERT_EQ(doc->uf_rcdown(1), 2);
    ASSERT_FALSE(changes.isEmpty());
    const TableWrites &written = changes.last().writes.days;
    // The new order is reported by a flag of its own, while ssts counts as written in both days:
    // the first goes from 1 to 2, the second from 2 to 1.
    EXPECT_TRUE(written.isRearranged());
    EXPECT_TRUE(written.modified().value(first).contains(column(days, col::ssts)));
    EXPECT_TRUE(written.modified().value(second).contains(column(days, col::ssts)));
    EXPECT_EQ(days->rowId(2), first);
}

TEST_F(ChangeWrites, AnItemDeletedAndTheUndoThatBringsItBack)
{
    const RowId gone = itemId(3);
    // An edit made before the deletion, so that the undo has an earlier step which it must leave
    // alone.
    ASSERT_EQ(doc->uf_setvalue(Part::Items, itemRow(1), col::mpjg, 40), 1);
    changes.clear();
    const Table before = *doc->dw_orv_bjd_rc_jindian_data();
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    // The row is deleted in the table itself; the refresh after it is what tells the document, and
    // both together give a single change.
    items.deleteRow(itemRow(3));
    doc->uf_refresh(DocEvent::ItemsRemoved);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes.last().writes.items.removed().contains(gone));
    // A removed row's entry keeps its old values: jdid still reads 3 although the row is gone from
    // the table.
    EXPECT_EQ(changes.last().writes.items.removed().value(gone).value(
                  column(doc->dw_orv_bjd_rc_jindian_data(), col::jdid)),
              Value(3));

    // Undone: the item is back under its id, the price edit before it stays.
    changes.clear();
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    ASSERT_FALSE(changes.isEmpty());
    // The undo may be reported in several changes, so they are merged and judged as a whole.
    DocWrites all;
    for (const DocChange &change : changes)
        all.append(change.writes);
    EXPECT_FALSE(all.items.isReplaced());
    EXPECT_EQ(itemId(3), gone);
    // The item may come back as an inserted or as a modified row; what counts is that it has its
    // old row id.
    EXPECT_TRUE(all.items.modified().contains(gone) || all.items.inserted().contains(gone));
    // The price is 40 before and after the undo, so mpjg of item 1 must not be listed as written.
    EXPECT_FALSE(
        all.items.modified().value(itemId(1)).contains(column(doc->dw_orv_bjd_rc_jindian_data(), col::mpjg)));
    EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->integer(itemRow(1), col::mpjg), 40);
}

TEST_F(ChangeWrites, ANewDocumentReplacesEveryTable)
{
    changes.clear();
    doc->ue_newfile();
    PostQueue::drain();
    ASSERT_FALSE(changes.isEmpty());
    // The first change already has to mark the tables as replaced, ahead of anything reported
    // after it.
    EXPECT_TRUE(changes.first().writes.items.isReplaced());
    EXPECT_TRUE(changes.first().writes.days.isReplaced());
}

} // namespace
