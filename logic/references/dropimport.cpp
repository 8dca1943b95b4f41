/*
 * Carries a drop from a reference document into the open one: rows are copied out of the reference
 * caches, given numbers of this document and appended to its live tables, while pictures and
 * templates are copied into the working folder. ue_dropdata picks the method by node code and puts
 * the tables back unless the result is positive. Day, package and all-items imports are built on
 * the single-item import, and the nested calls share one numbering and one index per reference,
 * which the outermost call starts afresh. In general a negative result is a failure and 0 means
 * nothing was taken.
 */
#include "dropimport.h"

#include "itemcopy.h"

#include "app/orvanta.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"
#include "logic/document/exclusiveopen.h"
#include "logic/editors/interface/bookmarkname.h"
#include "logic/editors/interface/builtinfields.h"
#include "logic/settings/templatefiles.h"
#include "logic/text/textmemo.h"
#include "logic/toolbox/nodecodes.h"
#include "runtime/messageservice.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

namespace nc = nodecode;

using itemcopy::keyIs;
using itemcopy::largest;
using itemcopy::pairIs;
using itemcopy::rowsWhere;

namespace {

const QString kBadReferenceId = QStringLiteral("获取引用文件ID出错！");
const QString kNoReferenceData = QStringLiteral("获取引用文件数据出错！");
const QString kNoReferenceName = QStringLiteral("获取引用文件名称出错！");
const QString kNoReferenceFolder = QStringLiteral("获取引用文件缓存目录出错！");
const QString kNoReferenceDays = QStringLiteral("获取引用行程数据出错！");
const QString kReplaceEverything = QStringLiteral("引用文件将覆盖当前的所有内容，是否继续？");
const QString kItemAgain = QStringLiteral("该项目已经被本文件引用，是否重复引用？");
const QString kPackageTakenDrop = QStringLiteral("该套餐项目已经被本文件引用，不能重复引用！");
const QString kDayTaken = QStringLiteral("该行程已被本文件引用，不能重复引用！");
const QString kReplaceDay = QStringLiteral("您确定要用覆盖当前行程吗？");
const QString kNoItems = QStringLiteral("当前所引用的文件没有项目！");
const QString kAllItems = QStringLiteral("您确定要引用报价表的所有项目吗？");
const QString kNoPackage = QStringLiteral("获取套餐数据出错！");
const QString kNotPackage = QStringLiteral("引用项目并非套餐！");
const QString kPackageTaken = QStringLiteral("该套餐已被本文件引用！");
const QString kInterfaceTaken = QStringLiteral("该接口已被文件引用，不能重复引用！");
const QString kNoInterfaces = QStringLiteral("当前所引用的文件没有接口！");
const QString kAllInterfaces = QStringLiteral("您确定要引用文件的所有接口吗？");
const QString kSourceInUse = QStringLiteral("文件被占用无法引用！");
const QString kDayCopyFailed = QStringLiteral("引用行程数据出错！");
const QString kPackageCopyFailed = QStringLiteral("引用套餐出错！");

QString bookmarkTaken(const QString &name)
{
    return QStringLiteral("定位书签“") + name + QStringLiteral("”在文件中已存在！");
}

QString replaceTemplate(const QString &name)
{
    return QStringLiteral("文件已包含有名称为“") + name + QStringLiteral("”的模板，是否要覆盖？");
}

QString targetInUse(const QString &name)
{
    return QStringLiteral("“") + name + QStringLiteral("”文件被占用无法覆盖！");
}

QString templateCopyFailed(const QString &name)
{
    return QStringLiteral("引用“") + name + QStringLiteral("”模板文件出错！");
}

// Searches the live table itself, so it needs no numbering and sees rows however they were added.
bool holdsPair(const Table &table, qint64 ref, qint64 id)
{
    return table.find(pairIs(ref, id)) > 0;
}

// Appends every row of `rows` to `target`; the copies count as changed rows of the document.
void appendAll(const Table &rows, Table &target)
{
    // Taken before the copy, so that the loop marks just the new rows; with nothing to copy it
    // does not run.
    const int first = target.rowCount() + 1;
    (void)rows.copyRows(1, rows.rowCount(), Buffer::Primary, target, 0);
    for (int row = first; row <= target.rowCount(); ++row)
        target.setRowStatus(row, RowStatus::NewModified);
}

// The day list of a row: a sub-item's own list, else the row's.
QString ownList(const Record &r)
{
    return calc::textOf(r, calc::isSub(r) ? col::jsffz : col::jsff);
}

// The list names the day itself; the whole trip ("<100>") does not count, since a copied item that
// runs on the whole trip would otherwise be narrowed to the one day.
bool listsDay(const QString &list, qint64 dayId)
{
    // Whole pieces are compared after trimming, so a space after a comma does no harm, and a
    // longer token that merely contains the day's token does not match.
    const QString token = calc::tok(dayId);
    const QStringList pieces = list.split(QLatin1Char(','));
    return std::any_of(pieces.cbegin(), pieces.cend(),
                       [&token](const QString &piece) { return piece.trimmed() == token; });
}

// Makes a drop out of a reference row, as if its node had been dragged. jsff stays blank, which
// makes uf_yyxm keep the day list that the row has in the reference.
st_tools_drop rowRecord(const Table &rows, int row)
{
    st_tools_drop record;
    record.dropid = calc::wholeOf(rows.record(row), col::id);
    record.orvid = calc::wholeOf(rows.record(row), col::drmbid);
    return record;
}

// The four document tables as they were before a drop, put back when an import fails.
struct Snapshot
{
    // Copies the contents of the tables, not the shared pointers; a copied pointer would follow
    // the very changes that are to be undone. Files in the working folder are not part of it.
    explicit Snapshot(const DocumentBundle &doc)
        : header(*doc.header), days(*doc.days), items(*doc.items), interfaces(*doc.interfaces)
    { }

