#include "itemcopy.h"

#include "logic/document/calc_misc.h"
#include "logic/document/doctables.h"
#include "logic/document/picturefiles.h"
#include "logic/editors/item/itemedit.h"
#include "logic/references/referencecaches.h"
#include "logic/references/referencefiles.h"
#include "runtime/messageservice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace orv {

namespace {

// A whole number of a row; nothing when the cell is empty.
std::optional<qint64> wholeIfSet(const Record &r, QStringView column)
{
    if (r.ref(column).isNull())
        return std::nullopt;
    return calc::wholeOf(r, column);
}

bool keyIs(const Record &r, QStringView column, qint64 key)
{
    const std::optional<qint64> value = wholeIfSet(r, column);
    return value && *value == key;
}

qint64 largest(const Table &t, QStringView column)
{
    qint64 out = 0;
    for (int row = 1; row <= t.rowCount(); ++row)
        out = std::max(out, calc::wholeOf(t.record(row), column));
    return out;
}

bool namedByRow(const Table *t, QStringView column, const QString &name)
{
    return t && t->find([&](const Record &r) { return r.text(column) == name; }) > 0;
}

} // namespace

QString copyReferencePicture(const QString &referenceFolder, const QString &picture,
                             const ItemCopyTarget &target, const Table *pending)
{
    if (referenceFolder.isEmpty() || !ReferenceFiles::isPlainName(picture))
        return QString();
    const QFileInfo info(QDir(referenceFolder).filePath(picture));
    if (info.isSymLink() || !info.isFile())
        return QString();
    QDateTime moment = QDateTime::currentDateTime();
    QString name = picturefiles::uniqueName(moment, picture, target.workingFolder);
    while (namedByRow(target.items, col::jdtp, name) || namedByRow(target.days, col::rctp, name)
           || namedByRow(pending, col::jdtp, name) || namedByRow(pending, col::rctp, name)) {
        moment = moment.addSecs(1);
        name = picturefiles::uniqueName(moment, picture, target.workingFolder);
    }
    return QFile::copy(info.filePath(), QDir(target.workingFolder).filePath(name)) ? name : QString();
}

int prepareItemCopy(const ItemCopySource &source, const ItemCopyTarget &target, Table &work)
{
    if (source.id < 1 || source.ref < 1 || !source.cache || !target.items)
        return -1;
    const qint64 ref = source.ref;
    const Table &cache = *source.cache;
    const int dropped = ReferenceCaches::rowOf(cache, ref, source.id);
    if (dropped < 1)
        return -1;
    const Record item = cache.record(dropped);
    if (calc::wholeOf(item, col::tc) == 2 || calc::wholeOf(item, col::ssjdid) > 0)
        return -1;
    const qint64 J = calc::wholeOf(item, col::jdid);

    // The item's own row and its sub-items within that reference, in cache order.
    work = cache.emptyCopy();
    for (int row = 1; row <= cache.rowCount(); ++row) {
        const Record r = cache.record(row);
        if (keyIs(r, col::drmbid, ref) && (keyIs(r, col::jdid, J) || keyIs(r, col::ssjdid, J)))
            (void)cache.copyRows(row, row, Buffer::Primary, work, 0);
    }
    const int n = work.rowCount();
    if (n < 1)
        return 0;

    const Table &items = *target.items;
    qint64 nextJdid = largest(items, col::jdid) + 1;
    qint64 nextSx = largest(items, col::sx) + 1;
    // The ids this reference's rows hold in the target, and those this copy gives out: a renewed id
    // never meets one of them, so every (drmbid, id) pair stays unique.
    QSet<qint64> taken;
    for (int row = 1; row <= items.rowCount(); ++row) {
        const Record r = items.record(row);
        if (keyIs(r, col::drmbid, ref))
            taken.insert(calc::wholeOf(r, col::id));
    }
    qint64 nextId = std::max(calc::maxId(items), target.header ? calc::maxId(*target.header) : 0) + 1;

    for (int i = 1; i <= n; ++i) {
        const Record r = work.record(i);
        const qint64 id = calc::wholeOf(r, col::id);
        const qint64 oldJdid = calc::wholeOf(r, col::jdid);
        const std::optional<qint64> ssjdid = wholeIfSet(r, col::ssjdid);
        const QString picture = r.text(col::jdtp);

        qint64 newId = id;
        if (taken.contains(id)) {
            while (taken.contains(nextId))
                ++nextId;
            newId = nextId++;
        }
        taken.insert(newId);
        work.setValue(i, col::id, newId);
        work.setValue(i, col::jdid, nextJdid);
        work.setValue(i, col::sx, nextSx);
        work.setValue(i, col::jsff, QString());
        work.setValue(i, col::jsffz, QString());
        work.setValue(i, col::tcid, 0);
        work.setValue(i, col::tc, 0);
        // A main item with no ssjdid at all is still the main item: its sub-items follow it.
        const bool main = !ssjdid || *ssjdid < 1;
        if (main && !source.jsff.trimmed().isEmpty())
            work.setValue(i, col::jsff, source.jsff);
        if (!picture.trimmed().isEmpty())
            work.setValue(i, col::jdtp, copyReferencePicture(source.referenceFolder, picture, target, &work));
        if (main) {
            for (int j = 1; j <= n; ++j) {
                if (keyIs(work.record(j), col::ssjdid, oldJdid))
                    work.setValue(j, col::ssjdid, nextJdid);
            }
        }
        ++nextJdid;
        ++nextSx;
    }
    return 1;
}

