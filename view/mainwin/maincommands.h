#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace orv {

class MainToolbar;
class m_main;
class uo_bjd;

// Text of the notice a command shows while the part of the program that carries it is not there yet.
QString notYetAvailableText(const QString &command);

// The commands behind the main window's toolbar buttons: each button's ue_clicked runs one method of
// this class, and the menus and the toolbox reach the same commands by triggering the buttons. The
// class has no widget of its own; it works on the window's document control and keeps the look of
// the buttons and the check marks of the menu in step with the tool windows it opens.
//
// What belongs to the window or to another window is reached through the hooks. A hook that is not
// set stands for a part of the program that does not exist yet: its command shows a notice saying so
// (notYetAvailableText) and does nothing else.
class MainCommands : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<int()> save; // the window's ue_save: 0 saved, -1 not
        std::function<int()> saveAs; // the window's ue_saveas
        std::function<void()> openFile; // the open command of the window
        std::function<void()> closeWindow; // closes the main window (the save question follows)
        std::function<void()> findDialog; // w_orv_find, beside the window
        std::function<void()> addDaysDialog; // w_orv_addrc, modal
        std::function<void()> clearPricesDialog; // w_orv_clearjg, modal
        std::function<void()> templateManager; // w_out_mb, modal
        // Open, place and show a tool window and return it (it must delete itself when closed), or
        // return null when it cannot be opened. The toolbox also posts its tree build.
        std::function<QWidget *()> openToolbox; // w_tools
        std::function<QWidget *()> openInterfaceManager; // w_dic_sq
        // The row of the sheet's day list when that list has the keyboard focus, else 0.
        std::function<int()> focusedDayRow;
    };

    MainCommands(uo_bjd &doc, MainToolbar &toolbar, m_main &menu, QObject *parent = nullptr);
    ~MainCommands() override;

    Hooks &hooks() { return m_hooks; }

    // Connects every toolbar button's ue_clicked to its command.
    void connectButtons();
    // Runs the command of the button of that name; nothing for an unknown name.
    void run(const QString &button);

    // --- the commands, one per button
    void uo_mbnew(); // starts a further process of the program with a new untitled document
    void uo_mbopen();
    void uo_mbsaveas();
    void uo_save();
    void uo_flash();
    void uo_undo(); // posted to the document control
    void uo_redo();
    void uo_find();
    void uo_addxc();
    void uo_addxm(); // the item editor for a new item on the focused day
    void uo_addtc(); // the package editor for a new package
    void uo_word(); // checks the document, then publishes it
    void uo_mb(); // the template manager, then a toolbox rebuild
    void uo_sq(); // opens or closes the interface manager
    void uo_clearjg();
    void uo_hsb(); // checks the document, then exports the cost sheet
    void uo_dwnmb() { }
    void uo_tools(); // opens or closes the toolbox
    void uo_exit();
    void uo_jsq();

    // Opens the toolbox when it is closed (the document commands' ue_opentools), with the same look
    // and check mark as its button. Silent when there is no toolbox.
    void ue_opentools();

    // The open tool windows, or null.
    QWidget *toolbox() const { return m_toolbox; }
    QWidget *interfaceManager() const { return m_interfaceManager; }

private:
    using Opener = std::function<QWidget *()>;
    // The state shared by the toolbox and the interface manager toggles.
    struct Toggle
    {
        QPointer<QWidget> *window;
        const Opener *open;
        QString button;
        QString menuItem;
        QString caption;
    };
    void toggle(const Toggle &t);
    bool openToolWindow(const Toggle &t);
    void showOpenState(const Toggle &t, bool open);
    // Posts ue_enabled to the button: the look changes once the clicked event has ended.
    void postEnabledLook(const QString &button, bool enabled);
    void setCheckMark(const QString &item, bool checked);
    // Runs the hook, or shows the notice for the command with that caption.
    void runOrNotice(const std::function<void()> &hook, const QString &caption);

    uo_bjd &m_doc;
    MainToolbar &m_toolbar;
    m_main &m_menu;
    Hooks m_hooks;
    QPointer<QWidget> m_toolbox;
    QPointer<QWidget> m_interfaceManager;
};

} // namespace orv
