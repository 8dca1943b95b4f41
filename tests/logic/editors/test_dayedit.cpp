// The day editor's logic over a small document: set-up and its refusals, the region lists and their
// cascade, the flags and their locks, the checks, the save in place and the closing question.

#include "app/orvanta.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/editors/day/dayedit.h"
#include "logic/settings/refdata.h"
#include "runtime/messageservice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace orv;

// Checks the editor for a single day: opening copies the day into a form, edits and flag toggles
// change that form, and saving validates it and writes it back into the days table. The fixture
// supplies three days, a region store in the globals and a helper that puts items on a day. Day
// ids 3, 5 and 8 differ from the row numbers 1 to 3, so mixing up the two makes a test fail.
// Several tests compare the whole days table before and after, to show that a refusal or an
// unsaved edit leaves no trace.
class DayEditTest : public ::testing::Test
{
protected:
    // The region store lives in the globals, so it has to be filled before a test opens the editor
    // and cleared afterwards, or it would leak into other tests.
    void SetUp() override
    {
        resetGlobals();
        ASSERT_TRUE(work.isValid());
        globals().as_mydocuments = work.path();
        tables.header = std::make_shared<Table>(doctables::newHeader());
        tables.days = std::make_shared<Table>(doctables::newDays());
        tables.items = std::make_shared<Table>(doctables::newItems());
        tables.header->appendRow();
        // ssts and the name follow the row, not the id: the day with id 5 is 第2天.
        for (const qint64 id : {3, 5, 8}) {
            const int row = tables.days->appendRow();
            tables.days->setValue(row, col::rcid, id);
            tables.days->setValue(row, col::ssts, row);
            tables.days->setValue(row, col::rcmc, QStringLiteral("第%1天").arg(row));
        }
        // With the pending state cleared, a modified or deleted count above 0 later on is the
        // editor's doing.
        tables.days->resetUpdate();
        auto dq = std::make_shared<Table>(refdata::newRegions());
        // 中国 comes back after 泰国: a run of its own in the country list.
        const QList<QStringList> rows {{"中国", "广西", "桂林"},
                                       {"中国", "广西", "阳朔"},
                                       {"中国", "云南", "丽江"},
                                       {"泰国", "曼谷", "曼谷"},
                                       {"中国", "海南", "三亚"}};
        for (const QStringList &r : rows) {
            const int row = dq->appendRow();
            dq->setValue(row, refcol::guo, r.at(0));
            dq->setValue(row, refcol::sheng, r.at(1));
            dq->setValue(row, refcol::shi, r.at(2));
        }
        globals().ds_dic_dq = dq;
    }
    void TearDown() override { resetGlobals(); }

    // A copy of the values of all days, taken before an action and compared afterwards; it would
    // reveal a change in any column or in the order.
    QList<QList<Value>> dayRows() const
    {
        QList<QList<Value>> rows;
        for (int row = 1; row <= tables.days->rowCount(); ++row)
            rows.append(tables.days->rowValues(row));
        return rows;
    }
    // Looks the row up afresh by id, as row numbers shift when a day is deleted.
    int dayRow(qint64 rcid) const
    {
        return tables.days->find([rcid](const Record &r) { return r.integer(col::rcid) == rcid; });
    }
    // A selected item of a kind that runs on the day.
    void arrange(qint64 rcid, const QString &kindName)
    {
        // A main item with its row number as jdid. Its jsff names the given day alone, which is
        // what ties a flag lock to that day and no other.
        Table &items = *tables.items;
        const int row = items.appendRow();
        items.setValue(row, col::jdid, row);
        items.setValue(row, col::jdmc, QStringLiteral("项目%1").arg(row));
        items.setValue(row, col::lx, kindName);
        items.setValue(row, col::ssjdid, 0);
        items.setValue(row, col::tc, 0);
        items.setValue(row, col::ifsx, 1);
        items.setValue(row, col::jsff, calc::tok(rcid));
    }

    QTemporaryDir work;
    DocumentBundle tables;
    MessageRecorder messages;
    DayEdit edit;
};

