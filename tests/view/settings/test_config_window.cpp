// The options window's widgets: the value editor of the settings list is built for the row being
// edited.

#include "logic/settings/configlistmodel.h"
#include "logic/settings/test_config_support.h"
#include "view/settings/w_config.h"

#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace orv;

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

} // namespace
