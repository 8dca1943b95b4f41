/*
 * Connects one document control to the drop import, the toolbox commands and the Word output. The
 * first two get lambdas that call back into the control, so they need not know its type. Those
 * lambdas hold the control by reference, so it has to outlive whatever keeps them.
 */
#include "controlruns.h"

#include "uo_bjd.h"

#include "logic/document/doctables.h"

namespace orv {

namespace {

DropImport::Hooks dropHooks(uo_bjd &doc)
{
    // The title row is asked for at each call rather than stored, so a hook used later gets the
    // row current at that moment.
    return {[&doc] { return doc.titleRow(); }, [&doc](qint64 rcid) { doc.ue_scrolltorc(rcid); }};
}

} // namespace

DropImport dropImportOf(uo_bjd &doc)
{
    return DropImport(doc.bundle(), dropHooks(doc));
}

DropImport dropImportOf(uo_bjd &doc, QString workingFolder)
{
    return DropImport(doc.bundle(), std::move(workingFolder), dropHooks(doc));
}

toolbox::NodeCommands::Operations nodeOperations(uo_bjd &doc)
{
    // The operations return nothing to the toolbox: where a control method has a result, the
    // lambda drops it, and a refusal has to be told to the user by the control itself.
    toolbox::NodeCommands::Operations o;
    o.document = doc.bundle();
    o.headerRow = [&doc] { return doc.titleRow(); };
    o.scrollToDay = [&doc](qint64 rcid) { doc.ue_scrolltorc(rcid); };
    o.editItem = [&doc](const st_rcxm &request) { doc.ue_editjd(request); };
    o.editPackage = [&doc](qint64 tcid) { doc.ue_edittc(tcid); };
    o.editInterface = [&doc](int sqid) { doc.ue_editsq(sqid); };
    o.deleteInterface = [&doc](int sqid) { doc.ue_delsq(sqid); };
    o.openTemplate = [&doc](const QString &file) { doc.ue_openmb(file); };
    o.deleteTemplate = [&doc](const QString &file) { doc.ue_deletemb(file); };
    o.chooseTemplate = [&doc](const QString &file) { (void)doc.chooseTemplate(file); };
    // The head count goes through the control's one entry: the refresh, the tree and the undo step
    // follow as after a typed head count.
    o.clearHeadCount
        = [&doc] { (void)doc.uf_setvalue(RefreshChain::Part::Title, doc.titleRow(), col::renshu, Value(0)); };
    o.deleteDay = [&doc](qint64 rcid) { (void)doc.uf_delrc(rcid); };
    o.takeOffDay = [&doc](qint64 rcid, qint64 jdid) { (void)doc.uf_delrcxm(rcid, jdid); };
    o.deleteItem = [&doc](qint64 jdid) { (void)doc.uf_delxm(jdid); };
    o.cancelPackage = [&doc](qint64 jdid) { (void)doc.uf_canceltc(jdid); };
    o.clearPrices = [&doc](int jgtype) { (void)doc.uf_clearjg(jgtype); };
    return o;
}

int outputWord(uo_bjd &doc, const publish::PublishUi &ui)
{
    const publish::PublishResult published
        = publish::outputWord({doc.bundle(), doc.titleRow(), doc.headCount()}, ui);
    // Only a result of 1 counts as a publication; any other leaves the document's template checks
    // as they were.
    if (published.result == 1)
        doc.uf_settemplatechecks(published.checks);
    return published.result;
}

} // namespace orv
