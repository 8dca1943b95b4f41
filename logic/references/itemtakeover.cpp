/*
 * Replaces the content of an open item editor with a copy of an item from the reference cache. The
 * function made by hook passes the picked row to ue_drxm, which refuses unsuitable rows and asks
 * before a repeated take-over; uf_yyxm then copies the item with its sub-items, renumbers the copy
 * against the document's items and fills the editor's two tables. The document's own tables are
 * only read, while pictures are already copied into the working folder during the renumbering. A
 * result of 0 covers both a finished take-over and one that was declined or not needed; -1 means
 * it was refused.
 */
#include "itemtakeover.h"

#include "itemcopy.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_days.h"
#include "logic/document/doctables.h"
#include "logic/document/referencecaches.h"
#include "logic/references/referencepictures.h"
#include "runtime/messageservice.h"

namespace orv::itemtakeover {

using itemcopy::keyIs;
using itemcopy::pairIs;

namespace {

const QString kNoItemId = QStringLiteral("获取引用项目ID出错！");
const QString kNoReferenceId = QStringLiteral("获取引用文件ID出错！");
const QString kNoPackages = QStringLiteral("在项目中不能引用套餐！");
const QString kNoSubItems = QStringLiteral("在项目中不能引用子项目！");
const QString kTakeAgain = QStringLiteral("该项目已经被文件引用，是否重复引用？");

// Empties `target` and fills it with the rows of `rows` that match, as changed rows.
void fill(Table &target, const Table &rows, const RowPredicate &matches)
{
    // Both the current rows and those waiting in the delete buffer go, so that no row of the
    // previous item is left to be handled as deleted.
    target.discardRows(1, target.rowCount());
    target.discardRows(1, target.deletedCount(), Buffer::Delete);
    for (int row = 1; row <= rows.rowCount(); ++row) {
        if (!matches(rows.record(row)))
            continue;
        if (rows.copyRows(row, row, Buffer::Primary, target, 0) == 1)
            target.setRowStatus(target.rowCount(), RowStatus::NewModified);
    }
}

} // namespace

ItemEdit::TakeOver hook(const QString &workingFolder)
{
    // The folder is captured by value, so the returned function does not depend on the caller's
    // string.
    return [workingFolder](ItemEdit &edit, int referenceRow) {
        return ue_drxm(edit, referenceRow, workingFolder);
    };
}

int ue_drxm(ItemEdit &edit, int referenceRow, const QString &workingFolder)
{
    const DocumentBundle &tables = edit.tables();
    if (!tables.references.items() || referenceRow < 1
        || referenceRow > tables.references.items()->rowCount())
        return 0;
    const Record picked = tables.references.items()->record(referenceRow);
    st_tools_drop record;
    record.dropid = calc::wholeOf(picked, col::id);
    record.orvid = calc::wholeOf(picked, col::drmbid);
    if (record.dropid < 1) {
        MessageService::error(kNoItemId);
        return -1;
    }
    if (record.orvid < 1) {
        MessageService::error(kNoReferenceId);
        return -1;
    }
    if (calc::isPkg(picked)) {
        MessageService::error(kNoPackages);
        return -1;
    }
    if (calc::isSub(picked)) {
        MessageService::error(kNoSubItems);
        return -1;
    }
    const Table &form = *edit.form();
    // The form shows this very item already, so there is nothing to copy and no question to ask.
    if (form.rowCount() >= 1 && pairIs(record.orvid, record.dropid)(form.record(1)))
        return 0;
    // Yes leads to a second copy of a pair the document holds; renumber then gives it a renewed
    // id, which keeps the pairs distinct.
    if (tables.items && tables.items->find(pairIs(record.orvid, record.dropid)) > 0
        && MessageService::question(kTakeAgain) != MessageAnswer::Yes)
        return 0;
    // Without a day above 0, jsff stays blank and uf_yyxm sets no day list.
    if (edit.parameter().rcid > 0)
        record.jsff = calc::tok(edit.parameter().rcid);
    return uf_yyxm(edit, record, workingFolder);
}

int uf_yyxm(ItemEdit &edit, const st_tools_drop &dropdata, const QString &workingFolder)
{
    const qint64 orvid = dropdata.orvid;
    const DocumentBundle &tables = edit.tables();
    if (dropdata.dropid < 1 || orvid < 1 || !tables.references.items() || !tables.items)
        return -1;
    const Table &cache = *tables.references.items();
    const int found = ReferenceCaches::rowOf(cache, orvid, dropdata.dropid);
    if (found < 1)
        return -1;
    const Record dropped = cache.record(found);
    if (calc::isPkg(dropped) || calc::isSub(dropped))
        return -1;
    const qint64 mainJdid = calc::wholeOf(dropped, col::jdid);
    Table work = itemcopy::itemWithSubItems(cache, orvid, mainJdid);
    const auto isMain = [](const Record &r) { return !calc::isSub(r); };
    // Exactly one main row is required, because renumber remembers a single old and new main
    // number. Rows in the order sub, main, sub pass: the first main is row 2 and the search from
    // row 3 finds no other. Two main rows sharing a jdid are refused.
    if (work.rowCount() < 1 || work.find(isMain) < 1 || work.find(isMain, work.find(isMain) + 1) > 0)
        return -1;

    const Table &items = *tables.items;
    QString name;
    if (tables.references.header()) {
        const int headerRow
            = tables.references.header()->find([orvid](const Record &r) { return keyIs(r, col::id, orvid); });
        if (headerRow > 0)
            name = tables.references.header()->text(headerRow, col::bjdmc);
    }
    const QString source = referenceFolder(workingFolder, name);
    // The editor's own tables are given as well, since their rows may name pictures that the
    // document's items do not have yet.
    ReferencePictures pictures(workingFolder, {tables.items.get(), edit.form().get(), edit.subItems().get()});
    const Table noItems = items.emptyCopy();
    // Counting starts from the document, not from the form: with 20 as its largest jdid, a main
    // item followed by two sub-items gets 21, 22 and 23.
    itemcopy::Numbering numbers(items, cache);
    itemcopy::renumber(work, numbers, orvid, pictures, source, [&](Table &copy, int row) {
        if (calc::isBlank(dropdata.jsff) || !tables.days)
            return;
        // The day list is evaluated against an item table without rows, so the document's items
        // have no part in the range and count.
        const calc::DocCtx ctx(noItems, *tables.days);
        const calc::DayListEval range = calc::evalDayList(ctx, dropdata.jsff);
        copy.setValue(row, col::jsff, Value(dropdata.jsff));
        copy.setValue(row, col::zxfw, Value(range.text));
        copy.setValue(row, col::zxsl, Value(range.count));
    });
    // The editor is touched only now, so every refusal above leaves its content as it was. The two
    // filters are opposites, which puts each row of the copy into exactly one table.
    fill(*edit.form(), work, isMain);
    fill(*edit.subItems(), work, [](const Record &r) { return calc::isSub(r); });
    return 0;
}

} // namespace orv::itemtakeover
