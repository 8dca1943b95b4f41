// The package dialog driven as the operator drives it: a name typed, a member ticked in the list, a
// price that is no number refused, OK swaps the package into the items; package rows and sub-items
// show no tick box. The tabs, the code view and the tag palette answer clicks and keys; "增加套餐" on a
// document puts the package into the saved file with the description the dialog showed.

#include "common/windowunits.h"
#include "logic/control/editdispatch.h"
#include "logic/control/undohistory.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/text/paletteplace.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"
#include "support/newdocumenttest.h"
#include "support/regionboxes.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/editors/package/dw_bq_tcxm.h"
#include "view/editors/package/w_orv_tc_edit.h"
#include "view/mainwin/extensions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

using namespace orv;

// Item 1, its sub-item 2, and package 3.
DocumentBundle smallDocument()
{
    // The tables are held by shared pointers, so a dialog given the bundle works on the rows the
    // test looks at afterwards.
    DocumentBundle tables;
    tables.header = std::make_shared<Table>(doctables::newHeader());
    tables.days = std::make_shared<Table>(doctables::newDays());
    tables.items = std::make_shared<Table>(doctables::newItems());
    // The header gets its one row while the days stay empty, so no item here is tied to a day.
    tables.header->appendRow();
    Table &items = *tables.items;
    const struct
    {
        // A ssjdid other than 0 names the item a sub-item belongs to, and tc 2 marks a package
        // row.
        qint64 jdid, ssjdid, tc;
    } rows[] = {{1, 0, 0}, {2, 1, 0}, {3, 0, 2}};
    for (const auto &r : rows) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, Value(r.jdid));
        items.setValue(row, col::jdmc, Value(QStringLiteral("项目%1").arg(r.jdid)));
        items.setValue(row, col::ssjdid, Value(r.ssjdid));
        // A package row carries its own id as tcid, so row 3 gets 3. The other two get 0 and
        // belong to no package yet.
        items.setValue(row, col::tcid, Value(r.tc == 2 ? r.jdid : qint64(0)));
        items.setValue(row, col::tc, Value(r.tc));
        items.setValue(row, col::ifsx, Value(qint64(1)));
        items.setValue(row, col::mpjg, Value(qint64(50)));
    }
    items.resetUpdate();
    return tables;
}

TEST(PackageDialog, TickNameAndSave)
{
    MessageRecorder messages;
    DocumentBundle tables = smallDocument();
    Table &items = *tables.items;

    w_orv_tc_edit dialog;
    // Package id 0 asks for a new package, as the window title confirms.
    ASSERT_TRUE(dialog.ue_opened(0, tables));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新建套餐"));
    auto *model = qobject_cast<QStandardItemModel *>(dialog.dw_xmlb()->model());
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(model->item(0, 0)->isCheckable());
    EXPECT_FALSE(model->item(1, 0)->isCheckable()); // sub-item
    EXPECT_FALSE(model->item(2, 0)->isCheckable()); // package row

    model->item(0, 0)->setCheckState(Qt::Checked);
    PostQueue::drain();
    // The count is 1 although sub-item 2 goes into the package too: a sub-item follows its item
    // and is not counted as a member.
    EXPECT_EQ(dialog.package().formValue(col::tcxmsl).toInt(), 1);

    dialog.mpjg()->setText(QStringLiteral("abc"));
    dialog.jdmc()->setText(QStringLiteral("新套餐"));
    // The first OK is refused because of the price. The dialog stays open with no closing value,
    // and the items still have their three rows.
    dialog.cb_ok()->click();
    EXPECT_EQ(messages.texts(), QStringList {packageedit::msg::kInvalidValue});
    EXPECT_FALSE(dialog.closingValue().has_value());
    EXPECT_EQ(items.rowCount(), 3);

    // Pressed again with nothing typed in between, OK goes through. The closing value, empty until
    // now, becomes 1.
    dialog.cb_ok()->click();
    ASSERT_EQ(dialog.closingValue(), std::optional<int>(1));
    ASSERT_EQ(items.rowCount(), 4);
    // The highest id so far was 3, so the package gets 4. The ticked item and its sub-item both
    // take that number as their tcid.
    EXPECT_EQ(items.integer(4, col::jdid), 4);
    EXPECT_EQ(items.integer(4, col::tc), 2);
    EXPECT_EQ(items.text(4, col::jdmc), QStringLiteral("新套餐"));
    EXPECT_EQ(items.integer(4, col::tcxmsl), 1);
    EXPECT_EQ(items.integer(1, col::tcid), 4);
    EXPECT_EQ(items.integer(2, col::tcid), 4);
}

