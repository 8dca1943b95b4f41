#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QTabWidget;

namespace orv {

class ReferenceFiles;
class uo_bjd;
class uo_tools_orv;
class w_tools;

// The toolbox's reference pages on its tab control: one page per referenced document after the
// structure page (the tab's first page), opened from the reference caches, selected instead of opened
// twice, and closed by cancelling the reference. Also the reference button's command.
class ReferencePages : public QObject
{
    Q_OBJECT

public:
    // `tabs` is the toolbox's tab control, whose first page is the structure page and which outlives
    // this object; `files` does the referencing and cancelling, and closes pages through this object.
    // The pages follow the structure page's size.
    ReferencePages(QTabWidget &tabs, std::shared_ptr<ReferenceFiles> files, QString appPath,
                   QObject *parent = nullptr);
    ~ReferencePages() override;

    // The reference button (also the menu's reference command): asks for a file, references it, posts
    // the tree refresh whatever came of it and opens the new reference's page. The referencing's result.
    qint64 ue_linkclicked();
    // Selects the page of reference `yyid`, or opens, fills and selects a new one. Null for an id below
    // 1, an unknown id or a blank name.
    uo_tools_orv *ue_opentab(qint64 yyid);
    // Opens the pages of every reference of the header cache, in its order.
    void ue_opentabs();
    // Cancels reference `id` (which asks first and closes its page), selects the last page and posts the
    // tree refresh.
    void ue_closetab(qint64 id);
    // Lays every reference page out for the size of the structure page.
    void resizePages();

    // The open reference pages, in tab order.
    QList<uo_tools_orv *> pages() const;
    uo_tools_orv *pageNamed(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The toolbox's tree is to be rebuilt (emitted from a posted call).
    void flashRequested();

private:
    void closePage(const QString &name);
    void resizePage(uo_tools_orv *page) const;

    QTabWidget &m_tabs;
    std::shared_ptr<ReferenceFiles> m_owned;
    ReferenceFiles &m_files;
    QString m_appPath;
};

// Gives the toolbox its reference pages for the document control's caches and the working folder of
// the moment: the reference button, the reference nodes' open and cancel commands and the references
// listed in the tree; the pages of every reference open once the toolbox's opening has finished.
// Owned by the toolbox.
ReferencePages *attachReferencePages(w_tools &tools, uo_bjd &doc);

} // namespace orv
