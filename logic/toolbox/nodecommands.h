#pragma once

#include "logic/document/documentbundle.h"
#include "logic/document/ststructs.h"

#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

namespace orv {

namespace toolbox {

// The node pop-up menu for a node code: which items show, the captions of the delete and publish
// items, and whether delete can be chosen. `show` is false for a code that gets no menu.
struct NodeMenu
{
    bool show = false;
    bool edit = true; // 编辑
    bool del = false; // 删除 / 取消 / 清除
    QString delCaption = QStringLiteral("删除");
    bool delEnabled = true;
    bool cancelPackage = false; // the separator and 取消套餐
    bool publish = false; // 发布 / 导出
    QString publishCaption = QStringLiteral("发布");
    bool setDefault = false; // 设为默认
    bool references = false; // 打开引用 and 取消引用

    friend bool operator==(const NodeMenu &, const NodeMenu &) = default;
};
NodeMenu nodeMenu(const QString &code, bool interfaceManagerOpen);

// The node commands of the toolbox. Each acts on the tree's current node, handed in as its data text
// (nothing when the tree has no current node), by the node's code, through the document control's own
// operations (Operations), which ask their own questions, run the refresh and record the undo step.
// What belongs to the windows (the sheet's focus, the toolbar buttons, the interface manager, the
// reference pages) is reached through the hooks; an empty hook or operation does nothing.
class NodeCommands
{
public:
    struct Hooks
    {
        // The sheet at its top with the caret in the head count of the title band.
        std::function<void()> focusHeadCount;
        // The sheet scrolled past the days with the caret in column hsbj, zk or zbj of the totals band.
        std::function<void(const QString &column)> focusFigure;
        std::function<bool()> interfaceManagerOpen;
        std::function<void()> focusInterfaceManager;
        // The toolbar buttons' commands: the template manager, the interface manager (opens or closes
        // it), publishing and the cost sheet.
        std::function<void()> templateManager;
        std::function<void()> interfaceManager;
        std::function<void()> publish;
        std::function<void()> costSheet;
        // The toolbox's reference button, and its reference pages (open and cancel by reference id).
        std::function<void()> referenceFile;
        std::function<void(qint64 id)> openReference;
        std::function<void(qint64 id)> closeReference;
        // Rebuilds the toolbox tree now, keeping its expanded nodes.
        std::function<void()> rebuild;
    };

    // The document control's operations the commands run, and the document they read.
    struct Operations
    {
        DocumentBundle document;
        std::function<int()> headerRow; // the title band's current header row (0: none)
        std::function<void(qint64 rcid)> scrollToDay; // ue_scrolltorc
        std::function<void(const st_rcxm &request)> editItem; // ue_editjd
        std::function<void(qint64 tcid)> editPackage; // ue_edittc
        std::function<void(int sqid)> editInterface; // ue_editsq
        std::function<void(int sqid)> deleteInterface; // ue_delsq
        std::function<void(const QString &file)> openTemplate; // ue_openmb
        std::function<void(const QString &file)> deleteTemplate; // ue_deletemb
        // The document's default template chosen through the control (one undo step).
        std::function<void(const QString &file)> chooseTemplate;
        // The head count 0 through the control's one entry (uf_setvalue of the title band).
        std::function<void()> clearHeadCount;
        std::function<void(qint64 rcid)> deleteDay; // uf_delrc
        std::function<void(qint64 rcid, qint64 jdid)> takeOffDay; // uf_delrcxm
        std::function<void(qint64 jdid)> deleteItem; // uf_delxm
        std::function<void(qint64 jdid)> cancelPackage; // uf_canceltc
        std::function<void(int jgtype)> clearPrices; // uf_clearjg
    };

    NodeCommands(Operations operations, Hooks hooks);

    Hooks &hooks() { return m_hooks; }

    // Edit (double-click, 编辑, 打开引用).
    void ue_jgedit(const std::optional<QString> &data);
    // Delete, take off a day, clear (删除, 取消, 清除, 取消引用); `parentData` is the data of the node's
    // parent (a day item is taken off the day of its parent node), nothing when it has none.
    void ue_jgdel(const std::optional<QString> &data, const std::optional<QString> &parentData);
    // Dissolves the package of a package node, known by its picture.
    void ue_jgcanceltc(const std::optional<QString> &data, int picture);
    // Publishes (DCLB) or exports the cost sheet (HSBB) as the toolbar buttons do.
    void ue_sc(const std::optional<QString> &data);
    // Makes the template of an XTMB or MBWJ node the document's default template (header scmb) through
    // the control, then rebuilds the tree.
    void ue_setdefault(const std::optional<QString> &data);

private:
    void call(const std::function<void()> &hook) const
    {
        if (hook)
            hook();
    }
    bool interfaceManagerOpen() const
    {
        return m_hooks.interfaceManagerOpen && m_hooks.interfaceManagerOpen();
    }

    template<typename... Args>
    static void run(const std::function<void(Args...)> &operation, std::type_identity_t<Args>... args)
    {
        if (operation)
            operation(args...);
    }

    Operations m_doc;
    Hooks m_hooks;
};

} // namespace toolbox
} // namespace orv