    // Assigns into the live tables instead of exchanging the pointers, so whoever shares those
    // tables sees the old rows again.
    void restore(const DocumentBundle &doc) const
    {
        *doc.header = header;
        *doc.days = days;
        *doc.items = items;
        *doc.interfaces = interfaces;
    }

    Table header;
    Table days;
    Table items;
    Table interfaces;
};

} // namespace

// The caches and pictures are built from m_doc and m_folder because the parameters have been moved
// from by then. Members are initialised in the order the class declares them, so m_doc and
// m_folder must stay declared ahead of m_caches and m_pictures.
DropImport::DropImport(DocumentBundle doc, QString workingFolder, Hooks hooks)
    : m_doc(std::move(doc)), m_hooks(std::move(hooks)), m_folder(std::move(workingFolder)),
      m_caches(m_doc.references), m_pictures(m_folder, {m_doc.days.get(), m_doc.items.get()})
{ }

DropImport::DropImport(DocumentBundle doc, Hooks hooks)
    : DropImport(std::move(doc), globals().as_tempname, std::move(hooks))
{ }

QString DropImport::referenceFolder(const QString &name) const
{
    // The namespace must be written out: inside the class the plain name finds this one-argument
    // member, not the free function.
    return orv::referenceFolder(m_folder, name);
}

QString DropImport::folderOfReference(qint64 orvid) const
{
    return referenceFolder(m_caches.nameOf(orvid));
}

// Marks one import as running. Only the step from depth 0 to 1 drops the numbering and the
// indexes, since the tables may have changed since the last import. In a dropped day, ue_dropdata
// runs at depth 1, uf_yyrc at 2 and uf_yyxm at 3, and the inner two keep what the outer one has
// gathered.
DropImport::Call::Call(DropImport &import) : m_import(import)
{
    if (m_import.m_depth++ == 0) {
        m_import.m_numbering.reset();
        m_import.m_referenceItems.clear();
    }
}

DropImport::Call::~Call()
{
    // Being a destructor, it runs on every return path, early ones included; a missed decrement
    // would keep a stale numbering for the next import.
    --m_import.m_depth;
}

// Built at first use within an import and then kept. Whoever appends item rows afterwards has to
// report them with appended().
itemcopy::Numbering &DropImport::numbering()
{
    if (!m_numbering)
        m_numbering = std::make_unique<itemcopy::Numbering>(*m_doc.items, *m_caches.items());
    return *m_numbering;
}

const itemcopy::ReferenceItems &DropImport::referenceItems(qint64 orvid)
{
    // The subscript creates an empty slot for a new id, and the reference lets it be filled in
    // place. The index itself lies on the heap, so adding other ids does not move it; the result
    // stays valid until the next outermost Call clears the slots.
    std::unique_ptr<itemcopy::ReferenceItems> &index = m_referenceItems[orvid];
    if (!index)
        index = std::make_unique<itemcopy::ReferenceItems>(*m_caches.items(), orvid);
    return *index;
}

// ---------------------------------------------------------------- the dispatch

