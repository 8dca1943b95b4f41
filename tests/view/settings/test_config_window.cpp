// The options window's widgets: the value editor of the settings list is built for the row being
// edited; the window opened as the menu opens it, its tabs, 增加, the lists' 删除 cells, 保存 and 关闭
// clicked where they stand and its cells typed into.

#include "common/windowunits.h"
#include "logic/settings/configlistmodel.h"
#include "logic/settings/test_config_support.h"
#include "support/screenuser.h"
#include "view/settings/w_config.h"

#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace orv;
using configtest::changes;
using configtest::column;
using testsupport::clickWhereItStands;

namespace {

class ConfigWindowTest : public configtest::ConfigFixture
{
protected:
    QStringList items(const QComboBox &combo)
    {
        QStringList out;
        for (int i = 0; i < combo.count(); ++i)
            out << combo.itemText(i);
        return out;
    }

    // Opens the options window as 工具 → 选项 does and runs `use` in it once its lists are filled;
    // `use` closes it.
    static void openOptions(const std::function<void(w_config &)> &use)
    {
        testsupport::OnModal<w_config> user([&use](w_config &window) {
            EXPECT_EQ(window.size(), QSize(xPixels(2528), yPixels(1920)));
            PostQueue::drain();
            use(window);
        });
        w_config::open();
        EXPECT_TRUE(user.used());
    }

    // The page of a list, brought forward by a click on its tab.
    static ::testing::AssertionResult showPage(w_config &window, ConfigList which)
    {
        QTabBar *tabs = window.tab_1()->tabBar();
        const int tab = int(which) - 1;
        if (auto clicked = clickWhereItStands(tabs, tabs->tabRect(tab).center()); !clicked)
            return clicked;
        if (window.tab_1()->currentIndex() != tab)
            return ::testing::AssertionFailure() << "the tab did not bring its page forward";
        return ::testing::AssertionSuccess();
    }

    // The 增加 button of the region or reference page.
    static QPushButton *addButton(w_config &window, ConfigList which)
    {
        for (QPushButton *button : window.view(which)->parentWidget()->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("增加"))
                return button;
        }
        return nullptr;
    }

    static ::testing::AssertionResult clickCell(w_config &window, ConfigList which, int row,
                                                const QString &name)
    {
        QTableView *view = window.view(which);
        const QModelIndex index = window.model(which)->index(row - 1, window.model(which)->columnOf(name));
        if (!index.isValid())
            return ::testing::AssertionFailure() << "no cell " << row << " " << name.toStdString();
        return clickWhereItStands(view->viewport(), view->visualRect(index).center());
    }

    // A click in the column of `name` below the last row of a list, where no cell is.
    static ::testing::AssertionResult clickBelowTheRows(w_config &window, ConfigList which,
                                                        const QString &name)
    {
        QTableView *view = window.view(which);
        const QModelIndex last
            = view->model()->index(view->model()->rowCount() - 1, window.model(which)->columnOf(name));
        const QPoint below(view->visualRect(last).center().x(), view->visualRect(last).bottom() + 10);
        if (view->indexAt(below).isValid())
            return ::testing::AssertionFailure() << "a cell lies below the last row";
        return clickWhereItStands(view->viewport(), below);
    }

