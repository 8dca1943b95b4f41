/*
 * Shows the document as a tree in a tool window beside the document window, with buttons, a find
 * box and a context menu whose commands act on the current node. The document's change signal
 * gathers writes in m_pending; followChanges() applies them to the affected parts of the tree, and
 * falls back to a whole build after an open or when the parts do not fit. Which nodes are open is
 * remembered by their data in m_expanded and m_open, saved before a rebuild and put back through
 * the post queue. The window's place is kept relative to the document window and stored when the
 * toolbox is destroyed.
 */
#include "w_tools.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/controlruns.h"
#include "logic/control/uo_bjd.h"
#include "logic/editing/findhistory.h"
#include "logic/toolbox/nodecodes.h"
#include "logic/toolbox/toolboxplace.h"
#include "runtime/postqueue.h"
#include "treerows.h"
#include "view/widgets/bandparts.h"
#include "view/widgets/editablecombo.h"
#include "view/widgets/findboxwatch.h"
#include "view/widgets/treeitemsearch.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"
#include "view/windowcolour.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace orv {

namespace {

const QString kTitle = QStringLiteral("工具箱");
const QString kPageTitle = QStringLiteral(" 属性 ");
// Layout of the structure page, in window units.
constexpr int kTreeY = 248;
constexpr int kTreePictureSize = 18; // pixels

// Gives an absolute path under the program folder, whereas iconButton() hands over relative names
// and passes the program folder separately.
QString resourceFile(const QString &name)
{
    return uo_picbutton2::pictureFile(globals().as_apppath + QStringLiteral("\\Resource\\") + name);
}

// Position is in window units. The strings go to the button in a fixed order: normal, hover and
// disabled picture, then the tip.
uo_icobutton *iconButton(QWidget *parent, int x, int y, const QString &picture, const QString &hover,
                         const QString &disabled, const QString &tip)
{
    const QString folder = QStringLiteral("Resource\\");
    auto *button = new uo_icobutton({folder + picture, folder + hover, folder + disabled, tip, QString()},
                                    globals().as_apppath, parent);
    // Only the corner of the rectangle is used, so the 128 by 104 given here does not set the
    // button's size.
    button->move(unitsRect(x, y, 128, 104).topLeft());
    return button;
}

// Every item of the tree, each before its children, closed branches included.
QList<QTreeWidgetItem *> allItems(QTreeWidget *tree)
{
    // The items are gathered first, so callers can open and close nodes without an iterator
    // running over the tree.
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.append(*it);
    return items;
}

} // namespace

// The hooks are moved into m_commands, so from here on they must be reached through
// m_commands.hooks(); the parameter is spent.
w_tools::w_tools(uo_bjd &doc, toolbox::NodeCommands::Hooks hooks, QWidget *documentWindow)
    : QWidget(documentWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_doc(doc),
      m_commands(nodeOperations(doc), std::move(hooks)), m_documentWindow(documentWindow),
      m_findHistory(FindHistory::newTable())
{
    setObjectName(QStringLiteral("w_tools"));
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(resourceFile(QStringLiteral("Orvanta16.ico"))));
    applyWindowColour(this);
    // Must be loaded before the first build: each row takes its icon from this list when its item
    // is written.
    m_pictures = treerows::pictures(treepicture::documentTreePictures());
    // The default-template command rebuilds the tree itself, keeping what was open.
    if (!m_commands.hooks().rebuild)
        m_commands.hooks().rebuild = [this] { ue_flashdata(); };
    buildPage();
    buildMenu();
    // A starting size only; open() sets the real geometry, and rememberPlace() records nothing
    // until open() sets m_keepsPlace.
    resize(xPixels(1980), yPixels(3568));
    // The rows each change wrote wait here for the posted follow: changes that come before it runs are
    // followed at once.
    connect(&m_doc, &uo_bjd::changed, this, [this](const DocChange &change) {
        // After an open the whole tree is built again: what the open and the changes after it wrote is
        // not needed.
        if (change.event == DocEvent::Opened)
            m_opened = true;
        // m_opened stays set until uf_flashorvstruct() clears it, so writes arriving between an
        // open and its rebuild are dropped too. The rebuild reads the document as it then stands.
        if (m_opened)
            m_pending = DocWrites();
        else
            m_pending.append(change.writes);
    });
}