DropImport::Outcome DropImport::ue_dropdata(const st_tools_drop &dropdata)
{
    const Call call(*this);
    const QString &code = dropdata.droptype;
    const qint64 orvid = dropdata.orvid;
    const qint64 dropid = dropdata.dropid;
    // Templates are handled ahead of the snapshot because they change files, not tables. The text
    // after the four-letter code is the path of the template.
    if (code == nc::MBWJ)
        return uf_yymb(dropdata.data.mid(4)) > 0 ? Outcome::Files : Outcome::Nothing;

    // Has to be taken before any of the methods below writes. The early returns in the branches
    // come before the first write, so they need no restore.
    const Snapshot before(m_doc);
    const Table &items = *m_doc.items;
    int result = 0;
    if (code == nc::ORVF) {
        if (orvid < 1)
            return Outcome::Nothing;
        result = uf_yybjd(orvid);
    } else if (code == nc::CTRS || code == nc::ZKYH || code == nc::ZBJE) {
        if (orvid < 1)
            return Outcome::Nothing;
        result = code == nc::CTRS ? uf_yyrenshu(orvid) : code == nc::ZKYH ? uf_yyzk(orvid) : uf_yyzbj(orvid);
    } else if (code == nc::RCID) {
        if (dropid < 1 || orvid < 1)
            return Outcome::Nothing;
        result = uf_yyrc(dropdata);
    } else if (code == nc::XMLB) {
        if (orvid < 1)
            return Outcome::Nothing;
        result = uf_yyxmlb(dropdata);
    } else if (code == nc::XMID || code == nc::TCXM || code == nc::RCXM) {
        if (dropid < 1 || orvid < 1)
            return Outcome::Nothing;
        // Asked here and not in uf_yyxm, so that the day, package and all-items imports can call
        // that method for many rows without a question for each.
        if (holdsPair(items, orvid, dropid) && MessageService::question(kItemAgain) != MessageAnswer::Yes)
            return Outcome::Nothing;
        result = uf_yyxm(dropdata);
    } else if (code == nc::TCID) {
        if (dropid < 1 || orvid < 1)
            return Outcome::Nothing;
        // Unlike a single item, a package cannot be taken twice, so there is no question, only a
        // notice. uf_yytc refuses a repeat too, but with the other wording.
        if (holdsPair(items, orvid, dropid)) {
            MessageService::notice(kPackageTakenDrop);
            return Outcome::Nothing;
        }
        result = uf_yytc(dropdata);
    } else if (code == nc::SJLB) {
        if (orvid < 1)
            return Outcome::Nothing;
        result = uf_yysqlb(dropdata);
    } else if (code == nc::ZDSQ) {
        // Only dropid is checked here; uf_yysq checks the reference id itself and answers -1 when
        // it is below 1.
        if (dropid < 1)
            return Outcome::Nothing;
        result = uf_yysq(dropdata);
    } else {
        return Outcome::Nothing;
    }
    // uf_yyrc answers with the row of the new day and the other methods with 1, so a test for a
    // positive number covers them.
    if (result <= 0) {
        // No refresh and no undo step follow a drop that failed or brought nothing, so it leaves the
        // document as the sheet shows it: a failure leaves nothing half done, and a package without
        // members leaves no row behind.
        before.restore(m_doc);
        return Outcome::Nothing;
    }
    return Outcome::Tables;
}

// ---------------------------------------------------------------- header figures

namespace {

enum class Figure { HeadCount, Discount, Total };

// Copies one figure from the reference's header row into the document's. Answers 1 when written, 0
// when the document holds that value already, and -1 on failure; the 0 keeps an unchanged document
// from getting a refresh and an undo step.
int takeFigure(const DocumentBundle &doc, int headerRow, const ReferenceCaches &caches, qint64 drmbid,
               Figure figure)
{
    if (drmbid < 1) {
        MessageService::error(kBadReferenceId);
        return -1;
    }
    const Table header
        = rowsWhere(*caches.header(), [drmbid](const Record &r) { return keyIs(r, col::id, drmbid); });
    // Exactly one row must match: with none there is nothing to take, and with several the figure
    // would be ambiguous.
    if (header.rowCount() != 1) {
        MessageService::error(kNoReferenceData);
        return -1;
    }
    const Record r = header.record(1);
    Table &target = *doc.header;
    // Without a hook, or when it reports no current row, the first header row is the target.
    const int row = headerRow > 0 ? headerRow : 1;
    if (row > target.rowCount())
        return -1;
    Value value;
    if (figure == Figure::HeadCount) {
        // Figures below zero are taken as zero: a head count of -3 in the reference arrives as 0.
        // The other two figures get the same floor below, as decimals.
        value = Value(qMax<qint64>(calc::wholeOf(r, col::renshu), 0));
    } else {
        const Decimal number = calc::numberOf(r, figure == Figure::Discount ? col::zk : col::zbj);
        value = Value(number > Decimal() ? number : Decimal());
    }
    const QString column = figure == Figure::HeadCount ? col::renshu
        : figure == Figure::Discount                   ? col::zk
                                                       : col::zbj;
    // The same figure once more is no change of the document.
    if (target.value(row, column) == value)
        return 0;
    return target.setValue(row, column, value) ? 1 : -1;
}

} // namespace

int DropImport::headerRow() const
{
    return m_hooks.headerRow ? m_hooks.headerRow() : 0;
}

int DropImport::uf_yyrenshu(qint64 drmbid)
{
    return takeFigure(m_doc, headerRow(), m_caches, drmbid, Figure::HeadCount);
}

int DropImport::uf_yyzk(qint64 drmbid)
{
    return takeFigure(m_doc, headerRow(), m_caches, drmbid, Figure::Discount);
}

int DropImport::uf_yyzbj(qint64 drmbid)
{
    return takeFigure(m_doc, headerRow(), m_caches, drmbid, Figure::Total);
}

// ---------------------------------------------------------------- the whole document