int takeOverReferencedItem(ItemEdit &edit, int referenceRow, const ReferenceCaches &caches,
                           const QString &workingFolder)
{
    const Table &cache = *caches.items();
    if (referenceRow < 1 || referenceRow > cache.rowCount())
        return -1;
    const Record picked = cache.record(referenceRow);
    const qint64 dropid = calc::wholeOf(picked, col::id);
    const qint64 orvid = calc::wholeOf(picked, col::drmbid);
    if (dropid < 1) {
        MessageService::error(QStringLiteral("获取引用项目ID出错！"));
        return -1;
    }
    if (orvid < 1) {
        MessageService::error(QStringLiteral("获取引用文件ID出错！"));
        return -1;
    }
    if (calc::wholeOf(picked, col::tc) == 2) {
        MessageService::error(QStringLiteral("在项目中不能引用套餐！"));
        return -1;
    }
    if (calc::wholeOf(picked, col::ssjdid) > 0) {
        MessageService::error(QStringLiteral("在项目中不能引用子项目！"));
        return -1;
    }
    Table &form = *edit.form();
    if (form.rowCount() >= 1 && keyIs(form.record(1), col::id, dropid)
        && keyIs(form.record(1), col::drmbid, orvid))
        return 0;
    const ItemEditorTables &tables = edit.tables();
    if (ReferenceCaches::rowOf(*tables.items, orvid, dropid) > 0
        && MessageService::question(QStringLiteral("该项目已经被文件引用，是否重复引用？"))
            != MessageAnswer::Yes)
        return -1;

    const qint64 day = edit.parameter().rcid;
    const QString name = caches.nameOf(orvid);
    const ItemCopySource source {
        &cache, orvid, dropid, day > 0 ? calc::tok(day) : QString(),
        ReferenceFiles::isPlainName(name) ? ReferenceFiles::folderIn(workingFolder, name) : QString()};
    const ItemCopyTarget target {tables.items.get(), tables.days.get(), tables.header.get(), workingFolder};
    Table work;
    if (prepareItemCopy(source, target, work) < 1)
        return -1;
    int mainRow = 0;
    for (int row = 1; row <= work.rowCount(); ++row) {
        if (calc::wholeOf(work.record(row), col::ssjdid) < 1) {
            if (mainRow > 0)
                return -1;
            mainRow = row;
        }
    }
    if (mainRow < 1)
        return -1;

    // The taken rows are new, changed rows: the editor counts its item as changed.
    form.reset();
    (void)work.copyRows(mainRow, mainRow, Buffer::Primary, form, 0);
    form.setRowStatus(1, RowStatus::Modified);
    Table &subs = *edit.subItems();
    subs.reset();
    for (int row = 1; row <= work.rowCount(); ++row) {
        if (row != mainRow && work.copyRows(row, row, Buffer::Primary, subs, 0) > 0)
            subs.setRowStatus(subs.rowCount(), RowStatus::Modified);
    }
    // With a day, the range text and count follow that day as the editor works them out.
    if (day > 0) {
        edit.ue_flashzxfw();
        edit.ue_savezxfw();
    }
    return 0;
}

} // namespace orv
