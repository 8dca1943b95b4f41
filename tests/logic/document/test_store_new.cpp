// A new document, the modified test, the input check and the day services the store relies on.

#include "logic/control/findpositions.h"
#include "logic/control/textfinder.h"
#include "support/changetrace.h"
#include "test_store_support.h"

#include <functional>

using namespace orv;
using storetest::StoreTest;

namespace {

// Drives a live document control through the making of a new document and then through the checks
// and day services that work on it. Tests that need a settled document call newDocument(), which
// makes one and drains the post queue; those that examine the order of events call ue_newfile()
// themselves and look at the trace before and after the drain. The tables are edited directly
// through the control's own pointers, so a service called next sees the edit at once. The modified
// state is judged from the tables' row statuses and deleted rows, and message texts are checked
// where silence or a warning is part of the rule.
class StoreNewTest : public StoreTest
{
protected:
    // Records the refresh hooks and focus requests in the order they run.
    void recordHooks()
    {
        // The connections belong to the current doc, so this has to run before the ue_newfile()
        // whose steps are wanted.
        orvtest::traceChanges(*doc, trace);
        QObject::connect(doc.get(), &uo_bjd::scrollToRcRequested, [this] { trace << "scroll"; });
        QObject::connect(&doc->finder().positions(), &FindPositions::focusRequested, [this](int view) {
            trace << "focus:" + FindPositions::viewName(FindViews::View(view));
        });
    }

    // Part of the work is posted and runs only in the drain; without it, a late scroll or focus
    // request would fall into the test's own steps.
    void newDocument()
    {
        ASSERT_EQ(doc->ue_newfile(), 1);
        PostQueue::drain();
    }

    Table &days() { return *doc->dw_orv_bjd_rc_data(); }
    Table &header() { return *doc->dw_orv_bjd_data(); }

    QStringList trace;
};

TEST_F(StoreNewTest, NewDocumentHoldsOneHeaderOneDayAndTheDictionary)
{
    // One second of slack, so that a creation time kept in whole seconds still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    newDocument();

    EXPECT_FALSE(doc->uf_checkmodified());
    ASSERT_EQ(header().rowCount(), 1);
    EXPECT_EQ(doc->titleRow(), 1);
    const QDateTime created = header().dateTime(1, col::CJSJ);
    EXPECT_GE(created, before);
    EXPECT_LE(created, QDateTime::currentDateTime());
    // Equal, not merely close: both columns carry the same stamp.
    EXPECT_EQ(header().dateTime(1, col::SGSJ), created);
    EXPECT_EQ(header().integer(1, col::rcts), 1);
    EXPECT_TRUE(header().value(1, col::bjdmc).isNull());

    ASSERT_EQ(days().rowCount(), 1);
    EXPECT_EQ(days().integer(1, col::rcid), 1);
    EXPECT_EQ(days().integer(1, col::ssts), 1);
    // The picture column holds empty text, whereas the document name above is null.
    EXPECT_EQ(days().value(1, col::rctp), Value(QStringLiteral("")));
    EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), 0);
    EXPECT_EQ(storetest::cells(*doc->dw_orv_bjd_sq_data()), storetest::cells(*globals().ds_dic_sq));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StoreNewTest, ViewsShareTheLiveRows)
{
    // These compare pointers, not contents: the views are one Table object, so a write through one
    // is seen through the others. Only dw_dr_bjd_data is compared as a separate table.
    EXPECT_EQ(doc->dw_title(), doc->dw_orv_bjd_data());
    EXPECT_EQ(doc->dw_orv_bjd_jdbzsm(), doc->dw_orv_bjd_data());
    EXPECT_EQ(doc->dw_orv_xmlb_titlebg(), doc->dw_orv_bjd_data());
    EXPECT_EQ(doc->dw_rc(), doc->dw_orv_bjd_rc_data());
    EXPECT_EQ(doc->dw_orv_bjd_jdbz(), doc->dw_orv_bjd_rc_jindian_data());
    EXPECT_NE(doc->dw_dr_bjd_data(), doc->dw_orv_bjd_data());
}

