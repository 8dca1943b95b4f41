#pragma once

#include "logic/document/ststructs.h"
#include "logic/references/referencecaches.h"
#include "logic/references/referencepictures.h"
#include "runtime/table.h"

#include <QString>

namespace orv {

class uo_bjd;

// The drop import: a node of a referenced document, dropped on the sheet, is copied out of the
// reference caches into the open document's four tables (days, items, packages, interfaces, figures
// or the whole document), or a template file of the reference into the working folder.
//
// The caches are only read, through predicates, so no filter is ever left on them. The imports
// neither refresh the document nor record an undo step: the document control does both once for a
// drop that changed its tables. A failed import (-1, after its message) leaves the four tables as
// they were before the drop.
//
// Results follow the program's convention: above 0 the document changed (the day import gives the
// new day's row), 0 refused or declined (nothing changed), -1 failed or refused.
class DropImport
{
public:
    // What a drop did to the document.
    enum class Outcome {
        Nothing, // refused, declined or failed: nothing to refresh
        Tables, // the document tables changed: full refresh and one undo step
        Files, // a template file came into the working folder: only the toolbox tree follows
    };

    // `workingFolder` is the open document's working folder (as_tempname when not given).
    DropImport(uo_bjd &doc, QString workingFolder);
    explicit DropImport(uo_bjd &doc);

    // The dispatch of a drop by its node code, with the duplicate question of an item and the
    // refusal of a package that the document holds already.
    Outcome ue_dropdata(const st_tools_drop &dropdata);

    // --- the imports, as the dispatch calls them
    int uf_yybjd(qint64 drmbid); // the whole document
    int uf_yyrenshu(qint64 drmbid); // head count
    int uf_yyzk(qint64 drmbid); // discount
    int uf_yyzbj(qint64 drmbid); // quoted total
    int uf_yyrc(const st_tools_drop &dropdata); // one day with its items
    int uf_yyxm(const st_tools_drop &dropdata); // one item with its sub-items
    int uf_yyxmlb(const st_tools_drop &dropdata); // every item and package
    int uf_yytc(const st_tools_drop &dropdata); // one package with its members
    int uf_yysq(const st_tools_drop &dropdata); // one interface with its field rows
    int uf_yysqlb(const st_tools_drop &dropdata); // every interface that is not built in
    // One template file into the working folder under its own name, after asking before it replaces
    // one there. A path that is no regular file directly in a current reference's folder counts as
    // missing: 1 with nothing copied. 0 declined; -1 for a path without a file name, or after the
    // message of a file in use or a failed copy.
    int uf_yymb(const QString &filename);

    // --- the helpers the imports share
    // Adds the day token dropdata.jsff to the day list of every document row copied from item
    // dropid of reference orvid (for a package row: of every row of that package). 0, or -1 when the
    // item has no copy in the document.
    int uf_setyyzxfw(const st_tools_drop &dropdata);
    // Marks the document row copied from dropid/orvid (not already a member) and its sub-items as
    // members of package tcid. 0, or -1 when the row is not found.
    int uf_yysettc(const st_tools_drop &dropdata, qint64 tcid);

    // The folder a reference of that name is unpacked into.
    QString referenceFolder(const QString &name) const;

private:
    // The folder of reference `orvid` as the header cache names it; empty when it has none.
    QString folderOfReference(qint64 orvid) const;

    uo_bjd &m_doc;
    QString m_folder;
    ReferenceCaches m_caches;
    // Pictures given within this drop count as taken for the rest of it.
    ReferencePictures m_pictures;
};

} // namespace orv
