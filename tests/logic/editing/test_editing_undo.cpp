// The undo history: recording, undo and redo, the enabled state of the commands, clearing, and the
// step numbers across a save and a reload.

#include "test_editing_support.h"

#include "logic/document/test_store_support.h"

#include <functional>

namespace editingtest {
namespace {

// Records steps on a control with two days and keeps the last enabled state that the history
// signalled. The helpers drain the queue after each command, so a test sees the finished result;
// tests that care about the time before the posted work call the control directly.
class UndoTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(2);
        QObject::connect(&history(), &UndoHistory::doStatusChanged, [this](bool undo, bool redo) {
            status = {undo, redo};
        });
    }

    // One edit: the document name becomes `name`, then one step is recorded as the commands record it.
    void edit(const QString &name)
    {
        header().setValue(1, col::bjdmc, name);
        // The step is recorded from the queue, after the new name is in the table, so the step
        // holds that name.
        PostQueue::post(doc.get(), [this] { doc->ue_savedo(); });
        PostQueue::drain();
    }
    int undo()
    {
        // The command's own result is kept before the drain: 0 for a step taken, -1 when there is
        // none in that direction.
        const int result = doc->ue_undo();
        PostQueue::drain();
        return result;
    }
    int redo()
    {
        const int result = doc->ue_redo();
        PostQueue::drain();
        return result;
    }
    QString name() { return header().text(1, col::bjdmc); }

    // Starts as both disabled, the state expected after the first step, when there is nothing to
    // go back to.
    std::pair<bool, bool> status {false, false};
};

TEST_F(UndoTest, UndoAndRedoWalkTheSteps)
{
    struct Step
    {
        char action; // e: edit, u: undo, r: redo
        int result;
        QString name; // what the document shows afterwards
        qint64 current;
        std::pair<bool, bool> commands; // undo, redo
        qint64 last;
    };
    // All rows run on one history, so each depends on those before it. Four edits give steps 1 to
    // 4; two undos move the current step to 2 while the last stays 4. A command past either end
    // returns -1 and changes neither name nor step. Step 1 is the floor: the blank name before the
    // first edit was not recorded and cannot be reached.
    const QList<Step> steps {
        {'e', 0, "v1", 1, {false, false}, 1},
        {'e', 0, "v2", 2, {true, false}, 2},
        {'e', 0, "v3", 3, {true, false}, 3},
        {'e', 0, "v4", 4, {true, false}, 4},
        {'u', 0, "v3", 3, {true, true}, 4},
        {'u', 0, "v2", 2, {true, true}, 4},
        {'r', 0, "v3", 3, {true, true}, 4},
        {'r', 0, "v4", 4, {true, false}, 4},
        {'r', -1, "v4", 4, {true, false}, 4},
        {'u', 0, "v3", 3, {true, true}, 4},
        {'u', 0, "v2", 2, {true, true}, 4},
        {'u', 0, "v1", 1, {false, true}, 4},
        {'u', -1, "v1", 1, {false, true}, 4},
        // A new edit in the middle of the history replaces every step after the current one.
        {'e', 0, "w2", 2, {true, false}, 2},
        {'r', -1, "w2", 2, {true, false}, 2},
        {'u', 0, "v1", 1, {false, true}, 2},
        {'r', 0, "w2", 2, {true, false}, 2},
    };
    int edits = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name.toStdString() + " after " + s.action);
        int result = 0;
        if (s.action == 'e')
            edit(s.name), ++edits;
        else
            result = s.action == 'u' ? undo() : redo();
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(name(), s.name);
        EXPECT_EQ(history().doid(), s.current);
        EXPECT_EQ(status, s.commands);
        EXPECT_EQ(history().lastStep(), s.last);
    }
}

TEST_F(UndoTest, AnEditAfterOneUndoReplacesTheNewestStep)
{
    for (const char *n : {"v1", "v2", "v3", "v4", "v5"})
        edit(QString::fromLatin1(n));
    // The current step goes from 5 to 4, so the next edit takes number 5 again and v5 is gone. The
    // last step therefore stays 5 instead of becoming 6.
    undo();
    edit(QStringLiteral("new5"));
    EXPECT_EQ(history().lastStep(), 5);
    EXPECT_EQ(status, std::make_pair(true, false));
    undo();
    EXPECT_EQ(name(), "v4");
    redo();
    EXPECT_EQ(name(), "new5");
}

