#include "uo_bjd.h"

#include "workingcopy.h"

#include "app/orvanta.h"
#include "logic/control/textfinder.h"
#include "logic/control/undohistory.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "logic/document/workingfoldercheck.h"
#include "logic/editing/dayregion.h"
#include "logic/text/textmemo.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QDir>
#include <QFileInfo>

#include <limits>
#include <utility>

namespace orv {

namespace {

SharedTable makeTable(Table table)
{
    return std::make_shared<Table>(std::move(table));
}

// The refresh command is the user's way to have everything made again; an open and a dropped reference
// replace what the parts were made from.
bool remakesEverything(DocEvent event)
{
    return event == DocEvent::Refresh || event == DocEvent::Opened || event == DocEvent::ReferenceDropped;
}

} // namespace

uo_bjd::uo_bjd(QObject *parent)
    : QObject(parent), m_header(makeTable(doctables::newHeader())), m_days(makeTable(doctables::newDays())),
      m_items(makeTable(doctables::newItems())), m_interfaces(makeTable(doctables::newInterfaces())),
      m_dayItems(makeTable(doctables::newDayItems())),
      m_interfacesCompanion(makeTable(doctables::newInterfaces()))
      // The interface editor owns the field list's own columns; until then it holds interface rows.
      ,
      m_fieldList(makeTable(Table(layout::kFieldList, doctables::interfaceColumns()))),
      m_drHeader(makeTable(doctables::newHeader())), m_drDays(makeTable(doctables::newDays())),
      m_drItems(makeTable(doctables::newItems())), m_drInterfaces(makeTable(doctables::newInterfaces())),
      m_undoHistory(std::make_unique<UndoHistory>(*this)), m_finder(std::make_unique<TextFinder>(*this)),
      m_textMemo(std::make_unique<TextMemo>()), m_workingCopy(std::make_unique<WorkingCopy>())
{
    // A view made over the control reads what is there; the first change tells what was written since.
    m_reported = reportedNow();
    for (const SharedTable &table : {m_header, m_days, m_items, m_interfaces})
        table->setRecordingWrites(true);
    // No derived part was made yet: the first refresh makes each whole.
    for (const Derived part : {Derived::ItemLists, Derived::DayTexts, Derived::DayViewLists, Derived::Bounds})
        forgetMade(part);
}

uo_bjd::~uo_bjd() = default;

int uo_bjd::titleRow() const
{
    const int rows = m_header->rowCount();
    return rows < 1 ? 0 : qBound(1, m_titleRow, rows);
}

void uo_bjd::setTitleRow(int row)
{
    m_titleRow = row;
}

calc::DocCtx uo_bjd::context() const
{
    return calc::DocCtx(*m_items, *m_days, *m_header, m_headCount);
}

void uo_bjd::beginRefresh(DocEvent event)
{
    if (m_refreshDepth++ == 0) {
        m_refreshEvent = event;
        m_refreshWhole = remakesEverything(event);
        dropRefreshContext();
    }
}

void uo_bjd::endRefresh()
{
    if (--m_refreshDepth == 0) {
        dropRefreshContext();
        m_refreshWhole = false;
    }
}

uo_bjd::RefreshScope::RefreshScope(uo_bjd &doc) : m_doc(doc)
{
    // A step run on its own, outside a refresh chain, makes its parts whole.
    if (m_doc.m_refreshDepth == 0) {
        m_doc.beginRefresh(DocEvent::Refresh);
        m_outer = true;
    }
}

uo_bjd::RefreshScope::~RefreshScope()
{
    if (m_outer)
        m_doc.endRefresh();
}

const calc::DocCtx &uo_bjd::refreshContext()
{
    if (!m_refreshContext)
        m_refreshContext.emplace(*m_items, *m_days, *m_header, m_headCount);
    return *m_refreshContext;
}

void uo_bjd::collectWrites()
{
    DocWrites taken {m_header->takeWrites(), m_days->takeWrites(), m_items->takeWrites(),
                     m_interfaces->takeWrites()};
    if (taken.isEmpty())
        return;
    for (DocWrites &pending : m_pending)
        pending.append(taken);
    m_unreported.append(taken);
}

const DocWrites &uo_bjd::pending(Derived part)
{
    collectWrites();
    return m_pending[int(part)];
}

void uo_bjd::forgetMade(Derived part)
{
    DocWrites &pending = m_pending[int(part)];
    for (TableWrites *table : {&pending.header, &pending.days, &pending.items, &pending.interfaces})
        table->noteReplaced();
}

void uo_bjd::made(Derived part)
{
    collectWrites();
    m_pending[int(part)] = DocWrites();
}

int uo_bjd::ue_newfile()
{
    // Tables about to be replaced need nothing more from an open before.
    m_openPending = false;
    forgetTexts();
    m_textsBeyond = false;
    for (const SharedTable &table :
         {m_header, m_days, m_items, m_dayItems, m_interfaces, m_interfacesCompanion, m_fieldList})
        table->reset();

    const int headerRow = m_header->appendRow();
    const QDateTime now = docfile::currentStamp();
    m_header->setValue(headerRow, col::CJSJ, now);
    m_header->setValue(headerRow, col::SGSJ, now);
    m_titleRow = headerRow;

    const int dayRow = uf_addrc(0, 1);

    // The day insertion ran its refresh and undo step already: the fresh document counts as not modified.
    m_header->setRowStatus(headerRow, RowStatus::NotModified);
    if (dayRow > 0)
        m_days->setRowStatus(dayRow, RowStatus::NotModified);

    const SharedTable &dictionary = globals().ds_dic_sq;
    int copied = 0;
    if (dictionary && dictionary->rowCount() > 0)
        copied = dictionary->copyRows(1, dictionary->rowCount(), Buffer::Primary, *m_interfaces, 1);
    if (copied < 0)
        MessageService::error(QStringLiteral("获取接口数据出错！"));
    else
        m_interfaces->resetUpdate();

    PostQueue::post(this, [this] { m_finder->views().requestFocus(FindViews::dw_title); });
    return 1;
}

void uo_bjd::ue_resetupdate()
{
    for (const SharedTable &table : {m_header, m_days, m_items, m_interfaces})
        table->resetUpdate();
    // The open's own reset (posted by it) is part of the state it leaves.
    if (m_openPending)
        m_openStamps = tableStamps();
}

int uo_bjd::uf_checkinput()
{
    if (uf_accepttext() != 0)
        return -1;
    if (titleRow() < 1)
        return -1;
    if (m_days->rowCount() < 1) {
        MessageService::error(QStringLiteral("文件没有任何行程！"));
        return -1;
    }
    return 0;
}

bool uo_bjd::uf_checkmodified()
{
    // A pending edit that the sheet refuses does not stop the test.
    (void)uf_accepttext();
    return hasChanges();
}

bool uo_bjd::hasChanges() const
{
    for (const SharedTable &table : {m_header, m_days, m_items, m_interfaces}) {
        if (table->modifiedCount() > 0 || table->deletedCount() > 0)
            return true;
    }
    return false;
}

int uo_bjd::ue_checkerrorfile()
{
    const QString root = workingFoldersRoot();
    if (root.isEmpty())
        return 0;
    const QString own = QFileInfo(globals().as_tempname).canonicalFilePath();
    const QFileInfoList folders
        = QDir(root).entryInfoList({QStringLiteral("*.orvtemp")}, QDir::Dirs | QDir::NoDotAndDotDot);
    bool found = false;
    for (const QFileInfo &folder : folders) {
        if (own.isEmpty() || folder.canonicalFilePath() != own)
            found = true;
    }
    if (!found)
        return 0;
    return MessageService::question(QStringLiteral("发现有未正常关闭的文件，是否重新恢复打开？"))
            == MessageAnswer::Yes
        ? 1
        : 0;
}

void uo_bjd::ue_setdebug(bool ifdebug)
{
    m_debug = ifdebug;
    emit debugChanged(ifdebug);
}

// ---------------------------------------------------------------- services of other parts

int uo_bjd::uf_accepttext()
{
    // A typed value the accept takes in is a change of its own (uf_setvalue), which passes the gate
    // itself; without one, what reads the document next finds the open's texts made here.
    const int accepted = m_acceptText ? m_acceptText() : 0;
    finishOpen();
    return accepted;
}

int uo_bjd::uf_updatets()
{
    const int headerRow = titleRow();
    QDate start;
    if (headerRow > 0)
        start = m_header->dateTime(headerRow, col::ksrq).date();
    // The date a date holds before anything is assigned to it means "no start date".
    if (start == QDate(1900, 1, 1))
        start = QDate();
    const int days = m_days->rowCount();
    if (days < 1)
        return 1;
    // Only what differs is written, so that renumbering days already in order is no edit.
    for (int i = 1; i <= days; ++i) {
        m_days->setValueIfChanged(i, col::ssts, Value(i));
        m_days->setValueIfChanged(
            i, col::rq, start.isValid() ? Value(QDateTime(start.addDays(i - 1), QTime(0, 0))) : Value());
    }
    if (headerRow > 0)
        m_header->setValueIfChanged(headerRow, col::rcts, Value(days));
    // The day item list keeps its own order key; uf_flashxmlist, which fills it, sorts it.
    return 1;
}

int uo_bjd::uf_rcdown(int row)
{
    if (row < 1 || row >= m_days->rowCount())
        return 0;
    (void)uf_change(DocEvent::DayDown, [this, row] {
        m_days->moveRow(row, row + 1);
        emit dayRowRequested(row + 1);
        return true;
    });
    return row + 1;
}

int uo_bjd::uf_rcup(int row)
{
    if (row <= 1 || row > m_days->rowCount())
        return 0;
    (void)uf_change(DocEvent::DayUp, [this, row] {
        m_days->moveRow(row, row - 1);
        emit dayRowRequested(row - 1);
        return true;
    });
    return row - 1;
}

int uo_bjd::uf_addrc(int currentRow, int days)
{
    if (currentRow < 1)
        currentRow = 0;
    if (days < 1)
        return -1;
    if (m_days->rowCount() + qint64(days) > doclimits::kMaxDays) {
        MessageService::notice(doclimits::kTooManyDaysText);
        return -1;
    }

    qint64 lastId = 0;
    int lastRow = 0;
    bool failed = false;
    (void)uf_change(DocEvent::DaysAdded, [&] {
        for (int row = 1; row <= m_days->rowCount(); ++row)
            lastId = qMax(lastId, m_days->integer(row, col::rcid));
        for (int k = 0; k < days; ++k) {
            const int row = m_days->insertRow(currentRow == 0 ? 0 : currentRow + k);
            if (row < 1) {
                MessageService::error(QStringLiteral("增加行程出错！"));
                failed = true;
                return false;
            }
            lastId = nextDayId(lastId);
            m_days->setValue(row, col::rcid, Value(lastId));
            m_days->setValue(row, col::rctp, Value(QStringLiteral("")));
            lastRow = row;
        }
        return true;
    });
    if (failed)
        return -1;
    const qint64 shownDay = lastId;
    PostQueue::post(this, [this, shownDay] { ue_scrolltorc(shownDay); });
    m_finder->views().requestFocus(FindViews::dw_rc);
    return lastRow;
}

DocChange uo_bjd::uf_change(DocEvent event, const Write &write)
{
    return enterChange(event, write, true);
}

DocChange uo_bjd::uf_refresh(DocEvent event)
{
    return enterChange(event, {}, true);
}

DocChange uo_bjd::enterChange(DocEvent event, const Write &write, bool acceptAfterWrite)
{
    // The open's undo step is to hold the whole document as opened, the change's step the change alone:
    // nothing may be written before what the open left is made.
    finishOpen();
    // Texts left unfinished stay so, and every change is taken back, until all are made again.
    if (remakesEverything(event))
        m_textsBeyond = false;
    if (write && !write())
        return DocChange {event, {}, 0, {}};
    // The pending edits come after the write: a tag inserted into the template being typed goes into
    // its edit field, which the accept then takes in.
    if (acceptAfterWrite)
        (void)uf_accepttext();
    const DocChange change = RefreshChain::run(*this, event);
    emitChanged(change);
    return change;
}

uo_bjd::Reported uo_bjd::reportedNow() const
{
    return {m_header->stamp(), m_days->stamp(), m_items->stamp(), m_interfaces->stamp(),
            m_headCount,       titleRow(),      m_dayViewLists};
}

void uo_bjd::emitChanged(DocChange change)
{
    Reported now = reportedNow();
    const auto mark = [&change](bool written, DocTable table) {
        if (written)
            change.tables |= unsigned(table);
    };
    change.tables = 0;
    mark(now.header != m_reported.header || now.headCount != m_reported.headCount
             || now.titleRow != m_reported.titleRow,
         DocTable::Header);
    mark(now.days != m_reported.days, DocTable::Days);
    mark(now.items != m_reported.items, DocTable::Items);
    mark(now.interfaces != m_reported.interfaces, DocTable::Interfaces);
    mark(!(now.dayLists == m_reported.dayLists), DocTable::DayLists);
    m_reported = std::move(now);
    collectWrites();
    change.writes = std::exchange(m_unreported, DocWrites());
    emit changed(change);
}

int uo_bjd::uf_setvalue(RefreshChain::Part part, int row, const QString &column, const Value &value)
{
    return setValueThen(part, row, column, value, RefreshChain::editEvent(part, column));
}

int uo_bjd::uf_setvalue(RefreshChain::Part part, int row, const QString &column, const Value &value,
                        DocEvent event)
{
    (void)uf_accepttext();
    return setValueThen(part, row, column, value, event);
}

int uo_bjd::setValueThen(RefreshChain::Part part, int row, const QString &column, const Value &value,
                         DocEvent event)
{
    using Part = RefreshChain::Part;
    const bool header = part == Part::Title || part == Part::Standards || part == Part::ItemBand;
    Table &table = header ? *m_header : part == Part::Days ? *m_days : *m_items;
    if (row < 1 || row > table.rowCount())
        return -1;
    // The column's own conversion decides on a scratch row, so that a refused value changes nothing.
    Table scratch = table.emptyCopy();
    scratch.appendRow();
    if (!scratch.setValue(1, column, value))
        return -1;
    (void)enterChange(
        event,
        [&] {
            if (event == DocEvent::DayRegionEdited)
                dayregion::takeRegionOfCity(table, row, value.toString());
            table.setValue(row, column, value);
            return true;
        },
        false);
    return 1;
}

void uo_bjd::ue_scrolltorc(qint64 rcid)
{
    emit scrollToRcRequested(rcid);
}

} // namespace orv