void clickPalette(w_orv_tc_edit &d, const QString &object, int row = 0)
{
    QAbstractButton *button = d.dw_bq_tcxm_()->object(object, row);
    ASSERT_NE(button, nullptr) << object.toStdString();
    button->click();
    PostQueue::drain();
}

// Sends the key press straight to the widget, so it arrives whether or not the widget has the
// focus. The text is what the key would type and stays empty for keys that type nothing.
void typeInto(QWidget *widget, Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers mods = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(widget, &press);
}

// A country chosen moves on to the province, whose list opens at that country's first province, and a
// province to the city the same way, over the shipped regions.
TEST(PackageDialog, ACountryOrProvinceChosenOpensTheNextListAtItsRegion)
{
    MessageRecorder messages;
    resetGlobals();
    // Puts the globals back even when an ASSERT leaves the test early. It is declared before the
    // dialog and so destroyed after it, which keeps the regions in place for as long as the dialog
    // exists.
    const struct Reset
    {
        ~Reset() { resetGlobals(); }
    } reset;
    // The regions are loaded before the dialog opens, since its lists are to offer them.
    globals().ds_dic_dq = testsupport::shippedRegions();
    DocumentBundle tables = smallDocument();
    w_orv_tc_edit d;
    ASSERT_TRUE(d.ue_opened(0, tables));
    d.show();
    // Focus moves between the fields take effect in an active window, so the test waits for the
    // dialog to become one.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    testsupport::chooseCountryThenProvince(qobject_cast<QComboBox *>(d.field(col::guo)),
                                           qobject_cast<QComboBox *>(d.field(col::sheng)),
                                           qobject_cast<QComboBox *>(d.field(col::sscs)));
    // The choice has to reach the form as well as the combo box: the form value is what gets
    // stored.
    EXPECT_EQ(d.package().formValue(col::sheng).toString(), "北海道");
}

