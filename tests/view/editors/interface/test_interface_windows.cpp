// The interface manager and the interface dialog as windows: their buttons reach the logic, the list
// follows the saved interface, and the dialog saves what was typed.

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/controlruns.h"
#include "logic/control/undohistory.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/editors/interface/interfaceedit.h"
#include "logic/editors/interface/interfacemanager.h"
#include "logic/publish/publishword.h"
#include "logic/publish/sqfilter.h"
#include "logic/settings/refdataloader.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "runtime/postqueue.h"
#include "support/docxfiles.h"
#include "support/modaldialog.h"
#include "support/newdocumenttest.h"
#include "support/regionboxes.h"
#include "support/screenuser.h"
#include "support/testsupport.h"
#include "view/editors/interface/w_dic_sq.h"
#include "view/editors/interface/w_orv_sq_edit.h"
#include "view/mainwin/extensions.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using namespace orv;
using namespace testsupport::wml;
using testsupport::clickWhereItStands;
using testsupport::OnModal;

class InterfaceWindowsTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        orv::resetGlobals();
        globals().as_apppath = app.path();
        ASSERT_EQ(loadInterfaceDictionary(), 1);
        const SharedTable dictionary = globals().ds_dic_sq;
        NewDocumentTest::SetUp();
        globals().as_apppath = app.path();
        globals().ds_dic_sq = dictionary;
        doc->ue_newfile();
        PostQueue::drain();
        doc->ue_resetupdate();
    }

    Table &interfaces() { return *doc->dw_orv_bjd_sq_data(); }

    // Chinese text arrives as an input method's commit, after a click has put the caret in the field.
    static void type(QLineEdit *field, const QString &text)
    {
        ASSERT_TRUE(clickWhereItStands(field));
        testsupport::commitText(field, text);
    }

    // The source chosen with the arrow keys, as a user steps through the list.
    static void chooseSource(w_orv_sq_edit &dialog, const QString &source)
    {
        QComboBox *box = dialog.sjy();
        box->setFocus();
        const int wanted = box->findText(source);
        ASSERT_GE(wanted, 0) << source.toStdString();
        while (box->currentIndex() != wanted)
            QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    }

    testsupport::ScratchAppRoot app;
    MessageRecorder messages;
};

TEST_F(InterfaceWindowsTest, ManagerListsDeletesAndFollowsTheSavedInterface)
{
    w_dic_sq manager(*doc);
    EXPECT_EQ(manager.windowTitle(), "接口管理");
    EXPECT_EQ(manager.dw_sq()->model()->rowCount(), interfaces().rowCount());
    EXPECT_EQ(manager.currentRow(), 1);

    // The copy cells put the row's bookmark and template bookmark on the clipboard.
    QTableView *list = manager.dw_sq();
    const auto clickCell = [list](int row, int column) {
        const QRect cell = list->visualRect(list->model()->index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    manager.show();
    clickCell(0, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), interfaces().text(1, col::sqmc));
    clickCell(0, 5);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), interfaces().text(1, col::mbsq));
    EXPECT_EQ(list->model()->data(list->model()->index(0, 1)).toString(), "复制");

    // A built-in interface is not deleted.
    manager.setCurrentRow(manager.manager().rowOfSqid(2));
    QTest::mouseClick(manager.uo_del()->p_1(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    PostQueue::drain();
    EXPECT_EQ(messages.texts(), QStringList {"不能删除系统内置接口。"});

    // The editor saves a new interface: the list shows it as the current row, the toolbox is told and
    // the edit is an undo step of its own.
    int flashes = 0;
    QObject::connect(doc.get(), &uo_bjd::flashDataRequested, [&flashes] { ++flashes; });
    QObject::connect(doc.get(), &uo_bjd::changed, [&flashes](const DocChange &change) {
        flashes += change.has(RefreshStep::Toolbox) ? 1 : 0;
    });
    const int steps = doc->undoHistory().stepCount();
    QList<st_editsq> opened;
    manager.setEditorOpener([&](const st_editsq &p, w_dic_sq &) -> std::optional<int> {
        opened << p;
        const int row = interfaces().appendRow();
        interfaces().setValue(row, col::sqid, 500);
        interfaces().setValue(row, col::sqmc, "新接口");
        return 500;
    });
    manager.uo_add_clicked();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), (st_editsq {0, "sqlb"}));
    EXPECT_EQ(manager.currentRow(), interfaces().rowCount());
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(doc->undoHistory().stepCount(), steps + 1);

    // Edit: after the sort the edited interface is selected again by its id.
    manager.setCurrentRow(1);
    manager.setEditorOpener([&](const st_editsq &p, w_dic_sq &) -> std::optional<int> {
        opened << p;
        // The edit moves the row: the sort puts it back, and the selection must follow the id.
        interfaces().moveRow(1, interfaces().rowCount());
        return int(p.id);
    });
    const qint64 firstId = interfaces().integer(1, col::sqid);
    manager.uo_edit_clicked();
    EXPECT_EQ(opened.last().id, firstId);
    EXPECT_EQ(interfaces().integer(manager.currentRow(), col::sqid), firstId);

    // Delete of the user interface after Yes.
    manager.setCurrentRow(manager.manager().rowOfSqid(500));
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    manager.uo_del_clicked();
    EXPECT_EQ(messages.texts(), QStringList {"您确定要删除“新接口”接口吗？"});
    EXPECT_EQ(manager.manager().rowOfSqid(500), 0);

    // A change made elsewhere (the dialog opened from the sheet) shows once the document says so.
    interfaces().appendRow();
    doc->ue_flashdata();
    EXPECT_EQ(list->model()->rowCount(), interfaces().rowCount());

    // Enter in the find box searches.
    manager.dw_find2()->setEditText("项目清单");
    QTest::keyClick(manager.dw_find2()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(interfaces().text(manager.currentRow(), col::sqmc), "项目清单");
}