int DropImport::uf_yybjd(qint64 drmbid)
{
    if (drmbid < 1) {
        MessageService::error(kBadReferenceId);
        return -1;
    }
    // The checks from here to the question run while the document is still untouched: one header
    // row, a name, an existing folder and at least one day. Only then is the user asked, so nobody
    // confirms a replacement that could not be carried out.
    const DocumentBundle rows = m_caches.rowsOf(drmbid);
    if (rows.header->rowCount() != 1) {
        MessageService::error(kNoReferenceData);
        return -1;
    }
    const QString name = rows.header->text(1, col::bjdmc);
    if (calc::isBlank(name)) {
        MessageService::error(kNoReferenceName);
        return -1;
    }
    const QString source = referenceFolder(name);
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        MessageService::error(kNoReferenceFolder);
        return -1;
    }
    if (rows.days->rowCount() < 1) {
        MessageService::error(kNoReferenceDays);
        return -1;
    }
    if (MessageService::question(kReplaceEverything) != MessageAnswer::Yes)
        return 0;

    // The creation stamp and the undo step number belong to this document, not to the content: with
    // them kept, the replacement is one more step of the document's own undo history.
    Table &header = *m_doc.header;
    // Read now because the loop below empties this very table; they are written back once the
    // copied header row is in.
    const Value created = header.value(1, col::CJSJ);
    const Value step = header.value(1, col::doid);
    const std::pair<const SharedTable &, const Table &> tables[] = {
        {m_doc.header, *rows.header},
        {m_doc.days, *rows.days},
        {m_doc.items, *rows.items},
        {m_doc.interfaces, *rows.interfaces},
    };
    // Each table is emptied and refilled in place, so the shared table objects stay the same for
    // whoever else holds them.
    for (const auto &[live, copied] : tables) {
        live->reset();
        appendAll(copied, *live);
    }
    // Its built-in lists publish the fields the program chooses now, as in a document opened.
    if (const SharedTable &dictionary = globals().ds_dic_sq)
        (void)followDictionaryFields(*m_doc.interfaces, *dictionary);
    // Rows 1 and its columns can be written only if the copied header row has really arrived.
    if (header.rowCount() == 1) {
        header.setValue(1, col::CJSJ, created);
        header.setValue(1, col::doid, step);
        // The default template is a file of the working folder: only a bare name can name one.
        if (!header.value(1, col::scmb).isNull() && !templatefiles::isBareFileName(header.text(1, col::scmb)))
            header.setValue(1, col::scmb, Value(QString()));
    }

    // The pictures the copied rows name come along under their names where those are free.
    QHash<QString, QString> copied;
    // Rewrites a picture column to the names the files got in this document's folder. Rows without
    // a picture are passed over.
    const auto takePictures = [&](Table &table, const QString &column) {
        for (int row = 1; row <= table.rowCount(); ++row) {
            const QString picture = table.text(row, column);
            if (calc::isBlank(picture))
                continue;
            // Remembers the outcome per picture name: when two days name "a.jpg" and the copy is
            // stored as "b.jpg", the file is copied once and both rows get "b.jpg".
            if (!copied.contains(picture))
                copied.insert(picture, m_pictures.copyIn(source, picture, true));
            table.setValue(row, column, Value(copied.value(picture)));
        }
    };
    takePictures(*m_doc.days, col::rctp);
    takePictures(*m_doc.items, col::jdtp);
    if (m_doc.texts)
        m_doc.texts->clear();
    return 1;
}

// ---------------------------------------------------------------- templates

int DropImport::uf_yymb(const QString &filename)
{
    if (calc::isBlank(filename) || m_folder.isEmpty())
        return -1;
    // Either slash may separate the folder. In "C:\ref\a.docx" the last separator is at index 6,
    // so the name is "a.docx" and the folder "C:\ref"; a text without a separator gives -1 and is
    // turned away below.
    const qsizetype cut
        = qMax(filename.lastIndexOf(QLatin1Char('/')), filename.lastIndexOf(QLatin1Char('\\')));
    const QString name = filename.mid(cut + 1);
    if (cut < 0 || !templatefiles::isBareFileName(name))
        return -1;
    // Only a regular file lying directly in the folder of a current reference is taken.
    const QString parent = QFileInfo(filename.left(cut)).canonicalFilePath();
    QString source;
    // Folders are compared by canonical path, which resolves links and "..". That path is empty
    // for a folder that does not exist, so an empty parent is ruled out; otherwise two missing
    // folders would count as equal. The source path is then rebuilt from the reference's folder
    // and the bare name, not taken from the node.
    for (const ReferenceEntry &reference : m_caches.references()) {
        const QString folder = referenceFolder(reference.name);
        if (!folder.isEmpty() && !parent.isEmpty() && QFileInfo(folder).canonicalFilePath() == parent) {
            source = templatefiles::pathInFolder(folder, name);
            break;
        }
    }
    const QFileInfo sourceInfo(source);
    // isFile follows a link to its target, so a link has to be excluded separately.
    const bool present = !source.isEmpty() && sourceInfo.isFile() && !sourceInfo.isSymLink();
    const QString target = templatefiles::pathInFolder(m_folder, name);
    if (target.isEmpty())
        return -1;
    // A template of a reference that is gone says so; a path outside every reference folder, a link or
    // anything but a regular file is nothing to copy and nothing to report.
    if (!source.isEmpty() && !sourceInfo.exists() && !sourceInfo.isSymLink()) {
        MessageService::error(templateCopyFailed(name) + QStringLiteral("\n模板文件不存在：") + name);
        return -1;
    }
    if (!present)
        return 1;
    if (QFileInfo::exists(target)) {
        if (MessageService::question(replaceTemplate(name)) != MessageAnswer::Yes)
            return 0;
        // Tested before the copy begins, so a target open in another program is named as the cause
        // instead of a general copy error.
        if (!canOpenExclusively(target)) {
            MessageService::error(targetInUse(name));
            return -1;
        }
    }
    if (!canOpenExclusively(source)) {
        MessageService::error(kSourceInUse);
        return -1;
    }
    // The cause of a failed write is collected in why and added to the message.
    if (WriteError why; !templatefiles::copyOver(source, target, &why)) {
        MessageService::error(withWriteCause(templateCopyFailed(name), why.code));
        return -1;
    }
    return 1;
}