TEST(PackageDialog, TabsCodeViewAndPalette)
{
    MessageRecorder messages;
    DocumentBundle tables = smallDocument();
    w_orv_tc_edit d;
    ASSERT_TRUE(d.ue_opened(0, tables));
    d.show();
    using packageform::Tab;
    // Opens on the members with the list, in text view.
    EXPECT_EQ(d.view(), (packageform::View {false, Tab::Members, true, false}));

    // The template button opens the description in code view with the palette.
    d.button(QStringLiteral("t_mbq"))->click();
    // The four values of a view are code view on, the tab, the member list in sight and the
    // palette in sight. One click changes all four here.
    EXPECT_EQ(d.view(), (packageform::View {true, Tab::Description, false, true}));
    EXPECT_TRUE(d.dw_bq_tcxm_()->isVisible());
    // No member is ticked yet, so the palette has its size for no lines.
    const QRect noMembers = text::packagePaletteRect(0);
    EXPECT_EQ(d.dw_bq_tcxm_()->geometry(),
              unitsRect(noMembers.x(), noMembers.y(), noMembers.width(), noMembers.height()));
    d.jdmc()->setText(QStringLiteral("漓江游"));
    // setText() does not emit editingFinished, so the signal is sent by hand, as leaving the field
    // would send it. It tells the dialog that the name is complete before the tag for it goes in.
    emit d.jdmc()->editingFinished();
    clickPalette(d, QStringLiteral("b_tcmc"));
    EXPECT_EQ(d.jdsm()->toPlainText(), QStringLiteral("<orv:套餐名称>"));
    EXPECT_EQ(d.xmsm()->toPlainText(), QStringLiteral("漓江游"));

    // The members tab hides the palette; the description tab keeps the view and the palette as they are.
    d.button(QStringLiteral("t_tcxm"))->click();
    // Code view stays on behind the members tab, though the palette is gone. Going back to the
    // description below does not bring it up again; that takes another press of t_mbq.
    EXPECT_EQ(d.view(), (packageform::View {true, Tab::Members, true, false}));
    auto *model = qobject_cast<QStandardItemModel *>(d.dw_xmlb()->model());
    model->item(0, 0)->setCheckState(Qt::Checked);
    PostQueue::drain();
    d.button(QStringLiteral("jdsm_t"))->click();
    EXPECT_EQ(d.view(), (packageform::View {true, Tab::Description, false, false}));

    // With one member the palette grows by its line; its name field inserts the member's id tag.
    d.button(QStringLiteral("t_mbq"))->click();
    ASSERT_EQ(d.dw_bq_tcxm_()->rowCount(), 1);
    const QRect oneMember = text::packagePaletteRect(1);
    // Just the height is compared, so the width of 10 is a filler.
    EXPECT_EQ(d.dw_bq_tcxm_()->geometry().height(), unitsRect(0, 0, 10, oneMember.height()).height());
    // textCursor() hands out a copy, so moving it has no effect until it is set back. With the
    // caret at the end, the member's tag lands behind the package's name tag.
    QTextCursor end = d.jdsm()->textCursor();
    end.movePosition(QTextCursor::End);
    d.jdsm()->setTextCursor(end);
    clickPalette(d, QStringLiteral("compute_xmmc"), 1);
    EXPECT_EQ(d.jdsm()->toPlainText(), QStringLiteral("<orv:套餐名称><orv:项目ID1名称>"));
    EXPECT_EQ(d.xmsm()->toPlainText(), QStringLiteral("漓江游项目1"));

    // Clearing asks; No keeps the template, Yes empties it and leaves the description.
    messages.answer(MessageAnswer::No);
    clickPalette(d, QStringLiteral("b_clear"));
    EXPECT_FALSE(d.jdsm()->toPlainText().isEmpty());
    messages.answer(MessageAnswer::Yes);
    clickPalette(d, QStringLiteral("b_clear"));
    EXPECT_TRUE(d.jdsm()->toPlainText().isEmpty());
    EXPECT_EQ(d.xmsm()->toPlainText(), QStringLiteral("漓江游项目1"));
    // The same question is expected twice, once for the press answered No and once for Yes.
    EXPECT_EQ(messages.texts(), QStringList(2, packagepalette::msg::kClearQuestion));

    // A click on another field leaves code view and hides the palette.
    QTest::mouseClick(d.jdmc(), Qt::LeftButton);
    EXPECT_EQ(d.view(), (packageform::View {false, Tab::Description, false, false}));
    EXPECT_FALSE(d.dw_bq_tcxm_()->isVisible());

    // Navigation keys and keys with Shift or Ctrl stay in the description; a letter goes on into the
    // template.
    for (const auto &[key, mods] : {std::pair {Qt::Key_Left, Qt::KeyboardModifiers {}},
                                    {Qt::Key_End, Qt::KeyboardModifiers {}},
                                    {Qt::Key_A, Qt::KeyboardModifiers {Qt::ShiftModifier}},
                                    {Qt::Key_A, Qt::KeyboardModifiers {Qt::ControlModifier}}}) {
        // The text is left empty, so these keys are judged by the key and its modifiers.
        typeInto(d.xmsm(), key, {}, mods);
        EXPECT_FALSE(d.view().code) << key;
    }
    typeInto(d.xmsm(), Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(d.view().code);
    EXPECT_TRUE(d.dw_bq_tcxm_()->isVisible());
    // The template was emptied above, so x is all it holds. The description had kept its old text
    // until now and is generated anew from the template.
    EXPECT_EQ(d.jdsm()->toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(d.xmsm()->toPlainText(), QStringLiteral("x"));

    // The palette's close button leaves code view.
    clickPalette(d, QStringLiteral("b_close"));
    EXPECT_EQ(d.view(), (packageform::View {false, Tab::Description, false, false}));
}

// Each test first puts its items into the document, then calls install(), arms whenDialogOpens and
// issues the command. Rows are looked up by name, as the dialog can add and remove them while it
// is open.
class PackageDialogDocumentTest : public testsupport::NewDocumentTest
{
protected:
    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    void addItem(qint64 jdid, const QString &name, const char *price)
    {
        const int row = items().appendRow();
        items().setValue(row, col::jdid, jdid);
        items().setValue(row, col::jdmc, name);
        items().setValue(row, col::lx, kind::kSight);
        items().setValue(row, col::ssjdid, 0);
        items().setValue(row, col::tc, 0);
        items().setValue(row, col::tcid, 0);
        items().setValue(row, col::ifsx, 1);
        items().setValue(row, col::sl, 1);
        // The price comes as text, so that 50.5 becomes an exact decimal. It must read as a
        // number, because the result is dereferenced at once.
        items().setValue(row, col::mpjg, Value(*Decimal::fromString(QString::fromLatin1(price))));
    }
    // Runs `drive` on the dialog of type D once it is the open modal one.
    template<typename D = w_orv_tc_edit>
    static void whenDialogOpens(std::type_identity_t<std::function<void(D &)>> drive, int tries = 100)
    {
        // Looks again every 10 ms, for a little over a second, until the active modal widget is a
        // D; a modal dialog of another type is passed over. The timer fires inside the dialog's
        // own event loop, so it must be set before the command that opens the dialog. When no such
        // dialog comes, `drive` is dropped without a word, which is why the tests check for a
        // trace it leaves.
        QTimer::singleShot(10, [drive, tries] {
            if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget()))
                drive(*d);
            else if (tries > 0)
                whenDialogOpens<D>(drive, tries - 1);
        });
    }
    void TearDown() override
    {
        // The dispatch holds on to the document and so goes before it.
        dispatch.reset();
        NewDocumentTest::TearDown();
    }
    void install()
    {
        // Called after the rows are in, so that the values worked out from them are up to date
        // when the first dialog opens.
        doc->uf_flash();
        PostQueue::drain();
        dispatch = std::make_unique<EditDispatch>(*doc);
        installExtensions(programExtensions(*doc, &host), *dispatch, *doc);
    }
    // The member list's row (from 0) of the item named `name`.
    static int listRow(const w_orv_tc_edit &d, const QString &name)
    {
        // The search runs over the dialog's working copy, so rows made inside the dialog are found
        // as well. find() counts from 1 and the list's model from 0, hence the 1 taken off.
        return d.package().workingCopy()->find([&name](const Record &r) { return r.text(col::jdmc) == name; })
            - 1;
    }
    // A click on the tick box of a row of the member list, where the list draws it.
    static void clickTick(QTableView *list, int row)
    {
        // The click must land on the box itself, so the style is asked where it draws one. The
        // option has to announce both a check indicator and a text, because the style lays the two
        // out together. The row must be in view, as nothing scrolls to it.
        const QModelIndex index = list->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = index.data().toString();
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        PostQueue::drain();
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // With everything selected, insert() replaces the old text. Return then finishes the edit,
        // so the field emits editingFinished as it does for an operator.
        field->selectAll();
        field->insert(text);
        QTest::keyClick(field, Qt::Key_Return);
        PostQueue::drain();
    }
    // In the item dialog: the sub-item panel, a new sub-item named `name`, OK.
    static void addSubItemAndOk(w_orv_jd_edit &item, const QString &name)
    {
        QTest::mouseClick(item.xmje(), Qt::LeftButton);
        QTest::mouseClick(item.subItemButton(QStringLiteral("t_add")), Qt::LeftButton);
        PostQueue::drain();
        QAbstractItemModel *subs = item.dw_fjxm()->model();
        // The new sub-item is the last row of the panel, and it is there to be named once the
        // queue has been drained.
        ASSERT_TRUE(subs->setData(subs->index(subs->rowCount() - 1, 0), name));
        PostQueue::drain();
        QTest::mouseClick(item.cb_ok(), Qt::LeftButton);
    }
    // Gives the row counted from 1 of the first item with that name, so the names within one test
    // must differ; callers take a result above 0 as found.
    int savedRow(const Table &saved, const QString &name)
    {
        return saved.find([&name](const Record &r) { return r.text(col::jdmc) == name; });
    }

    QWidget host;
    std::unique_ptr<EditDispatch> dispatch;
};

