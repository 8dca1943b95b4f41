#include "extensions.h"

#include "maincommands.h"

#include "logic/publish/publishword.h"
#include "runtime/messageservice.h"
#include "view/editors/day/w_orv_rc_edit.h"
#include "view/editors/day/w_orv_rcjd_edit.h"
#include "view/editors/interface/w_dic_sq.h"
#include "view/editors/interface/w_orv_sq_edit.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/editors/package/w_orv_tc_edit.h"

#include <QWidget>

namespace orv {

namespace {

// The one placeholder: says the command is not available yet and opens nothing.
template<typename Result, typename... Args>
std::function<Result(Args...)> notBuilt(const QString &caption, Result nothing)
{
    return [caption, nothing](Args...) {
        MessageService::notice(notYetAvailableText(caption));
        return nothing;
    };
}

template<typename Function, typename Placeholder>
Function orPlaceholder(const Function &built, Placeholder placeholder)
{
    return built ? built : Function(std::move(placeholder));
}

} // namespace

Extensions programExtensions(uo_bjd &doc, QWidget *window)
{
    // The toolbox is not part of this version.
    Extensions extensions;
    extensions.itemEditor = [&doc, window](const st_editxm &parameter) {
        return w_orv_jd_edit::openModal(parameter, w_orv_jd_edit::documentTables(doc), window);
    };
    extensions.packageEditor = [&doc, window](const st_editxm &parameter) {
        return w_orv_tc_edit::openModal(parameter, w_orv_tc_edit::documentTables(doc), window);
    };
    extensions.dayEditor = [&doc, window](qint64 rcid) {
        return w_orv_rc_edit::openModal(rcid, w_orv_rc_edit::documentTables(doc), window);
    };
    extensions.dayArrangementEditor = [&doc, window](const st_editrcjd &parameter) {
        return w_orv_rcjd_edit::openModal(parameter, w_orv_rcjd_edit::documentTables(doc), window);
    };
    extensions.interfaceEditor = [&doc, window](const st_editsq &parameter) {
        return w_orv_sq_edit::openModal(doc.dw_orv_bjd_sq_data(), parameter, window);
    };
    extensions.publisher = [&doc]() { return publish::outputWord(doc); };
    extensions.openInterfaceManager = [&doc, window]() -> QWidget * { return w_dic_sq::open(doc, window); };
    return extensions;
}

void installExtensions(const Extensions &e, EditDispatch &dispatch, uo_bjd &doc)
{
    const std::optional<int> closed;
    dispatch.setItemEditor(orPlaceholder(
        e.itemEditor, notBuilt<std::optional<int>, const st_editxm &>(QStringLiteral("项目编辑"), closed)));
    dispatch.setPackageEditor(
        orPlaceholder(e.packageEditor,
                      notBuilt<std::optional<int>, const st_editxm &>(QStringLiteral("套餐编辑"), closed)));
    dispatch.setDayEditor(
        orPlaceholder(e.dayEditor, notBuilt<std::optional<int>, qint64>(QStringLiteral("行程编辑"), closed)));
    dispatch.setDayArrangementEditor(orPlaceholder(
        e.dayArrangementEditor,
        notBuilt<std::optional<int>, const st_editrcjd &>(QStringLiteral("行程项目安排"), closed)));
    doc.setInterfaceEditor(
        orPlaceholder(e.interfaceEditor,
                      notBuilt<std::optional<int>, const st_editsq &>(QStringLiteral("接口编辑"), closed)));
    doc.setOutputWord(orPlaceholder(e.publisher, notBuilt<int>(QStringLiteral("发布报价单"), 0)));
}

} // namespace orv
