// The document window as the operator meets it: shown at its opening size, the toolbar's commands
// clicked where their buttons stand, the dialogs they open used with the pointer, and the Tools and
// Help entries chosen from the menu bar.

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/refreshchain.h"
#include "logic/control/undohistory.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/settings/configlistmodel.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"
#include "support/documentwindowtest.h"
#include "support/guilinquotation.h"
#include "support/screenuser.h"
#include "support/testsupport.h"
#include "view/editing/w_orv_addrc.h"
#include "view/editing/w_orv_clearjg.h"
#include "view/editing/w_orv_find.h"
#include "view/mainwin/helppanel.h"
#include "view/mainwin/m_main.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/w_about.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"
#include "view/settings/w_config.h"
#include "view/settings/w_out_mb.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/widgets/uo_icobutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;
using testsupport::clickWhereItStands;
using testsupport::OnModal;

namespace {

// The restored size the window opens at.
const QSize kOpeningSize(xPixels(4832), yPixels(3312));

class MainWindowOnScreen : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        startWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_EQ(window->size(), kOpeningSize);
        doc = window->uo_bjdview();
    }

    void TearDown() override
    {
        EXPECT_TRUE(processEnds.isEmpty());
        DocumentWindowTest::TearDown();
    }

    ::testing::AssertionResult clickToolbar(const QString &name)
    {
        return clickWhereItStands(window->toolbar()->button(name));
    }

    QAction *menuItem(const char *name) const { return window->menu()->item(QString::fromLatin1(name)); }

    void fillGuilin()
    {
        testsupport::fillGuilinQuotation(*doc);
        doc->ue_savedo();
        PostQueue::drain();
        messages.clear();
    }

    Table &days() { return *doc->dw_orv_bjd_rc_data(); }
    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    int itemRow(const QString &name)
    {
        return items().find([&name](const Record &r) { return r.text(col::jdmc) == name; });
    }

    MessageRecorder messages;
    ProcessStarterRecorder starter;
    FileDialogRecorder dialogs;
    OpenerRecorder opener;
    uo_bjd *doc = nullptr;
};

// 查找内容 opens the find dialog beside the window; its 查找 finds the text on the sheet.
TEST_F(MainWindowOnScreen, FindButtonOpensTheFindDialogWhoseFindSearchesTheSheet)
{
    fillGuilin();
    ASSERT_TRUE(clickToolbar(tb::uo_find));
    auto *dialog = window->findChild<w_orv_find *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), "查找");

    ASSERT_TRUE(clickWhereItStands(dialog->dw_1()->lineEdit()));
    testsupport::commitText(dialog->dw_1()->lineEdit(), QStringLiteral("漓江"));
    ASSERT_TRUE(clickWhereItStands(dialog->cb_1()));
    auto *dayList = qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_rc));
    ASSERT_TRUE(dayList);
    EXPECT_EQ(dayList->currentRow(), 2);
    ASSERT_TRUE(dayList->isEditing());
    EXPECT_EQ(dayList->editColumn(), col::rcmc);
    auto *editor = qobject_cast<QLineEdit *>(dayList->editor());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedText(), "漓江");

    // A second click brings the one dialog forward.
    ASSERT_TRUE(clickToolbar(tb::uo_find));
    EXPECT_EQ(window->findChildren<w_orv_find *>().size(), 1);
    ASSERT_TRUE(clickWhereItStands(dialog->cb_2()));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// 增加行程 opens the add-days dialog; 确定 adds the typed count of days, or corrects a count that would
// pass 31 days and stays.
TEST_F(MainWindowOnScreen, AddDaysButtonAddsTheTypedDays)
{
    fillGuilin();
    ASSERT_EQ(days().rowCount(), 5);
    OnModal<w_orv_addrc> user([&](w_orv_addrc &d) {
        EXPECT_EQ(d.size(), QSize(xPixels(1728), yPixels(728)));
        EXPECT_EQ(d.st_zts()->text().trimmed(), "5");
        testsupport::typeOver(d.em_1(), QStringLiteral("27"));
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
        EXPECT_EQ(d.em_1()->text(), "26");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(days().rowCount(), 5);
        testsupport::typeOver(d.em_1(), QStringLiteral("2"));
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
    });
    ASSERT_TRUE(clickToolbar(tb::uo_addxc));
    EXPECT_TRUE(user.used());
    EXPECT_EQ(days().rowCount(), 7);
    EXPECT_EQ(messages.texts(), QStringList {"行程最大天数不能超过31天！"});
}

