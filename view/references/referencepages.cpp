/*
 * Keeps the tabs after the first one matched to the referenced documents. Opening turns an id into
 * a name, then selects the tab of that name or builds and fills a new page. Closing takes a round
 * trip: ue_closetab asks ReferenceFiles to cancel the reference, and the page closer registered
 * with it leads back to closePage, which removes the tab. attachReferencePages ties all this to
 * the toolbox's commands.
 */
#include "referencepages.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/references/referencefiles.h"
#include "runtime/postqueue.h"
#include "uo_tools_orv.h"
#include "view/toolbox/w_tools.h"

#include <QEvent>
#include <QTabWidget>

namespace orv {

// `files` must not be null. It is moved into m_owned first, and m_files then refers to the object
// held there, so m_owned has to stay declared before m_files.
ReferencePages::ReferencePages(QTabWidget &tabs, std::shared_ptr<ReferenceFiles> files, QString appPath,
                               QObject *parent)
    : QObject(parent), m_tabs(tabs), m_owned(std::move(files)), m_files(*m_owned),
      m_appPath(std::move(appPath))
{
    m_files.setPageCloser([this](const QString &name) { closePage(name); });
    if (QWidget *first = m_tabs.widget(0))
        first->installEventFilter(this);
}

ReferencePages::~ReferencePages()
{
    // The shared ReferenceFiles may outlive this object, and its closer captures `this`.
    m_files.setPageCloser({});
}

bool ReferencePages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_tabs.widget(0))
        resizePages();
    return QObject::eventFilter(watched, event);
}

qint64 ReferencePages::ue_linkclicked()
{
    const qint64 id = m_files.chooseAndReference();
    PostQueue::post(this, [this] { emit flashRequested(); });
    if (id >= 1)
        (void)ue_opentab(id);
    return id;
}

QList<uo_tools_orv *> ReferencePages::pages() const
{
    QList<uo_tools_orv *> out;
    // Index 0 is the structure page; the cast passes over other kinds of widget.
    for (int i = 1; i < m_tabs.count(); ++i) {
        if (auto *page = qobject_cast<uo_tools_orv *>(m_tabs.widget(i)))
            out.append(page);
    }
    return out;
}

uo_tools_orv *ReferencePages::pageNamed(const QString &name) const
{
    // The name is the key here, not the id, so ue_opentab takes an open page of the same name as
    // the one wanted.
    for (uo_tools_orv *page : pages()) {
        if (page->orvname() == name)
            return page;
    }
    return nullptr;
}

uo_tools_orv *ReferencePages::ue_opentab(qint64 yyid)
{
    if (yyid < 1)
        return nullptr;
    const QString name = m_files.caches().nameOf(yyid);
    if (name.trimmed().isEmpty())
        return nullptr;
    if (uo_tools_orv *open = pageNamed(name)) {
        m_tabs.setCurrentWidget(open);
        return open;
    }
    auto *page = new uo_tools_orv(m_tabs.window(), m_appPath);
    m_tabs.addTab(page, name);
    m_tabs.setCurrentWidget(page);
    // uf_flashorvstruct builds the tree from the stored folder and tables, so it must follow
    // setReference and setTables.
    page->setReference(yyid, name, m_files.folderOf(name));
    resizePage(page);
    page->setTables(m_files.caches().rowsOf(yyid));
    page->uf_flashorvstruct();
    connect(page, &uo_tools_orv::closeRequested, this, [this](qint64 id) { ue_closetab(id); });
    return page;
}

void ReferencePages::ue_opentabs()
{
    for (const ReferenceEntry &reference : m_files.caches().references())
        (void)ue_opentab(reference.id);
}

void ReferencePages::ue_closetab(qint64 id)
{
    (void)m_files.uf_clearyy(id);
    // Counted after the cancelling: if that removed one of four tabs, index 2 is selected.
    m_tabs.setCurrentIndex(m_tabs.count() - 1);
    PostQueue::post(this, [this] { emit flashRequested(); });
}

void ReferencePages::closePage(const QString &name)
{
    uo_tools_orv *page = pageNamed(name);
    if (!page)
        return;
    // removeTab leaves the widget alive, so the deletion is a step of its own.
    m_tabs.removeTab(m_tabs.indexOf(page));
    // The page's own close button may be what is running now.
    page->deleteLater();
}

void ReferencePages::resizePages()
{
    for (uo_tools_orv *page : pages())
        resizePage(page);
}

void ReferencePages::resizePage(uo_tools_orv *page) const
{
    // Multiplying before dividing keeps the integer result close: 700 by 500 pixels give 3200 by
    // 2000 units.
    const QWidget *first = m_tabs.widget(0);
    if (!first)
        return;
    // The structure page's size in window units (the inverse of the units' pixel mapping).
    page->ue_resize(first->width() * 32 / 7, first->height() * 4);
}

ReferencePages *attachReferencePages(w_tools &tools, uo_bjd &doc)
{
    const GlobalState &g = globals();
    // The toolbox is the parent and so the owner; the hooks below hold the bare pointer.
    auto *pages = new ReferencePages(
        *tools.tab_1(), std::make_shared<ReferenceFiles>(doc.bundle(), g.as_tempname), g.as_apppath, &tools);
    tools.setReferenceRows([&doc] { return doc.dw_yy_bjd_data().get(); });
    toolbox::NodeCommands::Hooks &hooks = tools.commands().hooks();
    hooks.referenceFile = [pages] { (void)pages->ue_linkclicked(); };
    hooks.openReference = [pages](qint64 id) { (void)pages->ue_opentab(id); };
    hooks.closeReference = [pages](qint64 id) { pages->ue_closetab(id); };
    QObject::connect(pages, &ReferencePages::flashRequested, &tools, &w_tools::ue_flashdata);
    PostQueue::post(pages, [pages] { pages->ue_opentabs(); });
    return pages;
}

} // namespace orv