// ---------------------------------------------------------------- items

int DropImport::uf_yyxm(const st_tools_drop &dropdata)
{
    // Joins a running import or, when called directly, starts one of its own.
    const Call call(*this);
    const qint64 orvid = dropdata.orvid;
    const qint64 dropid = dropdata.dropid;
    if (dropid < 1 || orvid < 1)
        return -1;
    const Table &cache = *m_caches.items();
    const itemcopy::ReferenceItems &reference = referenceItems(orvid);
    const int found = reference.rowOf(dropid);
    if (found < 1)
        return -1;
    const Record dropped = cache.record(found);
    // Neither kind can be taken alone: a package goes through uf_yytc, and a sub-item comes with
    // its main item.
    if (calc::isPkg(dropped) || calc::isSub(dropped))
        return -1;
    const qint64 mainJdid = calc::wholeOf(dropped, col::jdid);
    // The main item and its sub-items, as a table of their own, so that the numbering below
    // changes these rows and not the cache.
    Table work = reference.itemWithSubItems(mainJdid);
    if (work.rowCount() < 1)
        return -1;

    Table &items = *m_doc.items;
    // Done before the rows are appended, so the document's table does not receive rows that still
    // carry the reference's numbers. The callback replaces the copied day list only when the drop
    // brings one.
    itemcopy::renumber(work, numbering(), orvid, m_pictures, folderOfReference(orvid),
                       [&dropdata](Table &copy, int row) {
                           if (!calc::isBlank(dropdata.jsff))
                               copy.setValue(row, col::jsff, Value(dropdata.jsff));
                       });
    const int first = items.rowCount() + 1;
    appendAll(work, items);
    // Reports the new rows to the numbering, so that the next copy in the same import counts with
    // them.
    numbering().appended(items, first, items.rowCount());
    return 1;
}

// Adds the drop's days to an item or package that the document already holds. Answers 0 when done
// and also when there are no items, and -1 when the pair is not found or an id is below 1.
int DropImport::uf_setyyzxfw(const st_tools_drop &dropdata)
{
    const Call call(*this);
    if (dropdata.dropid < 1 || dropdata.orvid < 1)
        return -1;
    const Table &items = *m_doc.items;
    if (items.rowCount() < 1)
        return 0;
    if (items.find(pairIs(dropdata.orvid, dropdata.dropid)) < 1)
        return -1;
    addDayToken(dropdata.orvid, {dropdata.dropid}, dropdata.jsff);
    return 0;
}

// Adds a day token to the copies of the given reference items in two passes: the first finds out
// which ids are packages, the second writes. They are kept apart because a member may stand above
// its package row.
void DropImport::addDayToken(qint64 orvid, const QSet<qint64> &ids, const QString &token)
{
    if (calc::isBlank(token) || ids.isEmpty())
        return;
    Table &items = *m_doc.items;
    // A pair decides by the first row that holds it: a package passes the token to its every row.
    QSet<qint64> seen;
    QSet<qint64> plain;
    QSet<qint64> packages;
    // Only the first row of each id is sorted in; seen passes over later copies of it. A package
    // is remembered by its number in this document, since its members refer to that number and not
    // to the reference id.
    for (int row = 1; row <= items.rowCount(); ++row) {
        const Record r = items.record(row);
        if (!keyIs(r, col::drmbid, orvid) || r.ref(col::id).isNull())
            continue;
        const qint64 id = calc::wholeOf(r, col::id);
        if (!ids.contains(id) || seen.contains(id))
            continue;
        seen.insert(id);
        if (calc::isPkg(r))
            packages.insert(calc::wholeOf(r, col::jdid));
        else
            plain.insert(id);
    }
    for (int row = 1; row <= items.rowCount(); ++row) {
        const Record r = items.record(row);
        const bool pair = keyIs(r, col::drmbid, orvid) && !r.ref(col::id).isNull()
            && plain.contains(calc::wholeOf(r, col::id));
        // A package row carries its own number in tcid, so this test catches the package row
        // together with its members.
        const bool inPackage = !r.ref(col::tcid).isNull() && packages.contains(calc::wholeOf(r, col::tcid));
        if (!pair && !inPackage)
            continue;
        // A row that belongs to a main item keeps its days in a column of its own; ownList reads
        // by the same distinction.
        const QString column = calc::wholeOf(r, col::ssjdid) > 0 ? col::jsffz : col::jsff;
        const QString list = r.text(column);
        // A row that runs on the whole trip covers the new day already, so its list stays as it
        // is.
        if (list == kWholeTripToken)
            continue;
        // A blank list becomes the token alone, which avoids a leading comma; otherwise the token
        // follows the old list after a comma.
        items.setValue(row, column, Value(calc::isBlank(list) ? token : list + QLatin1Char(',') + token));
    }
}

