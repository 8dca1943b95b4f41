#pragma once

#include "logic/document/documentbundle.h"
#include "logic/document/referencecaches.h"
#include "logic/document/ststructs.h"
#include "logic/references/itemcopy.h"
#include "logic/references/referencepictures.h"
#include "runtime/table.h"

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace orv {

// The drop import: a node of a referenced document, dropped on the sheet, is copied out of the
// reference caches into the open document's four tables (days, items, packages, interfaces, figures
// or the whole document), or a template file of the reference into the working folder.
//
// The caches are only read, through predicates, so no filter is ever left on them. The imports
// neither refresh the document nor record an undo step: the document control does both once for a
// drop that changed its tables. A drop whose import failed (-1, after its message) or brought nothing
// (0) leaves the four tables as they were before it.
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

    // What belongs to the document control and its windows; an empty hook does nothing.
    struct Hooks
    {
        // The header row the figures go to (the title band's current row); 0 or none: row 1.
        std::function<int()> headerRow;
        // Brings a day into view: the day a drop of a day taken already names.
        std::function<void(qint64 rcid)> scrollToDay;
    };

    // The imports write the tables of `doc`; `workingFolder` is the open document's working folder
    // (as_tempname when not given).
    DropImport(DocumentBundle doc, QString workingFolder, Hooks hooks = {});
    explicit DropImport(DocumentBundle doc, Hooks hooks = {});

    // The dispatch of a drop by its node code, with the duplicate question of an item and the
    // refusal of a package that the document holds already.
    Outcome ue_dropdata(const st_tools_drop &dropdata);

    // --- the imports, as the dispatch calls them
    // Copied rows keep drmbid and their cache id (a pair the document holds already gets a new id
    // that keeps every pair unique) and get item, order, day or interface numbers counted on from the
    // document's largest. A picture comes along under a name no file of the working folder and no
    // row holds; a row names a picture only when that copy succeeded (a name that is no bare name of
    // the reference's folder is cleared).

    // The whole document after asking: the four tables take the reference's rows; the document keeps
    // its own creation stamp and undo step number. 1 replaced, 0 declined, -1 refused with a message.
    int uf_yybjd(qint64 drmbid);
    // One figure of the referenced header: the head count (its whole part, 0 below 1), the discount
    // and the total (0 when 0 or below). 1 written, 0 the document holds that value already, -1 after
    // its message.
    int uf_yyrenshu(qint64 drmbid);
    int uf_yyzk(qint64 drmbid);
    int uf_yyzbj(qint64 drmbid);
    // One day with the items that run on it (whole-trip items stay away), in place of the day dropped
    // on (asked first when that day changed since the last save; the copy is in before that day goes)
    // or appended (refused at 31 days). The new day id is never 100. The new day's row; 0 refused or
    // declined; -1 no such day.
    int uf_yyrc(const st_tools_drop &dropdata);
    // One main item with its sub-items as a plain item; dropdata.jsff (when not blank) becomes the
    // main item's day list. 1 copied; -1 no such row, a package row or a sub-item.
    int uf_yyxm(const st_tools_drop &dropdata);
    // After asking, every item and then every package the document does not hold. 1 when something
    // was copied, 0 otherwise.
    int uf_yyxmlb(const st_tools_drop &dropdata);
    // One package row under a new number, which it carries in jdid and tcid like its members; members
    // the document lacks are copied, plain copies join, members of another package stay there.
    // 1 copied; 0 the package row appended alone, its reference holding no member of it (the drop
    // takes nothing back); -1 refused or failed after its message.
    int uf_yytc(const st_tools_drop &dropdata);
    // One interface in its own right, first, then its field rows linked to its new number. A bookmark
    // name the document (or the copy) uses already refuses the copy with a notice. 1 copied, 0
    // refused, -1 no such interface or a field row.
    int uf_yysq(const st_tools_drop &dropdata);
    // After asking, every interface in its own right that is not built in, each with its field rows.
    // 1 when something was copied, 0 otherwise.
    int uf_yysqlb(const st_tools_drop &dropdata);
    // One template file into the working folder under its own name, after asking before it replaces
    // one there. A path outside every current reference's folder is not taken: 1 with nothing copied.
    // 0 declined; -1 for a path without a file name, or after the message of a template that is no
    // longer a regular file of its reference's folder, a file in use or a failed copy.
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
    // Read once per drop, on first use: the document's item numbers and the reference's item rows.
    itemcopy::Numbering &numbering();
    const itemcopy::ReferenceItems &referenceItems(qint64 orvid);
    // Adds the day token to the day lists of the document's copies of the items `ids` of reference
    // `orvid` (for a package: of every row of that package), in one pass over the items.
    void addDayToken(qint64 orvid, const QSet<qint64> &ids, const QString &token);

    int headerRow() const;

    DocumentBundle m_doc;
    Hooks m_hooks;
    QString m_folder;
    ReferenceCaches m_caches;
    // Pictures given within this drop count as taken for the rest of it.
    ReferencePictures m_pictures;
    // What numbering() and referenceItems() read holds for one outermost call: the document may change
    // between two calls.
    struct Call
    {
        explicit Call(DropImport &import);
        ~Call();
        DropImport &m_import;
    };
    int m_depth = 0;
    std::unique_ptr<itemcopy::Numbering> m_numbering;
    std::map<qint64, std::unique_ptr<itemcopy::ReferenceItems>> m_referenceItems;
};

} // namespace orv