w_tools::~w_tools()
{
    // However the toolbox ends (its close box, its button, or with the document window), the place it
    // last had beside the document window is kept.
    if (m_place)
        (void)toolbox::storePlace(*m_place);
}

// Records the place as an offset from the document window, so the toolbox comes back beside it
// wherever that window stands. With the document window at x 100 and the toolbox at x 140, the 40
// pixels between them are stored, in window units.
void w_tools::rememberPlace()
{
    if (!m_keepsPlace || !m_documentWindow)
        return;
    // geometry() leaves out the title bar and border. open() restores with setGeometry() from the
    // same kind of origin, so a place read back does not drift by the frame's width.
    const QRect frame = geometry();
    const QPoint origin = m_documentWindow->geometry().topLeft();
    m_place = toolbox::ToolboxPlace {xUnits(frame.x() - origin.x()), yUnits(frame.y() - origin.y()),
                                     xUnits(frame.width()), yUnits(frame.height())};
}

void w_tools::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    rememberPlace();
}

void w_tools::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rememberPlace();
}

// The window deletes itself when closed, so the returned pointer holds only until then.
// `sheetHeight` is in pixels and is converted here; without a document window the width counts as
// 0 and the origin is the screen's.
w_tools *w_tools::open(uo_bjd &doc, toolbox::NodeCommands::Hooks hooks, QWidget *documentWindow,
                       int sheetHeight)
{
    auto *tools = new w_tools(doc, std::move(hooks), documentWindow);
    tools->setAttribute(Qt::WA_DeleteOnClose);
    const int windowWidth = documentWindow ? xUnits(documentWindow->width()) : 0;
    const toolbox::ToolboxPlace place
        = toolbox::toolboxPlace(toolbox::readStoredPlace(), windowWidth, yUnits(sheetHeight));
    const QPoint origin = documentWindow ? documentWindow->geometry().topLeft() : QPoint();
    tools->setGeometry(QRect(origin + QPoint(xPixels(place.x), yPixels(place.y)),
                             QSize(xPixels(place.width), yPixels(place.height))));
    // Set only after the geometry is final, so that no earlier size is recorded. The explicit call
    // after it records the place even if the operator never moves or resizes the window.
    tools->m_keepsPlace = true;
    tools->rememberPlace();
    tools->show();
    tools->raise();
    // The tree is still empty when open() returns; this posted call fills it.
    PostQueue::post(tools, [tools] { tools->ue_flashdata(); });
    return tools;
}

