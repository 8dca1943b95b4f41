// What the operator makes in the document window stays, and an undo takes back one thing they did: an
// interface made or deleted in the interface manager and a template chosen in the template manager are
// undo steps of their own beside the sheet's edits, the notes typed on the standards band are steps of
// their own that the file keeps and the customer reads, and a day changed in its dialogs is not replaced
// by a dropped reference day without the question. The window at its opening size, its controls
// clicked where they stand.

#include "logic/document/test_store_support.h"
#include "support/documentwindowtest.h"
#include "support/modaldialog.h"

#include "logic/control/undohistory.h"
#include "logic/document/documentfile.h"
#include "logic/settings/templatelistmodel.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "runtime/xmltablefile.h"
#include "support/docxfiles.h"
#include "view/editors/day/w_orv_rc_edit.h"
#include "view/editors/day/w_orv_rcjd_edit.h"
#include "view/editors/interface/w_dic_sq.h"
#include "view/editors/interface/w_orv_sq_edit.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maincommands.h"
#include "view/mainwin/maintoolbar.h"
#include "view/references/referencetree.h"
#include "view/references/uo_tools_orv.h"
#include "view/settings/w_out_mb.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/toolbox/w_tools.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <functional>

using namespace orv;

namespace {

class EditsKeptTest : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        startWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        PostQueue::drain();
    }

    uo_bjd &doc() const { return *window->uo_bjdview(); }

    MessageRecorder messages;
    FileDialogRecorder dialogs;
    Table &days() const { return *doc().dw_orv_bjd_rc_data(); }
    Table &interfaces() const { return *doc().dw_orv_bjd_sq_data(); }
    SheetView &dayList() const
    {
        return *qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_rc));
    }

    // A press and release where the control stands on its window, delivered to whatever lies on top
    // there, and what the click posted run.
    static void clickOn(QWidget *control)
    {
        QWidget *top = control->window();
        const QPoint centre = control->mapTo(top, control->rect().center());
        QWidget *hit = top->childAt(centre);
        ASSERT_NE(hit, nullptr) << control->objectName().toStdString();
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(top, centre));
        PostQueue::drain();
    }

    void clickToolbar(const QString &button) { clickOn(window->toolbar()->button(button)->p_1()); }

    // A click on an object of a row of a sheet view, where the view draws it in the window.
    void clickObject(SheetView &view, int row, const QString &object)
    {
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString();
        const QPoint centre = view.mapTo(window.get(), rect.center());
        ASSERT_EQ(window->childAt(centre), &view) << object.toStdString() << " is not in sight";
        QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center());
        PostQueue::drain();
    }

    // Chinese text arrives as an input method's commit into the focused field.
    static void type(QWidget *field, const QString &text)
    {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }

    // A day's name typed on the sheet and taken with Enter.
    void renameDay(int row, const QString &name)
    {
        clickObject(dayList(), row, col::rcmc);
        auto *editor = qobject_cast<QLineEdit *>(dayList().editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        type(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        PostQueue::drain();
    }

    int interfaceNamed(const QString &name) const
    {
        return interfaces().find([&name](const Record &r) { return r.text(col::sqmc) == name; });
    }

    Table &header() const { return *doc().dw_orv_bjd_data(); }
    SheetView &band() const
    {
        return *qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_orv_bjd_jdbzsm));
    }

    // A click on an object of the standards band, the sheet brought to it first as the operator scrolls.
    void clickOnBand(const QString &object)
    {
        const QRect rect = band().objectRect(1, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString();
        window->sheet()->showPageArea(band().y() + rect.top(), rect.height());
        clickObject(band(), 1, object);
    }

    // 模板管理 opened from the toolbar: the tick of the template named `name` clicked where the list draws
    // it (unless it is ticked already), and the window closed with 关闭. What the window ticks comes back
    // in `ticked`.
    void useTemplateManager(const QString &name, QString *ticked = nullptr)
    {
        testsupport::OnModal<w_out_mb> user([&](w_out_mb &manager) {
            PostQueue::drain();
            QTableView *list = manager.dw_1();
            const QAbstractItemModel *model = list->model();
            const auto tickedRow = [model] {
                for (int row = 0; row < model->rowCount(); ++row) {
                    if (model->index(row, TemplateListModel::kTickColumn).data(Qt::CheckStateRole)
                        == Qt::Checked)
                        return model->index(row, TemplateListModel::kNameColumn).data().toString();
                }
                return QString();
            };
            for (int row = 0; row < model->rowCount() && !name.isEmpty(); ++row) {
                if (model->index(row, TemplateListModel::kNameColumn).data().toString() != name
                    || tickedRow() == name)
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(list->viewport());
                option.rect = list->visualRect(model->index(row, TemplateListModel::kTickColumn));
                option.features = QStyleOptionViewItem::HasCheckIndicator;
                const QRect box
                    = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
                ASSERT_TRUE(testsupport::clickWhereItStands(list->viewport(), box.center()));
            }
            if (ticked)
                *ticked = tickedRow();
            ASSERT_TRUE(testsupport::clickWhereItStands(manager.cb_2()));
        });
        clickToolbar(tb::uo_mb);
        EXPECT_TRUE(user.used());
    }
};

