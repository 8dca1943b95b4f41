/*
 * Carries out toolbar clicks: run() finds the method for a button name, and that method calls the
 * document control, runs a hook or toggles a tool window. The hooks are read when a command runs,
 * so they can be set after connectButtons(). Save, save as and exit do nothing without their hook,
 * while commands that go through runOrNotice() show a notice. The toolbox and the interface
 * manager share toggle() and openToolWindow(), which keep the stored window, the button look and
 * the menu check mark in step.
 */
#include "maincommands.h"

#include "m_main.h"
#include "maintoolbar.h"
#include "toolcommands.h"
#include "uo_pcibutton.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/ststructs.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/processstarter.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QWidget>

namespace orv {

namespace {

const QString kNewInstanceFailed = QStringLiteral("新建Orvanta澜帆计调文件出错！");
// Column of the day table that uo_addxm() reads to find the day a new item belongs to.
const QString kDayId = QStringLiteral("rcid");

// Takes the caption from the toolbar table, so a notice names the command as the button does. An
// unknown name comes back unchanged and the notice still has a subject.
QString captionOf(const QString &button)
{
    for (const ToolbarButtonPlace &place : toolbarButtons()) {
        if (place.name == button)
            return place.caption;
    }
    return button;
}

} // namespace

QString notYetAvailableText(const QString &command)
{
    return QStringLiteral("“") + command + QStringLiteral("”功能尚在开发中，本版本暂不提供。");
}

MainCommands::MainCommands(uo_bjd &doc, MainToolbar &toolbar, m_main &menu, QObject *parent)
    : QObject(parent), m_doc(doc), m_toolbar(toolbar), m_menu(menu)
{ }

MainCommands::~MainCommands() = default;

// Call it once, after the toolbar has been built. A second call would connect every button again,
// and one click on a toggle would then open its window and close it.
void MainCommands::connectButtons()
{
    for (uo_icobutton *button : m_toolbar.buttons()) {
        const QString name = button->objectName();
        connect(button, &uo_icobutton::ue_clicked, this, [this, name] { run(name); });
    }
}

void MainCommands::run(const QString &button)
{
    using Command = void (MainCommands::*)();
    // Built on the first call and shared afterwards. An unknown name yields a null member pointer,
    // which the test below skips; a new button needs an entry here to do anything.
    static const QHash<QString, Command> commands = {
        {tb::uo_mbnew, &MainCommands::uo_mbnew},
        {tb::uo_mbopen, &MainCommands::uo_mbopen},
        {tb::uo_mbsaveas, &MainCommands::uo_mbsaveas},
        {tb::uo_save, &MainCommands::uo_save},
        {tb::uo_flash, &MainCommands::uo_flash},
        {tb::uo_undo, &MainCommands::uo_undo},
        {tb::uo_redo, &MainCommands::uo_redo},
        {tb::uo_find, &MainCommands::uo_find},
        {tb::uo_addxc, &MainCommands::uo_addxc},
        {tb::uo_addxm, &MainCommands::uo_addxm},
        {tb::uo_addtc, &MainCommands::uo_addtc},
        {tb::uo_word, &MainCommands::uo_word},
        {tb::uo_mb, &MainCommands::uo_mb},
        {tb::uo_sq, &MainCommands::uo_sq},
        {tb::uo_clearjg, &MainCommands::uo_clearjg},
        {tb::uo_hsb, &MainCommands::uo_hsb},
        {tb::uo_dwnmb, &MainCommands::uo_dwnmb},
        {tb::uo_tools, &MainCommands::uo_tools},
        {tb::uo_exit, &MainCommands::uo_exit},
        {tb::uo_jsq, &MainCommands::uo_jsq},
    };
    if (const Command command = commands.value(button))
        (this->*command)();
}

void MainCommands::runOrNotice(const std::function<void()> &hook, const QString &caption)
{
    if (hook) {
        hook();
        return;
    }
    MessageService::notice(notYetAvailableText(caption));
}

void MainCommands::uo_mbnew()
{
    // One document per process: the new document always gets a process of its own.
    if (!ProcessStarter::start(QCoreApplication::applicationFilePath()))
        MessageService::error(kNewInstanceFailed);
}

void MainCommands::uo_mbopen()
{
    runOrNotice(m_hooks.openFile, captionOf(tb::uo_mbopen));
}

void MainCommands::uo_mbsaveas()
{
    if (m_hooks.saveAs)
        (void)m_hooks.saveAs();
}

void MainCommands::uo_save()
{
    if (m_hooks.save)
        (void)m_hooks.save();
}

void MainCommands::uo_flash()
{
    m_doc.uf_flash();
}

// The lambda captures the document control and not this object, so the posted call uses nothing of
// MainCommands when it runs.
void MainCommands::uo_undo()
{
    uo_bjd *doc = &m_doc;
    PostQueue::post(doc, [doc] { (void)doc->ue_undo(); });
}

void MainCommands::uo_redo()
{
    uo_bjd *doc = &m_doc;
    PostQueue::post(doc, [doc] { (void)doc->ue_redo(); });
}

void MainCommands::uo_find()
{
    runOrNotice(m_hooks.findDialog, captionOf(tb::uo_find));
}

void MainCommands::uo_addxc()
{
    runOrNotice(m_hooks.addDaysDialog, captionOf(tb::uo_addxc));
}

// Without a focused day the row is 0 and the editor gets an item as st_rcxm builds it.
void MainCommands::uo_addxm()
{
    const int row = m_hooks.focusedDayRow ? m_hooks.focusedDayRow() : 0;
    st_rcxm xm;
    if (row >= 1) {
        const SharedTable &days = m_doc.dw_rc();
        // Rows count from 1. With three days, row 3 reads its id, while row 4 gives 0. An id of 0
        // or less ends the command without opening the editor.
        xm.rcid = days && row <= days->rowCount() ? days->integer(row, kDayId) : 0;
        if (xm.rcid <= 0)
            return;
    }
    m_doc.ue_editjd(xm);
}

void MainCommands::uo_addtc()
{
    m_doc.ue_edittc(0);
}

// A negative check result stops the command before any output; zero and above let it go on.
void MainCommands::uo_word()
{
    if (m_doc.uf_checkinput() < 0)
        return;
    (void)m_doc.ue_output();
}

void MainCommands::uo_hsb()
{
    if (m_doc.uf_checkinput() < 0)
        return;
    (void)m_doc.ue_outpuths();
}

// Does not use runOrNotice(), because the refresh may follow only if the manager has really run.
// It is posted after the hook returns.
void MainCommands::uo_mb()
{
    if (!m_hooks.templateManager) {
        MessageService::notice(notYetAvailableText(captionOf(tb::uo_mb)));
        return;
    }
    m_hooks.templateManager();
    uo_bjd *doc = &m_doc;
    PostQueue::post(doc, [doc] { doc->ue_flashdata(); });
}

void MainCommands::uo_clearjg()
{
    runOrNotice(m_hooks.clearPricesDialog, captionOf(tb::uo_clearjg));
}

void MainCommands::uo_exit()
{
    if (m_hooks.closeWindow)
        m_hooks.closeWindow();
}

void MainCommands::uo_jsq()
{
    (void)startCalculator();
}

// Passes the addresses of the member and the hook, so toggle() can change the stored window
// itself.
void MainCommands::uo_tools()
{
    toggle({&m_toolbox, &m_hooks.openToolbox, tb::uo_tools, QStringLiteral("m_toolswin"),
            captionOf(tb::uo_tools)});
}

void MainCommands::uo_sq()
{
    toggle({&m_interfaceManager, &m_hooks.openInterfaceManager, tb::uo_sq, QStringLiteral("m_sjgl"),
            captionOf(tb::uo_sq)});
}

void MainCommands::ue_opentools()
{
    if (m_toolbox || !m_hooks.openToolbox)
        return;
    (void)openToolWindow({&m_toolbox, &m_hooks.openToolbox, tb::uo_tools, QStringLiteral("m_toolswin"),
                          captionOf(tb::uo_tools)});
}

// The stored pointer alone decides the direction: set means close, null means open. A window that
// was destroyed some other way counts as closed, since the QPointer is null by then.
void MainCommands::toggle(const Toggle &t)
{
    if (QWidget *open = *t.window) {
        *t.window = nullptr;
        // The stored pointer is cleared first, so code that runs during the close already sees
        // toolbox() or interfaceManager() as null.
        open->close();
        showOpenState(t, false);
        return;
    }
    if (!*t.open) {
        MessageService::notice(notYetAvailableText(t.caption));
        return;
    }
    (void)openToolWindow(t);
}

// Returns false and leaves pointer, button and check mark untouched when the opener gives no
// window.
bool MainCommands::openToolWindow(const Toggle &t)
{
    QWidget *window = (*t.open)();
    if (!window)
        return false;
    *t.window = window;
    // However the tool window closes, the button and the menu item show it closed again.
    connect(window, &QObject::destroyed, this, [this, button = t.button, item = t.menuItem] {
        // Uses copies of the two names, because the Toggle passed in is long gone when the window
        // is destroyed. After a close through toggle() this sets the closed state a second time,
        // with the same values.
        postEnabledLook(button, true);
        setCheckMark(item, false);
    });
    showOpenState(t, true);
    return true;
}

// Check mark and button look are opposites: an open window means a checked item and a button that
// looks disabled.
void MainCommands::showOpenState(const Toggle &t, bool open)
{
    setCheckMark(t.menuItem, open);
    postEnabledLook(t.button, !open);
}

void MainCommands::postEnabledLook(const QString &button, bool enabled)
{
    // The button is tested here and again inside the posted call, since it may be destroyed
    // between the two.
    QPointer<uo_icobutton> target = m_toolbar.button(button);
    if (!target)
        return;
    PostQueue::post(target, [target, enabled] {
        if (target)
            target->ue_enabled(enabled);
    });
}

// setChecked() does not emit triggered, so setting the mark never starts the command again.
void MainCommands::setCheckMark(const QString &item, bool checked)
{
    if (QAction *action = m_menu.item(item))
        action->setChecked(checked);
}

} // namespace orv