int DropImport::uf_yyxmlb(const st_tools_drop &dropdata)
{
    const Call call(*this);
    const qint64 orvid = dropdata.orvid;
    const Table rows
        = rowsWhere(*m_caches.items(), [orvid](const Record &r) { return keyIs(r, col::drmbid, orvid); });
    if (rows.rowCount() < 1) {
        MessageService::notice(kNoItems);
        return 0;
    }
    if (MessageService::question(kAllItems) != MessageAnswer::Yes)
        return 0;
    int copied = 0;
    // First pass, the single items: uf_yyxm answers -1 for packages and sub-items, so these drop
    // out uncounted. Items the document holds already are skipped without a question, and so is a
    // second row with the same id, because the numbering learns of each copy.
    for (int row = 1; row <= rows.rowCount(); ++row) {
        const st_tools_drop record = rowRecord(rows, row);
        if (!numbering().holds(record.orvid, record.dropid) && uf_yyxm(record) > 0)
            ++copied;
    }
    // Second pass, the packages. Their members have mostly been copied above, so uf_yytc only has
    // to link those to the new package row.
    for (int row = 1; row <= rows.rowCount(); ++row) {
        if (!calc::isPkg(rows.record(row)))
            continue;
        const st_tools_drop record = rowRecord(rows, row);
        // A package without members comes along as its row alone (0): that too is a copy.
        if (!numbering().holds(record.orvid, record.dropid) && uf_yytc(record) >= 0)
            ++copied;
    }
    return copied > 0 ? 1 : 0;
}

// ---------------------------------------------------------------- days

int DropImport::uf_yyrc(const st_tools_drop &dropdata)
{
    const Call call(*this);
    const qint64 orvid = dropdata.orvid;
    Table &days = *m_doc.days;
    // A day of a reference can stand in the document once. For a repeat, the hook shows the
    // existing day and nothing is changed.
    const int taken = days.find(pairIs(orvid, dropdata.dropid));
    if (taken > 0) {
        MessageService::notice(kDayTaken);
        if (m_hooks.scrollToDay)
            m_hooks.scrollToDay(calc::wholeOf(days.record(taken), col::rcid));
        return 0;
    }
    const Table &dayCache = *m_caches.days();
    const int source = ReferenceCaches::rowOf(dayCache, orvid, dropdata.dropid);
    if (source < 1)
        return -1;
    // Two numbers are at work: the drop names the day by its id column, whereas the items' day
    // lists name it by rcid.
    const qint64 referencedDay = calc::wholeOf(dayCache.record(source), col::rcid);
    // Worked out before the copy goes in; afterwards the number brought along from the reference
    // would count towards the largest.
    const qint64 newDay = nextDayId(largest(days, col::rcid));

    // Stays 0, meaning append, when the drop names no day or the day named is no longer there.
    int target = 0;
    if (dropdata.rcid >= 1)
        target = days.find([&dropdata](const Record &r) { return keyIs(r, col::rcid, dropdata.rcid); });
    if (target > 0) {
        // Only a day with changes needs a confirmation; an unchanged one is replaced without
        // asking.
        const RowStatus status = days.rowStatus(target);
        if ((status == RowStatus::Modified || status == RowStatus::NewModified)
            && MessageService::question(kReplaceDay) != MessageAnswer::Yes)
            return 0;
    } else if (days.rowCount() >= doclimits::kMaxDays) {
        // The limit matters only for an appended day, because replacing one leaves their number as
        // it was.
        MessageService::notice(doclimits::kTooManyDaysText);
        return 0;
    }

    // The items that run on the referenced day come along, each once.
    const Table &itemCache = *m_caches.items();
    // Sub-items are left out because they come with their main item, and packages because uf_yyxm
    // does not take them; package members come as single items.
    const Table dayItems = rowsWhere(itemCache, [orvid, referencedDay](const Record &r) {
        return keyIs(r, col::drmbid, orvid) && !calc::isSub(r) && !calc::isPkg(r)
            && listsDay(ownList(r), referencedDay);
    });
    for (int row = 1; row <= dayItems.rowCount(); ++row) {
        const st_tools_drop record = rowRecord(dayItems, row);
        // The result is ignored on purpose: an item that cannot be copied does not stop the day.
        // Items already present are not copied again but still get the new day further down.
        if (record.dropid >= 1 && !numbering().holds(record.orvid, record.dropid))
            (void)uf_yyxm(record);
    }

    // The copy stands in before the day it replaces, which goes only once the copy is in.
    const int before = target > 0 ? target : 0;
    if (dayCache.copyRows(source, source, Buffer::Primary, days, before) != 1) {
        MessageService::error(kDayCopyFailed);
        return -1;
    }
    // An inserted copy takes the place of the old day and pushes it down by one. Replacing row 3
    // puts the copy in row 3 and the old day in row 4, which deleteRow then removes; appending to
    // five days gives row 6.
    const int row = target > 0 ? target : days.rowCount();
    days.setRowStatus(row, RowStatus::NewModified);
    days.setValue(row, col::rcid, Value(newDay));
    if (target > 0)
        days.deleteRow(target + 1);
    // The file may be stored under another name, so the row takes the name that copyIn returns.
    const QString picture = days.text(row, col::rctp);
    if (!calc::isBlank(picture))
        days.setValue(row, col::rctp, Value(m_pictures.copyIn(folderOfReference(orvid), picture)));

    // Every copy of an item that runs on the referenced day runs on the new day too.
    const Table running = rowsWhere(itemCache, [orvid, referencedDay](const Record &r) {
        return keyIs(r, col::drmbid, orvid) && listsDay(ownList(r), referencedDay);
    });
    QSet<qint64> runningIds;
    for (int i = 1; i <= running.rowCount(); ++i) {
        const qint64 id = rowRecord(running, i).dropid;
        if (id >= 1)
            runningIds.insert(id);
    }
    // Has to follow the item copies, since it works on rows of the document and would not find
    // items still to be copied.
    addDayToken(orvid, runningIds, calc::tok(newDay));
    return row;
}

