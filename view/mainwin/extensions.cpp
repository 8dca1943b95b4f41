/*
 * Builds the table of functions through which the document window reaches its editors, publisher
 * and tool windows, and installs part of it. programExtensions fills the table with lambdas, most
 * of which hold the document by reference or the window by pointer, so both must outlive the
 * table; no dialog opens until an entry is called. installExtensions hands the editors and the
 * publisher on, each empty one replaced by a function that shows a notice. Opening the toolbox
 * also wires its hooks back to the window's sheet and commands.
 */
#include "extensions.h"

#include "maincommands.h"
#include "w_orv_bjd.h"
#include "w_recoverfile.h"

#include "app/orvanta.h"
#include "logic/control/controlruns.h"
#include "logic/publish/publishword.h"
#include "runtime/messageservice.h"
#include "view/editors/day/w_orv_rc_edit.h"
#include "view/editors/day/w_orv_rcjd_edit.h"
#include "view/editors/interface/w_dic_sq.h"
#include "view/editors/interface/w_orv_sq_edit.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/editors/package/w_orv_tc_edit.h"
#include "view/references/referencepages.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/toolbox/w_tools.h"
#include "view/widgets/uo_icobutton.h"

#include "logic/control/editdispatch.h"
#include "logic/control/findviews.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"

#include <QPointer>
#include <QWidget>

namespace orv {

namespace {

// The one placeholder: says the command is not available yet and opens nothing.
template<typename Result, typename... Args>
std::function<Result(Args...)> notBuilt(const QString &caption, Result nothing)
{
    // Both captures are copies, since the function is called long after this one has returned. The
    // arguments are ignored; they only give it the signature of the editor it stands in for.
    return [caption, nothing](Args...) {
        MessageService::notice(notYetAvailableText(caption));
        return nothing;
    };
}

template<typename Function, typename Placeholder>
Function orPlaceholder(const Function &built, Placeholder placeholder)
{
    // An empty std::function tests false, and calling it would throw std::bad_function_call; with
    // the placeholder the receiver gets something callable either way.
    return built ? built : Function(std::move(placeholder));
}

// The caret into `column` of a band of the sheet, once the command that asked has returned: the
// document window first, then the band.
void focusSheetColumn(w_orv_bjd &window, QuotationSheet::PartKind kind, int view, const QString &column)
{
    QuotationSheet *sheet = window.sheet();
    if (auto *band = qobject_cast<SheetView *>(sheet->part(kind)))
        band->setCurrentColumn(column);
    // The column is set at once, but the focus waits in the queue, and the window can be destroyed
    // meanwhile. The QPointer then reads null, and each post tests it for itself.
    QPointer<w_orv_bjd> target(&window);
    PostQueue::post(&window, [target] {
        if (target)
            target->activateWindow();
    });
    PostQueue::post(&window, [target, view] {
        if (target)
            target->sheet()->focusView(view);
    });
}

// The toolbox beside the document window, its node commands reaching the window's sheet, toolbar
// commands and interface manager; it follows the document's refresh relay.
QWidget *openToolbox(w_orv_bjd &window)
{
    MainCommands *commands = window.commands();
    QuotationSheet *sheet = window.sheet();
    toolbox::NodeCommands::Hooks hooks;
    hooks.focusHeadCount = [&window, sheet] {
        sheet->uf_scrolltorow(1);
        focusSheetColumn(window, QuotationSheet::PartKind::dw_title, FindViews::dw_title, col::renshu);
    };
    // The scroll is skipped when the sheet has no such band; the focus is asked for all the same.
    hooks.focusFigure = [&window, sheet](const QString &column) {
        // Past the last day, where the totals band stands.
        if (SheetPart *band = sheet->part(QuotationSheet::PartKind::dw_orv_bjd_jdbzsm))
            sheet->showPageArea(band->y(), band->height());
        focusSheetColumn(window, QuotationSheet::PartKind::dw_orv_bjd_jdbzsm, FindViews::dw_orv_bjd_jdbzsm,
                         column);
    };
    hooks.interfaceManagerOpen = [commands] { return commands->interfaceManager() != nullptr; };
    // The manager is looked up when the hook runs, not when the toolbox opens, because it may be
    // opened or closed in between. It can also close before the post runs, hence the QPointer.
    hooks.focusInterfaceManager = [commands] {
        QPointer<QWidget> manager = commands->interfaceManager();
        PostQueue::post(commands, [manager] {
            if (manager) {
                manager->activateWindow();
                manager->setFocus();
            }
        });
    };
    hooks.templateManager = [commands] { commands->uo_mb(); };
    hooks.interfaceManager = [commands] { commands->uo_sq(); };
    hooks.publish = [commands] { commands->uo_word(); };
    hooks.costSheet = [commands] { commands->uo_hsb(); };
    uo_bjd &doc = *window.uo_bjdview();
    // The hooks go in with this call, so they have to be filled before it.
    w_tools *tools = w_tools::open(doc, hooks, &window, sheet->height());
    QObject::connect(window.editDispatch(), &EditDispatch::toolboxFlashRequested, tools,
                     &w_tools::ue_flashdata);
    QObject::connect(window.editDispatch(), &EditDispatch::toolboxFollowRequested, tools,
                     &w_tools::followChanges);

    (void)attachReferencePages(*tools, doc);
    return tools;
}

} // namespace

Extensions programExtensions(uo_bjd &doc, QWidget *window)
{
    Extensions extensions;
    // documentTables(doc) is called each time an editor opens rather than once here, so the dialog
    // works from the document as it stands then. The package, day and arrangement editors do the
    // same.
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
    // This editor and the interface manager take the document itself, not a bundle of its tables.
    extensions.interfaceEditor = [&doc, window](const st_editsq &parameter) {
        return w_orv_sq_edit::openModal(doc, parameter, window);
    };
    extensions.publisher = [&doc]() { return outputWord(doc); };
    extensions.openInterfaceManager = [&doc, window]() -> QWidget * { return w_dic_sq::open(doc, window); };
    // A null pointer or a widget of another class fails the cast and the call does nothing.
    // Otherwise the button's own signal is emitted, which runs the slots connected to it without a
    // mouse press.
    extensions.clickReference = [](QWidget *toolbox) {
        if (auto *tools = qobject_cast<w_tools *>(toolbox))
            emit tools->uo_link()->ue_clicked();
    };
    // The toolbox needs the sheet and commands of a w_orv_bjd; for a window of another class, or
    // none, the result is null.
    extensions.openToolbox = [window]() -> QWidget * {
        auto *documentWindow = qobject_cast<w_orv_bjd *>(window);
        return documentWindow ? openToolbox(*documentWindow) : nullptr;
    };
    return extensions;
}

void installExtensions(const Extensions &e, EditDispatch &dispatch, uo_bjd &doc)
{
    // Left empty, so a placeholder answers like an editor closed without a result. That differs
    // from 0, which the package editor returns for OK with nothing changed.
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
    // The publisher's result is a plain int with no empty state, so its placeholder returns 0.
    doc.setOutputWord(orPlaceholder(e.publisher, notBuilt<int>(QStringLiteral("发布报价单"), 0)));
}

} // namespace orv