void w_tools::buildPage()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tab_1"));
    m_tabs->setFont(QFont(QStringLiteral("宋体"), 9));
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("tabpage_jg"));
    applyWindowColour(m_page);
    // This page is added first and so has index 0, which removePage() relies on to keep it.
    m_tabs->addTab(m_page, kPageTitle);
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, yPixels(12), 0, 0);
    windowLayout->addWidget(m_tabs);

    m_expandAll = iconButton(m_page, 46, 12, QStringLiteral("minyyexp.bmp"), QStringLiteral("minyyexp2.bmp"),
                             QStringLiteral("minyyexp.bmp"), QStringLiteral("全部展开"));
    m_collapseAll
        = iconButton(m_page, 178, 12, QStringLiteral("minyycol.bmp"), QStringLiteral("minyycol2.bmp"),
                     QStringLiteral("minyycol.bmp"), QStringLiteral("全部折叠"));
    // The hook is looked up at the click, not now, so it may be set or replaced after the page is
    // built.
    m_link = iconButton(m_page, 311, 12, QStringLiteral("minlink.bmp"), QStringLiteral("minlink2.bmp"),
                        QStringLiteral("minlink.bmp"), QStringLiteral("引用"));
    m_findButton
        = iconButton(m_page, 1097, 136, QStringLiteral("minnfind.bmp"), QStringLiteral("minnfind2.bmp"),
                     QStringLiteral("minnfind3.bmp"), QStringLiteral("搜索"));
    connect(m_expandAll, &uo_icobutton::ue_clicked, this, &w_tools::expandAll);
    connect(m_collapseAll, &uo_icobutton::ue_clicked, this, &w_tools::collapseAll);
    connect(m_findButton, &uo_icobutton::ue_clicked, this, &w_tools::ue_find);
    connect(m_link, &uo_icobutton::ue_clicked, this, [this] {
        if (m_commands.hooks().referenceFile)
            m_commands.hooks().referenceFile();
    });

    for (const int y : {16, 140})
        bandPicture(m_page, QRect(5, y, 32, 96));
    // The line parts the button row, which starts at y 12, from the find row: it covers 120 to 132
    // and the find button starts at 136.
    auto *line = new QFrame(m_page);
    line->setObjectName(QStringLiteral("ln_b2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(unitsRect(0, 120, 1202, 12));

    m_find = new QComboBox(m_page);
    m_find->setObjectName(QStringLiteral("dw_find"));
    makeEditableCombo(m_find);
    // The box ends at 140 + 108 = 248, which is kTreeY, where the tree begins. A change to its y
    // or height needs kTreeY changed with it.
    m_find->setGeometry(unitsRect(50, 140, 1042, 108));
    // The first callback searches, which records the text as well; the second only records it.
    new FindBoxWatch(
        *m_find, [this] { ue_find(); }, [this] { recordFindText(m_find->currentText()); });
    // A text chosen from the history counts as its most recent use; it does not search.
    connect(m_find, &QComboBox::activated, this,
            [this](int index) { recordFindText(m_find->itemText(index)); });

    m_tree = new QTreeWidget(m_page);
    m_tree->setObjectName(QStringLiteral("tv_1"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setFont(QFont(QStringLiteral("宋体"), 9));
    m_tree->setIconSize(QSize(kTreePictureSize, kTreePictureSize));
    m_tree->setFrameShadow(QFrame::Sunken);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree fills the page below the button and find rows.
    auto *pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(0, yPixels(kTreeY), 0, 0);
    pageLayout->addWidget(m_tree);
    // Both signals come from the operator or from expand and collapse all. Builds and restores
    // block the tree's signals, so they post no save.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { itemsChanged(); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { itemsChanged(); });
    // The command reads the current item, not the one passed here; the press of the double click
    // has already made it current.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item)
            ue_jgedit();
    });
    // `pos` is in the viewport's coordinates, hence the mapping through it. A click on empty space
    // gives no item and so no menu.
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *item = m_tree->itemAt(pos);
        if (item && prepareMenu(item))
            m_menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
}

void w_tools::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("m_popu"));
    // The object name is the key by which prepareMenu() finds the action again through menuItem(),
    // so a name changed here must be changed there too.
    const auto add = [this](const char *name, const QString &text, void (w_tools::*command)()) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, command);
    };
    add("m_edit", QStringLiteral("编辑"), &w_tools::ue_jgedit);
    add("m_del", QStringLiteral("删除"), &w_tools::ue_jgdel);
    m_menu->addSeparator()->setObjectName(QStringLiteral("m_l1"));
    add("m_cancelltc", QStringLiteral("取消套餐"), &w_tools::ue_jgcanceltc);
    add("m_sc", QStringLiteral("发布"), &w_tools::ue_sc);
    add("m_swmr", QStringLiteral("设为默认"), &w_tools::ue_setdefault);
    // These two share their slots with m_edit and m_del. The slot does not learn which entry was
    // chosen; it goes by the node's data alone.
    add("m_openyy", QStringLiteral("打开引用"), &w_tools::ue_jgedit);
    add("m_cancelyy", QStringLiteral("取消引用"), &w_tools::ue_jgdel);
}