TEST_F(StoreNewTest, StatusChangesRunAfterTheRefreshAndTheUndoStep)
{
    recordHooks();
    // Starts at the opposite of the expected status, so the test also fails if no undo step is
    // ever announced.
    RowStatus headerAtUndoStep = RowStatus::NotModified;
    QObject::connect(doc.get(), &uo_bjd::changed, [&](const DocChange &change) {
        if (change.has(RefreshStep::UndoStep))
            headerAtUndoStep = header().rowStatus(1);
    });

    ASSERT_EQ(doc->ue_newfile(), 1);
    // Everything up to the first focus request runs inside the call, and the document already
    // counts as unmodified; only the scroll and the title focus wait for the queue.
    EXPECT_EQ(trace, QStringList({"height", "xmlist", "rcsm", "hs", "savedo", "focus:dw_rc"}));
    EXPECT_FALSE(doc->uf_checkmodified());

    PostQueue::drain();
    EXPECT_EQ(
        trace,
        QStringList({"height", "xmlist", "rcsm", "hs", "savedo", "focus:dw_rc", "scroll", "focus:dw_title"}));
    // The undo step saw the fresh rows still changed; the status changes came after it.
    EXPECT_EQ(headerAtUndoStep, RowStatus::NewModified);
    EXPECT_FALSE(doc->uf_checkmodified());
}

TEST_F(StoreNewTest, NewDocumentReplacesTheFormerContent)
{
    newDocument();
    // The reference is used again after the second newDocument(), which works because the table is
    // emptied in place and not replaced.
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    items.setValue(items.appendRow(), col::jdid, 1);
    doc->uf_addrc(0, 2);
    // Leaves two of three days and one row in the deleted list, which a new document must clear as
    // well.
    days().deleteRow(1);
    PostQueue::drain();

    newDocument();
    EXPECT_EQ(items.rowCount(), 0);
    EXPECT_EQ(days().rowCount(), 1);
    EXPECT_EQ(days().deletedCount(), 0);
    EXPECT_EQ(days().integer(1, col::rcid), 1);
    EXPECT_EQ(doc->dw_orv_bjd_sq_data()->rowCount(), 2);
    EXPECT_FALSE(doc->uf_checkmodified());
}

TEST_F(StoreNewTest, DictionaryThatCannotBeCopiedIsReportedAndTheDocumentStillMade)
{
    // A dictionary whose layout differs from the interface table's, so its row cannot be taken
    // over.
    Table other(QStringLiteral("d_other"), {{col::sqid, "long"}});
    other.appendRow();
    globals().ds_dic_sq = std::make_shared<Table>(other);

    EXPECT_EQ(doc->ue_newfile(), 1);
    PostQueue::drain();
    EXPECT_EQ(messages.texts(), QStringList({"获取接口数据出错！"}));
    EXPECT_EQ(messages.messages().first().title, kTitleError);
    EXPECT_EQ(days().rowCount(), 1);
    EXPECT_EQ(doc->dw_orv_bjd_sq_data()->rowCount(), 0);
}