// 清除价格 opens the clear-prices dialog: what is ticked decides the question, Yes clears the prices.
TEST_F(MainWindowOnScreen, ClearPricesButtonClearsTheTickedPrices)
{
    fillGuilin();
    const int river = itemRow(QStringLiteral("漓江游船"));
    const int cave = itemRow(QStringLiteral("银子岩"));
    ASSERT_GT(river, 0);
    ASSERT_GT(cave, 0);
    OnModal<w_orv_clearjg> user([&](w_orv_clearjg &d) {
        EXPECT_EQ(d.size(), QSize(xPixels(1792), yPixels(708)));
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
        EXPECT_EQ(messages.texts(), QStringList {"请选择清除价格类型！"});
        ASSERT_TRUE(clickWhereItStands(d.cbx_1()));
        ASSERT_TRUE(clickWhereItStands(d.cbx_2()));
        EXPECT_TRUE(d.cbx_1()->isChecked() && d.cbx_2()->isChecked());
        messages.clear();
        messages.answer(MessageAnswer::Yes);
        ASSERT_TRUE(clickWhereItStands(d.cb_1()));
    });
    ASSERT_TRUE(clickToolbar(tb::uo_clearjg));
    EXPECT_TRUE(user.used());
    EXPECT_EQ(messages.texts(), QStringList {"您确定要清除所有标配项目及自费项目的价格吗？"});
    EXPECT_EQ(items().value(river, col::mpjg).toString(), "0");
    EXPECT_EQ(items().value(cave, col::mpjg).toString(), "0");
}

