// The package dialog driven as the operator drives it: a name typed, a member ticked in the list, a
// price that is no number refused, OK swaps the package into the items; package rows and sub-items
// show no tick box.

#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/editors/package/w_orv_tc_edit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using namespace orv;

TEST(PackageDialog, TickNameAndSave)
{
    MessageRecorder messages;
    ItemEditorTables tables {std::make_shared<Table>(doctables::newHeader()),
                             std::make_shared<Table>(doctables::newDays()),
                             std::make_shared<Table>(doctables::newItems()),
                             nullptr,
                             {}};
    tables.header->appendRow();
    Table &items = *tables.items;
    // Item 1, its sub-item 2, and package 3.
    const struct
    {
        qint64 jdid, ssjdid, tc;
    } rows[] = {{1, 0, 0}, {2, 1, 0}, {3, 0, 2}};
    for (const auto &r : rows) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, Value(r.jdid));
        items.setValue(row, col::jdmc, Value(QStringLiteral("项目%1").arg(r.jdid)));
        items.setValue(row, col::ssjdid, Value(r.ssjdid));
        items.setValue(row, col::tcid, Value(r.tc == 2 ? r.jdid : qint64(0)));
        items.setValue(row, col::tc, Value(r.tc));
        items.setValue(row, col::ifsx, Value(qint64(1)));
        items.setValue(row, col::mpjg, Value(qint64(50)));
    }
    items.resetUpdate();

    w_orv_tc_edit dialog;
    ASSERT_TRUE(dialog.ue_opened(0, tables));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新建套餐"));
    auto *model = qobject_cast<QStandardItemModel *>(dialog.dw_xmlb()->model());
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(model->item(0, 0)->isCheckable());
    EXPECT_FALSE(model->item(1, 0)->isCheckable()); // sub-item
    EXPECT_FALSE(model->item(2, 0)->isCheckable()); // package row

    model->item(0, 0)->setCheckState(Qt::Checked);
    PostQueue::drain();
    EXPECT_EQ(dialog.package().formValue(col::tcxmsl).toInt(), 1);

    dialog.mpjg()->setText(QStringLiteral("abc"));
    dialog.jdmc()->setText(QStringLiteral("新套餐"));
    dialog.cb_ok()->click();
    EXPECT_EQ(messages.texts(), QStringList {packageedit::msg::kInvalidValue});
    EXPECT_FALSE(dialog.closingValue().has_value());
    EXPECT_EQ(items.rowCount(), 3);

    dialog.cb_ok()->click();
    ASSERT_EQ(dialog.closingValue(), std::optional<int>(1));
    ASSERT_EQ(items.rowCount(), 4);
    EXPECT_EQ(items.integer(4, col::jdid), 4);
    EXPECT_EQ(items.integer(4, col::tc), 2);
    EXPECT_EQ(items.text(4, col::jdmc), QStringLiteral("新套餐"));
    EXPECT_EQ(items.integer(4, col::tcxmsl), 1);
    EXPECT_EQ(items.integer(1, col::tcid), 4);
    EXPECT_EQ(items.integer(2, col::tcid), 4);
}

} // namespace