TEST_F(DayEditTest, SetUpRefusesAMissingDayOrTableWithItsMessage)
{
    struct Case
    {
        qint64 rcid;
        const char *missingTable;
        QString message;
    };
    // Id 4 lies between existing ids, so a search for the nearest day would wrongly accept it. The
    // missing-table cases use the valid id 5, so the table is the only thing wrong.
    const QList<Case> cases {{0, "", dayedit::msg::kDayMissing},    {-2, "", dayedit::msg::kDayMissing},
                             {4, "", dayedit::msg::kDayMissing},    {5, "header", dayedit::msg::kHeaderShare},
                             {5, "days", dayedit::msg::kDaysShare}, {5, "items", dayedit::msg::kItemsShare}};
    const QList<QList<Value>> before = dayRows();
    for (const Case &c : cases) {
        // The bundle copy shares the tables through its pointers; resetting one here drops it from
        // the copy and leaves the fixture's bundle whole for the next pass.
        DocumentBundle given = tables;
        const QString missing = QString::fromLatin1(c.missingTable);
        if (missing == QLatin1String("header"))
            given.header.reset();
        else if (missing == QLatin1String("days"))
            given.days.reset();
        else if (missing == QLatin1String("items"))
            given.items.reset();
        messages.clear();
        DayEdit e;
        EXPECT_EQ(e.open(c.rcid, given), -1) << c.rcid << c.missingTable;
        EXPECT_EQ(messages.texts(), QStringList {c.message}) << c.rcid << c.missingTable;
        EXPECT_EQ(messages.messages().constFirst().title, kTitleError);
        // An editor that failed to open has nothing to save and must close without a question.
        EXPECT_EQ(e.closeQuery(true), DayEdit::CloseAnswer::Close);
    }
    // Compared after the loop, so this covers all the failed openings together; the count also
    // catches a write that put the same value back.
    EXPECT_EQ(dayRows(), before);
    EXPECT_EQ(tables.days->modifiedCount() + tables.days->deletedCount(), 0);
}

TEST_F(DayEditTest, OkPutsTheEditedDayBackInItsPlaceWithEveryColumn)
{
    // 5 is the id; the day sits in row 2.
    ASSERT_EQ(edit.open(5, tables), 1);
    EXPECT_FALSE(edit.hasChanges());
    (void)edit.setFormValue(col::rcmc, QStringLiteral("漓江一日"));
    (void)edit.setFormValue(col::ccjl, QStringLiteral("约80公里"));
    (void)edit.setFormValue(col::zs, QStringLiteral("桂林大公馆"));
    (void)edit.setFormValue(col::zcsm, QStringLiteral("酒店内"));
    (void)edit.setFormValue(col::sscs, QStringLiteral("阳朔"));
    // toggleFlag returns whether the click was taken, not the new value of the flag. No items are
    // arranged here, so neither flag is locked.
    EXPECT_TRUE(edit.toggleFlag(col::ifzs));
    EXPECT_TRUE(edit.toggleFlag(col::zc));
    EXPECT_TRUE(edit.hasChanges());
    // Nothing reaches the document before OK.
    EXPECT_TRUE(tables.days->text(2, col::rcmc) == QStringLiteral("第2天"));

    // Save returns the day's id, 5, rather than its row.
    EXPECT_EQ(edit.uf_save(), 5);
    EXPECT_TRUE(messages.texts().isEmpty());
    const Table &days = *tables.days;
    ASSERT_EQ(days.rowCount(), 3);
    // The edited day must come back between its neighbours, not at the end.
    EXPECT_EQ(days.integer(1, col::rcid), 3);
    EXPECT_EQ(days.integer(2, col::rcid), 5);
    EXPECT_EQ(days.integer(3, col::rcid), 8);
    EXPECT_EQ(days.text(2, col::rcmc), QStringLiteral("漓江一日"));
    EXPECT_EQ(days.text(2, col::ccjl), QStringLiteral("约80公里"));
    EXPECT_EQ(days.text(2, col::zs), QStringLiteral("桂林大公馆"));
    EXPECT_EQ(days.text(2, col::zcsm), QStringLiteral("酒店内"));
    // Country and province were never typed: entering the city 阳朔 filled them from its row in the
    // region store.
    EXPECT_EQ(days.text(2, col::guo), QStringLiteral("中国"));
    EXPECT_EQ(days.text(2, col::sheng), QStringLiteral("广西"));
    EXPECT_EQ(days.text(2, col::sscs), QStringLiteral("阳朔"));
    EXPECT_EQ(days.integer(2, col::ifzs), 1);
    EXPECT_EQ(days.integer(2, col::zc), 1);
    // ssts is not edited here and must come through the save unchanged.
    EXPECT_EQ(days.integer(2, col::ssts), 2);
    EXPECT_EQ(days.text(1, col::rcmc), QStringLiteral("第1天"));
    EXPECT_EQ(days.text(3, col::rcmc), QStringLiteral("第3天"));
    // The document counts as changed; the editor's own form does not.
    EXPECT_GT(days.modifiedCount() + days.deletedCount(), 0);
    // A successful save settles the form, so closing afterwards does not ask again.
    EXPECT_FALSE(edit.hasChanges());
}

