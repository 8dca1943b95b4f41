#include "editdispatch.h"

#include "logic/document/doctables.h"
#include "refreshchain.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "uo_bjd.h"

namespace orv {

namespace {

const QString kItemMissing = QStringLiteral("获取项目数据出错！");

} // namespace

EditDispatch::EditDispatch(uo_bjd &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    connect(&doc, &uo_bjd::editJdRequested, this, &EditDispatch::ue_editjd);
    connect(&doc, &uo_bjd::editTcRequested, this, &EditDispatch::ue_edittc);
    connect(&doc, &uo_bjd::editRcRequested, this, [this](int rcid) { ue_editrc(rcid); });
    connect(&doc, &uo_bjd::editRcJdRequested, this,
            [this](int rcid, const QString &lx) { ue_editrcjd(rcid, lx); });
    connect(&doc, &uo_bjd::editSqClosed, this, &EditDispatch::ue_editsqClosed);
    connect(&doc, &uo_bjd::flashDataRequested, this, &EditDispatch::ue_flashdata);
    connect(&doc, &uo_bjd::changed, this, [this](const DocChange &change) {
        if (toolboxFollows(change))
            ue_followchange();
    });
    connect(&doc, &uo_bjd::scrollToRcRequested, this, &EditDispatch::ue_scrolltorc);
}

bool EditDispatch::toolboxFollows(const DocChange &change)
{
    // The tree shows every table of the document, so no written table may be left out of it; the item
    // lists rebuilt or a step that asks for the tree count as well.
    return change.tables != 0 || change.has(RefreshStep::ItemLists) || change.has(RefreshStep::Toolbox);
}

std::optional<int> EditDispatch::noEditor()
{
    return std::nullopt;
}

template<typename Editor, typename Parameter>
int EditDispatch::openEditor(const Editor &editor, const Parameter &parameter)
{
    // The editor writes what it saves into the document: it opens inside the document's change, which
    // runs the edit refresh chain once a saved edit has closed it.
    int closed = 0;
    (void)m_doc.uf_change(DocEvent::EditorSaved, [&] {
        // The editor is modal: what was posted before it opened runs once it has closed.
        const PostQueue::NestedLoopGuard hold;
        closed = (editor ? editor(parameter) : noEditor()).value_or(0);
        return closed >= 1;
    });
    return closed;
}

void EditDispatch::ue_editjd(const st_rcxm &xm)
{
    st_editxm parameter;
    parameter.lx = xm.lx;
    if (xm.id == 0) {
        parameter.rcid = xm.rcid;
        parameter.ifzf = xm.ifzf;
    } else {
        parameter.id = xm.id;
        const Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
        const qint64 id = xm.id;
        const int row = items.find([id](const Record &r) {
            const Value jdid = r.value(col::jdid);
            return !jdid.isNull() && jdid.toInt() == id;
        });
        if (row < 1) {
            MessageService::error(kItemMissing);
            return;
        }
        // A sub-item is edited with its main item.
        if (items.integer(row, col::ssjdid) > 0)
            parameter.id = items.integer(row, col::ssjdid);
    }
    parameter.pwname = kDocumentOpener;
    (void)openEditor(m_itemEditor, parameter);
}

void EditDispatch::ue_edittc(qint64 tcid)
{
    st_editxm parameter;
    parameter.id = tcid;
    (void)openEditor(m_packageEditor, parameter);
}

void EditDispatch::ue_editrc(qint64 rcid)
{
    const int day = openEditor(m_dayEditor, rcid);
    if (day >= 1)
        scrollToDay(day);
}

void EditDispatch::ue_editrcjd(qint64 rcid, const QString &lx)
{
    if (rcid < 1 || lx.trimmed().isEmpty())
        return;
    const int day = openEditor(m_dayArrangementEditor, st_editrcjd {rcid, lx});
    if (day >= 1)
        scrollToDay(day);
}

void EditDispatch::scrollToDay(qint64 rcid)
{
    const int row = m_doc.dw_rc()->find([rcid](const Record &r) {
        const Value id = r.value(col::rcid);
        return !id.isNull() && id.toInt() == rcid;
    });
    emit scrollToRowRequested(row);
}

void EditDispatch::ue_editsqClosed(int closeValue)
{
    if (closeValue > 0 && toolboxOpen())
        PostQueue::post(this, [this] { emit toolboxFlashRequested(); });
}

void EditDispatch::ue_flashdata()
{
    if (toolboxOpen())
        PostQueue::post(this, [this] { emit toolboxFlashRequested(); });
}

void EditDispatch::ue_followchange()
{
    if (toolboxOpen())
        PostQueue::post(this, [this] { emit toolboxFollowRequested(); });
}

void EditDispatch::ue_scrolltorc(qint64)
{
    PostQueue::post(this, [this] { emit dayListFocusRequested(); });
}

void EditDispatch::ue_findtext(const QString &finddata)
{
    if (m_doc.uf_findtext(finddata) == 0)
        (void)m_doc.uf_findtext(finddata);
}

} // namespace orv
