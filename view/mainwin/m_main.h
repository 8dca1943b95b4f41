#pragma once

#include <QHash>
#include <QList>
#include <QMenuBar>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace orv {

class MainToolbar;
struct RecentFiles;

// The menu bar of the main window: File, Edit, Module, Tools and Help. It does no document work: a
// command item triggers the ue_clicked of the toolbar button that carries its command (whatever that
// button's look), so that menu, shortcut and toolbar run one command. The exceptions: the recent-files
// entries hand their stored path to the window (ue_hisopenfile), "关闭" closes the window, "引用" goes
// through the toolbox, and the Tools and Help items that open a window, start the calculator or open
// the manual or the update page act on their own.
//
// Captions keep their blanks; the text after a tab is the shortcut text. The micro-help of an item is
// its status tip, shown in the window's status bar.
class m_main : public QMenuBar
{
    Q_OBJECT

public:
    static constexpr int kRecentEntries = 7;

    explicit m_main(QWidget *parent = nullptr);
    ~m_main() override;

    // The buttons the command items forward to.
    void setToolbar(MainToolbar *toolbar) { m_toolbar = toolbar; }
    // What "引用" needs of the toolbox: whether it is open, and a click on its reference button. Left
    // unset, the toolbox counts as closed.
    void setToolbox(std::function<bool()> isOpen, std::function<void()> clickReference);

    // The item (or the menu's own item) of that name, e.g. "m_undo" or "m_bjd"; null for none.
    QAction *item(const QString &name) const;
    // The menu of that name: m_file, m_edit, m_model, m_tools, m_help, m_history, m_bjd, m_hsd.
    QMenu *menu(const QString &name) const;
    // Names of every item in creation order, menus and separators included.
    QStringList itemNames() const { return m_order; }

    QAction *m_undo() const { return item(QStringLiteral("m_undo")); }
    QAction *m_redo() const { return item(QStringLiteral("m_redo")); }
    QAction *m_sjgl() const { return item(QStringLiteral("m_sjgl")); }
    QAction *m_toolswin() const { return item(QStringLiteral("m_toolswin")); }
    QAction *m_lognone() const { return item(QStringLiteral("m_lognone")); }
    // m_log1 .. m_log7 (i from 1).
    QAction *m_log(int i) const { return m_logs.value(i - 1); }

    // Shows the recent-files list: entry N takes the name and path of row N, "无" shows while no entry
    // does. A hidden entry has no caption and no path.
    void showRecentFiles(const RecentFiles &list);

signals:
    // A recent-files entry was chosen: its stored path.
    void ue_hisopenfile(const QString &filename);

private:
    struct ItemDesign;
    QMenu *addMenu(QWidget *parent, const QString &name, const QString &caption, const QString &microhelp);
    QAction *addItem(QMenu *menu, const ItemDesign &design);
    void forward(const QString &button);
    void closeWindow();
    void openOfficeCheck();
    void referenceDocument();
    QWidget *hostWindow() const;

    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QStringList m_order;
    QList<QAction *> m_logs;
    QPointer<MainToolbar> m_toolbar;
    QPointer<QWidget> m_officeCheck;
    std::function<bool()> m_toolboxOpen;
    std::function<void()> m_clickReference;
};

} // namespace orv