TEST_F(DayEditTest, OkWithoutEditsStillReturnsTheDayAndAGoneDayComesAfterTheLast)
{
    // An unchanged form still saves and returns the id, so the caller can tell it from a refusal,
    // which is -1.
    ASSERT_EQ(edit.open(3, tables), 1);
    EXPECT_EQ(edit.uf_save(), 3);
    EXPECT_EQ(tables.days->integer(1, col::rcid), 3);
    EXPECT_EQ(tables.days->text(1, col::rcmc), QStringLiteral("第1天"));

    // This editor keeps its own copy of the day, so it can still save after the row is gone from
    // the document. Days 5 and 8 move up to rows 1 and 2, and day 3 comes back in row 3.
    DayEdit gone;
    ASSERT_EQ(gone.open(3, tables), 1);
    (void)tables.days->deleteRow(dayRow(3));
    EXPECT_EQ(gone.uf_save(), 3);
    ASSERT_EQ(tables.days->rowCount(), 3);
    EXPECT_EQ(tables.days->integer(3, col::rcid), 3);
}

// Both day editors put their day back through dayedit::putDayBack: only the values that differ are
// written, so a day counts as changed exactly when it is; a day gone meanwhile comes after the last one
// as a new changed row.
TEST_F(DayEditTest, PutDayBackWritesOnlyWhatDiffers)
{
    // A form without a row has no day to put back, and the result is 0.
    Table form = tables.days->emptyCopy();
    EXPECT_EQ(dayedit::putDayBack(*tables.days, form), 0);
    // Copies row 2, the day with id 5, into the form as its first row.
    ASSERT_EQ(tables.days->copyRows(2, 2, Buffer::Primary, form, 0), 1);

    // The result is a row number, 2, unlike the id that uf_save returns. Writing equal values as
    // well would mark the row and make an untouched document look changed.
    EXPECT_EQ(dayedit::putDayBack(*tables.days, form), 2);
    EXPECT_EQ(tables.days->rowStatus(2), RowStatus::NotModified);
    EXPECT_EQ(tables.days->modifiedCount(), 0);

    // One differing column is enough to mark row 2, and row 1 must stay unmarked.
    form.setValue(1, col::rcmc, QStringLiteral("改过"));
    EXPECT_EQ(dayedit::putDayBack(*tables.days, form), 2);
    EXPECT_EQ(tables.days->text(2, col::rcmc), QStringLiteral("改过"));
    EXPECT_EQ(tables.days->rowStatus(2), RowStatus::Modified);
    EXPECT_EQ(tables.days->rowStatus(1), RowStatus::NotModified);

    (void)tables.days->deleteRow(2);
    // Two days are left after the deletion, so the day returns as row 3 with its id 5 and the
    // changed name still in the form.
    EXPECT_EQ(dayedit::putDayBack(*tables.days, form), 3);
    EXPECT_EQ(tables.days->integer(3, col::rcid), 5);
    EXPECT_EQ(tables.days->rowStatus(3), RowStatus::NewModified);
}