TEST_F(PackageDialogDocumentTest, AddedPackageIsSavedWithTheDescriptionTheDialogShowed)
{
    MessageRecorder messages;
    addItem(1, QStringLiteral("漓江"), "200");
    addItem(2, QStringLiteral("象山"), "50.5");
    install();
    // The rows put in above are the state an undo goes back to.
    doc->ue_savedo();
    PostQueue::drain();
    const std::string before = savedRows();
    // An empty picture of the saved file would make the comparison after the undo worthless, so
    // the test stops here.
    ASSERT_FALSE(before.empty());
    const int stepsBefore = doc->undoHistory().stepCount();

    QString shown;
    bool driven = false;
    whenDialogOpens<>([&](w_orv_tc_edit &d) {
        driven = true;
        auto *model = qobject_cast<QStandardItemModel *>(d.dw_xmlb()->model());
        model->item(0, 0)->setCheckState(Qt::Checked);
        // The work posted by the first tick is finished before the second one is made.
        PostQueue::drain();
        model->item(1, 0)->setCheckState(Qt::Checked);
        PostQueue::drain();
        // Takes the members' total over as the price: 200 + 50.5 = 250.5, which is read back from
        // the saved file below.
        d.xmje()->click();
        d.jdmc()->setText(QStringLiteral("桂林一日"));
        d.button(QStringLiteral("t_mbq"))->click();
        clickPalette(d, QStringLiteral("b_auto"));
        shown = d.xmsm()->toPlainText();
        d.cb_ok()->click();
    });
    doc->ue_edittc(0);
    PostQueue::drain();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // b_auto builds the template by itself. Its text gives the package name and then the ticked
    // members in the order of the list.
    EXPECT_EQ(shown, QStringLiteral("桂林一日(含：漓江、象山)"));
    // The new package row and the changed members count as one step, so a single undo takes them
    // all back.
    EXPECT_EQ(doc->undoHistory().stepCount(), stepsBefore + 1);

    // The saved document holds the package and its members as the dialog left them.
    Table saved = doctables::newItems();
    ASSERT_TRUE(saveAndReadBack({{docfile::kItemsFile, &saved}}));
    const int package = saved.find([](const Record &r) { return r.integer(col::tc) == 2; });
    ASSERT_GT(package, 0);
    EXPECT_EQ(saved.text(package, col::jdmc), QStringLiteral("桂林一日"));
    // Items 1 and 2 were there, so the package has id 3, and both members name it in tcid.
    EXPECT_EQ(saved.integer(package, col::jdid), 3);
    EXPECT_EQ(saved.integer(package, col::tcxmsl), 2);
    EXPECT_EQ(saved.text(package, col::mpjg), QStringLiteral("250.5"));
    EXPECT_EQ(saved.text(package, col::xmsm), shown);
    for (const QString &member : {QStringLiteral("漓江"), QStringLiteral("象山")}) {
        const int row = saved.find([&member](const Record &r) { return r.text(col::jdmc) == member; });
        ASSERT_GT(row, 0);
        EXPECT_EQ(saved.integer(row, col::tcid), 3);
        // Within a package tc tells the rows apart: 1 for a member, 2 for the package itself.
        EXPECT_EQ(saved.integer(row, col::tc), 1);
    }

    // Undo brings the saved file back to what it was before the dialog.
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(savedRows(), before);
}