// Rename a day, then add an interface in the manager: one undo takes back the interface alone, the next
// the rename, and redo brings both back. Deleting an interface after a rename: one undo brings the
// interface back and leaves the rename. Each interface edit is in the working folder at once.
TEST_F(EditsKeptTest, InterfaceEditsAreUndoneOneStepAtATimeBesideTheSheetsEdits)
{
    const QString firstName = days().text(1, col::rcmc);
    renameDay(1, QStringLiteral("抵达桂林"));
    ASSERT_EQ(days().text(1, col::rcmc), QStringLiteral("抵达桂林"));

    clickToolbar(tb::uo_sq);
    auto *manager = qobject_cast<w_dic_sq *>(window->commands()->interfaceManager());
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    testsupport::onModalDialog<w_orv_sq_edit>([](w_orv_sq_edit &dialog) {
        clickOn(dialog.sqmc());
        type(dialog.sqmc(), QStringLiteral("我的人数"));
        QComboBox *source = dialog.sjy();
        source->setFocus();
        const int wanted = source->findText(QStringLiteral("出团人数"));
        ASSERT_GE(wanted, 0);
        while (source->currentIndex() != wanted)
            QTest::keyClick(source, source->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        clickOn(dialog.cb_1());
    });
    clickOn(manager->uo_add());
    ASSERT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    doc().waitForWorkingCopy();
    EXPECT_TRUE(testsupport::readAll(QDir(globals().as_tempname).filePath(docfile::kInterfacesFile))
                    .contains("我的人数"))
        << "the new interface is in the working folder";

    clickToolbar(tb::uo_undo);
    EXPECT_EQ(interfaceNamed(QStringLiteral("我的人数")), 0);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    EXPECT_EQ(manager->dw_sq()->model()->rowCount(), interfaces().rowCount());
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), firstName.toStdString());
    EXPECT_EQ(interfaceNamed(QStringLiteral("我的人数")), 0);
    clickToolbar(tb::uo_redo);
    clickToolbar(tb::uo_redo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    ASSERT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);

    // An interface deleted after a rename: the undo of the delete leaves the rename.
    renameDay(1, QStringLiteral("漓江精华游"));
    QTableView *list = manager->dw_sq();
    const QModelIndex mine = list->model()->index(interfaceNamed(QStringLiteral("我的人数")) - 1, 0);
    list->scrollTo(mine);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(mine).center());
    messages.answer(MessageAnswer::Yes);
    clickOn(manager->uo_del());
    ASSERT_EQ(interfaceNamed(QStringLiteral("我的人数")), 0);
    doc().waitForWorkingCopy();
    EXPECT_FALSE(testsupport::readAll(QDir(globals().as_tempname).filePath(docfile::kInterfacesFile))
                     .contains("我的人数"))
        << "the deletion is in the working folder";
    clickToolbar(tb::uo_undo);
    EXPECT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "漓江精华游");
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    EXPECT_GT(interfaceNamed(QStringLiteral("我的人数")), 0);
}