TEST_F(DayEditTest, RefusedInputsKeepTheDocumentAndTheFormAsTyped)
{
    struct Case
    {
        QString column;
        QString text;
        QString message;
    };
    // A name made of blanks or tabs is refused, while an empty one passes below. For the lodging
    // text it is a tab or line break inside it that is refused; a plain space is fine.
    const QList<Case> cases {
        {col::rcmc, QStringLiteral("   "), dayedit::msg::kBlankName},
        {col::rcmc, QStringLiteral("\t "), dayedit::msg::kBlankName},
        {col::zs, QStringLiteral("桂林\t大公馆"), dayedit::msg::kLodgingLayout},
        {col::zs, QStringLiteral("桂林\n大公馆"), dayedit::msg::kLodgingLayout},
        {col::zs, QStringLiteral("桂林\r\n大公馆"), dayedit::msg::kLodgingLayout},
    };
    const QList<QList<Value>> before = dayRows();
    // A fresh editor per case, opened on the same day, keeps one case's text out of the next. The
    // valid distance typed first must stay out of the document too, as a refused save writes
    // nothing at all.
    for (const Case &c : cases) {
        DayEdit e;
        ASSERT_EQ(e.open(5, tables), 1);
        (void)e.setFormValue(col::ccjl, QStringLiteral("100公里"));
        (void)e.setFormValue(c.column, c.text);
        messages.clear();
        EXPECT_EQ(e.uf_save(), -1) << c.text.toStdString();
        EXPECT_EQ(messages.texts(), QStringList {c.message}) << c.text.toStdString();
        // The text stays exactly as typed, so the user can correct it, and the form still counts
        // as changed.
        EXPECT_EQ(e.formValue(c.column).toString(), c.text);
        EXPECT_TRUE(e.hasChanges());
        EXPECT_EQ(dayRows(), before);
        EXPECT_EQ(tables.days->modifiedCount() + tables.days->deletedCount(), 0);
    }
    // An empty name and a lodging text on one line pass.
    ASSERT_EQ(edit.open(5, tables), 1);
    (void)edit.setFormValue(col::rcmc, QString());
    (void)edit.setFormValue(col::zs, QStringLiteral("桂林 大公馆"));
    messages.clear();
    EXPECT_EQ(edit.uf_save(), 5);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DayEditTest, AFlagClickTogglesUnlessItemsOfItsKindRunOnTheDay)
{
    struct Case
    {
        Value stored;
        qint64 after;
    };
    // Just the value 1 counts as set and turns to 0. The others, 0, null and 2, all turn to 1.
    const QList<Case> cases {
        {Value(qint64(1)), 0}, {Value(qint64(0)), 1}, {Value(), 1}, {Value(qint64(2)), 1}};
    for (const QString &flag : DayEdit::flagColumns()) {
        for (const Case &c : cases) {
            // Stored before opening, because the editor works on the values it copied at that
            // point.
            tables.days->setValue(dayRow(8), flag, c.stored);
            DayEdit e;
            ASSERT_EQ(e.open(8, tables), 1);
            EXPECT_TRUE(e.toggleFlag(flag));
            EXPECT_EQ(e.formValue(flag).toInt(), c.after) << flag.toStdString();
        }
    }
    // A lodging arranged on the day locks lodging alone; the same item on another day locks nothing.
    arrange(8, kind::kLodging);
    // The breakfast lies on day 3, so it must not lock the breakfast flag of day 8, checked below
    // through zc.
    arrange(3, kind::kBreakfast);
    // The loop above left 2 in this column; a stored 1 makes it clear that the refused click
    // changed nothing.
    tables.days->setValue(dayRow(8), col::ifzs, 1);
    ASSERT_EQ(edit.open(8, tables), 1);
    EXPECT_EQ(edit.flagLock(col::ifzs), 1);
    EXPECT_FALSE(edit.toggleFlag(col::ifzs));
    EXPECT_EQ(edit.formValue(col::ifzs).toInt(), 1);
    EXPECT_FALSE(edit.hasChanges());
    EXPECT_EQ(edit.flagLock(col::zc), 0);
    EXPECT_TRUE(edit.toggleFlag(col::zc));
    // A column that is not a flag is refused as well, and none of the refusals shows a message.
    EXPECT_FALSE(edit.toggleFlag(col::rcmc));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DayEditTest, RegionListsFollowTheStoreRunsAndTheCascadeFillsFromTheCity)
{
    ASSERT_EQ(edit.open(5, tables), 1);
    QStringList countries;
    for (const RegionChoice &r : edit.countries())
        countries.append(r.guo);
    // Neighbouring rows with the same country merge into one entry, but equal countries further
    // apart do not. The five rows thus give three countries, four provinces and five cities.
    EXPECT_EQ(countries, (QStringList {"中国", "泰国", "中国"}));
    EXPECT_EQ(edit.provinces().size(), 4);
    EXPECT_EQ(edit.cities().size(), 5);

    // A country moves on to the first province row whose country contains it.
    const auto country = edit.setFormValue(col::guo, QStringLiteral("泰"));
    ASSERT_TRUE(country);
    EXPECT_EQ(country->nextColumn, col::sheng);
    // 泰 is contained in 泰国, whose province 曼谷 is the third entry after 广西 and 云南; list rows count
    // from 1.
    EXPECT_EQ(country->listRow, 3);
    const auto province = edit.setFormValue(col::sheng, QStringLiteral("海南"));
    ASSERT_TRUE(province);
    EXPECT_EQ(province->nextColumn, col::sscs);
    // 海南 leads to its city 三亚, the fifth entry. The country typed before is not used to narrow the
    // list, as it is still 泰.
    EXPECT_EQ(province->listRow, 5);
    // Neither clears the columns below; only a listed city writes the columns above it.
    EXPECT_EQ(edit.formValue(col::guo).toString(), QStringLiteral("泰"));
    (void)edit.setFormValue(col::sscs, QStringLiteral("不存在"));
    EXPECT_EQ(edit.formValue(col::guo).toString(), QStringLiteral("泰"));
    EXPECT_EQ(edit.formValue(col::sheng).toString(), QStringLiteral("海南"));
    (void)edit.setFormValue(col::sscs, QStringLiteral("丽江"));
    // 丽江 is listed under 中国 and 云南, so both columns are overwritten, even though other values had
    // been typed there.
    EXPECT_EQ(edit.formValue(col::guo).toString(), QStringLiteral("中国"));
    EXPECT_EQ(edit.formValue(col::sheng).toString(), QStringLiteral("云南"));
    const auto none = edit.setFormValue(col::guo, QStringLiteral("法国"));
    ASSERT_TRUE(none);
    // An unknown country is still accepted as text; it just gives no column to move on to.
    EXPECT_TRUE(none->nextColumn.isEmpty());
}

