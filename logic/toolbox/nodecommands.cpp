/*
 * Turns a toolbox node into an action: nodeMenu tells which menu items a code gets, and the ue_
 * methods parse the node's data text into code, id and rest, then pick an operation or hook by the
 * code. The text is parsed afresh on each call, so the object keeps no node state, only the two
 * sets of functions it was built with. Document changes go through m_doc, window work through
 * m_hooks. Missing data text ends a call at once, with an error message only in ue_jgcanceltc.
 */
#include "nodecommands.h"

#include "common/stringhelpers.h"
#include "logic/document/doctables.h"
#include "nodecodes.h"
#include "runtime/messageservice.h"

#include <limits>

namespace orv::toolbox {

namespace nc = nodecode;

namespace {

// Interface ids go to operations that take an int: an id beyond it names no interface rather than
// another one.
bool isInterfaceId(qint64 id)
{
    // The range is checked while the id is still 64 bits wide: after int(id), 4294967301 would
    // arrive as 5 and hit interface 5.
    return id >= 1 && id <= std::numeric_limits<int>::max();
}

} // namespace

// A listed code starts from the defaults with show and edit on, and its branch changes only what
// differs. The branch with an empty body is needed for the codes that get edit alone: without it
// they would reach the last else, which returns a fresh NodeMenu with show false.
NodeMenu nodeMenu(const QString &code, bool interfaceManagerOpen)
{
    NodeMenu m;
    m.show = true;
    if (code == nc::RCXM) {
        m.del = true;
        m.delCaption = QStringLiteral("取消");
    } else if (code == nc::RCID || code == nc::XMID) {
        m.del = true;
    } else if (code == nc::ZDSQ) {
        m.del = true;
        m.delEnabled = !interfaceManagerOpen;
    } else if (code == nc::CTRS || code == nc::ZBJE) {
        m.del = true;
        m.delCaption = QStringLiteral("清除");
    } else if (code == nc::XTSQ || code == nc::ZDID || code == nc::ZXID || code == nc::TCXM
               || code == nc::TCFJ || code == nc::MBLB || code == nc::SJLB) {
    } else if (code == nc::HSBJ || code == nc::ZKYH || code == nc::FZBJ || code == nc::ZFBJ) {
        m.edit = false;
        m.del = true;
        m.delCaption = QStringLiteral("清除");
    } else if (code == nc::TCID) {
        m.del = true;
        m.cancelPackage = true;
    } else if (code == nc::XTMB) {
        m.setDefault = true;
    } else if (code == nc::MBWJ) {
        m.del = true;
        m.setDefault = true;
    } else if (code == nc::DCLB || code == nc::HSBB) {
        m.edit = false;
        m.publish = true;
        m.publishCaption = code == nc::DCLB ? QStringLiteral("发布") : QStringLiteral("导出");
    } else if (code == nc::YYFF) {
        m.edit = false;
        m.references = true;
    } else {
        return NodeMenu {};
    }
    return m;
}

NodeCommands::NodeCommands(Operations operations, Hooks hooks)
    : m_doc(std::move(operations)), m_hooks(std::move(hooks))
{ }

void NodeCommands::ue_jgedit(const std::optional<QString> &data)
{
    if (!data)
        return;
    const nc::NodeData node = nc::parseNodeData(*data);
    const QString &code = node.code;
    const qint64 id = node.id;
    if (code == nc::CTRS) {
        call(m_hooks.focusHeadCount);
    } else if (code == nc::RCID) {
        if (id >= 1)
            run(m_doc.scrollToDay, id);
    } else if (code == nc::XMID || code == nc::ZXID || code == nc::TCXM || code == nc::TCFJ
               || code == nc::RCXM) {
        st_rcxm request;
        request.id = id;
        if (request.id >= 1)
            run(m_doc.editItem, request);
    } else if (code == nc::XTSQ || code == nc::ZDID || code == nc::ZDSQ) {
        if (!isInterfaceId(id))
            return;
        // While the interface manager is open it gets the focus and nothing is edited from here.
        // The id is narrowed to int only after the range test above.
        if (interfaceManagerOpen())
            call(m_hooks.focusInterfaceManager);
        else
            run(m_doc.editInterface, int(id));
    } else if (code == nc::HSBJ || code == nc::ZKYH || code == nc::ZBJE) {
        // ZBJE is the fallback of this choice, so a further code added to the branch would land in
        // column zbj.
        if (m_hooks.focusFigure)
            m_hooks.focusFigure(code == nc::HSBJ ? col::hsbj : (code == nc::ZKYH ? col::zk : col::zbj));
    } else if (code == nc::TCID) {
        if (id >= 1)
            run(m_doc.editPackage, id);
    } else if (code == nc::MBLB) {
        call(m_hooks.templateManager);
    } else if (code == nc::SJLB) {
        call(m_hooks.interfaceManager);
    } else if (code == nc::XTMB || code == nc::MBWJ) {
        // The document control opens a path only when its file lies directly in the working folder.
        run(m_doc.openTemplate, node.rest);
    } else if (code == nc::YYWJ) {
        call(m_hooks.referenceFile);
    } else if (code == nc::YYFF) {
        if (m_hooks.openReference)
            m_hooks.openReference(id);
    }
}

void NodeCommands::ue_jgdel(const std::optional<QString> &data, const std::optional<QString> &parentData)
{
    if (!data)
        return;
    const nc::NodeData node = nc::parseNodeData(*data);
    const QString &code = node.code;
    const qint64 id = node.id;
    if (code == nc::CTRS) {
        // Asked before anything changes: an answer other than Yes leaves both the head count and
        // the focus as they are.
        if (MessageService::question(QStringLiteral("您确定要清除参团人数吗？")) != MessageAnswer::Yes)
            return;
        // The head count goes through the control's one entry (see Operations::clearHeadCount).
        call(m_doc.clearHeadCount);
        call(m_hooks.focusHeadCount);
    } else if (code == nc::RCID) {
        if (id >= 1)
            run(m_doc.deleteDay, id);
    } else if (code == nc::RCXM) {
        if (!parentData) {
            MessageService::error(QStringLiteral("获取行程数据出错！"));
            return;
        }
        // The day comes from the parent because the data of an RCXM node holds just the item's id.
        const qint64 day = nc::parseNodeData(*parentData).id;
        if (day < 1) {
            MessageService::error(QStringLiteral("获取行程ID出错！"));
            return;
        }
        // Both arguments are qint64, so swapping them would still compile: the day goes first, the
        // item second.
        run(m_doc.takeOffDay, day, id);
    } else if (code == nc::XMID || code == nc::TCID || code == nc::ZXID || code == nc::TCXM
               || code == nc::TCFJ) {
        if (id >= 1)
            run(m_doc.deleteItem, id);
    } else if (code == nc::ZDSQ) {
        if (!isInterfaceId(id))
            return;
        if (interfaceManagerOpen())
            call(m_hooks.focusInterfaceManager);
        else
            run(m_doc.deleteInterface, int(id));
    } else if (code == nc::FZBJ) {
        // The five price branches differ only in the number they pass, which must agree with what
        // the clearPrices operation takes as jgtype.
        run(m_doc.clearPrices, 1);
    } else if (code == nc::ZFBJ) {
        run(m_doc.clearPrices, 2);
    } else if (code == nc::HSBJ) {
        run(m_doc.clearPrices, 3);
    } else if (code == nc::ZKYH) {
        run(m_doc.clearPrices, 4);
    } else if (code == nc::ZBJE) {
        run(m_doc.clearPrices, 5);
    } else if (code == nc::MBWJ) {
        // Deleted only when the path's file lies directly in the working folder (the control checks).
        run(m_doc.deleteTemplate, node.rest);
    } else if (code == nc::YYFF) {
        if (m_hooks.closeReference)
            m_hooks.closeReference(id);
    }
}

void NodeCommands::ue_jgcanceltc(const std::optional<QString> &data, int picture)
{
    if (!data) {
        MessageService::error(QStringLiteral("获取项目数据出错！"));
        return;
    }
    const qint64 id = nc::parseNodeData(*data).id;
    if (id < 1)
        return;
    // The picture is what identifies a package here. The code is not looked at, and an id alone
    // could as well belong to a day or an item.
    if (picture == treepicture::Package || picture == treepicture::PackageNotSelected)
        run(m_doc.cancelPackage, id);
}

void NodeCommands::ue_sc(const std::optional<QString> &data)
{
    if (!data)
        return;
    const QString code = nc::parseNodeData(*data).code;
    if (code == nc::DCLB)
        call(m_hooks.publish);
    else if (code == nc::HSBB)
        call(m_hooks.costSheet);
}

void NodeCommands::ue_setdefault(const std::optional<QString> &data)
{
    if (!data)
        return;
    const nc::NodeData node = nc::parseNodeData(*data);
    QString file;
    // An XTMB node leaves the name empty, which matches the tree: it marks the system template as
    // the default when scmb is blank. For a code other than these two the name is taken from the
    // whole data text.
    if (node.code == nc::MBWJ)
        file = gf_getfilename(node.rest);
    else if (node.code != nc::XTMB)
        file = gf_getfilename(*data);
    run(m_doc.chooseTemplate, file);
    // Comes after the choice because the default picture in the tree is drawn from scmb.
    call(m_hooks.rebuild);
}

} // namespace orv::toolbox