// A name being typed when 撤销 is clicked is the last thing done: the undo takes back that typing, not
// the edit before it, and 恢复 brings the typing back.
TEST_F(EditsKeptTest, UndoWhileTypingTakesBackTheTyping)
{
    renameDay(1, QStringLiteral("抵达桂林"));
    clickObject(dayList(), 1, col::rcmc);
    auto *editor = qobject_cast<QLineEdit *>(dayList().editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    type(editor, QStringLiteral("漓江精华游"));

    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "抵达桂林");
    EXPECT_FALSE(dayList().isEditing());
    clickToolbar(tb::uo_redo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "漓江精华游");
    clickToolbar(tb::uo_undo);
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(days().text(1, col::rcmc).toStdString(), "");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// The notes 温馨提示, 注意事项 and 报价备注 are typed on the standards band, Enter a line break in them: each
// note taken is one undo step; a note beyond the bound of a typed value is refused with its name; the
// saved file holds them and the customer reads them in the file published through the default template
// (read by python-docx).
TEST_F(EditsKeptTest, NotesTypedOnTheStandardsBandAreStepsOfTheirOwnSavedAndPublished)
{
    const struct
    {
        QString column, heading;
        QStringList lines;
    } notes[] = {
        {col::wxts,
         QStringLiteral("温馨提示"),
         {QStringLiteral("出发前带好身份证"), QStringLiteral("带好雨具")}},
        {col::zysx, QStringLiteral("注意事项"), {QStringLiteral("未成年人须有监护人陪同")}},
        {col::bz, QStringLiteral("报价备注"), {QStringLiteral("报价七天内有效")}},
    };
    const qint64 start = doc().undoHistory().doid();
    for (const auto &note : notes) {
        SCOPED_TRACE(note.column.toStdString());
        EXPECT_EQ(band().objectText(1, note.column).toStdString(), "（点击编写）");
        // The click takes the note typed before it.
        clickOnBand(note.column);
        auto *field = qobject_cast<QPlainTextEdit *>(band().editor());
        ASSERT_NE(field, nullptr);
        for (qsizetype i = 0; i < note.lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(field, Qt::Key_Return);
            type(field, note.lines.at(i));
        }
    }
    clickOnBand(QStringLiteral("t_title"));
    EXPECT_FALSE(band().isEditing());
    for (const auto &note : notes) {
        const std::string typed = note.lines.join(QStringLiteral("\r\n")).toStdString();
        EXPECT_EQ(header().text(1, note.column).toStdString(), typed);
        EXPECT_EQ(band().objectText(1, note.column).toStdString(), typed);
    }
    EXPECT_EQ(doc().undoHistory().doid(), start + 3);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // One undo takes back the last note alone, the next the one before; redo brings both back.
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(header().text(1, col::bz).toStdString(), "");
    EXPECT_EQ(header().text(1, col::zysx).toStdString(), "未成年人须有监护人陪同");
    EXPECT_EQ(band().objectText(1, col::bz).toStdString(), "（点击编写）");
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(header().text(1, col::zysx).toStdString(), "");
    EXPECT_EQ(header().text(1, col::wxts).toStdString(), "出发前带好身份证\r\n带好雨具");
    clickToolbar(tb::uo_redo);
    clickToolbar(tb::uo_redo);
    EXPECT_EQ(header().text(1, col::bz).toStdString(), "报价七天内有效");

    // Beyond the bound of a typed value: taken back, with the note named as the band names it.
    clickOnBand(col::bz);
    auto *remark = qobject_cast<QPlainTextEdit *>(band().editor());
    ASSERT_NE(remark, nullptr);
    remark->selectAll();
    type(remark, QString(40000, u'长'));
    clickOnBand(QStringLiteral("t_title"));
    EXPECT_EQ(messages.texts().join('|').toStdString(),
              "修改后文件超出上限，此修改已撤销。\n“报价备注”有 40000 个字符，超过上限 32768 个。");
    EXPECT_EQ(header().text(1, col::bz).toStdString(), "报价七天内有效");
    EXPECT_EQ(doc().undoHistory().doid(), start + 3);
    messages.clear();

    // Saved with the document.
    const QString file = QDir(docs.path()).filePath(QStringLiteral("学生游.orv"));
    dialogs.answer(file);
    clickToolbar(tb::uo_save);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    Table saved = doctables::newHeader();
    ASSERT_EQ(XmlTableFile::fromXml(saved, testsupport::packagePart(file, docfile::kHeaderFile)), 1);
    for (const auto &note : notes) {
        EXPECT_EQ(docfile::unmarkLineBreaks(saved.text(1, note.column)).toStdString(),
                  note.lines.join(QStringLiteral("\r\n")).toStdString());
    }

    // Published through the default template: each under its heading, a line of the note a line there.
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    QTemporaryDir out;
    const QString published = QDir(out.path()).filePath(QStringLiteral("学生游.docx"));
    OpenerRecorder opener;
    PopupRecorder popups;
    dialogs.answer(published);
    clickToolbar(tb::uo_word);
    EXPECT_EQ(
        messages.texts(),
        QStringList {QStringLiteral("已成功发布报价单！\n文件位置：") + QDir::toNativeSeparators(published)});
    const QStringList story = testsupport::docxStory(python, published);
    for (const auto &note : notes) {
        const qsizetype at = story.indexOf(note.heading);
        ASSERT_GE(at, 0) << story.join('|').toStdString();
        EXPECT_EQ(story.value(at + 1).toStdString(), note.lines.join(u'\n').toStdString());
    }
}

// Open a document, tick another template as 默认 in 模板管理, change the head count, 撤消: the head count
// comes back and the template stays chosen; the next 撤消 brings back the template chosen before, and
// 模板管理 shows each as it stands.
TEST_F(EditsKeptTest, AnUndoLeavesTheTemplateChosenBeforeTheEditItTakesBack)
{
    // A document that carries two templates, a.docx its default, as saved and opened.
    for (const QString &name : {QStringLiteral("a.docx"), QStringLiteral("b.docx")})
        ASSERT_TRUE(testsupport::writeDocx(QDir(globals().as_tempname).filePath(name),
                                           testsupport::wml::para(testsupport::wml::run(name))));
    useTemplateManager(QStringLiteral("a.docx"));
    ASSERT_EQ(header().text(1, col::scmb).toStdString(), "a.docx");
    dialogs.answer(QDir(docs.path()).filePath(QStringLiteral("模板.orv")));
    clickToolbar(tb::uo_save);
    ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    const QString heads = header().text(1, col::renshu);

    useTemplateManager(QStringLiteral("b.docx"));
    EXPECT_EQ(header().text(1, col::scmb).toStdString(), "b.docx");
    auto *title = qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_title));
    ASSERT_NE(title, nullptr);
    clickObject(*title, 1, col::renshu);
    auto *editor = qobject_cast<QLineEdit *>(title->editor());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("28"));
    QTest::keyClick(editor, Qt::Key_Return);
    PostQueue::drain();
    ASSERT_EQ(header().text(1, col::renshu).toStdString(), "28");

    QString ticked;
    clickToolbar(tb::uo_undo);
    EXPECT_EQ(header().text(1, col::renshu).toStdString(), heads.toStdString());
    EXPECT_EQ(header().text(1, col::scmb).toStdString(), "b.docx");
    useTemplateManager({}, &ticked);
    EXPECT_EQ(ticked.toStdString(), "b.docx");

    clickToolbar(tb::uo_undo);
    EXPECT_EQ(header().text(1, col::scmb).toStdString(), "a.docx");
    useTemplateManager({}, &ticked);
    EXPECT_EQ(ticked.toStdString(), "a.docx");

    clickToolbar(tb::uo_redo);
    clickToolbar(tb::uo_redo);
    EXPECT_EQ(header().text(1, col::scmb).toStdString(), "b.docx");
    EXPECT_EQ(header().text(1, col::renshu).toStdString(), "28");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// A day changed in the day dialog (编辑) or the arrangement dialog (its 早餐) since the last save is