// ---------------------------------------------------------------- packages

int DropImport::uf_yytc(const st_tools_drop &dropdata)
{
    const Call call(*this);
    const qint64 orvid = dropdata.orvid;
    if (dropdata.dropid < 1 || orvid < 1)
        return -1;
    const Table &cache = *m_caches.items();
    const int found = referenceItems(orvid).rowOf(dropdata.dropid);
    if (found < 1) {
        MessageService::error(kNoPackage);
        return -1;
    }
    const Record package = cache.record(found);
    if (!calc::isPkg(package)) {
        MessageService::error(kNotPackage);
        return -1;
    }
    Table &items = *m_doc.items;
    // Checked before the first write, so a refused package leaves no second row.
    if (numbering().holds(orvid, dropdata.dropid)) {
        MessageService::notice(kPackageTaken);
        return -1;
    }
    // The members in the reference refer to this number. It is kept for finding them, as the
    // copied row gets a new one.
    const qint64 oldNumber = calc::wholeOf(package, col::jdid);
    if (cache.copyRows(found, found, Buffer::Primary, items, 0) != 1) {
        MessageService::error(kPackageCopyFailed);
        return -1;
    }
    const int row = items.rowCount();
    items.setRowStatus(row, RowStatus::NewModified);
    const qint64 number = numbering().nextJdid();
    items.setValue(row, col::jdid, Value(number));
    items.setValue(row, col::sx, Value(numbering().nextSx()));
    // The package row carries its own number like its members do.
    items.setValue(row, col::tcid, Value(number));
    const QString picture = items.text(row, col::jdtp);
    if (!calc::isBlank(picture))
        items.setValue(row, col::jdtp, Value(m_pictures.copyIn(folderOfReference(orvid), picture)));

    // Reported only after the new numbers are written, so the numbering takes in the row in its
    // final state, and before the members are copied, which draw on the same numbering.
    numbering().appended(items, row, row);

    // Without members the package row stays, as the all-items import keeps it, but a drop of it alone
    // takes nothing.
    const QList<int> members = referenceItems(orvid).members(oldNumber);
    if (members.isEmpty())
        return 0;
    // Three cases per member: one already marked as a member of a package is left alone, one
    // present as a single item is only linked, and one not present is copied first and then
    // linked. The drop's day list is handed on to the copies.
    for (const int member : members) {
        st_tools_drop record;
        record.dropid = calc::wholeOf(cache.record(member), col::id);
        record.orvid = orvid;
        record.jsff = dropdata.jsff;
        const int present = numbering().rowOf(record.orvid, record.dropid);
        if (present > 0 && keyIs(items.record(present), col::tc, 1))
            continue;
        if (present < 1)
            (void)uf_yyxm(record);
        (void)uf_yysettc(record, number);
    }
    return 1;
}

// Makes an item of the document a member of package tcid, together with its sub-items. Answers 0
// when linked and -1 when no free row of the pair exists or an argument is below 1.
int DropImport::uf_yysettc(const st_tools_drop &dropdata, qint64 tcid)
{
    const Call call(*this);
    Table &items = *m_doc.items;
    if (dropdata.dropid < 1 || dropdata.orvid < 1 || tcid < 1 || items.rowCount() < 1)
        return -1;
    // The first row of the pair unless it is a member already; then the next one that is not.
    int row = numbering().rowOf(dropdata.orvid, dropdata.dropid);
    if (row > 0 && keyIs(items.record(row), col::tc, 1)) {
        const RowPredicate pair = pairIs(dropdata.orvid, dropdata.dropid);
        // Starts one row further on, since the first row of the pair has just been found to be
        // taken.
        row = items.find([&pair](const Record &r) { return pair(r) && !keyIs(r, col::tc, 1); }, row + 1);
    }
    if (row < 1)
        return -1;
    const qint64 jdid = calc::wholeOf(items.record(row), col::jdid);
    items.setValue(row, col::tc, Value(1));
    items.setValue(row, col::tcid, Value(tcid));
    // Sub-items are found by the main item's number in this document. One that already has a
    // package number keeps it.
    for (const int sub : numbering().subItemsOf(jdid)) {
        if (keyIs(items.record(sub), col::ssjdid, jdid) && !(calc::wholeOf(items.record(sub), col::tcid) > 0))
            items.setValue(sub, col::tcid, Value(tcid));
    }
    return 0;
}

