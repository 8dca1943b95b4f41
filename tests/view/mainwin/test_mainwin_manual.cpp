// The operator's manual says what the program does: claims of its chapters on days and items, on
// prices and on the toolbox, read from the manual's text and checked against the program as the
// operator meets it in the document window.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/popupservice.h"
#include "runtime/postqueue.h"
#include "support/documentwindowtest.h"
#include "support/testsupport.h"
#include "view/editing/w_orv_clearjg.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/toolbox/w_tools.h"
#include "view/widgets/uo_icobutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;

namespace {

// The text of a manual section, from its "## " heading to the next one.
QString manualSection(const QString &chapter, const QString &heading)
{
    const QString text = QString::fromUtf8(
        testsupport::readAll(QStringLiteral(ORVANTA_SOURCE_DIR "/doc/manual/") + chapter));
    const qsizetype start = text.indexOf(QStringLiteral("## ") + heading);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 3);
    return text.mid(start, end < 0 ? -1 : end - start);
}

class MainwinManualTest : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        showWindow();
    }

    void TearDown() override
    {
        dialog.reset();
        DocumentWindowTest::TearDown();
    }

    uo_bjd &doc() { return *window->uo_bjdview(); }

    MessageRecorder messages;
    PopupRecorder popups;
    std::unique_ptr<w_orv_jd_edit> dialog;
};

// 6.2: the 清除价格 dialog offers the two kinds of item prices and nothing else; the manual names
// both and says that the discount and the quote are not among them.
TEST_F(MainwinManualTest, TheClearPricesDialogIsWhatTheManualDescribes)
{
    QStringList choices;
    testsupport::onModalDialog<w_orv_clearjg>([&choices](w_orv_clearjg &clear) {
        for (const QCheckBox *box : clear.findChildren<QCheckBox *>())
            choices << box->text();
        clear.reject();
    });
    clickOn(window->toolbar()->button(tb::uo_clearjg));
    PostQueue::drain();
    choices.sort();
    EXPECT_EQ(choices,
              (QStringList {QStringLiteral("清除标配项目价格"), QStringLiteral("清除自费项目价格")}));

    const QString section = manualSection(QStringLiteral("06-costing.md"), QStringLiteral("6.2 清除价格"));
    ASSERT_FALSE(section.isEmpty());
    for (const QString &choice : choices)
        EXPECT_TRUE(section.contains(QStringLiteral("“") + choice + QStringLiteral("”")))
            << choice.toStdString();
    EXPECT_TRUE(section.contains(QStringLiteral("对话框不清除优惠折扣和报价")));
}

// 4.3: an item on three days of a sixteen-person quotation counts 3, not 16; the manual says the
// quantity follows the days.
TEST_F(MainwinManualTest, TheQuantityCountsTheDaysAsTheManualSays)
{
    ASSERT_TRUE(doc().uf_setvalue(RefreshChain::Part::Title, doc().titleRow(), col::renshu, Value(16)));
    ASSERT_GT(doc().uf_addrc(0, 2), 0);
    PostQueue::drain();
    Table &days = *doc().dw_orv_bjd_rc_data();
    Table &items = *doc().dw_orv_bjd_rc_jindian_data();
    const int row = items.appendRow();
    items.setValue(row, col::jdid, 1);
    items.setValue(row, col::jdmc, QStringLiteral("大巴"));
    items.setValue(row, col::lx, QStringLiteral("交通"));
    items.setValue(row, col::ssjdid, 0);
    items.setValue(row, col::ifsx, 1);
    items.setValue(row, col::sl, 0); // as the dialog stores a new item: the quantity left to the days
    items.setValue(row, col::jsff,
                   QStringList {calc::tok(days.integer(1, col::rcid)), calc::tok(days.integer(2, col::rcid)),
                                calc::tok(days.integer(3, col::rcid))}
                       .join(u','));
    doc().uf_flash();
    PostQueue::drain();

    dialog = std::make_unique<w_orv_jd_edit>();
    st_editxm parameter;
    parameter.pwname = QStringLiteral("bjd");
    parameter.id = 1;
    ASSERT_TRUE(dialog->ue_opened(parameter, w_orv_jd_edit::documentTables(doc())));
    dialog->show();
    auto *quantity = qobject_cast<QComboBox *>(dialog->field(col::sl));
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->currentText(), QStringLiteral("3(自动)"));

    const QString section = manualSection(QStringLiteral("04-days-items.md"), QStringLiteral("4.3 项目"));
    ASSERT_FALSE(section.isEmpty());
    EXPECT_TRUE(section.contains(QStringLiteral("按执行次数计算，即项目执行的天数（与参团人数无关）")));
}

// 8.1: a double-click on the head count or a price node brings its band into sight and leaves the
// caret where it was; the manual says so, and no longer that the caret goes into the field.
TEST_F(MainwinManualTest, PriceNodesScrollTheSheetAsTheManualSays)
{
    auto *tools = qobject_cast<w_tools *>(window->commands()->toolbox());
    ASSERT_NE(tools, nullptr);
    tools->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
    QTreeWidget *tree = tools->tv_1();
    tree->expandAll();
    struct Node
    {
        const char *code;
        QuotationSheet::PartKind band;
    };
    const Node nodes[] = {
        {"CTRS", QuotationSheet::PartKind::dw_title},
        {"HSBJ", QuotationSheet::PartKind::dw_orv_bjd_jdbzsm},
        {"ZKYH", QuotationSheet::PartKind::dw_orv_bjd_jdbzsm},
        {"ZBJE", QuotationSheet::PartKind::dw_orv_bjd_jdbzsm},
    };
    for (const Node &n : nodes) {
        SCOPED_TRACE(n.code);
        QTreeWidgetItem *item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (w_tools::dataOf(*it).startsWith(QLatin1String(n.code)))
                item = *it;
        }
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                           tree->visualItemRect(item).center());
        PostQueue::drain();
        auto *band = qobject_cast<SheetView *>(window->sheet()->part(n.band));
        ASSERT_NE(band, nullptr);
        EXPECT_FALSE(band->isEditing());
        EXPECT_FALSE(band->visibleRegion().isEmpty());
    }

    const QString section = manualSection(QStringLiteral("08-toolbox.md"), QStringLiteral("8.1 工具箱"));
    ASSERT_FALSE(section.isEmpty());
    EXPECT_FALSE(section.contains(QStringLiteral("把光标放到")));
    EXPECT_TRUE(section.contains(QStringLiteral("把页面滚动到价格栏，光标并不进入栏中")));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'|').toStdString();
}

} // namespace
