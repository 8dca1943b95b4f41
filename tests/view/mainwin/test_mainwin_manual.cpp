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
#include "support/testsupport.h"
#include "view/editing/w_orv_clearjg.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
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

class MainwinManualTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(docs.isValid() && runtimeDir.isValid());
        m_previousRuntimeDir = qgetenv("ORVANTA_RUNTIME_DIR");
        qputenv("ORVANTA_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = kAppName;
        g.as_apppath = app.path();
        g.as_profile = QDir(app.path()).filePath(QStringLiteral("Orvanta.ini"));
        g.as_mydocuments = docs.path();
        g.as_currentpath = docs.path();
        ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/log")));
        m_previousEnd = w_orv_bjd::setProcessEnd([](int) {});
        window = std::make_unique<w_orv_bjd>();
        window->resize(1200, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ue_opened();
        PostQueue::drain();
    }

    void TearDown() override
    {
        dialog.reset();
        window.reset();
        PostQueue::drain();
        w_orv_bjd::setProcessEnd(m_previousEnd);
        resetGlobals();
        if (m_previousRuntimeDir.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previousRuntimeDir);
    }

    uo_bjd &doc() { return *window->uo_bjdview(); }

    // A press and release where the control stands on its window, delivered to whatever lies there.
    static void clickOn(QWidget *control)
    {
        QWidget *top = control->window();
        const QPoint point = control->mapTo(top, control->rect().center());
        QWidget *hit = top->childAt(point);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(top, point));
    }

    // Runs `user` on the modal dialog once it is up; a dialog that never comes fails the test.
    template<typename Dialog> static void onDialog(std::function<void(Dialog &)> user, int tries = 500)
    {
        QTimer::singleShot(10, [user, tries] {
            auto *open = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!open) {
                if (tries > 0)
                    onDialog<Dialog>(user, tries - 1);
                else
                    ADD_FAILURE() << "no dialog";
                return;
            }
            user(*open);
        });
    }

    testsupport::ScratchAppRoot app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    MessageRecorder messages;
    PopupRecorder popups;
    std::unique_ptr<w_orv_bjd> window;
    std::unique_ptr<w_orv_jd_edit> dialog;

private:
    QByteArray m_previousRuntimeDir;
    w_orv_bjd::ProcessEnd m_previousEnd;
};

// 6.2: the 清除价格 dialog offers the two kinds of item prices and nothing else; the manual names
// both and says that the discount and the quote are not among them.
TEST_F(MainwinManualTest, TheClearPricesDialogIsWhatTheManualDescribes)
{
    QStringList choices;
    onDialog<w_orv_clearjg>([&choices](w_orv_clearjg &clear) {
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
