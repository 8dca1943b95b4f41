/*
 * Builds the whole menu tree in the constructor and registers each menu, item and separator by
 * name, so other classes can look them up and change their state. Choosing a command item looks up
 * a toolbar button by name and emits its ue_clicked, so setToolbar() must have been called before
 * such an item has any effect. The "引用" command depends on setToolbox() in the same way.
 * showRecentFiles() only refills entries made at construction. The tables hold plain pointers,
 * while the widgets and actions belong to their Qt parents.
 */
#include "m_main.h"

#include "maintoolbar.h"
#include "toolcommands.h"
#include "uo_pcibutton.h"
#include "w_about.h"

#include "logic/document/historylog.h"
#include "runtime/postqueue.h"
#include "view/settings/w_config.h"
#include "view/settings/w_mstest.h"

#include <QAction>
#include <QMenu>

namespace orv {

// Filled by position in the constructor, with trailing members left at their defaults. A new
// member therefore belongs at the end with a default value, or the braces of the existing items
// shift.
struct m_main::ItemDesign
{
    QString name;
    QString caption;
    QString shortcut;
    QString microhelp;
    std::function<void()> clicked; // none for separators and submenu-only items
    bool visible = true;
    // Gives the item a check mark that follows the tool window, not the click; addItem() does the
    // extra wiring.
    bool checkable = false;
};

namespace {

// Reserved as a caption: addItem() turns any design with exactly this caption into a separator.
const QString kSeparator = QStringLiteral("-");

// A menu file name shows as it is: "&" would otherwise mark an access letter.
QString menuText(const QString &text)
{
    // QString::replace() changes the string in place, so it works on a copy. "A&B" becomes "A&&B",
    // which Qt draws as "A&B".
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

// The order of the calls below is both the order on screen and the order of itemNames(). No
// toolbar exists for this object yet at this point, which is why the handlers only remember a
// button name.
m_main::m_main(QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("m_main"));
    // The inner lambda copies the name, since the reference parameter is gone when the item is
    // chosen. The button itself is looked up at each click, so the toolbar may be set or replaced
    // later.
    const auto to = [this](const QString &button) { return [this, button] { forward(button); }; };
    // Separators get names too, so item() can find them and hide or show them like other items.
    const auto separator = [](const QString &name) { return ItemDesign {name, kSeparator, {}, {}, {}}; };

    // File
    QMenu *file
        = addMenu(this, QStringLiteral("m_file"), QStringLiteral(" 文件(&F) "), QStringLiteral("文件"));
    addItem(file,
            {QStringLiteral("m_new"), QStringLiteral("新建        \tCtrl+N"), QStringLiteral("Ctrl+N"),
             QStringLiteral("新建"), to(tb::uo_mbnew)});
    addItem(file,
            {QStringLiteral("m_open"), QStringLiteral("打开\tCtrl+O"), QStringLiteral("Ctrl+O"),
             QStringLiteral("打开"), to(tb::uo_mbopen)});
    addItem(file,
            {QStringLiteral("m_save"), QStringLiteral("保存\tCtrl+S"), QStringLiteral("Ctrl+S"),
             QStringLiteral("保存"), to(tb::uo_save)});
    addItem(file, {QStringLiteral("m_saveas"), QStringLiteral("另存为"), {}, {}, to(tb::uo_mbsaveas)});
    addItem(file, separator(QStringLiteral("m_l11")));
    QMenu *history = addMenu(file, QStringLiteral("m_history"), QStringLiteral("最近使用列表"), {});
    // Has no handler, so choosing it does nothing; showRecentFiles() decides whether it is seen.
    addItem(history, {QStringLiteral("m_lognone"), QStringLiteral("无"), {}, {}, {}});
    // All entries are created once and then reused. Names count from 1 and list positions from 0,
    // so "m_log1" is m_logs[0] and "m_log7" is m_logs[6].
    for (int i = 1; i <= kRecentEntries; ++i) {
        QAction *entry = addItem(history, {QStringLiteral("m_log%1").arg(i), QString::number(i), {}, {}, {}});
        // The path is read from the action when it is chosen, so showRecentFiles() can give the
        // entry another file without a new connection.
        connect(entry, &QAction::triggered, this,
                [this, entry] { emit ue_hisopenfile(entry->data().toString()); });
        m_logs.append(entry);
    }
    addItem(file, separator(QStringLiteral("m_l2")));
    addItem(file,
            {QStringLiteral("m_close"), QStringLiteral("关闭\tCtrl+Q"), QStringLiteral("Ctrl+Q"),
             QStringLiteral("关闭"), [this] { closeWindow(); }});

    // Edit
    QMenu *edit
        = addMenu(this, QStringLiteral("m_edit"), QStringLiteral(" 编辑(&E)"), QStringLiteral("编辑"));
    addItem(edit,
            {QStringLiteral("m_undo"),
             QStringLiteral("撤消        "),
             {},
             QStringLiteral("撤消"),
             to(tb::uo_undo)});
    addItem(edit,
            {QStringLiteral("m_redo"), QStringLiteral("重复"), {}, QStringLiteral("重复"), to(tb::uo_redo)});
    addItem(edit, separator(QStringLiteral("m_l21")));
    addItem(
        edit,
        {QStringLiteral("m_flash"), QStringLiteral("刷新"), {}, QStringLiteral("刷新"), to(tb::uo_flash)});
    addItem(edit,
            {QStringLiteral("m_find"), QStringLiteral("查找\tCtrl+F"), QStringLiteral("Ctrl+F"),
             QStringLiteral("查找"), to(tb::uo_find)});
    addItem(edit, separator(QStringLiteral("m_l22")));
    addItem(edit,
            {QStringLiteral("m_addrc"),
             QStringLiteral("增加行程"),
             {},
             QStringLiteral("增加行程"),
             to(tb::uo_addxc)});
    addItem(edit,
            {QStringLiteral("m_addxm"),
             QStringLiteral("增加项目"),
             {},
             QStringLiteral("增加项目"),
             to(tb::uo_addxm)});
    addItem(edit,
            {QStringLiteral("m_addtc"),
             QStringLiteral("增加套餐"),
             {},
             QStringLiteral("增加套餐"),
             to(tb::uo_addtc)});

    // Module
    QMenu *model
        = addMenu(this, QStringLiteral("m_model"), QStringLiteral(" 模块(&M)"), QStringLiteral("模块"));
    QMenu *bjd
        = addMenu(model, QStringLiteral("m_bjd"), QStringLiteral("报价单        "), QStringLiteral("报价单"));
    addItem(bjd,
            {QStringLiteral("m_makebjd"), QStringLiteral("发布             \tCtrl+B"),
             QStringLiteral("Ctrl+B"), QStringLiteral("发布"), to(tb::uo_word)});
    addItem(bjd, separator(QStringLiteral("m_l31")));
    addItem(bjd,
            {QStringLiteral("m_mbgl"),
             QStringLiteral("模板管理"),
             {},
             QStringLiteral("报价单模板管理"),
             to(tb::uo_mb)});
    // The two trailing values are visible and checkable: the item carries a check mark while the
    // interface manager is open.
    addItem(bjd,
            {QStringLiteral("m_sjgl"),
             QStringLiteral("接口管理"),
             {},
             QStringLiteral("接口管理"),
             to(tb::uo_sq),
             true,
             true});
    addItem(bjd, separator(QStringLiteral("m_l32")));
    addItem(bjd,
            {QStringLiteral("m_clearjg1"),
             QStringLiteral("清除价格"),
             {},
             QStringLiteral("清除价格"),
             to(tb::uo_clearjg)});
    QMenu *hsd
        = addMenu(model, QStringLiteral("m_hsd"), QStringLiteral("核算表        "), QStringLiteral("核算表"));
    addItem(hsd,
            {QStringLiteral("m_makehsb"), QStringLiteral("导出     \tCtrl+D"), QStringLiteral("Ctrl+D"),
             QStringLiteral("导出"), to(tb::uo_hsb)});
    // Created hidden together with the item below it, so both names stay available through item()
    // while the menu shows only the export command.
    addItem(hsd, {QStringLiteral("m_l33"), kSeparator, {}, {}, {}, false});
    // Forwards to the same button as m_clearjg1 in the quotation menu. The two items need
    // different names because m_items holds one action per name.
    addItem(hsd,
            {QStringLiteral("m_clearjg"),
             QStringLiteral("清除价格"),
             {},
             QStringLiteral("清除价格"),
             to(tb::uo_clearjg),
             false});
    addItem(model, {QStringLiteral("m_yywj"), QStringLiteral("引用"), {}, QStringLiteral("引用"), [this] {
                        referenceDocument();
                    }});

    // Tools
    QMenu *tools
        = addMenu(this, QStringLiteral("m_tools"), QStringLiteral(" 工具(&T)"), QStringLiteral("工具"));
    // This caption has no tab text, so Qt fills the shortcut column from the action's own key
    // sequence.
    addItem(tools,
            {QStringLiteral("m_toolswin"), QStringLiteral("工具箱  "), QStringLiteral("Ctrl+T"),
             QStringLiteral("工具箱"), to(tb::uo_tools), true, true});
    addItem(tools,
            {QStringLiteral("m_checkms"), QStringLiteral("测试环境"), {}, QStringLiteral("检试环境"), [this] {
                 openOfficeCheck();
             }});
    addItem(tools, {QStringLiteral("m_jsq"), QStringLiteral("计算器"), {}, QStringLiteral("计算器"), [] {
                        (void)startCalculator();
                    }});
    addItem(tools, separator(QStringLiteral("m_l41")));
    // The host window is looked up at the click, so it is right even if the menu bar was given its
    // parent after construction.
    addItem(tools, {QStringLiteral("m_xtcs"), QStringLiteral("选项"), {}, QStringLiteral("选项"), [this] {
                        w_config::open(hostWindow());
                    }});

    // Help
    QMenu *help
        = addMenu(this, QStringLiteral("m_help"), QStringLiteral(" 帮助(&H) "), QStringLiteral("帮助"));
    addItem(help,
            {QStringLiteral("m_helpbook"), QStringLiteral("用户手册        \tF1"), QStringLiteral("F1"),
             QStringLiteral("用户手册"), [] { openUserManual(); }});
    addItem(help, separator(QStringLiteral("m_l61")));
    addItem(help, {QStringLiteral("m_update"), QStringLiteral("升级"), {}, QStringLiteral("软件升级"), [] {
                       (void)openUpdatePage();
                   }});
    addItem(help, separator(QStringLiteral("m_l62")));
    addItem(help, {QStringLiteral("m_about"), QStringLiteral("关于"), {}, QStringLiteral("关于"), [this] {
                       w_about::open(hostWindow());
                   }});
}

m_main::~m_main() = default;

// Creates a menu owned by its parent and hangs it into a menu bar or another menu, depending on
// the parent's type. The name leads to two objects: menu("m_bjd") gives the QMenu, item("m_bjd")
// the action that opens it, which is the one to disable or hide.
QMenu *m_main::addMenu(QWidget *parent, const QString &name, const QString &caption, const QString &microhelp)
{
    auto *menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setStatusTip(microhelp);
    // Being a child only settles ownership; the menu appears on screen once it is added to the bar
    // or the owning menu.
    if (auto *bar = qobject_cast<QMenuBar *>(parent))
        bar->addMenu(menu);
    else if (auto *owner = qobject_cast<QMenu *>(parent))
        owner->addMenu(menu);
    // Names must be unique across menus and items: a second insert under the same name replaces
    // the first pointer, while m_order would list the name twice.
    m_menus.insert(name, menu);
    m_items.insert(name, menu->menuAction());
    m_order.append(name);
    return menu;
}

// Turns a design into an action of the menu, wires its click and registers it. The order of the
// two connections below matters for checkable items.
QAction *m_main::addItem(QMenu *menu, const ItemDesign &design)
{
    QAction *action = design.caption == kSeparator ? menu->addSeparator() : menu->addAction(design.caption);
    action->setObjectName(design.name);
    if (!design.shortcut.isEmpty())
        action->setShortcut(QKeySequence(design.shortcut));
    action->setStatusTip(design.microhelp);
    action->setVisible(design.visible);
    if (design.checkable) {
        // The check mark shows whether a tool window is open; only its command sets it.
        action->setCheckable(true);
        // Qt flips the check mark before it emits triggered, so this handler flips it back with
        // signals blocked. It has to be connected before the command, because Qt calls handlers in
        // the order of connection. With the toolbox closed, a click sets the mark, this clears it,
        // then the command opens the window and sets it again. In the reverse order the mark set
        // by the command would be lost.
        connect(action, &QAction::triggered, this, [action](bool checked) {
            const QSignalBlocker block(action);
            action->setChecked(!checked);
        });
    }
    // An empty function must not be connected: calling it on a click would throw
    // std::bad_function_call.
    if (design.clicked)
        connect(action, &QAction::triggered, this, design.clicked);
    m_items.insert(design.name, action);
    m_order.append(design.name);
    return action;
}

// Replaces both functions together. Either may be empty, and referenceDocument() tests each before
// calling it.
void m_main::setToolbox(std::function<bool()> isOpen, std::function<void()> clickReference)
{
    m_toolboxOpen = std::move(isOpen);
    m_clickReference = std::move(clickReference);
}

QAction *m_main::item(const QString &name) const
{
    return m_items.value(name);
}

QMenu *m_main::menu(const QString &name) const
{
    return m_menus.value(name);
}

// Row i of the list goes to the entry named i + 1, so row 0 fills m_log1. Rows beyond the
// kRecentEntries existing actions are not shown.
void m_main::showRecentFiles(const RecentFiles &list)
{
    for (int i = 0; i < m_logs.size(); ++i) {
        // value() gives a default-built entry when the list has no row i, so a short list needs no
        // range check.
        const RecentEntry entry = list.entries.value(i);
        m_logs[i]->setText(entry.visible ? menuText(entry.text) : QString());
        // The path is stored unescaped, unlike the caption, because it is sent out as it is in
        // ue_hisopenfile.
        m_logs[i]->setData(entry.visible ? entry.tag : QString());
        m_logs[i]->setVisible(entry.visible);
    }
    m_lognone()->setVisible(list.noneVisible);
}

// Emits the button's signal directly, so connected handlers in this thread have run when it
// returns; referenceDocument() relies on that. For example, Ctrl+S triggers m_save, which emits
// ue_clicked of the tb::uo_save button, and MainCommands then runs uo_save().
void m_main::forward(const QString &button)
{
    // The QPointer turns null when the toolbar is destroyed, so a late shortcut does nothing.
    if (!m_toolbar)
        return;
    if (uo_icobutton *target = m_toolbar->button(button))
        emit target->ue_clicked();
}

// A menu bar without a parent is its own window, so calling window() on it would return the bar
// itself; null is returned instead and callers pass that on or test it.
QWidget *m_main::hostWindow() const
{
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void m_main::openOfficeCheck()
{
    // One check window at a time: choosing the item again brings the open one forward.
    if (!m_officeCheck) {
        // The QPointer turns null once the window is destroyed, and the next choice of the item
        // then creates a new one.
        m_officeCheck = new w_mstest(hostWindow());
        m_officeCheck->show();
    }
    m_officeCheck->raise();
    m_officeCheck->activateWindow();
}

// close() sends a close event that the window can refuse, for example to keep unsaved work, so the
// window may still be open afterwards.
void m_main::closeWindow()
{
    if (QWidget *window = hostWindow())
        window->close();
}

// An open toolbox gets the reference click at once; a closed one is opened first and the click is
// posted.
void m_main::referenceDocument()
{
    const auto toolboxOpen = [this] { return m_toolboxOpen && m_toolboxOpen(); };
    // Must be tested before forwarding: the toolbox command is a toggle and would close a toolbox
    // that is already open.
    if (toolboxOpen()) {
        if (m_clickReference)
            m_clickReference();
        return;
    }
    forward(tb::uo_tools);
    // Asks again because opening can fail. When setToolbox() was never called, the answer is still
    // "closed" and the command ends here.
    if (!toolboxOpen() || !m_clickReference)
        return;
    // After the toolbox's own set-up and tree build, which its opening has posted.
    PostQueue::post(this, m_clickReference);
}

} // namespace orv