    // The cell editor open in a list, or null.
    template<typename Editor> static Editor *cellEditor(QTableView *view)
    {
        for (Editor *editor : view->viewport()->findChildren<Editor *>(Qt::FindDirectChildrenOnly)) {
            if (editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // Types `text` into a cell: a click makes it current, F2 opens its editor, the text takes the place
    // of what it held and Enter keeps it.
    static void typeIntoCell(w_config &window, ConfigList which, int row, const QString &name,
                             const QString &text)
    {
        ASSERT_TRUE(clickCell(window, which, row, name));
        QTableView *view = window.view(which);
        testsupport::pressKey(view, Qt::Key_F2);
        auto *editor = cellEditor<QLineEdit>(view);
        ASSERT_TRUE(editor) << "no editor on " << row << " " << name.toStdString();
        testsupport::pressKey(editor, Qt::Key_A, Qt::ControlModifier);
        testsupport::commitText(editor, text);
        testsupport::pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(window.options().list(which)->text(row, name), text);
    }
};

TEST_F(ConfigWindowTest, ValueChooserFollowsTheRowBeingEdited)
{
    for (const char *name : {"b.docx", "a.doc", "notes.txt"})
        ASSERT_TRUE(testsupport::writeAll(globals().as_dcmcpath + "/" + QString::fromUtf8(name), "x"));
    w_config window;
    window.ue_opened();
    QTableView *view = window.view(ConfigList::Settings);
    ConfigListModel *model = window.model(ConfigList::Settings);
    const int valueColumn = model->columnOf(refcol::configvalues);
    QAbstractItemDelegate *delegate = view->itemDelegate();
    auto editorFor = [&](int row) {
        const QModelIndex index = model->index(row - 1, valueColumn);
        QWidget *editor = delegate->createEditor(view->viewport(), QStyleOptionViewItem(), index);
        delegate->setEditorData(editor, index);
        return std::unique_ptr<QComboBox>(qobject_cast<QComboBox *>(editor));
    };

    // The date format row was clicked last; every row still gets its own chooser.
    window.options().dw_1_clicked(2, refcol::configvalues);
    auto tag = editorFor(4);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isEditable());
    EXPECT_EQ(items(*tag), QStringList({"系统默认"}));
    EXPECT_EQ(tag->currentText(), "<orv:住宿>");

    auto date = editorFor(2);
    ASSERT_TRUE(date);
    EXPECT_FALSE(date->isEditable());
    EXPECT_EQ(items(*date), QStringList({"yyyy年mm月dd日", "yyyy-mm-dd", "mm月dd日", "mm-dd"}));
    EXPECT_EQ(date->currentText(), "yyyy-mm-dd");

    // The default template: the Word files of the template folder, and the current value even when
    // its file is missing, so that opening the editor changes nothing.
    auto templates = editorFor(1);
    ASSERT_TRUE(templates);
    EXPECT_FALSE(templates->isEditable());
    EXPECT_EQ(items(*templates), QStringList({"默认模板.docx", "a.doc", "b.docx"}));

    // Stored values: the built-in text stores a blank, a typed text itself, a format its value.
    tag->setEditText("系统默认");
    delegate->setModelData(tag.get(), model, model->index(3, valueColumn));
    EXPECT_EQ(window.options().dw_1()->text(4, refcol::configvalues), " ");
    EXPECT_EQ(model->index(3, valueColumn).data().toString(), "系统默认");
    tag->setEditText("<orv:景点名称>");
    delegate->setModelData(tag.get(), model, model->index(3, valueColumn));
    EXPECT_EQ(window.options().dw_1()->text(4, refcol::configvalues), "<orv:景点名称>");
    date->setCurrentIndex(3);
    delegate->setModelData(date.get(), model, model->index(1, valueColumn));
    EXPECT_EQ(window.options().dw_1()->text(2, refcol::configvalues), "mm-dd");

    // An editor closed without a change leaves the row unchanged.
    auto untouched = editorFor(3);
    delegate->setModelData(untouched.get(), model, model->index(2, valueColumn));
    EXPECT_EQ(window.options().dw_1()->rowStatus(3), RowStatus::NotModified);
}

TEST_F(ConfigWindowTest, BlankTemplateLeftAsShownKeepsItsStoredValue)
{
    // Every blank value shows the built-in text; closing its editor unchanged is no edit.
    const Value blanks[] = {Value(QStringLiteral(" ")), Value(QStringLiteral("")), Value()};
    for (const Value &blank : blanks) {
        SCOPED_TRACE(blank.isNull() ? std::string("null") : "'" + blank.toString().toStdString() + "'");
        globals().ds_config->setValue(3, refcol::configvalues, blank);
        w_config window;
        window.ue_opened();
        ConfigListModel *model = window.model(ConfigList::Settings);
        const QModelIndex index = model->index(2, model->columnOf(refcol::configvalues));
        ASSERT_EQ(index.data().toString(), "系统默认");
        QAbstractItemDelegate *delegate = window.view(ConfigList::Settings)->itemDelegate();
        std::unique_ptr<QWidget> editor(delegate->createEditor(window.view(ConfigList::Settings)->viewport(),
                                                               QStyleOptionViewItem(), index));
        delegate->setEditorData(editor.get(), index);
        delegate->setModelData(editor.get(), model, index);
        EXPECT_EQ(window.options().dw_1()->rowStatus(3), RowStatus::NotModified);
        const Value stored = window.options().dw_1()->value(3, refcol::configvalues);
        EXPECT_EQ(stored.isNull(), blank.isNull());
        EXPECT_EQ(stored.toString(), blank.toString());
        EXPECT_EQ(window.options().closequery(), 0);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ConfigWindowTest, CloseButtonAsksAboutUnsavedEdits)
{
    w_config window;
    window.ue_opened();
    ConfigListModel *model = window.model(ConfigList::Regions);
    ASSERT_TRUE(model->setData(model->index(1, model->columnOf(refcol::shi)), "温州"));

    window.show();
    messages.answer(MessageAnswer::Cancel);
    window.cb_2()->click();
    EXPECT_TRUE(window.isVisible());
    messages.answer(MessageAnswer::No);
    window.cb_2()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages.texts(), QStringList(2, "您对数据已作了修改，是否保存？"));
    EXPECT_EQ(globals().ds_dic_dq->text(2, refcol::shi), "宁波");
}

TEST_F(ConfigWindowTest, EachSearchOfTheFindBoxMovesOneMatchOn)
{
    // "中国" is the country of rows 1 and 2; the search starts after the current cell, row 1's guo.
    struct Case
    {
        const char *name;
        std::function<void(QComboBox &, uo_icobutton &)> search;
    };
    const Case cases[] = {
        {"Enter in the find field",
         [](QComboBox &find, uo_icobutton &) {
             find.lineEdit()->setFocus();
             QTest::keyClick(find.lineEdit(), Qt::Key_Return);
         }},
        {"Enter of the keypad",
         [](QComboBox &find, uo_icobutton &) {
             find.lineEdit()->setFocus();
             QTest::keyClick(find.lineEdit(), Qt::Key_Enter, Qt::KeypadModifier);
         }},
        // The keyboard's key goes to the box, which has the focus, not to its line edit.
        {"Enter from the keyboard",
         [](QComboBox &find, uo_icobutton &) {
             find.setFocus();
             QTest::keyClick(&find, Qt::Key_Return);
         }},
        {"find button",
         [](QComboBox &, uo_icobutton &button) {
             QTest::mouseClick(button.p_1(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
             PostQueue::drain();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w_config window;
        window.show();
        window.ue_opened();
        window.tab_1()->setCurrentIndex(1);
        QComboBox *find = window.findField(ConfigList::Regions);
        find->setEditText(QStringLiteral("中国"));

        c.search(*find, *window.findButton(ConfigList::Regions));
        EXPECT_EQ(window.options().cursor(ConfigList::Regions), (ListCursor {2, refcol::guo}));
        c.search(*find, *window.findButton(ConfigList::Regions));
        EXPECT_EQ(window.options().cursor(ConfigList::Regions), (ListCursor {1, refcol::guo}));
        EXPECT_EQ(find->count(), 1);
        EXPECT_EQ(find->itemText(0), "中国");
        // The found cell is open for editing; leaving it unchanged is no edit.
        window.cb_2()->click();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ConfigWindowTest, LeavingTheFindFieldEntersItsTextInTheHistory)
{
    // The focus is the box's own, as in the running program.
    const struct
    {
        const char *name;
        std::function<void(w_config &, QComboBox &)> leave;
    } cases[] = {
        {"Tab from the keyboard", [](w_config &, QComboBox &find) { QTest::keyClick(&find, Qt::Key_Tab); }},
        {"a click into the list",
         [](w_config &window, QComboBox &) {
             window.view(ConfigList::Regions)->setFocus(Qt::MouseFocusReason);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w_config window;
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.ue_opened();
        window.tab_1()->setCurrentIndex(1);
        QComboBox *find = window.findField(ConfigList::Regions);
        find->setFocus();
        ASSERT_TRUE(find->hasFocus());
        QTest::keyClicks(find, QStringLiteral("Ningbo"));
        EXPECT_EQ(find->count(), 0);

        c.leave(window, *find);
        EXPECT_FALSE(find->hasFocus());
        EXPECT_EQ(find->count(), 1);
        EXPECT_EQ(find->itemText(0), "Ningbo");
        EXPECT_EQ(find->currentText(), "Ningbo");
        ASSERT_EQ(window.options().findBox(ConfigList::Regions).history().size(), 1);
        EXPECT_EQ(window.options().findBox(ConfigList::Regions).history().first().ftext, "Ningbo");
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ConfigWindowTest, EditsAddedAndDeletedRowsAreSavedToTheFilesAndSeenAfterTheNextStart)
{
    openOptions([&](w_config &window) {
        // The date format chosen in its cell's list.
        ASSERT_TRUE(clickCell(window, ConfigList::Settings, 2, refcol::configvalues));
        testsupport::pressKey(window.view(ConfigList::Settings), Qt::Key_F2);
        auto *formats = cellEditor<QComboBox>(window.view(ConfigList::Settings));
        ASSERT_TRUE(formats);
        while (formats->currentText() != QStringLiteral("mm-dd")
               && formats->currentIndex() + 1 < formats->count())
            testsupport::pressKey(formats, Qt::Key_Down);
        testsupport::pressKey(formats, Qt::Key_Return);
        EXPECT_EQ(window.options().dw_1()->text(2, refcol::configvalues), "mm-dd");

        // New ids follow the largest one, whatever gaps lie below it; the new row's country is current.
        ASSERT_TRUE(showPage(window, ConfigList::Regions));
        ASSERT_TRUE(clickWhereItStands(addButton(window, ConfigList::Regions)));
        ConfigListModel *regions = window.model(ConfigList::Regions);
        ASSERT_EQ(regions->rowCount(), 4);
        EXPECT_EQ(regions->index(3, regions->columnOf(refcol::id)).data().toString(), "8");
        EXPECT_EQ(window.options().cursor(ConfigList::Regions), (ListCursor {4, refcol::guo}));
        EXPECT_EQ(window.view(ConfigList::Regions)->currentIndex(),
                  regions->index(3, regions->columnOf(refcol::guo)));
        typeIntoCell(window, ConfigList::Regions, 4, refcol::guo, QStringLiteral("中国"));
        typeIntoCell(window, ConfigList::Regions, 4, refcol::sheng, QStringLiteral("四川"));
        typeIntoCell(window, ConfigList::Regions, 4, refcol::shi, QStringLiteral("成都"));

        ASSERT_TRUE(showPage(window, ConfigList::References));
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(clickCell(window, ConfigList::References, 2, ConfigOptions::kDeleteObject));
        ASSERT_EQ(window.model(ConfigList::References)->rowCount(), 2);
        typeIntoCell(window, ConfigList::References, 2, refcol::ckz, QStringLiteral("分钟"));

        ASSERT_TRUE(clickWhereItStands(window.cb_1()));
        EXPECT_EQ(messages.texts(), QStringList({"您确定要删除该项数据吗？", "您已成功保存数据！"}));
        EXPECT_EQ(changes(window.options()), 0);
        // Nothing left to ask about: 关闭 closes at once.
        messages.clear();
        ASSERT_TRUE(clickWhereItStands(window.cb_2()));
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(messages.messages().isEmpty());
    });

    // Every reader of the stores sees the saved rows at once, and the files hold them.
    EXPECT_EQ(globals().ds_config->text(2, refcol::configvalues), "mm-dd");
    EXPECT_EQ(column(*globals().ds_dic_dq, refcol::shi), QStringList({"杭州", "宁波", "东京", "成都"}));
    EXPECT_EQ(column(readStore(RefStore::Config), refcol::configvalues),
              QStringList({"默认模板.docx", "mm-dd", " ", "<orv:住宿>"}));
    EXPECT_EQ(column(readStore(RefStore::Regions), refcol::id), QStringList({"1", "2", "7", "8"}));
    EXPECT_EQ(column(readStore(RefStore::Regions), refcol::sheng),
              QStringList({"浙江", "浙江", "东京都", "四川"}));
    EXPECT_EQ(column(readStore(RefStore::References), refcol::ckz), QStringList({"元", "分钟"}));

    loadStores();
    openOptions([&](w_config &window) {
        EXPECT_EQ(window.options().dw_1()->text(2, refcol::configvalues), "mm-dd");
        EXPECT_EQ(column(*window.options().dw_2(), refcol::shi),
                  QStringList({"杭州", "宁波", "东京", "成都"}));
        EXPECT_EQ(column(*window.options().dw_3(), refcol::ckz), QStringList({"元", "分钟"}));
        ASSERT_TRUE(clickWhereItStands(window.cb_2()));
    });
}

TEST_F(ConfigWindowTest, ARowAddedAndDeletedAgainIsNoChange)
{
    const struct
    {
        const char *name;
        ConfigList list;
        QString column; // the column typed into, if any
    } cases[] = {
        {"region left empty", ConfigList::Regions, {}},
        {"region filled in", ConfigList::Regions, refcol::shi},
        {"reference value filled in", ConfigList::References, refcol::ckz},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openOptions([&](w_config &window) {
            ASSERT_TRUE(showPage(window, c.list));
            ASSERT_TRUE(clickWhereItStands(addButton(window, c.list)));
            const int row = window.model(c.list)->rowCount();
            ASSERT_EQ(row, 4);
            if (!c.column.isEmpty())
                typeIntoCell(window, c.list, row, c.column, QStringLiteral("成都"));
            messages.answer(MessageAnswer::Yes);
            ASSERT_TRUE(clickCell(window, c.list, row, ConfigOptions::kDeleteObject));
            EXPECT_EQ(window.model(c.list)->rowCount(), 3);
            messages.clear();
            ASSERT_TRUE(clickWhereItStands(window.cb_2()));
            EXPECT_FALSE(window.isVisible()) << "closed without a question";
            EXPECT_TRUE(messages.messages().isEmpty());
        });
    }
}

TEST_F(ConfigWindowTest, ClicksOnTheListsMoveTheCurrentCell)
{
    openOptions([&](w_config &window) {
        ConfigOptions &o = window.options();
        ASSERT_TRUE(clickCell(window, ConfigList::Settings, 2, refcol::configvalues));
        EXPECT_EQ(o.configid(), "DateFormat");
        ASSERT_TRUE(clickBelowTheRows(window, ConfigList::Settings, refcol::configvalues));
        EXPECT_EQ(o.configid(), "DateFormat");

        // A built-in region opens on its id; a built-in reference value keeps the clicked column.
        ASSERT_TRUE(showPage(window, ConfigList::Regions));
        ConfigListModel *regions = window.model(ConfigList::Regions);
        ASSERT_TRUE(clickCell(window, ConfigList::Regions, 1, refcol::shi));
        EXPECT_EQ(o.cursor(ConfigList::Regions), (ListCursor {1, refcol::id}));
        EXPECT_EQ(window.view(ConfigList::Regions)->currentIndex(),
                  regions->index(0, regions->columnOf(refcol::id)));
        ASSERT_TRUE(clickCell(window, ConfigList::Regions, 2, refcol::shi));
        EXPECT_EQ(o.cursor(ConfigList::Regions), (ListCursor {2, refcol::shi}));
        ASSERT_TRUE(showPage(window, ConfigList::References));
        ASSERT_TRUE(clickCell(window, ConfigList::References, 1, refcol::ckz));
        EXPECT_EQ(o.cursor(ConfigList::References), (ListCursor {1, refcol::ckz}));

        // Deleting asks first; No keeps the row, and a click below the rows asks nothing.
        ASSERT_TRUE(showPage(window, ConfigList::Regions));
        messages.answer(MessageAnswer::No);
        ASSERT_TRUE(clickCell(window, ConfigList::Regions, 3, ConfigOptions::kDeleteObject));
        ASSERT_TRUE(clickBelowTheRows(window, ConfigList::Regions, ConfigOptions::kDeleteObject));
        EXPECT_EQ(messages.texts(), QStringList({"您确定要删除该项数据吗？"}));
        EXPECT_EQ(regions->rowCount(), 3);

        // The largest id freed by a delete is given again; an empty list starts at 1.
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(clickCell(window, ConfigList::Regions, 3, ConfigOptions::kDeleteObject));
        ASSERT_TRUE(clickWhereItStands(addButton(window, ConfigList::Regions)));
        ASSERT_EQ(regions->rowCount(), 3);
        EXPECT_EQ(o.dw_2()->integer(3, refcol::id), 3);
        ASSERT_TRUE(showPage(window, ConfigList::References));
        for (int i = 0; i < 3; ++i) {
            messages.answer(MessageAnswer::Yes);
            ASSERT_TRUE(clickCell(window, ConfigList::References, 1, ConfigOptions::kDeleteObject));
        }
        ASSERT_EQ(window.model(ConfigList::References)->rowCount(), 0);
        ASSERT_TRUE(clickWhereItStands(addButton(window, ConfigList::References)));
        ASSERT_EQ(o.dw_3()->rowCount(), 1);
        EXPECT_EQ(o.dw_3()->integer(1, refcol::id), 1);
        EXPECT_EQ(o.cursor(ConfigList::References), (ListCursor {1, refcol::cktype}));

        messages.answer(MessageAnswer::No);
        ASSERT_TRUE(clickWhereItStands(window.cb_2()));
    });
}

TEST_F(ConfigWindowTest, AFailedSaveLeavesTheStoreAndTheListAsTheyWereAndTurnsSaveOff)
{
    openOptions([&](w_config &window) {
        ConfigOptions &o = window.options();
        ASSERT_TRUE(showPage(window, ConfigList::Regions));
        typeIntoCell(window, ConfigList::Regions, 2, refcol::shi, QStringLiteral("温州"));
        ASSERT_TRUE(showPage(window, ConfigList::References));
        typeIntoCell(window, ConfigList::References, 3, refcol::ckz, QStringLiteral("分钟"));
        // A folder in the place of the reference-value file: it cannot be replaced.
        const QString file = storeFile(RefStore::References);
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QDir().mkpath(file + "/keep"));

        ASSERT_TRUE(clickWhereItStands(window.cb_1()));
        EXPECT_EQ(messages.texts(), QStringList({"保存参考数据出错！"}));
        EXPECT_FALSE(o.isSaveEnabled());
        EXPECT_FALSE(window.cb_1()->isEnabled());
        EXPECT_EQ(column(*globals().ds_dic_ck, refcol::ckz), QStringList({"元", "5A", "小时"}));
        EXPECT_EQ(o.dw_3()->modifiedCount(), 1);
        EXPECT_TRUE(QFileInfo(file + "/keep").isDir());
        // The lists before it were saved.
        EXPECT_EQ(column(*globals().ds_dic_dq, refcol::shi), QStringList({"杭州", "温州", "东京"}));
        EXPECT_EQ(o.dw_2()->modifiedCount(), 0);

        // Once the file can be written again, the close question's Yes still saves; the window stays
        // until the save has run, and then closes without asking again.
        ASSERT_TRUE(QDir(file).removeRecursively());
        messages.clear();
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(clickWhereItStands(window.cb_2()));
        EXPECT_TRUE(window.isVisible());
        PostQueue::drain();
        EXPECT_EQ(messages.texts(), QStringList({"您对数据已作了修改，是否保存？", "您已成功保存数据！"}));
        EXPECT_EQ(column(readStore(RefStore::References), refcol::ckz), QStringList({"元", "5A", "分钟"}));
        EXPECT_EQ(column(*globals().ds_dic_ck, refcol::ckz), QStringList({"元", "5A", "分钟"}));
        messages.clear();
        ASSERT_TRUE(clickWhereItStands(window.cb_2()));
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(messages.messages().isEmpty());
    });
}

} // namespace