// Separators are actions too, so m_l1 is found like the commands. An unknown name gives null, and
// prepareMenu() uses the result unchecked, so its names must exist in buildMenu().
QAction *w_tools::menuItem(const QString &name) const
{
    for (QAction *action : m_menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

int w_tools::addPage(QWidget *page, const QString &title)
{
    return m_tabs->addTab(page, title);
}

// Index 0 is the structure page and -1 a page that is not in the tabs; both are left alone.
// Removing a tab does not delete its page widget.
void w_tools::removePage(QWidget *page)
{
    const int index = m_tabs->indexOf(page);
    if (index > 0)
        m_tabs->removeTab(index);
}

// --------------------------------------------------------------- the tree

void w_tools::ue_flashdata()
{
    (void)uf_savetvexp();
    (void)uf_flashorvstruct();
    // The nodes that stayed are open as they were; only new ones need the memory.
    if (m_lastMade == 0)
        return;
    // Reached only when an update made new items; a fresh fill opens its nodes itself and leaves
    // m_lastMade at 0.
    postRestore();
}

// Tries the cheapest way first: nothing when no writes wait, then only the parts the writes touch,
// then the whole tree.
void w_tools::followChanges()
{
    if (!m_parts.isBuilt() || m_opened) {
        ue_flashdata();
        return;
    }
    if (m_pending.isEmpty())
        return;
    // Taking the writes and emptying the list in one step means a change arriving during the work
    // below starts a new list and is not lost.
    const DocWrites writes = std::exchange(m_pending, DocWrites());
    const toolbox::TreeUpdate update = m_parts.follow(treeSource(), writes);
    m_lastResult = m_parts.result();
    if (update.isEmpty())
        return;
    if (!update.whole) {
        // New nodes open as the memory says; the nodes that stay keep their state.
        const auto expanded = [this](const toolbox::TreeRow &row) {
            // An empty memory means nothing is known yet, so the row's own flag decides. Otherwise
            // a node unknown to the memory starts closed.
            return m_open.isEmpty() ? row.expanded : m_open.contains(row.data);
        };
        // This can fail after some of the lists have already been applied. The whole update below
        // is still right then, since it compares the tree as it stands with all the rows.
        if (treerows::follow(*m_tree, update, m_pictures, expanded)) {
            // The new nodes were opened as they were made, so no restore is needed.
            m_lastMade = 0;
            return;
        }
    }
    // The parts are built already: the tree shows them whole, kept nodes keeping their state.
    (void)uf_savetvexp();
    // Updates instead of filling, so items found again by their data survive with their selection.
    showWhole(false);
    if (m_lastMade > 0)
        postRestore();
}

void w_tools::postRestore()
{
    // Until the restore has run, the memory is the tree before the rebuild: no save may replace it.
    m_restorePending = true;
    // The window may be closed and deleted before the posted call runs; the guarded pointer is
    // null then.
    QPointer<w_tools> self(this);
    PostQueue::post(this, [self] {
        if (!self)
            return;
        // From here on saves may run again. The restore itself blocks the tree's signals and so
        // causes none.
        self->m_restorePending = false;
        (void)self->uf_settvexp();
    });
}

// Collects borrowed pointers into the document's tables, so the result is made anew for each build
// or follow and is not kept.
toolbox::TreeSource w_tools::treeSource() const
{
    toolbox::TreeSource source;
    source.header = m_doc.dw_orv_bjd_data().get();
    source.headerRow = m_doc.titleRow();
    source.days = m_doc.dw_orv_bjd_rc_data().get();
    source.items = m_doc.dw_orv_bjd_rc_jindian_data().get();
    source.interfaces = m_doc.dw_orv_bjd_sq_data().get();
    source.references = m_referenceRows ? m_referenceRows() : nullptr;
    // The working folder of the moment (a new or opened document in the same window has its own), its
    // template files read only when the modules are built.
    source.folder = globals().as_tempname;
    // The folder is captured by copy, so the function stays valid after this local is gone and
    // keeps to this folder even if the global one changes.
    source.listTemplates = [folder = source.folder] { return toolbox::templateFilesOf(folder); };
    return source;
}

int w_tools::uf_flashorvstruct()
{
    // The tree of another document, or the first, is filled afresh; otherwise the nodes that stay keep
    // their items, so what the operator opened and selected stays as it was.
    const bool fill = m_opened || m_tree->topLevelItemCount() == 0;
    // A whole build reads the current document, so the waiting writes are already covered.
    // m_opened is cleared only now because `fill` above needed its old value.
    m_pending = DocWrites();
    m_opened = false;
    (void)m_parts.build(treeSource());
    showWhole(fill);
    return m_lastResult;
}

// Shows the rows m_parts has built. On the update path new nodes take their rows' own flags, so
// the caller must check m_lastMade and post a restore; the fill path needs none.
void w_tools::showWhole(bool fill)
{
    // No expand or collapse of the build reaches the expansion memory.
    QList<toolbox::TreeRow> rows = m_parts.rows();
    m_lastResult = m_parts.result();
    if (!fill) {
        m_lastMade = treerows::update(*m_tree, rows, m_pictures);
        return;
    }
    // Every node is new: each opens as the memory says at once, and the memory is then what is open.
    m_expanded.clear();
    // `rows` is a copy, so the flags changed here do not reach m_parts. With a memory of A and B
    // and rows A and C, A opens, C stays closed whatever its flag says, and B is forgotten.
    for (toolbox::TreeRow &row : rows) {
        if (!m_open.isEmpty())
            row.expanded = m_open.contains(row.data);
        if (row.expanded)
            m_expanded.append(row.data);
    }
    // Replaced only after the loop, which still reads the old memory for each row.
    m_open = QSet<QString>(m_expanded.cbegin(), m_expanded.cend());
    treerows::fill(*m_tree, rows, m_pictures);
    m_lastMade = 0;
}

// Keeps the data of the open nodes twice: as a list in tree order and as a set for quick lookup.
// Both must be replaced together.
int w_tools::uf_savetvexp()
{
    m_expanded.clear();
    // Nodes inside closed branches count too, so a branch opened again shows its inner nodes as
    // they were.
    for (QTreeWidgetItem *item : allItems(m_tree))
        if (item->isExpanded())
            m_expanded.append(dataOf(item));
    m_open = QSet<QString>(m_expanded.cbegin(), m_expanded.cend());
    return 0;
}

int w_tools::uf_settvexp()
{
    // An empty memory leaves the tree as it is instead of closing every node.
    if (m_expanded.isEmpty())
        return 0;
    const QSignalBlocker blocker(m_tree);
    // Works both ways: nodes missing from the memory are closed. Nodes with the same data share
    // one entry, so if one of them was open, both are opened.
    for (QTreeWidgetItem *item : allItems(m_tree))
        item->setExpanded(m_open.contains(dataOf(item)));
    return 0;
}

// The save is posted, so it reads the tree after the current operation has finished. While a
// restore is pending it is skipped, as it would overwrite the memory that restore needs.
void w_tools::itemsChanged()
{
    QPointer<w_tools> self(this);
    PostQueue::post(this, [self] {
        if (self && !self->m_restorePending)
            (void)self->uf_savetvexp();
    });
}

void w_tools::expandAll()
{
    // Signals are not blocked here, so the nodes that open post saves and the memory follows.
    treerows::expandAll(*m_tree);
}

void w_tools::collapseAll()
{
    // Top-level nodes stay open; only the nodes below them are closed.
    treerows::collapseAll(*m_tree);
}

QString w_tools::dataOf(const QTreeWidgetItem *item)
{
    return treerows::dataOf(item);
}

int w_tools::pictureOf(const QTreeWidgetItem *item)
{
    return treerows::pictureOf(item);
}

// No current node gives no value, which differs from a node whose data is an empty string.
std::optional<QString> w_tools::currentData() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? std::optional<QString>(dataOf(item)) : std::nullopt;
}

// --------------------------------------------------------------- find

void w_tools::recordFindText(const QString &text)
{
    treerows::recordFindText(*m_find, m_findHistory, text);
}

QStringList w_tools::findHistory() const
{
    return FindHistory::texts(m_findHistory);
}

void w_tools::ue_find()
{
    const QString text = m_find->currentText();
    // The text is offered to the history before the blank check, so a search that finds nothing is
    // recorded as well.
    recordFindText(text);
    if (text.trimmed().isEmpty())
        return;
    // The search starts from the current node, or from the first top-level one when none is
    // current.
    QTreeWidgetItem *start = m_tree->currentItem() ? m_tree->currentItem() : m_tree->topLevelItem(0);
    QTreeWidgetItem *found = gf_findtvi(m_tree, false, text, true, start);
    // Without a match the current node and the focus stay where they were.
    if (!found)
        return;
    m_tree->setCurrentItem(found);
    m_tree->setFocus();
}

// --------------------------------------------------------------- commands

void w_tools::ue_jgedit()
{
    m_commands.ue_jgedit(currentData());
}

void w_tools::ue_jgdel()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // The parent's data goes along with the node's own; a top-level node has none, and the command
    // gets no value.
    const std::optional<QString> parent
        = item && item->parent() ? std::optional<QString>(dataOf(item->parent())) : std::nullopt;
    m_commands.ue_jgdel(currentData(), parent);
}

