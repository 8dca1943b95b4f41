#include "controlruns.h"

#include "uo_bjd.h"

namespace orv {

namespace {

DropImport::Hooks dropHooks(uo_bjd &doc)
{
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

} // namespace orv