// 模板管理 opens the template manager over the window; once it is closed the toolbox is told.
TEST_F(MainWindowOnScreen, TemplateManagerButtonOpensTheManagerAndTheToolboxFollows)
{
    int flashes = 0;
    QObject::connect(doc, &uo_bjd::flashDataRequested, [&flashes] { ++flashes; });
    OnModal<w_out_mb> user([&](w_out_mb &d) {
        EXPECT_EQ(d.windowTitle(), "模板管理");
        EXPECT_EQ(d.size(), QSize(xPixels(2057), yPixels(1328)));
        PostQueue::drain();
        ASSERT_GE(d.dw_1()->model()->rowCount(), 1);
        EXPECT_EQ(d.dw_1()->model()->index(0, 1).data().toString(), "系统默认模板");
        EXPECT_EQ(flashes, 0);
        ASSERT_TRUE(clickWhereItStands(d.cb_2()));
    });
    ASSERT_TRUE(clickToolbar(tb::uo_mb));
    EXPECT_TRUE(user.used());
    PostQueue::drain();
    EXPECT_EQ(flashes, 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

// 刷新 brings what was written into the tables past the control up to date: one refresh, no undo step.
TEST_F(MainWindowOnScreen, RefreshButtonRecomputesTheFigures)
{
    fillGuilin();
    Table &header = *doc->dw_orv_bjd_data();
    const QString before = header.text(doc->titleRow(), col::FTDYF);
    ASSERT_EQ(before, QString::fromUtf8(testsupport::kGuilinFigures.standard));
    // Twice the head count: the coach's 1200 a day for five days is shared by 24 instead of 12.
    header.setValue(doc->titleRow(), col::renshu, 24);
    const int steps = doc->undoHistory().stepCount();
    QList<DocEvent> events;
    QObject::connect(doc, &uo_bjd::changed, [&events](const DocChange &c) { events << c.event; });

    ASSERT_TRUE(clickToolbar(tb::uo_flash));
    PostQueue::drain();
    EXPECT_EQ(events, QList<DocEvent> {DocEvent::Refresh});
    EXPECT_EQ(header.text(doc->titleRow(), col::FTDYF), "1623");
    EXPECT_EQ(doc->undoHistory().stepCount(), steps);
}

// The name at the top of the sheet follows the file at every save (manual 5.4): the first save of a new
// document, a name typed there and saved with Ctrl+S, and 另存为 each show the file's name there at once,
// on the screen, as the window title does.
TEST_F(MainWindowOnScreen, TheTopOfTheSheetShowsTheFilesNameAtOnceAfterEverySave)
{
    auto *title = qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_title));
    ASSERT_TRUE(title);
    // What the window's screen holds where the name stands, and the name as the sheet draws it now.
    const auto onScreen = [&] {
        const QRect place(title->mapTo(window.get(), QPoint()), title->size());
        const qreal ratio = window->devicePixelRatio();
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .copy(QRect((QPointF(place.topLeft()) * ratio).toPoint(), place.size() * ratio))
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawnNow = [&] { return title->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto typeName = [&](const QString &name) {
        ASSERT_TRUE(clickWhereItStands(title, title->objectRect(1, col::bjdmc).center()));
        ASSERT_TRUE(title->isEditing());
        testsupport::pressKey(title->editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(title->editor(), name);
        PostQueue::drain();
    };
    const auto pressCtrlS
        = [&] { testsupport::pressKey(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier); };
    struct Step
    {
        const char *what;
        const char *typed; // typed at the top before the save; null: nothing
        std::function<void()> save;
        const char *file; // the dialog's answer; null: the save asks nothing
    };
    const Step steps[] = {
        {"first save of a new document", nullptr, pressCtrlS, "guilin.orv"},
        {"Ctrl+S", "TourX", pressCtrlS, nullptr},
        {"另存为", "TourX",
         [&] { ASSERT_TRUE(testsupport::chooseFromMenuBar(window->menu(), menuItem("m_saveas"))); },
         "桂林.orv"},
    };
    QString name = QStringLiteral("（未命名报价）");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.typed) {
            typeName(QString::fromUtf8(step.typed));
            EXPECT_EQ(title->editorText(), QString::fromUtf8(step.typed));
        } else {
            EXPECT_EQ(title->objectText(1, col::bjdmc), name);
        }
        const QImage before = onScreen();
        dialogs.clear();
        if (step.file) {
            dialogs.answer(QDir(docs.path()).filePath(QString::fromUtf8(step.file)));
            name = QFileInfo(QString::fromUtf8(step.file)).completeBaseName();
        }
        step.save();
        PostQueue::drain();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.requests().size(), step.file ? 1 : 0);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("︱") + name))
            << window->windowTitle().toStdString();
        EXPECT_EQ(globals().as_bjdmc, name);
        // The sheet draws the file's name, and the screen shows the sheet as drawn now, not the name
        // before the save.
        EXPECT_EQ(title->objectText(1, col::bjdmc), name);
        const QImage shown = onScreen();
        EXPECT_TRUE(shown != before) << "the top of the sheet on the screen is as before the save";
        EXPECT_TRUE(shown == drawnNow()) << "the top of the sheet on the screen is not the sheet as drawn";
    }
    EXPECT_TRUE(QFileInfo::exists(QDir(docs.path()).filePath(QStringLiteral("guilin.orv"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(docs.path()).filePath(QStringLiteral("桂林.orv"))));
}

// 工具 → 选项 opens the options window at its size; 帮助 → 关于 opens the about window.
TEST_F(MainWindowOnScreen, OptionsAndAboutAreChosenFromTheMenuBar)
{
    OnModal<w_config> options([&](w_config &d) {
        EXPECT_EQ(d.windowTitle(), "选项");
        EXPECT_EQ(d.size(), QSize(xPixels(2528), yPixels(1920)));
        PostQueue::drain();
        EXPECT_GT(d.model(ConfigList::Settings)->rowCount(), 0) << "the lists are filled once it is shown";
        ASSERT_TRUE(clickWhereItStands(d.cb_2()));
    });
    ASSERT_TRUE(testsupport::chooseFromMenuBar(window->menu(), menuItem("m_xtcs")));
    EXPECT_TRUE(options.used());

    ASSERT_EQ(w_about::instance(), nullptr);
    ASSERT_TRUE(testsupport::chooseFromMenuBar(window->menu(), menuItem("m_about")));
    w_about *about = w_about::instance();
    ASSERT_TRUE(about);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    EXPECT_EQ(about->windowTitle(), "关于Orvanta澜帆计调");
    PostQueue::drain();
    EXPECT_TRUE(about->ole_webhelp()->toPlainText().contains(QStringLiteral("在线客服")));
    ASSERT_TRUE(clickWhereItStands(about->cb_1()));
    PostQueue::drain();
    EXPECT_EQ(w_about::instance(), nullptr);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

} // namespace