// The manager as the operator meets it: opened by the document window's command at its opening size,
// each button clicked where it stands on the screen.
TEST_F(InterfaceWindowsTest, ManagerButtonsAreClickedWhereTheyStand)
{
    const Extensions extensions = programExtensions(*doc, nullptr);
    auto *manager = qobject_cast<w_dic_sq *>(extensions.openInterfaceManager());
    ASSERT_TRUE(manager);
    const std::unique_ptr<QWidget> owner(manager);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    EXPECT_EQ(manager->size(), QSize(xPixels(3003), yPixels(2052)));
    QList<st_editsq> opened;
    manager->setEditorOpener([&opened](const st_editsq &p, w_dic_sq &) -> std::optional<int> {
        opened << p;
        return std::nullopt;
    });
    manager->dw_find2()->setEditText("项目清单");

    const qint64 firstId = interfaces().integer(manager->currentRow(), col::sqid);
    struct Case
    {
        const char *tip;
        uo_icobutton *button;
        std::function<void()> check;
    };
    const QList<Case> cases {
        {"增加接口", manager->uo_add(),
         [&] {
             ASSERT_EQ(opened.size(), 1);
             EXPECT_EQ(opened.last(), (st_editsq {0, "sqlb"}));
         }},
        {"编辑接口", manager->uo_edit(),
         [&] {
             ASSERT_EQ(opened.size(), 2);
             EXPECT_EQ(opened.last(), (st_editsq {firstId, "sqlb"}));
         }},
        {"删除接口", manager->uo_del(),
         [&] { EXPECT_EQ(messages.texts(), QStringList {"不能删除系统内置接口。"}); }},
        {"搜索", manager->uo_find2(),
         [&] { EXPECT_EQ(interfaces().text(manager->currentRow(), col::sqmc), "项目清单"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(c.button->names().s_tag, QString::fromUtf8(c.tip));
        const QRect place(c.button->mapTo(manager, QPoint(0, 0)), c.button->size());
        EXPECT_TRUE(manager->rect().contains(place)) << "the button lies inside the window";
        EXPECT_FALSE(place.intersects(manager->dw_sq()->geometry())) << "the list leaves the band free";
        ASSERT_TRUE(clickWhereItStands(c.button));
        c.check();
    }

    // Dragged smaller than its least size, the window keeps the list inside it.
    manager->resize(100, 100);
    EXPECT_EQ(manager->size(), QSize(xPixels(1300), yPixels(800)));
    EXPECT_TRUE(manager->rect().contains(manager->dw_sq()->geometry()));
}

TEST_F(InterfaceWindowsTest, DialogSavesWhatWasTypedAndAsksBeforeLosingIt)
{
    w_orv_sq_edit dialog(doc->dw_orv_bjd_sq_data(), st_editsq {0, "sqlb"});
    ASSERT_TRUE(dialog.isReady());
    EXPECT_EQ(dialog.windowTitle(), "新建接口");
    dialog.sqmc()->setText("我的行程");
    emit dialog.sqmc()->editingFinished();
    dialog.sjy()->setCurrentText("行程列表");
    emit dialog.sjy()->activated(dialog.sjy()->currentIndex());
    EXPECT_EQ(dialog.dw_zdlb()->rowCount(), 15);
    QTest::keyClick(dialog.sjy(), Qt::Key_PageDown);
    EXPECT_EQ(dialog.sjy()->currentText(), "行程列表") << "Page Down does not step the source";
    QTest::mouseClick(dialog.t_zd(), Qt::LeftButton);
    EXPECT_EQ(dialog.shownPanel(), 1);

    // Without the template bookmark OK is refused and the dialog stays.
    QTest::mouseClick(dialog.cb_1(), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), QStringList {"列表模板不能为空！"});
    EXPECT_FALSE(dialog.closeValue());

    // Cancel with changes asks; Cancel in the question keeps the dialog.
    messages.clear();
    messages.answer(MessageAnswer::Cancel);
    dialog.reject();
    EXPECT_EQ(messages.texts(), QStringList {"您对数据已作了修改，是否保存？"});

    dialog.mbsq()->setText("行程模板2");
    const int before = interfaces().rowCount();
    QTest::mouseClick(dialog.cb_1(), Qt::LeftButton);
    ASSERT_TRUE(dialog.closeValue());
    const int sqid = *dialog.closeValue();
    EXPECT_EQ(interfaces().rowCount(), before + 1 + 15);
    EXPECT_EQ(interfaces().text(InterfaceManager(doc->dw_orv_bjd_sq_data()).rowOfSqid(sqid), col::mbsq),
              "行程模板2");
    EXPECT_TRUE(doc->uf_checkmodified());
}

// The dialog as the document window's command opens it: at its own size, with the field list filling
// the room under the interface row, the panels going away at a click elsewhere in that row, the filter
// offering only the conditions of the interface's list, and a value interface showing its value.
TEST_F(InterfaceWindowsTest, DialogOpensAtItsSizeWithThePanelsOfItsSource)
{
    doc->dw_orv_bjd_data()->setValue(doc->titleRow(), col::bjdmc, QStringLiteral("华东五日游"));
    const Extensions extensions = programExtensions(*doc, nullptr);
    const QStringList conditions {col::guo,  col::sheng, col::sscs, col::lx,   col::jdjb,
                                  col::xh1,  col::xh2,   col::xh3,  col::tc,   col::ifzf,
                                  col::ifsx, col::ifzs,  col::ifzc, col::ifwc, col::ifyc};
    struct Case
    {
        qint64 sqid;
        QString source;
        QString received;
    };
    const QList<Case> cases {
        {1, sqsource::kDays, {}}, {2, sqsource::kItems, {}}, {3, "报价单名称", "华东五日游"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        OnModal<w_orv_sq_edit> user([&](w_orv_sq_edit &dialog) {
            EXPECT_EQ(dialog.size(), QSize(xPixels(2330), yPixels(1576)));
            EXPECT_EQ(dialog.sjy()->currentText(), c.source);
            EXPECT_EQ(dialog.zdmc()->text(), c.received);
            if (dialog.dw_zdlb()->rowCount() > 0) {
                ASSERT_TRUE(clickWhereItStands(dialog.t_zd()));
                EXPECT_EQ(dialog.shownPanel(), 1);
                QTableWidget *list = dialog.dw_zdlb();
                int shown = 0;
                for (int row = 0; row < list->rowCount(); ++row)
                    shown += list->viewport()->rect().contains(list->visualItemRect(list->item(row, 1)));
                EXPECT_GE(shown, 10) << "field rows in sight of " << list->rowCount();
                ASSERT_TRUE(clickWhereItStands(dialog.sqmc()));
                EXPECT_EQ(dialog.shownPanel(), 0) << "a click on another cell hides the field list";

                ASSERT_TRUE(clickWhereItStands(dialog.t_gl()));
                EXPECT_EQ(dialog.shownPanel(), 2);
                QStringList offered;
                for (const QString &column : conditions)
                    if (dialog.filterBox(column)->isVisible())
                        offered << column;
                EXPECT_EQ(offered, uf_sqfiltercolumns(c.source));
                ASSERT_TRUE(clickWhereItStands(dialog.mbsq()));
                EXPECT_EQ(dialog.shownPanel(), 0) << "a click on another cell hides the filter";
            }
            ASSERT_TRUE(clickWhereItStands(dialog.cb_2()));
        });
        EXPECT_EQ(extensions.interfaceEditor(st_editsq {c.sqid, "bjd"}), std::nullopt);
        EXPECT_TRUE(user.used());
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// The filter's region lists as the operator uses them, over the shipped regions: a country chosen from
// its list moves on to 省份, whose list opens at that country's first province; a province moves on to
// 城市 the same way; a city brings its country and province; and 国家 and 省份 open their lists at the
// value chosen.
TEST_F(InterfaceWindowsTest, FilterRegionsLeadFromCountryToProvinceToCity)
{
    globals().ds_dic_dq = testsupport::shippedRegions();
    w_orv_sq_edit dialog(doc->dw_orv_bjd_sq_data(), st_editsq {0, "sqlb"});
    ASSERT_TRUE(dialog.isReady());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    chooseSource(dialog, sqsource::kItems);
    ASSERT_TRUE(clickWhereItStands(dialog.t_gl()));
    ASSERT_EQ(dialog.shownPanel(), 2);
    QComboBox *guo = dialog.filterBox(col::guo);
    QComboBox *sheng = dialog.filterBox(col::sheng);
    QComboBox *sscs = dialog.filterBox(col::sscs);
    ASSERT_TRUE(guo && sheng && sscs && guo->isVisible() && sheng->isVisible() && sscs->isVisible());

    using testsupport::listOpensAt;
    testsupport::chooseCountryThenProvince(guo, sheng, sscs);
    EXPECT_EQ(dialog.form().text(col::guo) + dialog.form().text(col::sheng), "日本北海道");
    testsupport::pickFromList(sscs, QStringLiteral("丽江"));
    EXPECT_EQ(dialog.form().text(col::guo) + dialog.form().text(col::sheng), "中国云南省");
    EXPECT_EQ(guo->currentText(), "中国");
    EXPECT_EQ(sheng->currentText(), "云南省");
    EXPECT_EQ(listOpensAt(guo), "中国");
    EXPECT_EQ(listOpensAt(sheng), "云南省");
    // The value chosen stays in the box after its list was only looked at.
    EXPECT_EQ(sheng->currentText(), "云南省");
    EXPECT_EQ(sscs->currentText(), "丽江");

    // A country typed and taken with Enter leads on the same way: Enter presses no button, so the filter
    // stays up with its conditions.
    ASSERT_TRUE(clickWhereItStands(guo->lineEdit()));
    QTest::keyClick(guo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("泰国"));
    QApplication::sendEvent(guo->lineEdit(), &commit);
    QTest::keyClick(guo->lineEdit(), Qt::Key_Return);
    PostQueue::drain();
    EXPECT_EQ(dialog.shownPanel(), 2);
    EXPECT_EQ(dialog.form().text(col::guo), "泰国");
    EXPECT_TRUE(testsupport::hasFocus(sheng));
    EXPECT_EQ(listOpensAt(sheng), "曼谷");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
}

// Interfaces made through the manager's 增加接口 and the dialog, as a user types and picks them, are
// published: the value interface's bookmark holds the head count, the list interface's template row
// one copy per day, as python-docx and LibreOffice read the file.
TEST_F(InterfaceWindowsTest, InterfacesMadeInTheDialogArePublished)
{
    Table &header = *doc->dw_orv_bjd_data();
    header.setValue(doc->titleRow(), col::renshu, 24);
    header.setValue(doc->titleRow(), col::scmb, QStringLiteral("t.docx"));
    Table &days = *doc->dw_orv_bjd_rc_data();
    for (const QString &name : {QStringLiteral("上海"), QStringLiteral("苏州")}) {
        const int row = name == QStringLiteral("上海") ? 1 : days.appendRow();
        days.setValue(row, col::rcid, row);
        days.setValue(row, col::ssts, row);
        days.setValue(row, col::rcmc, name);
    }

    const Extensions extensions = programExtensions(*doc, nullptr);
    auto *manager = qobject_cast<w_dic_sq *>(extensions.openInterfaceManager());
    ASSERT_TRUE(manager);
    const std::unique_ptr<QWidget> owner(manager);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    struct Made
    {
        QString name, source, listTemplate, received;
    };
    for (const Made &m :
         {Made {"人数", "出团人数", {}, "24"}, Made {"我的行程", sqsource::kDays, "我的模板", {}}}) {
        SCOPED_TRACE(m.name.toStdString());
        OnModal<w_orv_sq_edit> user([&](w_orv_sq_edit &dialog) {
            type(dialog.sqmc(), m.name);
            chooseSource(dialog, m.source);
            EXPECT_EQ(dialog.zdmc()->text(), m.received);
            if (!m.listTemplate.isEmpty())
                type(dialog.mbsq(), m.listTemplate);
            ASSERT_TRUE(clickWhereItStands(dialog.cb_1()));
        });
        ASSERT_TRUE(clickWhereItStands(manager->uo_add()));
        EXPECT_TRUE(user.used());
        EXPECT_EQ(interfaces().text(manager->currentRow(), col::sqmc), m.name);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();

    // Tables with their grid, as a word processor writes them (python-docx finds the cells by it).
    const auto grid = [](const QList<QStringList> &rows) {
        QString xml = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid>");
        for (int c = 0; c < rows.first().size(); ++c)
            xml += QStringLiteral("<w:gridCol w:w=\"2400\"/>");
        xml += QStringLiteral("</w:tblGrid>");
        for (const QStringList &row : rows) {
            xml += QStringLiteral("<w:tr>");
            for (const QString &cell : row)
                xml += QStringLiteral("<w:tc>") + para(cell) + QStringLiteral("</w:tc>");
            xml += QStringLiteral("</w:tr>");
        }
        return xml + QStringLiteral("</w:tbl>");
    };
    ASSERT_TRUE(testsupport::writeDocx(
        work.filePath("t.docx"),
        grid({{run("人数：") + marked(1, "人数", run("样数"))}})
            + grid({{run("天"), run("行程")},
                    {start(2, "我的模板") + marked(3, "所属天数_我的行程", run("样天")),
                     marked(4, "行程名称_我的行程", run("样名")) + end(2)},
                    {marked(5, "我的行程"), QString()}})));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("报价.docx"));
    FileDialogRecorder dialogs;
    dialogs.answer(target);
    OpenerRecorder opener;
    PopupRecorder popups;
    ASSERT_EQ(outputWord(*doc), 1) << messages.texts().join(u'|').toStdString();

    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty()) {
        ADD_FAILURE() << "python-docx is not installed";
    } else {
        const QList<QList<QStringList>> tables = testsupport::docxTables(python, target);
        EXPECT_EQ(
            tables,
            (QList<QList<QStringList>> {{{"人数：24"}}, {{"天", "行程"}, {"1", "上海"}, {"2", "苏州"}}}));
    }
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the published file is not read back";
    const QStringList texts = testsupport::officeTexts(soffice, {target});
    ASSERT_EQ(texts.size(), 1);
    QStringList lines = texts.first().split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    EXPECT_EQ(lines, (QStringList {"人数：24", "天", "行程", "1", "上海", "2", "苏州"}));
}

// The document window gets both windows through its extensions: the manager for the toolbar and the
// menu, the dialog for the document control's edit requests.
TEST_F(InterfaceWindowsTest, TheWindowsArePartOfTheProgram)
{
    const Extensions extensions = programExtensions(*doc, nullptr);
    ASSERT_TRUE(extensions.openInterfaceManager);
    QWidget *window = extensions.openInterfaceManager();
    ASSERT_TRUE(qobject_cast<w_dic_sq *>(window));
    window->close();
    PostQueue::drain();

    ASSERT_TRUE(extensions.interfaceEditor);
    EXPECT_EQ(extensions.interfaceEditor(st_editsq {777, "bjd"}), std::nullopt);
    EXPECT_EQ(messages.texts(), QStringList {"获取接口出错！"});
}

} // namespace
