/*
 * These tests drive a TableModel over a small shared Table and check both directions: what the
 * model shows of the table, and what its edits write back. Each test builds its own table through
 * makeTable(), so edits never leak between tests. Table rows count from 1 and model rows from 0,
 * so model row 1 is table row 2.
 */
#include "runtime/tablemodel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace orv;

namespace {

// Row 1 has text with a CRLF break and a decimal, but no ssts; row 2 stays entirely unset, which
// gives the tests null cells and a row still untouched since it was appended.
SharedTable makeTable()
{
    auto t
        = std::make_shared<Table>(QStringLiteral("d_days"),
                                  QList<ColumnDef> {{QStringLiteral("rcmc"), QStringLiteral("char(40)")},
                                                    {QStringLiteral("ssts"), QStringLiteral("long")},
                                                    {QStringLiteral("zbj"), QStringLiteral("decimal(2)")}});
    t->setValue(t->appendRow(), u"rcmc", Value("line 1\r\nline 2"));
    t->setValue(1, u"zbj", Value("12.50"));
    t->appendRow();
    return t;
}

} // namespace

TEST(TableModel, ShowsChosenColumnsWithCaptions)
{
    const SharedTable table = makeTable();
    TableModel all(table);
    EXPECT_EQ(all.columnCount(), 3);
    EXPECT_EQ(all.headerData(1, Qt::Horizontal).toString(), "ssts");

    // The names cover a case mismatch and a column the table lacks. The unknown one still takes a
    // place, so the count stays 3, but its cells are blank and not editable.
    TableModel model(table, {"ZBJ", "rcmc", "nosuch"});
    // One caption for three columns: the second header falls back to the column name.
    model.setCaptions({"总价"});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "总价");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "rcmc");
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toInt(), 2);

    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "12.5");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "line 1\nline 2");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), ""); // null
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "");
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST(TableModel, EditsGoThroughTheTable)
{
    const SharedTable table = makeTable();
    TableModel model(table, {"rcmc", "ssts", "zbj"});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    EXPECT_TRUE(model.setData(model.index(1, 0), "a\nb"));
    // The table keeps CRLF while the model shows LF, so an edit must convert back.
    EXPECT_EQ(table->text(2, u"rcmc"), "a\r\nb");
    EXPECT_TRUE(model.setData(model.index(1, 1), "7"));
    EXPECT_EQ(table->integer(2, u"ssts"), 7);
    EXPECT_EQ(table->rowStatus(2), RowStatus::NewModified);
    EXPECT_EQ(changed.count(), 2);

    EXPECT_FALSE(model.setData(model.index(1, 1), "seven"));
    EXPECT_FALSE(model.setData(model.index(1, 2), 1.5)); // binary floating point is refused
    EXPECT_EQ(table->integer(2, u"ssts"), 7);
    // Refused edits leave the value alone and emit no dataChanged, so the count stays at 2.
    EXPECT_EQ(changed.count(), 2);

    model.setReadOnly(true);
    EXPECT_FALSE(model.setData(model.index(1, 1), "8"));
    EXPECT_FALSE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
}

TEST(TableModel, ReloadShowsChangesMadeToTheTable)
{
    const SharedTable table = makeTable();
    TableModel model(table);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    table->appendRow();
    // Two rows plus one appended minus one deleted leaves 2, and the old empty row 2 moves up to
    // model row 0.
    table->deleteRow(1);
    model.reload();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "");
}