TEST_F(UndoTest, EveryTableIsRestoredAndAnEmptyTableStaysEmpty)
{
    // Step 1 holds no items and no interfaces, so the undo below has to empty tables that have
    // rows, not just change values in them.
    edit(QStringLiteral("no items"));
    addItem({.jdid = 1, .jsff = "<1>"});
    days().setValue(2, col::rcmc, QStringLiteral("改名"));
    const int sq = interfaces().appendRow();
    interfaces().setValue(sq, col::sqid, 7);
    edit(QStringLiteral("one item"));

    undo();
    EXPECT_EQ(items().rowCount(), 0);
    EXPECT_EQ(interfaces().rowCount(), 0);
    EXPECT_EQ(days().text(2, col::rcmc), "第2天");
    // Views that share a live table see the restored rows at once.
    EXPECT_EQ(doc->dw_orv_bjd_jdbz()->rowCount(), 0);
    // The opposite direction: rows that the undo removed have to come back with their ids and
    // values.
    redo();
    EXPECT_EQ(itemIds(), QList<qint64> {1});
    EXPECT_EQ(interfaces().integer(1, col::sqid), 7);
    EXPECT_EQ(days().text(2, col::rcmc), "改名");
}

// The texts made from templates come back with each step, at once, as a full regeneration makes them
// from the step's values; the step's own copy of them is not what brings them back.
TEST_F(UndoTest, UndoAndRedoGiveBackTheTextsOfTheStep)
{
    addItem({.jdid = 1, .rcid = 1, .jsff = "<1>", .mpjg = "80"});
    addItem({.jdid = 2, .rcid = 2, .jsff = "<2>", .mpjg = "120"});
    items().setValue(1, col::jdsm, QStringLiteral("<orv:项目名称>：<orv:门票单价>"));
    items().setValue(2, col::jdsm, QStringLiteral("<orv:项目名称>"));
    days().setValue(1, col::rcsmcode, QStringLiteral("<orv:行程名称>\r\n<orv:行程项目列表>"));
    days().setValue(2, col::rcsmcode, QStringLiteral("<orv:行程项目列表>"));
    // Collects the generated texts with their flag columns, items first and then days, in a fixed
    // order so that two lists can be compared entry by entry.
    const auto texts = [this] {
        QStringList all;
        for (int row = 1; row <= items().rowCount(); ++row)
            all << items().text(row, col::xmsm) << items().text(row, col::xmsmflag);
        for (int row = 1; row <= days().rowCount(); ++row)
            all << days().text(row, col::rcsm) << days().text(row, col::rcsmflag);
        return all;
    };
    // Entry n holds the texts as they were at the n-th recorded state, counted from 0.
    QList<QStringList> shown;
    for (const QString &name : {QStringLiteral("漓江"), QStringLiteral("象山"), QStringLiteral("遇龙河")}) {
        // Item 1 and day 1 both take the new name, so the item text, the day text and the item
        // list inside the day text all have to follow it.
        items().setValue(1, col::jdmc, name);
        days().setValue(1, col::rcmc, name + QStringLiteral("一日"));
        (void)doc->uf_refresh(DocEvent::EditorSaved);
        PostQueue::drain();
        shown << texts();
        // Without this check, templates that produced nothing would make every comparison below
        // pass.
        ASSERT_TRUE(shown.last().join(QString()).contains(name));
    }
    // From the third state the walk goes back to entries 1 and 0, then forward to 1 and 2, so the
    // middle state is reached from both sides.
    for (const auto &[step, forward] :
         QList<std::pair<int, bool>> {{1, false}, {0, false}, {1, true}, {2, true}}) {
        SCOPED_TRACE(step);
        // Called on the control and not through a draining helper, so the first comparison sees
        // the texts before any posted work has run.
        ASSERT_EQ(forward ? doc->ue_redo() : doc->ue_undo(), 0);
        EXPECT_EQ(texts(), shown.at(step)) << "before the posted refresh";
        PostQueue::drain();
        EXPECT_EQ(texts(), shown.at(step));
    }
}

