#pragma once

#include "logic/document/ststructs.h"

#include <QString>

namespace orv {

class uo_bjd;

// The import of a node dropped from a reference page into the open document: the dispatch on the
// node's code and the imports of the head count, the discount, the quoted total and a Word template.
// The imports read the reference caches through predicates and set no filter. They run no refresh and
// record no undo step themselves: the dispatch runs the full refresh after an import that changed the
// document, and the rows or values a drop brought enter the undo history with the next editing step.
class DropImport
{
public:
    explicit DropImport(uo_bjd &doc) : m_doc(doc) { }

    // Checks the record, calls the import of its code and runs the full refresh when that import
    // changed the document. Returns the import's result, or 0 when nothing was imported (a code this
    // program does not import, or an id that fails its check).
    int ue_dropdata(const st_tools_drop &record);

    // Appends one referenced item (dropid: its cache id; orvid: the reference) with its sub-items to
    // the document's items: new item and order numbers counted on from the document's largest, the
    // cache id kept unless the document holds that pair already (then a new id that keeps every
    // pair unique), no package marks, no days but the record's jsff for the main item, and the picture
    // copied under a new name unique in the working folder and among the rows (a row names a picture
    // only when its copy succeeded). 1 appended, 0 nothing to copy, -1 refused (a package row, a
    // sub-item, no such row).
    int uf_yyxm(const st_tools_drop &record);

    // Replaces the whole document by the referenced one (drmbid: the reference) after asking: the four
    // tables take the reference's rows (drmbid and id kept) and the reference's ".jpg" pictures are
    // copied into the working folder under their names. 1 replaced, 0 declined, -1 refused with its
    // message (nothing changed).
    int uf_yybjd(qint64 drmbid);

    // Copies one referenced day (dropid: its cache id) with the items it brings: in place of the day
    // dropped on (record.rcid; asked first when that day changed since the last save) or appended
    // (at most 31 days). The new day id is one above the document's largest and never the whole
    // trip's 100; the referenced day is in before the replaced one goes. The items that run on the
    // referenced day get the new day in their day lists. The new day's row; 0 refused (taken before,
    // declined, the trip is full); -1 no such day or a failed step.
    int uf_yyrc(const st_tools_drop &record);
    // Adds record.jsff (a day token) to the day lists of the document's copies of a referenced item
    // (dropid, orvid), or of the members of a copied package; whole-trip lists stay. -1 when no copy
    // exists or an id is not usable, else 0.
    int uf_setyyzxfw(const st_tools_drop &record);

    // Appends one referenced package row (dropid: its cache id) under a new package number (in jdid
    // and in tcid, as its members carry it) and makes its members members of it: a member the
    // document does not hold is copied as an item first; one it holds as a plain item joins; one that
    // belongs to a package of the document stays there. 1 done, 0 the package has no members, -1
    // refused (not a package, taken before) or failed.
    int uf_yytc(const st_tools_drop &record);
    // Marks the document's copy of a referenced member (not a member already) and its sub-items
    // without a package as belonging to package `tcid`. 0 marked, -1 not found or no usable argument.
    int uf_yysettc(const st_tools_drop &record, qint64 tcid);
    // Every item and then every package of the reference that the document does not hold, after
    // asking. 1 when both passes ran, 0 nothing to copy or declined.
    int uf_yyxmlb(const st_tools_drop &record);

    // Appends one referenced interface (dropid: its cache id) and, for a list interface, its field rows
    // under new interface and order numbers, the field rows linked to the new number. A bookmark name
    // the document has already (in any letter case) refuses the copy with a notice, as the interface
    // editor does. 1 copied; 0 refused (taken before, a name in use) or nothing to copy; -1 no such
    // row.
    int uf_yysq(const st_tools_drop &record);
    // Every interface of the reference that is not built in, after asking: interfaces in their own
    // right are copied first, each with its field rows, so no field row comes without its interface.
    // 1 when the walk ran, 0 nothing to copy or declined.
    int uf_yysqlb(const st_tools_drop &record);

    // One figure of the referenced header into the document's header row: the head count (its whole
    // part; 0 when missing or below 1), the discount and the quoted total (0 when missing, 0 or below).
    // 1 when written; -1 after "获取引用文件ID出错！" or "获取引用文件数据出错！".
    int uf_yyrenshu(qint64 drmbid);
    int uf_yyzk(qint64 drmbid);
    int uf_yyzbj(qint64 drmbid);

    // Copies a template file of a current reference's folder into the working folder under its own
    // name, after asking before it replaces one there. A path that is not a plain file lying directly
    // in a current reference's folder counts as missing. 1 copied (or missing: nothing copied), 0 the
    // user declined, -1 refused or failed (with a message unless the path names no file).
    int uf_yymb(const QString &filename);

private:
    int takeFigure(qint64 drmbid, const QString &column);
    bool isReferenceFile(const QString &path) const;

    uo_bjd &m_doc;
};

} // namespace orv