TEST_F(PackageDialogDocumentTest, ASubItemAddedToAMemberOfANewPackageIsSavedWithANumberOfItsOwn)
{
    MessageRecorder messages;
    addItem(1, QStringLiteral("漓江"), "200");
    addItem(2, QStringLiteral("象山"), "50");
    install();
    // Each way into the item dialog from the member list, in a new package of its own.
    const struct
    {
        const char *member, *subItem, *package;
        bool doubleClick;
    } ways[] = {{"漓江", "竹筏", "双击套餐", true}, {"象山", "索道", "编辑套餐", false}};
    for (const auto &w : ways) {
        SCOPED_TRACE(w.package);
        const QString member = QString::fromUtf8(w.member);
        qint64 packageId = 0;
        bool itemOpened = false;
        whenDialogOpens<>([&](w_orv_tc_edit &d) {
            // The number is read while the dialog is open; the saved package must carry the same
            // one.
            packageId = d.package().packageId();
            QTableView *list = d.dw_xmlb();
            const int row = listRow(d, member);
            // Aims at column 1, because a click in column 0 could hit the tick box.
            const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
            // The item dialog opens on top of this one, so its driver is armed from within the
            // package's driver. While waiting it passes over the package dialog, which is of
            // another type.
            whenDialogOpens<w_orv_jd_edit>([&](w_orv_jd_edit &item) {
                itemOpened = true;
                addSubItemAndOk(item, QString::fromUtf8(w.subItem));
            });
            if (w.doubleClick) {
                // The double click is sent to the window, which passes it on to the widget under
                // that point, so the position is converted from the list to the dialog.
                QTest::mouseDClick(d.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&d, at));
            } else {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseClick(d.t_edit(), Qt::LeftButton);
            }
            PostQueue::drain();
            // The row is looked up again, since adding the sub-item can have moved the rows of the
            // list.
            clickTick(list, listRow(d, member));
            type(d.jdmc(), QString::fromUtf8(w.package));
            QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
        });
        doc->ue_edittc(0);
        PostQueue::drain();
        EXPECT_TRUE(itemOpened);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

        Table saved = doctables::newItems();
        ASSERT_TRUE(saveAndReadBack({{docfile::kItemsFile, &saved}}));
        const int package = savedRow(saved, QString::fromUtf8(w.package));
        const int main = savedRow(saved, member);
        const int sub = savedRow(saved, QString::fromUtf8(w.subItem));
        ASSERT_GT(package, 0);
        ASSERT_GT(main, 0);
        ASSERT_GT(sub, 0);
        EXPECT_EQ(saved.integer(package, col::jdid), packageId);
        EXPECT_EQ(saved.integer(sub, col::ssjdid), saved.integer(main, col::jdid));
        EXPECT_EQ(saved.integer(sub, col::tcid), packageId);
        // The sub-item is made while the new package exists in its dialog alone. With items 1 and
        // 2 in the document and 3 set aside for the package, a number counted from the document's
        // rows would clash. The whole saved table is therefore searched, and one row must hold
        // this number.
        const qint64 number = saved.integer(sub, col::jdid);
        int holders = 0;
        for (int row = 1; row <= saved.rowCount(); ++row)
            holders += saved.integer(row, col::jdid) == number ? 1 : 0;
        EXPECT_EQ(holders, 1);
    }
}