TEST_F(DayEditTest, ClosingAsksOnlyAfterChanges)
{
    ASSERT_EQ(edit.open(5, tables), 1);
    EXPECT_EQ(edit.closeQuery(true), DayEdit::CloseAnswer::Close);
    EXPECT_TRUE(messages.texts().isEmpty());

    (void)edit.setFormValue(col::zs, QStringLiteral("酒店"));
    const QList<std::pair<MessageAnswer, DayEdit::CloseAnswer>> answers {
        {MessageAnswer::Yes, DayEdit::CloseAnswer::SaveFirst},
        {MessageAnswer::No, DayEdit::CloseAnswer::Close},
        {MessageAnswer::Cancel, DayEdit::CloseAnswer::KeepOpen}};
    // Repeated on one editor: the answer is passed on as a decision, and the pending change
    // survives, so the question comes up again each time.
    for (const auto &[answer, expected] : answers) {
        messages.clear();
        messages.answer(answer);
        EXPECT_EQ(edit.closeQuery(true), expected);
        ASSERT_EQ(messages.texts(), QStringList {dayedit::msg::kSaveChanges});
        EXPECT_EQ(messages.messages().constFirst().title, kTitleNotice);
    }
    // A pending edit that the form does not take closes without asking.
    messages.clear();
    EXPECT_EQ(edit.closeQuery(false), DayEdit::CloseAnswer::Close);
    EXPECT_TRUE(messages.texts().isEmpty());
    // Not even the answer Yes has written anything; saving is left to the caller.
    EXPECT_EQ(tables.days->text(2, col::zs), QString());
}

} // namespace