TEST_F(StoreNewTest, AnyChangeMakesTheDocumentModifiedUntilReset)
{
    struct Case
    {
        const char *name;
        std::function<void(uo_bjd &)> edit;
    };
    // The two deletions leave no changed cell behind, so they pass only if deleted rows count as
    // changes too.
    const Case cases[] = {
        {"header cell", [](uo_bjd &d) { d.dw_title()->setValue(1, col::zysx, "注意"); }},
        {"day cell", [](uo_bjd &d) { d.dw_rc()->setValue(1, col::rcmc, "桂林"); }},
        {"new item",
         [](uo_bjd &d) { d.dw_orv_bjd_jdbz()->setValue(d.dw_orv_bjd_jdbz()->appendRow(), col::jdid, 1); }},
        {"interface cell", [](uo_bjd &d) { d.dw_orv_bjd_sq_data()->setValue(2, col::bz, "x"); }},
        {"deleted day only", [](uo_bjd &d) { d.dw_rc()->deleteRow(1); }},
        {"deleted interface only", [](uo_bjd &d) { d.dw_orv_bjd_sq_data()->deleteRow(1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that a row deleted by one is there again for the next.
        newDocument();
        ASSERT_FALSE(doc->uf_checkmodified());
        c.edit(*doc);
        EXPECT_TRUE(doc->uf_checkmodified());
        doc->ue_resetupdate();
        EXPECT_FALSE(doc->uf_checkmodified());
    }
}

TEST_F(StoreNewTest, InputCheck)
{
    newDocument();
    EXPECT_EQ(doc->uf_checkinput(), 0);

    int accept = -1;
    // The callback stands for the window accepting the text being typed. While it answers -1 the
    // check fails without a message of its own.
    doc->setAcceptText([&accept] { return accept; });
    EXPECT_EQ(doc->uf_checkinput(), -1);
    EXPECT_TRUE(messages.messages().isEmpty());
    accept = 0;

    days().deleteRow(1);
    EXPECT_EQ(doc->uf_checkinput(), -1);
    EXPECT_EQ(messages.texts(), QStringList({"文件没有任何行程！"}));
    EXPECT_EQ(messages.messages().first().title, kTitleError);

    messages.clear();
    // The days are still empty here, yet no message comes: the missing header ends the check
    // before the days are looked at.
    header().reset();
    EXPECT_EQ(doc->titleRow(), 0);
    EXPECT_EQ(doc->uf_checkinput(), -1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StoreNewTest, AddingDays)
{
    newDocument();
    header().setValue(1, col::ksrq, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    doc->uf_addrc(0, 2); // days 1..3, rcid 1..3
    PostQueue::drain();

    // Two days before the second: they take rows 2 and 3 and the next free ids.
    EXPECT_EQ(doc->uf_addrc(2, 2), 3);
    // The returned 3 was the last row added. Ids stay with their rows while ssts is renumbered by
    // position, hence 1, 4, 5, 2, 3 against 1 to 5.
    QList<qint64> ids, numbers;
    for (int r = 1; r <= days().rowCount(); ++r) {
        ids << days().integer(r, col::rcid);
        numbers << days().integer(r, col::ssts);
    }
    EXPECT_EQ(ids, QList<qint64>({1, 4, 5, 2, 3}));
    EXPECT_EQ(numbers, QList<qint64>({1, 2, 3, 4, 5}));
    // The fifth day is four days after the start: 15 March becomes 19 March.
    EXPECT_EQ(days().dateTime(5, col::rq).date(), QDate(2024, 3, 19));
    EXPECT_EQ(header().integer(1, col::rcts), 5);

    // A row below 1 appends.
    EXPECT_EQ(doc->uf_addrc(-4, 1), 6);
    EXPECT_EQ(days().integer(6, col::rcid), 6);

    EXPECT_EQ(doc->uf_addrc(0, 0), -1);
    EXPECT_TRUE(messages.messages().isEmpty());

    // Six days and 26 more would make 32, so none is added; 25 more make exactly 31 and are
    // accepted.
    EXPECT_EQ(doc->uf_addrc(0, 26), -1); // 32 days
    EXPECT_EQ(messages.texts(), QStringList({"行程最大天数不能超过31天！"}));
    EXPECT_EQ(messages.messages().first().title, kTitleNotice);
    EXPECT_EQ(days().rowCount(), 6);
    EXPECT_EQ(doc->uf_addrc(0, 25), 31);

    // A count below 1 adds nothing and says nothing, even on a full trip.
    messages.clear();
    EXPECT_EQ(doc->uf_addrc(0, 0), -1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StoreNewTest, RenumberingDatesTheDaysFromTheStart)
{
    newDocument();
    doc->uf_addrc(0, 2);
    PostQueue::drain();
    doc->ue_resetupdate();

    // Renumbering must write only values that differ, or calling it on an ordered trip would mark
    // the document modified. With no start date the days stay undated.
    doc->uf_updatets(); // in order already: no edit
    EXPECT_FALSE(doc->uf_checkmodified());
    EXPECT_TRUE(days().value(2, col::rq).isNull());

    // 2024 is a leap year, so three days from 28 February end on 1 March. The moved row keeps rcid
    // 3 but becomes day 1.
    header().setValue(1, col::ksrq, QDateTime(QDate(2024, 2, 28), QTime(0, 0)));
    days().moveRow(3, 1);
    doc->uf_updatets();
    EXPECT_EQ(days().integer(1, col::rcid), 3);
    EXPECT_EQ(days().integer(1, col::ssts), 1);
    EXPECT_EQ(days().dateTime(1, col::rq).date(), QDate(2024, 2, 28));
    EXPECT_EQ(days().dateTime(3, col::rq).date(), QDate(2024, 3, 1));
}

TEST_F(StoreNewTest, HeadCount)
{
    newDocument();
    struct Case
    {
        Value renshu;
        int expected;
    };
    // The order of the cases matters, since they share one document: zero and negative counts
    // become 1, while a null keeps the count before it, 1 after the -3 and 5 after the 5.
    const Case cases[]
        = {{Value(12), 12}, {Value(0), 1}, {Value(-3), 1}, {Value(), 1}, {Value(5), 5}, {Value(), 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.renshu.toString().toStdString());
        header().setValue(1, col::renshu, c.renshu);
        doc->uf_setrenshu();
        EXPECT_EQ(doc->headCount(), c.expected);
    }
}

TEST_F(StoreNewTest, OlderScanAsksAboutLeftBehindFolders)
{
    EXPECT_EQ(doc->ue_checkerrorfile(), 0);
    EXPECT_TRUE(messages.messages().isEmpty());

    QDir().mkpath(QDir(docs.path()).filePath("Orvanta/Temp/a.orvtemp"));
    // The answer is set beforehand because the question is asked within the call; Yes makes the
    // scan return 1, against 0 when no folder was left.
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(doc->ue_checkerrorfile(), 1);
    EXPECT_EQ(messages.texts(), QStringList({"发现有未正常关闭的文件，是否重新恢复打开？"}));
}

} // namespace