TEST_F(PackageDialogDocumentTest, AnItemMadeWithASubItemFollowsIntoAPackageWithTheNumbersEveryRowHas)
{
    MessageRecorder messages;
    // The item is to be made on a day; the request below names it by its rcid.
    doc->uf_addrc(0, 1);
    install();
    whenDialogOpens<w_orv_jd_edit>([&](w_orv_jd_edit &item) {
        auto *name = qobject_cast<QLineEdit *>(item.field(col::jdmc));
        // The name field may be a plain line edit or a combo box; in the second case its line edit
        // takes the text.
        if (!name)
            name = qobject_cast<QComboBox *>(item.field(col::jdmc))->lineEdit();
        type(name, QStringLiteral("漓江"));
        addSubItemAndOk(item, QStringLiteral("竹筏"));
    });
    // The request has a kind and a day but sets no item id, which asks for a new item.
    st_rcxm request;
    request.lx = kind::kSight;
    request.rcid = doc->dw_rc()->integer(1, col::rcid);
    doc->ue_editjd(request);
    PostQueue::drain();
    // Both rows must have reached the document before the package dialog reads it; otherwise there
    // would be no sub-item to follow its item.
    ASSERT_GT(savedRow(items(), QStringLiteral("竹筏")), 0);

    qint64 packageId = 0;
    whenDialogOpens<>([&](w_orv_tc_edit &d) {
        packageId = d.package().packageId();
        clickTick(d.dw_xmlb(), listRow(d, QStringLiteral("漓江")));
        type(d.jdmc(), QStringLiteral("桂林一日"));
        QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    });
    doc->ue_edittc(0);
    PostQueue::drain();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    Table saved = doctables::newItems();
    ASSERT_TRUE(saveAndReadBack({{docfile::kItemsFile, &saved}}));
    const int main = savedRow(saved, QStringLiteral("漓江"));
    const int sub = savedRow(saved, QStringLiteral("竹筏"));
    ASSERT_GT(main, 0);
    ASSERT_GT(sub, 0);
    // The stored texts of the number columns: the package's where the tick sets it, 0 elsewhere.
    const QString package = QString::number(packageId);
    // The cells are compared as text, so that an empty cell does not pass for a stored 0. The
    // sub-item takes the package's number in tcid, but its tc stays 0 where its item has 1.
    const struct
    {
        int row;
        const QString &column;
        QString stored;
    } cells[] = {
        {main, col::tcid, package},           {main, col::tc, QStringLiteral("1")},
        {main, col::sl, QStringLiteral("0")}, {sub, col::tcid, package},
        {sub, col::tc, QStringLiteral("0")},  {sub, col::sl, QStringLiteral("0")},
    };
    for (const auto &c : cells)
        EXPECT_EQ(saved.text(c.row, c.column), c.stored) << c.row << c.column.toStdString();
}

