#include "uo_bjd.h"

#include "common/waitpointer.h"

#include "documentcommands.h"
#include "logic/costing/itemcolumns.h"
#include "logic/document/calc_order.h"
#include "logic/document/changereach.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"
#include "logic/editing/dayitemlists.h"
#include "refreshchain.h"
#include "runtime/messageservice.h"
#include "textfinder.h"
#include "undohistory.h"
#include "workingcopy.h"

#include "app/orvanta.h"
#include "logic/document/workingfoldercheck.h"

#include <QCursor>
#include <QGuiApplication>

namespace orv {

namespace {

const QString kBeyondBounds = QStringLiteral("文件超出上限，减少内容后才能保存。\n");

// The row states of a table, to be put back after writes that are no change of the user's.
QList<RowStatus> rowStatuses(const Table &table)
{
    QList<RowStatus> statuses;
    statuses.reserve(table.rowCount());
    for (int row = 1; row <= table.rowCount(); ++row)
        statuses.append(table.rowStatus(row));
    return statuses;
}

void restoreRowStatuses(Table &table, const QList<RowStatus> &statuses)
{
    for (int row = 1; row <= qMin(table.rowCount(), int(statuses.size())); ++row) {
        if (table.rowStatus(row) != statuses.at(row - 1))
            (void)table.setRowStatus(row, statuses.at(row - 1));
    }
}

} // namespace

uo_bjd::Stamps uo_bjd::tableStamps() const
{
    return {m_header->stamp(), m_days->stamp(), m_items->stamp(), m_interfaces->stamp()};
}

void uo_bjd::finishOpen()
{
    if (!m_openPending)
        return;
    m_openPending = false;
    // Nothing written since the open: what follows is the open's own work, which its step, its working
    // copy and its saved state take in. Otherwise a change is under way and its step takes it in.
    const bool quiet = tableStamps() == m_openStamps;
    const QList<RowStatus> header = quiet ? rowStatuses(*m_header) : QList<RowStatus>();
    const QList<RowStatus> days = quiet ? rowStatuses(*m_days) : QList<RowStatus>();
    const QList<RowStatus> items = quiet ? rowStatuses(*m_items) : QList<RowStatus>();
    // The texts made at open are in the memo: only the others are expanded, in one generation. The day
    // item lists carry the items' texts.
    (void)generateWithinBound([this] {
        {
            const calc::DocCtx ctx = context();
            if (flashItemTexts(ctx) != 0 || flashPackageTexts(ctx) != 0)
                return;
            dayitemlists::rebuild(ctx, *m_dayItems);
        }
        (void)uf_flashrcsm();
    });
    // The texts the open left for now are held to the document's bound as those before the paint were.
    if (m_textsBeyond) {
        refuseOpenBeyondTexts();
        emit openRefused();
        return;
    }
    if (!quiet)
        return;
    const QString beyond = doclimits::exceededAny(*m_header, *m_days, *m_items, *m_interfaces);
    if (!beyond.isEmpty())
        MessageService::error(kBeyondBounds + beyond);
    else
        made(Derived::Bounds);
    if (tableStamps() != m_openStamps) {
        restoreRowStatuses(*m_header, header);
        restoreRowStatuses(*m_days, days);
        restoreRowStatuses(*m_items, items);
        (void)m_undoHistory->retake();
        DocChange change;
        change.event = DocEvent::Opened;
        emitChanged(change);
    }
    handOnWorkingCopy();
}

int uo_bjd::uf_flashxmlist()
{
    showWaitPointerForCommand();
    const RefreshScope scope(*this);
    const bool whole = isWholeRefresh();
    Table &items = *m_items;
    const int jdid = items.columnIndex(col::jdid);
    // Rows without a number come only with rows inserted or numbers written.
    if (whole || pending(Derived::ItemLists).items.reaches({jdid})) {
        if (dayitemlists::removeRowsWithoutNumber(items) > 0)
            dropRefreshContext();
    }
    // The derived columns of the rows the change reaches; every row's when a day was added, deleted,
    // moved or renumbered, as the day lists name days by id and count them in trip order. A sub-item or
    // member priced for the group counts in its parent with its share of the head count: the one the
    // header holds now (a dropped head count comes before the chain's own step reads it), and a new one
    // reaches the rows that share it out.
    {
        (void)uf_setrenshu();
        const DocWrites &written = pending(Derived::ItemLists);
        RowReach reach = whole || written.days.reaches({m_days->columnIndex(col::rcid)})
            ? RowReach::all()
            : itemFamilies(items, written.items);
        if (m_headCount != m_itemColumnsHeadCount && !reach.isAll())
            reach = reach.united(costing::headCountReach(items));
        m_itemColumnsHeadCount = m_headCount;
        const WaitPointer wait;
        (void)costing::uf_flashxm(items, *m_days, m_headCount, reach);
    }
    {
        // The texts and the day item lists read the rows as the derived columns left them; writing the
        // texts moves no row and changes no id or flag, so the one context serves all three.
        const calc::DocCtx &ctx = refreshContext();
        // An open makes at once only the texts its first screen shows; finishOpen makes the others and
        // then the day item lists, which carry them and which no view shows.
        const QSet<int> shown = m_openDays >= 0 ? itemRowsShownWith(ctx, m_openDays) : QSet<int>();
        const QSet<int> *only = m_openDays >= 0 ? &shown : nullptr;
        // The texts of the rows the change and the derived columns reached: no item text reads a day.
        const RowReach itemReach
            = whole ? RowReach::all() : itemFamilies(items, pending(Derived::ItemLists).items);
        // The item and package texts are one generation. A text step that fails leaves the lists as they
        // were.
        const bool within = generateWithinBound([&] {
            if (flashItemTexts(ctx, &itemReach, only) != 0)
                return;
            const RowReach packageReach
                = whole ? RowReach::all() : itemFamilies(items, pending(Derived::ItemLists).items);
            (void)flashPackageTexts(ctx, &packageReach, only);
        });
        if (!within)
            return 1;
        // The day item lists: their values alone when only columns that place no item on a day or in its
        // order changed: the generated texts, and a main item's or package's list and cost of its
        // sub-items or members (a new head count changes those of the rows that share costs per head).
        const DocWrites &written = pending(Derived::ItemLists);
        const QStringList values = doctables::generatedItemColumns() + QStringList {col::fjxm, col::xmje};
        const TableWrites &itemWrites = written.items;
        const bool valuesOnly = !itemWrites.isReplaced() && !itemWrites.isRearranged()
            && itemWrites.inserted().isEmpty() && itemWrites.removed().isEmpty()
            && !itemWrites.columns().intersects(columnsBeside(items, values));
        if (only) {
            // Left for finishOpen with the texts they carry.
        } else if (whole || !valuesOnly
                   || written.days.reaches(dayitemlists::dayColumnsRead(ctx, *m_dayItems))) {
            dayitemlists::rebuild(ctx, *m_dayItems);
        } else if (!itemWrites.modified().isEmpty()) {
            QSet<RowId> ids;
            for (auto it = itemWrites.modified().cbegin(); it != itemWrites.modified().cend(); ++it)
                ids.insert(it.key());
            const QHash<RowId, int> rows = items.rowNumbers(ids);
            if (!dayitemlists::refreshValues(ctx, *m_dayItems, rows.values(), values))
                dayitemlists::rebuild(ctx, *m_dayItems);
        }
    }
    // The order changes only with rows inserted or the columns of the order key written.
    ColumnSet orderKey;
    for (const QString &column : {col::tcid, col::ssjdid, col::jdid, col::tc})
        orderKey.insert(items.columnIndex(column));
    const bool sort = whole || pending(Derived::ItemLists).items.reaches(orderKey);
    // Every part above was made in the order the rows stand in: a reordering by the sort is left for the
    // next refresh to follow, as a whole.
    made(Derived::ItemLists);
    if (sort) {
        dayitemlists::sortForDisplay(items);
        dropRefreshContext();
    }
    return 1;
}

void uo_bjd::ue_savedo()
{
    // Texts that ran out of their budget were left unfinished: an open refuses its file (uf_importorvdata),
    // a change is taken back below.
    if (m_textsBeyond && m_refreshEvent == DocEvent::Opened)
        return;
    // An open that leaves texts for after its first paint has just checked its tables as it read them:
    // what the texts make is checked, and the working copy handed on, once they are all made
    // (finishOpen).
    if (m_openDays >= 0) {
        (void)m_undoHistory->ue_savedo();
        return;
    }
    // Every change ends here: one that takes the document beyond what an open takes is taken back, as a
    // file saved from it could not be opened again.
    // Only what was written since the last check, which found the tables within every bound, is held to
    // the bounds; a document found beyond them is looked at whole until it is within them again.
    QString beyond = isWholeRefresh()
        ? doclimits::exceededAny(*m_header, *m_days, *m_items, *m_interfaces)
        : doclimits::exceededIn(*m_header, *m_days, *m_items, *m_interfaces, pending(Derived::Bounds));
    // Texts that ran out of their budget stopped short of the bound they were about to pass.
    if (beyond.isEmpty() && m_textsBeyond)
        beyond = doclimits::textTotalReason();
    if (beyond.isEmpty())
        made(Derived::Bounds);
    else
        forgetMade(Derived::Bounds);
    if (!beyond.isEmpty()) {
        if (m_undoHistory->revert() == 0) {
            MessageService::error(QStringLiteral("修改后文件超出上限，此修改已撤销。\n") + beyond);
            handOnWorkingCopy();
            return;
        }
        MessageService::error(kBeyondBounds + beyond);
    }
    // The step's number, which the undo step writes into the header, is shown by no view: when the
    // views already know the header, they still do afterwards.
    const bool headerKnown = m_header->stamp() == m_reported.header;
    if (m_undoHistory->ue_savedo() == 0)
        handOnWorkingCopy();
    if (headerKnown)
        m_reported.header = m_header->stamp();
}

void uo_bjd::handOnWorkingCopy()
{
    // Only into a working folder of ours; a control without a document (a failed open) has none.
    const QString folder = globals().as_tempname;
    if (!m_keepsWorkingCopy || folder.isEmpty() || !isValidWorkingFolder(folder))
        return;
    m_workingCopy->write({folder, *m_header, *m_days, *m_items, *m_interfaces});
}

void uo_bjd::waitForWorkingCopy()
{
    m_workingCopy->wait();
}

void uo_bjd::ue_cleardo()
{
    m_undoHistory->ue_cleardo();
    emit clearDoRequested();
}

int uo_bjd::ue_undo()
{
    // A value still being typed is the last thing done: taken first, it is the step this undo takes
    // back, instead of being written over the restored tables as an edit after them.
    if (uf_accepttext() != 0)
        return -1;
    const int result = m_undoHistory->ue_undo();
    if (result == 0)
        handOnWorkingCopy();
    return result;
}

int uo_bjd::ue_redo()
{
    // A value still being typed is an edit after the current step: taken first, it is kept, and as a
    // new edit it ends what could be redone.
    if (uf_accepttext() != 0)
        return -1;
    const int result = m_undoHistory->ue_redo();
    if (result == 0)
        handOnWorkingCopy();
    return result;
}

void uo_bjd::uf_flash()
{
    (void)uf_refresh(DocEvent::Refresh);
}

int uo_bjd::uf_delrcxm(qint64 rcid, qint64 jdid)
{
    return DocumentCommands(*this).uf_delrcxm(rcid, jdid);
}

int uo_bjd::uf_canceltc(qint64 jdid)
{
    return DocumentCommands(*this).uf_canceltc(jdid);
}

int uo_bjd::uf_delrc(qint64 rcid)
{
    return DocumentCommands(*this).uf_delrc(rcid);
}

int uo_bjd::uf_delxm(qint64 jdid)
{
    return DocumentCommands(*this).uf_delxm(jdid);
}

int uo_bjd::uf_delsq(int sqid)
{
    return DocumentCommands(*this).uf_delsq(sqid);
}

int uo_bjd::uf_clearjg(int jgtype)
{
    return DocumentCommands(*this).uf_clearjg(jgtype);
}

int uo_bjd::uf_findtext(const QString &ftext)
{
    finishOpen();
    return m_finder->find(ftext);
}

} // namespace orv