// replaced by a dropped reference day only after the question, as a day typed into on the sheet is.
TEST_F(EditsKeptTest, ADayChangedInItsDialogsIsNotReplacedByADroppedDayWithoutTheQuestion)
{
    clickObject(dayList(), 1, QStringLiteral("p_add"));
    ASSERT_EQ(days().rowCount(), 2);

    // A referenced document with one day of its own.
    storetest::Tables referenced;
    referenced.header.appendRow();
    const int day = referenced.days.appendRow();
    referenced.days.setValue(day, col::rcid, 1);
    referenced.days.setValue(day, col::ssts, 1);
    referenced.days.setValue(day, col::rcmc, QStringLiteral("参考日"));
    const QString reference = QDir(docs.path()).filePath(QStringLiteral("参考.orv"));
    storetest::writeDocument(reference, referenced);
    dialogs.answer(reference);
    window->menu()->item(QStringLiteral("m_yywj"))->trigger();
    PostQueue::drain();
    auto *tools = qobject_cast<w_tools *>(window->commands()->toolbox());
    ASSERT_NE(tools, nullptr);
    auto *page = qobject_cast<uo_tools_orv *>(tools->tab_1()->widget(1));
    ASSERT_NE(page, nullptr);
    QTreeWidgetItem *dayNode = nullptr;
    for (QTreeWidgetItemIterator it(page->tv_1()); *it && !dayNode; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString().startsWith(QStringLiteral("RCID")))
            dayNode = *it;
    }
    ASSERT_NE(dayNode, nullptr);
    ASSERT_TRUE(page->tv_1()->nodeClicked(dayNode));
    const st_tools_drop dragged = page->tv_1()->st_dropdata();

    dialogs.answer(QDir(docs.path()).filePath(QStringLiteral("两日游.orv")));
    struct Case
    {
        const char *name;
        QString opener; // the object of day 2 that opens the dialog
        std::function<void()> drive; // changes the day in the dialog and clicks 确定
        QString column; // the day's column the change shows in
    };
    const QList<Case> cases {
        {"day dialog", QStringLiteral("p_edit"),
         [] {
             testsupport::onModalDialog<w_orv_rc_edit>([](w_orv_rc_edit &dialog) {
                 clickOn(dialog.flag(col::zc));
                 clickOn(dialog.cb_ok());
             });
         },
         col::zc},
        {"arrangement dialog", QStringLiteral("compute_ifzc"),
         [] {
             testsupport::onModalDialog<w_orv_rcjd_edit>([](w_orv_rcjd_edit &dialog) {
                 clickOn(dialog.text());
                 type(dialog.text(), QStringLiteral("酒店自助早餐"));
                 clickOn(dialog.cb_ok());
             });
         },
         col::zcsm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Saved: the day is as the file holds it.
        window->menu()->item(QStringLiteral("m_save"))->trigger();
        PostQueue::drain();
        ASSERT_FALSE(doc().uf_checkmodified());
        const qint64 rcid = days().integer(2, col::rcid);
        const Value before = days().value(2, c.column);

        c.drive();
        clickObject(dayList(), 2, c.opener);
        const Value changed = days().value(2, c.column);
        ASSERT_NE(changed, before) << "the dialog changed the day";
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

        // Dropped on day 2, as the day list hands the drop on.
        st_tools_drop drop = dragged;
        drop.rcid = rcid;
        drop.jsff = QStringLiteral("<%1>").arg(rcid);
        messages.answer(MessageAnswer::No);
        doc().ue_dropdata(drop);
        PostQueue::drain();
        EXPECT_EQ(messages.texts().join('|').toStdString(), "您确定要用覆盖当前行程吗？");
        messages.clear();
        ASSERT_EQ(days().rowCount(), 2);
        EXPECT_EQ(days().integer(2, col::rcid), rcid);
        EXPECT_EQ(days().value(2, c.column), changed);
    }
}

} // namespace