TEST_F(PackageDialogDocumentTest, ThePreviewIsTheSavedDescriptionWhateverStateTheMembersAreIn)
{
    MessageRecorder messages;
    struct Member
    {
        const char *name;
        int selected, selfPaid;
    };
    const struct
    {
        const char *package;
        bool selfPaid;
        // The cases cover members all paid with the package, all self-paid, and a mix of the two,
        // with selected and unselected members in each.
        QList<Member> members;
    } cases[] = {
        {"标配套餐", false, {{"漓江", 1, 0}, {"象山", 0, 0}}},
        {"自费套餐", true, {{"银子岩", 1, 1}, {"遇龙河", 0, 1}}},
        {"混合套餐", false, {{"西街", 0, 0}, {"印象", 1, 1}, {"月亮山", 0, 1}, {"兴坪", 1, 0}}},
    };
    // The ids run on across the cases, 1 to 8, because all members go into one document before the
    // first package is made.
    qint64 jdid = 0;
    for (const auto &c : cases) {
        for (const Member &m : c.members) {
            const QString name = QString::fromUtf8(m.name);
            addItem(++jdid, name, "100");
            // The row just added is the last one, and rows count from 1, so the row count is its
            // number.
            const int row = items().rowCount();
            items().setValue(row, col::ifsx, m.selected);
            items().setValue(row, col::ifzf, m.selfPaid);
            // A member's own text names the package it is in.
            items().setValue(row, col::jdsm, name + QStringLiteral("属<orv:套餐名称>"));
        }
    }
    install();

    QHash<QString, QString> shown;
    for (const auto &c : cases) {
        const QString package = QString::fromUtf8(c.package);
        SCOPED_TRACE(c.package);
        whenDialogOpens<>([&](w_orv_tc_edit &d) {
            for (const Member &m : c.members)
                clickTick(d.dw_xmlb(), listRow(d, QString::fromUtf8(m.name)));
            type(d.jdmc(), package);
            type(d.mpjg(), QStringLiteral("300"));
            if (c.selfPaid) {
                QWidget *selfPaid = d.field(col::ifzf);
                // The click goes 6 pixels in from the left at half height, where the field has its
                // box; the middle of the field could lie beside it.
                QTest::mouseClick(selfPaid, Qt::LeftButton, {}, QPoint(6, selfPaid->height() / 2));
                PostQueue::drain();
            }
            QTest::mouseClick(d.button(QStringLiteral("t_mbq")), Qt::LeftButton);
            for (const char *tagButton :
                 {"b_tcmc", "b_sscs", "b_ifzf", "b_tcjg", "b_bz", "b_lx", "b_xmlist", "b_xmall", "b_auto"})
                clickPalette(d, QString::fromLatin1(tagButton));
            // The members' lines count from 1. With the loop above, the template ends up holding
            // tags for the package as well as the name and text tags of each line shown.
            for (int line = 1; line <= d.dw_bq_tcxm_()->rowCount(); ++line) {
                clickPalette(d, QStringLiteral("compute_xmmc"), line);
                clickPalette(d, QStringLiteral("compute_xmmcsm"), line);
            }
            // The text is taken before OK, as the dialog closes with it.
            shown.insert(package, d.xmsm()->toPlainText());
            QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
        });
        doc->ue_edittc(0);
        PostQueue::drain();
        // The entry proves that the dialog opened and was driven; without it the later comparison
        // would be against an empty text.
        ASSERT_TRUE(shown.contains(package));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // The file is saved once, after the third package, so the check also shows that the later
    // packages left the descriptions of the earlier ones alone.
    Table saved = doctables::newItems();
    ASSERT_TRUE(saveAndReadBack({{docfile::kItemsFile, &saved}}));
    for (const auto &c : cases) {
        const QString package = QString::fromUtf8(c.package);
        const int row = savedRow(saved, package);
        ASSERT_GT(row, 0) << c.package;
        EXPECT_EQ(saved.integer(row, col::ifzf), c.selfPaid ? 1 : 0) << c.package;
        EXPECT_EQ(saved.text(row, col::xmsm).toStdString(), shown.value(package).toStdString()) << c.package;
    }
}

TEST_F(PackageDialogDocumentTest, TheTotalsLineAndTheDescriptionFollowTheMembersAtOnce)
{
    MessageRecorder messages;
    addItem(1, QStringLiteral("印象刘三姐"), "200");
    addItem(2, QStringLiteral("漓江"), "100");
    addItem(3, QStringLiteral("象山"), "50");
    items().setValue(2, col::ifsx, 0); // unselected
    install();
    bool driven = false;
    whenDialogOpens<>([&](w_orv_tc_edit &d) {
        driven = true;
        for (const QString &name :
             {QStringLiteral("印象刘三姐"), QStringLiteral("漓江"), QStringLiteral("象山")})
            clickTick(d.dw_xmlb(), listRow(d, name));
        // The unselected member is left out of the count as it is of the total and the list.
        EXPECT_EQ(d.totals()->text(), QStringLiteral("2项，合计250：印象刘三姐、象山"));
        QTest::mouseClick(d.button(QStringLiteral("t_mbq")), Qt::LeftButton);
        clickPalette(d, QStringLiteral("b_xmlist"));
        // The template holds this one tag, so the description is the bare list, without the
        // unselected member.
        EXPECT_EQ(d.xmsm()->toPlainText(), QStringLiteral("印象刘三姐、象山"));

        // A member deleted from the list leaves the description and the totals at once.
        QTest::mouseClick(d.button(QStringLiteral("t_tcxm")), Qt::LeftButton);
        QTableView *list = d.dw_xmlb();
        // Column 1 is clicked to make the row current without touching its tick; t_del then works
        // on the current row.
        const QRect member = list->visualRect(list->model()->index(listRow(d, QStringLiteral("象山")), 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, member.center());
        // The answer is set before the button is pressed, because the question comes up during the
        // click.
        messages.answer(MessageAnswer::Yes);
        QTest::mouseClick(d.t_del(), Qt::LeftButton);
        PostQueue::drain();
        EXPECT_EQ(d.xmsm()->toPlainText(), QStringLiteral("印象刘三姐"));
        // Taking out the member priced 50 leaves 200 of the 250.
        EXPECT_EQ(d.totals()->text(), QStringLiteral("1项，合计200：印象刘三姐"));
        messages.answer(MessageAnswer::No);
        QTest::mouseClick(d.cb_cancel(), Qt::LeftButton);
    });
    doc->ue_edittc(0);
    PostQueue::drain();
    ASSERT_TRUE(driven);
    EXPECT_EQ(messages.texts(),
              (QStringList {packageedit::msg::deleteQuestion(QStringLiteral("象山")),
                            packageedit::msg::kSaveChanges}));
    // The deletion was made on the dialog's working copy. Cancelled with No, it does not reach the
    // document, which keeps its three rows.
    EXPECT_EQ(items().rowCount(), 3);
}

// 24 persons on a 10-day trip. 喀纳斯门票 160 × 20 priced for the group counts 133.33 per person, in its
// package as outside it: the members' line, 取项目合计 and the package's cost read 133.33 + 120 + 40.
TEST_F(PackageDialogDocumentTest, AMemberPricedForTheGroupCountsItsShareInTheMembersSum)
{
    MessageRecorder messages;
    ASSERT_GT(doc->uf_addrc(0, 9), 0);
    PostQueue::drain();
    // The insurance comes to 12 for each day, 120 in all, so the expected sum holds for exactly
    // ten days.
    ASSERT_EQ(doc->dw_rc()->rowCount(), 10);
    doc->dw_orv_bjd_data()->setValue(doc->titleRow(), col::renshu, 24);
    addItem(1, QStringLiteral("喀纳斯门票"), "160");
    items().setValue(1, col::sl, 20);
    // Makes the amount one for the whole group: 160 × 20 = 3200, divided by 24 persons gives
    // 133.33.
    items().setValue(1, col::ysf, QStringLiteral("÷人数"));
    addItem(2, QStringLiteral("保险"), "12");
    items().setValue(2, col::sl, 0);
    items().setValue(2, col::jsff, QStringLiteral("<100>"));
    addItem(3, QStringLiteral("区间车"), "40");
    install();
    // The share depends on this count, so the 24 written to the title row must have arrived before
    // the dialog works anything out.
    ASSERT_EQ(doc->headCount(), 24);
    bool driven = false;
    whenDialogOpens<>([&](w_orv_tc_edit &d) {
        driven = true;
        for (const QString &name :
             {QStringLiteral("喀纳斯门票"), QStringLiteral("保险"), QStringLiteral("区间车")})
            clickTick(d.dw_xmlb(), listRow(d, name));
        EXPECT_EQ(d.totals()->text(), QStringLiteral("3项，合计293.33：喀纳斯门票、保险、区间车"));
        EXPECT_EQ(d.xmje()->text(), QStringLiteral("取项目合计 293.33"));
        // The click copies the sum shown on the button into the price field; 133.33 + 120 + 40 =
        // 293.33.
        QTest::mouseClick(d.xmje(), Qt::LeftButton);
        PostQueue::drain();
        EXPECT_EQ(d.mpjg()->text(), QStringLiteral("293.33"));
        type(d.jdmc(), QStringLiteral("喀纳斯套餐"));
        QTest::mouseClick(d.cb_ok(), Qt::LeftButton);
    });
    doc->ue_edittc(0);
    PostQueue::drain();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
    const int package = items().find([](const Record &r) { return r.integer(col::tc) == 2; });
    ASSERT_GT(package, 0);
    EXPECT_EQ(calc::plain(items().decimal(package, col::mpjg)), QStringLiteral("293.33"));
    EXPECT_EQ(calc::plain(items().decimal(package, col::xmje)), QStringLiteral("293.33"));
    // The document's own figure is the package's amount alone. The three members are still among
    // the items, but they are not added a second time.
    EXPECT_EQ(calc::plain(doc->dw_orv_bjd_data()->decimal(doc->titleRow(), col::FTDYF)),
              QStringLiteral("293.33"));
}

} // namespace