void w_tools::ue_jgcanceltc()
{
    // Without a current node the data is absent and the picture number is 0.
    m_commands.ue_jgcanceltc(currentData(), pictureOf(m_tree->currentItem()));
}

void w_tools::ue_sc()
{
    m_commands.ue_sc(currentData());
}

void w_tools::ue_setdefault()
{
    m_commands.ue_setdefault(currentData());
}

// Fits the one shared menu to a node before it pops up. Since the menu is reused, the visibility
// of each entry is set anew every time, or the last node's state would remain.
bool w_tools::prepareMenu(QTreeWidgetItem *item)
{
    if (!item)
        return false;
    // The commands act on the current node, so the clicked one must become current first. It stays
    // current even when no menu is shown.
    m_tree->setCurrentItem(item);
    // Without the hook the manager counts as closed.
    const bool managerOpen
        = m_commands.hooks().interfaceManagerOpen && m_commands.hooks().interfaceManagerOpen();
    const toolbox::NodeMenu m = toolbox::nodeMenu(nodecode::parseNodeData(dataOf(item)).code, managerOpen);
    if (!m.show)
        return false;
    menuItem(QStringLiteral("m_edit"))->setVisible(m.edit);
    QAction *del = menuItem(QStringLiteral("m_del"));
    del->setVisible(m.del);
    del->setText(m.delCaption);
    del->setEnabled(m.delEnabled);
    // The separator follows the cancel-package entry, so a menu without that entry has no line
    // either.
    menuItem(QStringLiteral("m_l1"))->setVisible(m.cancelPackage);
    menuItem(QStringLiteral("m_cancelltc"))->setVisible(m.cancelPackage);
    QAction *publish = menuItem(QStringLiteral("m_sc"));
    publish->setVisible(m.publish);
    publish->setText(m.publishCaption);
    menuItem(QStringLiteral("m_swmr"))->setVisible(m.setDefault);
    menuItem(QStringLiteral("m_openyy"))->setVisible(m.references);
    menuItem(QStringLiteral("m_cancelyy"))->setVisible(m.references);
    return true;
}

// --------------------------------------------------------------- window

} // namespace orv