TEST_F(UndoTest, UndoRefreshesWithoutRecordingAStep)
{
    edit(QStringLiteral("v1"));
    edit(QStringLiteral("v2"));
    traceHooks();
    EXPECT_EQ(doc->ue_undo(), 0);
    mark();
    // The mark comes first, so none of the traced hooks runs inside ue_undo; they follow from the
    // queue in this order.
    EXPECT_EQ(drained(), L({"|", "height", "xmlist", "rcsm", "hs"}));
    // A further full refresh must not record either. The current step is 1 of 2 here, and a
    // recorded step would replace step 2 and leave the redo nothing to return to.
    doc->uf_flash();
    drained();
    EXPECT_EQ(history().lastStep(), 2);
    EXPECT_EQ(redo(), 0);
}

TEST_F(UndoTest, RestoredStatesReadAsChangedAndRecordingChangesNoSavedState)
{
    edit(QStringLiteral("v1"));
    edit(QStringLiteral("v2"));
    doc->ue_resetupdate();
    EXPECT_FALSE(doc->uf_checkmodified());
    // Adds a third step with the same content as the second, so the history now reads v1, v2, v2.
    doc->ue_savedo();
    PostQueue::drain();
    EXPECT_FALSE(doc->uf_checkmodified()) << "a step recorded in a saved document";

    // Goes from step 3 to step 2. The name is the same in both, yet the restored document reads as
    // changed, because a restore does not compare itself with the saved state.
    undo();
    EXPECT_TRUE(doc->uf_checkmodified());
    doc->ue_resetupdate();
    redo();
    EXPECT_TRUE(doc->uf_checkmodified()) << "also when the restored step is the saved state";
}