// ---------------------------------------------------------------- interfaces

int DropImport::uf_yysq(const st_tools_drop &dropdata)
{
    const qint64 orvid = dropdata.orvid;
    if (dropdata.dropid < 1 || orvid < 1)
        return -1;
    const Table &cache = *m_caches.interfaces();
    const int found = ReferenceCaches::rowOf(cache, orvid, dropdata.dropid);
    if (found < 1)
        return -1;
    Table &interfaces = *m_doc.interfaces;
    // The pair is looked up in the live table, so an interface taken earlier in the same
    // all-interfaces import is found as well.
    if (holdsPair(interfaces, orvid, dropdata.dropid)) {
        MessageService::notice(kInterfaceTaken);
        return 0;
    }
    // A field row comes only with its list interface, which gives it its link.
    if (calc::wholeOf(cache.record(found), col::sssqid) > 0)
        return -1;
    // The number the interface has in the reference; the field rows there point to it through
    // sssqid.
    const qint64 oldNumber = calc::wholeOf(cache.record(found), col::sqid);
    // Passes over rows that the document holds already, so a field row that is present does not
    // come in twice.
    const auto kept = [&](const Record &r) {
        return keyIs(r, col::drmbid, orvid) && !holdsPair(interfaces, orvid, calc::wholeOf(r, col::id));
    };
    // The interface first, its field rows after it: no field row is ever appended before the row that
    // owns it.
    Table work = rowsWhere(cache, [&](const Record &r) { return kept(r) && keyIs(r, col::sqid, oldNumber); });
    // The last condition keeps out a row that points to itself, which the first selection has
    // already taken.
    const Table fields = rowsWhere(cache, [&](const Record &r) {
        return kept(r) && keyIs(r, col::sssqid, oldNumber) && !keyIs(r, col::sqid, oldNumber);
    });
    (void)fields.copyRows(1, fields.rowCount(), Buffer::Primary, work, 0);
    if (work.rowCount() < 1)
        return 0;

    // Bookmark names stay unique in the document: a name in use refuses the copy.
    for (int row = 1; row <= work.rowCount(); ++row) {
        const QString name = work.text(row, col::sqmc);
        if (calc::isBlank(name))
            continue;
        // Searching work from the next row on compares each pair of new rows once and no row with
        // itself. One clash refuses the interface with its field rows, before anything has been
        // written.
        const auto sameName = [&name](const Record &r) { return sameBookmarkName(r.text(col::sqmc), name); };
        if (interfaces.find(sameName) > 0 || work.find(sameName, row + 1) > 0) {
            MessageService::notice(bookmarkTaken(name));
            return 0;
        }
    }

    // New numbers continue after the largest in use. If that is 7, a list interface with two field
    // rows gets 8 and the fields get 9 and 10, both with 8 in sssqid.
    qint64 nextSqid = largest(interfaces, col::sqid) + 1;
    qint64 nextSx = largest(interfaces, col::sx) + 1;
    qint64 newNumber = 0;
    for (int row = 1; row <= work.rowCount(); ++row) {
        // Must be read before the number is overwritten at the end of the loop. The interface
        // stands ahead of its field rows, so newNumber is known by the time they need it.
        const bool own = keyIs(work.record(row), col::sqid, oldNumber);
        if (own)
            newNumber = nextSqid;
        else if (newNumber > 0)
            work.setValue(row, col::sssqid, Value(newNumber));
        work.setValue(row, col::sqid, Value(nextSqid++));
        work.setValue(row, col::sx, Value(nextSx++));
    }
    appendAll(work, interfaces);
    return 1;
}

// Takes the reference's interfaces one by one through uf_yysq after a single question. One refused
// for its bookmark name is not counted and does not stop the rest; the result is 1 as soon as one
// was copied.
int DropImport::uf_yysqlb(const st_tools_drop &dropdata)
{
    const qint64 orvid = dropdata.orvid;
    const Table rows = rowsWhere(*m_caches.interfaces(), [orvid](const Record &r) {
        return keyIs(r, col::drmbid, orvid) && !(calc::wholeOf(r, col::xt) > 0);
    });
    if (rows.rowCount() < 1) {
        MessageService::notice(kNoInterfaces);
        return 0;
    }
    if (MessageService::question(kAllInterfaces) != MessageAnswer::Yes)
        return 0;
    const Table &interfaces = *m_doc.interfaces;
    int copied = 0;
    // Interfaces in their own right; each brings its field rows along.
    for (int row = 1; row <= rows.rowCount(); ++row) {
        // Field rows are passed over here, as uf_yysq answers -1 for them anyway.
        if (calc::wholeOf(rows.record(row), col::sssqid) > 0)
            continue;
        const st_tools_drop record = rowRecord(rows, row);
        // Looking first avoids a notice for each interface already present. The table is the live
        // one, so rows appended in earlier rounds count.
        if (!holdsPair(interfaces, record.orvid, record.dropid) && uf_yysq(record) > 0)
            ++copied;
    }
    return copied > 0 ? 1 : 0;
}

} // namespace orv