TEST_F(UndoTest, AStepWithoutAChangeLeavesAnUnchangedDocumentUnchanged)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
    };
    // Both cases run on the same control, one after the other, and each prepare has to leave the
    // document without pending changes.
    const QList<Case> cases {
        {"saved document",
         [this] {
             edit(QStringLiteral("v1"));
             doc->ue_resetupdate();
         }},
        // Its header row is new, and a new row alone is no change.
        {"new document", [this] { doc->ue_newfile(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        PostQueue::drain();
        ASSERT_FALSE(doc->uf_checkmodified());
        const qint64 before = history().doid();

        PostQueue::post(doc.get(), [this] { doc->ue_savedo(); });
        PostQueue::drain();
        // Shows that a step was really recorded, so the check after it is not met merely because
        // nothing happened.
        EXPECT_EQ(history().doid(), before + 1);
        EXPECT_FALSE(doc->uf_checkmodified());
    }
}

TEST_F(UndoTest, ClearingStartsTheHistoryFromTheStateAsItIs)
{
    edit(QStringLiteral("v1"));
    edit(QStringLiteral("v2"));
    edit(QStringLiteral("v3"));
    undo();
    // Three edits and one undo make this step 2, with v2 shown and v3 still ahead.
    const qint64 step = history().doid();
    doc->ue_cleardo();
    PostQueue::drain();
    EXPECT_EQ(status, std::make_pair(false, false));
    // Both v1 behind and v3 ahead are dropped. The one step left keeps its number 2, since
    // clearing does not restart the numbering.
    EXPECT_EQ(history().stepCount(), 1);
    EXPECT_EQ(history().doid(), step);
    EXPECT_EQ(undo(), -1);
    EXPECT_EQ(redo(), -1);
    EXPECT_EQ(name(), "v2");

    // The next change goes back to the state the history started from.
    edit(QStringLiteral("v4"));
    // The cleared state and v4 are the two steps, and the undo stops at v2 because nothing older
    // is left.
    EXPECT_EQ(history().stepCount(), 2);
    EXPECT_EQ(status, std::make_pair(true, false));
    EXPECT_EQ(undo(), 0);
    EXPECT_EQ(name(), "v2");
    EXPECT_EQ(status, std::make_pair(false, true));
}

TEST_F(UndoTest, AHeaderWithoutExactlyOneRowRecordsNothing)
{
    edit(QStringLiteral("v1"));
    header().appendRow();
    // Called on the history directly to get its result. With two header rows it refuses, and the
    // step recorded before stays the only one and the current one.
    EXPECT_EQ(history().ue_savedo(), -1);
    EXPECT_EQ(history().stepCount(), 1);
    EXPECT_EQ(history().doid(), 1);
}

// The step numbers through the document file.
class UndoStoreTest : public storetest::StoreTest
{
protected:
    UndoHistory &history() { return doc->undoHistory(); }

    // Sets the name and records one step, as edit() does in the fixture above, but on the control
    // that the store fixture provides.
    void rename(const QString &name)
    {
        doc->dw_orv_bjd_data()->setValue(1, col::bjdmc, name);
        PostQueue::post(doc.get(), [this] { doc->ue_savedo(); });
        PostQueue::drain();
    }
};

TEST_F(UndoStoreTest, StepNumbersGoOnAfterASaveAndAReload)
{
    // The number travels in this header column, so without it the rest of the test would have
    // nothing to check.
    ASSERT_TRUE(doc->dw_orv_bjd_data()->hasColumn(kDoidColumn)) << "the header layout carries no doid";
    doc->ue_newfile();
    PostQueue::drain();
    EXPECT_EQ(history().doid(), 1);
    // The new document is step 1, so the two renames are steps 2 and 3, and the file is written at
    // step 3.
    rename(QStringLiteral("桂林"));
    rename(QStringLiteral("桂林五日"));
    chooseFile(docPath("trip.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1);
    doc->ue_cleardo();
    rename(QStringLiteral("桂林六日"));
    EXPECT_EQ(history().doid(), 4);
    // The state kept by the clearing, step 3, and the rename after it, step 4. That rename happens
    // after the save and is not in the file.
    EXPECT_EQ(history().stepCount(), 2);

    // A new control and a new working folder, so the history can only come from the file.
    doc = std::make_unique<uo_bjd>();
    useWorkingFolder(makeWorkingFolder(QStringLiteral("orv240315093013")));
    globals().as_pathfile = docPath("trip.orv");
    globals().as_filename = QStringLiteral("trip.orv");
    ASSERT_EQ(doc->ue_openfile(), 1);
    PostQueue::drain();
    // The file carries step 3 and opening it records the loaded state as the next one. The 4
    // matches the number of the unsaved rename only because both follow 3.
    EXPECT_EQ(history().doid(), 4);
    EXPECT_EQ(history().firstStep(), 4);
    EXPECT_EQ(history().stepCount(), 1);
    EXPECT_FALSE(doc->uf_checkmodified());
}

TEST_F(UndoStoreTest, LoadingIntoAnUntouchedNewDocumentStartsAFreshHistory)
{
    // The file's header carries step 1, the number the new document shows as well.
    storetest::Tables tables;
    const int h = tables.header.appendRow();
    tables.header.setValue(h, col::bjdmc, QStringLiteral("桂林"));
    tables.header.setValue(h, col::CJSJ, QDateTime(QDate(2023, 1, 5), QTime(8, 0)));
    if (tables.header.hasColumn(kDoidColumn))
        tables.header.setValue(h, kDoidColumn, 1);
    const int d = tables.days.appendRow();
    tables.days.setValue(d, col::rcid, 1);
    // Written straight from the tables and not by a save of the control, so the header can carry a
    // number picked to collide.
    storetest::writeDocument(docPath("guilin.orv"), tables);

    doc->ue_newfile();
    PostQueue::drain();
    ASSERT_EQ(history().stepCount(), 1);

    globals().as_pathfile = docPath("guilin.orv");
    globals().as_filename = QStringLiteral("guilin.orv");
    ASSERT_EQ(doc->ue_openfile(), 1);
    PostQueue::drain();
    // Equal numbers must not make the loaded state pass for the blank document's step or be added
    // behind it: one step remains, and no undo leads back to the blank document.
    EXPECT_EQ(history().stepCount(), 1);
    EXPECT_EQ(doc->ue_undo(), -1);
    // After opening, the name is the file's base name and not the 桂林 stored in the header.
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(1, col::bjdmc), "guilin");
}

} // namespace
} // namespace editingtest
