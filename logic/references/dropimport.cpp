#include "dropimport.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calc_misc.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/exclusiveopen.h"
#include "logic/editors/interface/bookmarkname.h"
#include "logic/references/itemcopy.h"
#include "logic/references/referencefiles.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString kBadId = QStringLiteral("获取引用文件ID出错！");
const QString kNoData = QStringLiteral("获取引用文件数据出错！");

bool keyIs(const Record &r, QStringView column, qint64 key)
{
    return !r.ref(column).isNull() && calc::wholeOf(r, column) == key;
}

qint64 largest(const Table &t, QStringView column)
{
    qint64 out = 0;
    for (int row = 1; row <= t.rowCount(); ++row)
        out = std::max(out, calc::wholeOf(t.record(row), column));
    return out;
}

// An interface in its own right, not a field row of a list interface.
bool ownRight(const Record &r)
{
    return r.ref(col::sssqid).isNull() || calc::wholeOf(r, col::sssqid) <= 0;
}

} // namespace

int DropImport::ue_dropdata(const st_tools_drop &record)
{
    const QString &code = record.droptype;
    int result = 0;
    if (code == u"ORVF") {
        if (record.orvid < 1)
            return 0;
        result = uf_yybjd(record.orvid);
        // Also after the user declined: only a refusal skips the refresh.
        if (result >= 0)
            m_doc.uf_flash();
        return result;
    }
    if (code == u"CTRS" || code == u"ZKYH" || code == u"ZBJE") {
        if (record.orvid < 1)
            return 0;
        result = code == u"CTRS" ? uf_yyrenshu(record.orvid)
            : code == u"ZKYH"    ? uf_yyzk(record.orvid)
                                 : uf_yyzbj(record.orvid);
    } else if (code == u"XMID" || code == u"TCXM" || code == u"RCXM") {
        if (record.dropid < 1 || record.orvid < 1)
            return 0;
        if (ReferenceCaches::rowOf(*m_doc.dw_orv_bjd_rc_jindian_data(), record.orvid, record.dropid) > 0
            && MessageService::question(QStringLiteral("该项目已经被本文件引用，是否重复引用？"))
                != MessageAnswer::Yes)
            return 0;
        result = uf_yyxm(record);
    } else if (code == u"RCID") {
        if (record.dropid < 1 || record.orvid < 1)
            return 0;
        result = uf_yyrc(record);
    } else if (code == u"XMLB") {
        if (record.orvid < 1)
            return 0;
        result = uf_yyxmlb(record);
    } else if (code == u"TCID") {
        if (record.dropid < 1 || record.orvid < 1)
            return 0;
        if (ReferenceCaches::rowOf(*m_doc.dw_orv_bjd_rc_jindian_data(), record.orvid, record.dropid) > 0) {
            MessageService::notice(QStringLiteral("该套餐项目已经被本文件引用，不能重复引用！"));
            return 0;
        }
        result = uf_yytc(record);
    } else if (code == u"SJLB") {
        if (record.orvid < 1)
            return 0;
        result = uf_yysqlb(record);
    } else if (code == u"ZDSQ") {
        if (record.dropid < 1)
            return 0;
        result = uf_yysq(record);
    } else if (code == u"MBWJ") {
        result = uf_yymb(record.data.mid(4));
    } else {
        return 0;
    }
    if (result > 0)
        m_doc.uf_flash();
    return result;
}

int DropImport::takeFigure(qint64 drmbid, const QString &column)
{
    if (drmbid < 1) {
        MessageService::error(kBadId);
        return -1;
    }
    const ReferenceCaches &caches = m_doc.referenceCaches();
    const Table &cache = *caches.header();
    const auto ofReference = [drmbid](const Record &r) {
        return !r.ref(col::id).isNull() && calc::wholeOf(r, col::id) == drmbid;
    };
    const int row = cache.find(ofReference);
    if (row < 1 || cache.find(ofReference, row + 1) > 0) {
        MessageService::error(kNoData);
        return -1;
    }
    Table &header = *m_doc.dw_orv_bjd_data();
    const int target = m_doc.titleRow();
    Value value;
    if (column == col::renshu) {
        const qint64 count = calc::wholeOf(cache.record(row), column);
        value = Value(count < 1 ? qint64(0) : count);
    } else {
        const Decimal figure = calc::numberOf(cache.record(row), column);
        value = Value(figure > Decimal() ? figure : Decimal());
    }
    if (target < 1 || !header.setValue(target, column, value)) {
        MessageService::error(kNoData);
        return -1;
    }
    return 1;
}

int DropImport::uf_yyrenshu(qint64 drmbid)
{
    return takeFigure(drmbid, col::renshu);
}

int DropImport::uf_yyzk(qint64 drmbid)
{
    return takeFigure(drmbid, col::zk);
}

int DropImport::uf_yyzbj(qint64 drmbid)
{
    return takeFigure(drmbid, col::zbj);
}

int DropImport::uf_yyxm(const st_tools_drop &record)
{
    const ReferenceCaches &caches = m_doc.referenceCaches();
    const QString workingFolder = globals().as_tempname;
    const QString name = caches.nameOf(record.orvid);
    ItemCopySource source {caches.items().get(), record.orvid, record.dropid, record.jsff,
                           ReferenceFiles::isPlainName(name) ? ReferenceFiles::folderIn(workingFolder, name)
                                                             : QString()};
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const ItemCopyTarget target {&items, m_doc.dw_orv_bjd_rc_data().get(), m_doc.dw_orv_bjd_data().get(),
                                 workingFolder};
    Table work = items.emptyCopy();
    const int prepared = prepareItemCopy(source, target, work);
    if (prepared < 1)
        return prepared;
    if (work.copyRows(1, work.rowCount(), Buffer::Primary, items, 0) < 0) {
        MessageService::error(QStringLiteral("引用项目数据出错！"));
        return -1;
    }
    return 1;
}

int DropImport::uf_yybjd(qint64 drmbid)
{
    if (drmbid < 1) {
        MessageService::error(kBadId);
        return -1;
    }
    const ReferenceCaches &caches = m_doc.referenceCaches();
    const ReferenceTables rows = caches.rowsOf(drmbid);
    if (rows.header.rowCount() != 1) {
        MessageService::error(kNoData);
        return -1;
    }
    const QString name = rows.header.text(1, col::bjdmc);
    if (name.trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("获取引用文件名称出错！"));
        return -1;
    }
    const QString workingFolder = globals().as_tempname;
    const QString folder
        = ReferenceFiles::isPlainName(name) ? ReferenceFiles::folderIn(workingFolder, name) : QString();
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || folderInfo.isSymLink() || !folderInfo.isDir()) {
        MessageService::error(QStringLiteral("获取引用文件缓存目录出错！"));
        return -1;
    }
    if (rows.days.rowCount() < 1) {
        MessageService::error(QStringLiteral("获取引用行程数据出错！"));
        return -1;
    }
    if (MessageService::question(QStringLiteral("引用文件将覆盖当前的所有内容，是否继续？"))
        != MessageAnswer::Yes)
        return 0;

    const std::pair<Table *, const Table *> pairs[] = {
        {m_doc.dw_orv_bjd_data().get(), &rows.header},
        {m_doc.dw_orv_bjd_rc_data().get(), &rows.days},
        {m_doc.dw_orv_bjd_rc_jindian_data().get(), &rows.items},
        {m_doc.dw_orv_bjd_sq_data().get(), &rows.interfaces},
    };
    for (const auto &[table, source] : pairs) {
        table->reset();
        if (source->rowCount() > 0)
            (void)source->copyRows(1, source->rowCount(), Buffer::Primary, *table, 0);
    }
    m_doc.setTitleRow(1);
    // Picture and template names of the referenced document count only as bare names in its folder.
    const std::pair<Table *, QString> named[] = {{m_doc.dw_orv_bjd_rc_data().get(), col::rctp},
                                                 {m_doc.dw_orv_bjd_rc_jindian_data().get(), col::jdtp},
                                                 {m_doc.dw_orv_bjd_data().get(), col::scmb}};
    for (const auto &[table, column] : named) {
        for (int row = 1; row <= table->rowCount(); ++row) {
            const QString name = table->text(row, column);
            if (!name.trimmed().isEmpty() && !ReferenceFiles::isPlainName(name))
                table->setValue(row, column, QString());
        }
    }
    m_doc.forgetTexts();

    // The pictures keep their names, which the copied rows give; only plain ".jpg" files at the top
    // of the reference's folder, each replacing a file of its name through a rename.
    const QFileInfoList pictures
        = QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &picture : pictures) {
        if (!picture.isWritable() || !ReferenceFiles::isPlainName(picture.fileName()))
            continue;
        const QString target = QDir(workingFolder).filePath(picture.fileName());
        const QString temporary = target + QStringLiteral(".orvcopy");
        QFile::remove(temporary);
        if (!QFile::copy(picture.filePath(), temporary) || !docfile::replaceFile(temporary, target))
            QFile::remove(temporary);
    }
    return 1;
}

int DropImport::uf_yyrc(const st_tools_drop &record)
{
    Table &days = *m_doc.dw_orv_bjd_rc_data();
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const ReferenceCaches &caches = m_doc.referenceCaches();
    const qint64 ref = record.orvid;
    if (const int taken = ReferenceCaches::rowOf(days, ref, record.dropid); taken > 0) {
        MessageService::notice(QStringLiteral("该行程已被本文件引用，不能重复引用！"));
        m_doc.ue_scrolltorc(days.integer(taken, col::rcid));
        return 0;
    }
    const Table &cacheDays = *caches.days();
    const int source = ReferenceCaches::rowOf(cacheDays, ref, record.dropid);
    if (source < 1)
        return -1;
    const qint64 referencedDay = calc::wholeOf(cacheDays.record(source), col::rcid);
    qint64 newDay = largest(days, col::rcid) + 1;
    // "<100>" is the whole trip: a day of that id could not be told from it.
    if (newDay == 100)
        ++newDay;

    int target = 0;
    if (record.rcid >= 1)
        target = days.find([&](const Record &r) { return keyIs(r, col::rcid, record.rcid); });
    if (target >= 1) {
        const RowStatus status = days.rowStatus(target);
        if ((status == RowStatus::Modified || status == RowStatus::NewModified)
            && MessageService::question(QStringLiteral("您确定要用覆盖当前行程吗？")) != MessageAnswer::Yes)
            return 0;
    } else if (days.rowCount() >= 31) {
        MessageService::notice(QStringLiteral("行程最大天数不能超过31天！"));
        return 0;
    }

    // The items the referenced day brings, and those whose copies run on it: rows of this reference.
    const calc::DocCtx cacheCtx(*caches.items(), cacheDays);
    QList<qint64> brought;
    QList<qint64> running;
    for (int r = 1; r <= caches.items()->rowCount(); ++r) {
        const qint64 id = calc::wholeOf(caches.items()->record(r), col::id);
        if (id < 1)
            continue;
        if (calc::refDayItem(cacheCtx, r, ref, referencedDay))
            brought.append(id);
        if (calc::refRunsOnDay(cacheCtx, r, ref, referencedDay))
            running.append(id);
    }
    for (const qint64 id : std::as_const(brought)) {
        if (ReferenceCaches::rowOf(items, ref, id) > 0)
            continue;
        st_tools_drop item;
        item.dropid = id;
        item.orvid = ref;
        item.orvname = record.orvname;
        (void)uf_yyxm(item);
    }

    // The referenced day goes in first; only then does the day dropped on leave.
    const int at = target >= 1 ? target : days.rowCount() + 1;
    if (cacheDays.copyRows(source, source, Buffer::Primary, days, at) != 1) {
        MessageService::error(QStringLiteral("引用行程数据出错！"));
        return -1;
    }
    if (target >= 1)
        days.deleteRow(target + 1);
    days.setValue(at, col::rcid, newDay);
    const QString picture = days.text(at, col::rctp);
    if (!picture.trimmed().isEmpty()) {
        const QString name = caches.nameOf(ref);
        const QString workingFolder = globals().as_tempname;
        const ItemCopyTarget pictureTarget {&items, &days, m_doc.dw_orv_bjd_data().get(), workingFolder};
        days.setValue(at, col::rctp,
                      copyReferencePicture(ReferenceFiles::isPlainName(name)
                                               ? ReferenceFiles::folderIn(workingFolder, name)
                                               : QString(),
                                           picture, pictureTarget));
    }

    for (const qint64 id : std::as_const(running)) {
        st_tools_drop item;
        item.dropid = id;
        item.orvid = ref;
        item.jsff = calc::tok(newDay);
        (void)uf_setyyzxfw(item);
    }
    return at;
}

int DropImport::uf_setyyzxfw(const st_tools_drop &record)
{
    if (record.dropid < 1 || record.orvid < 1)
        return -1;
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    if (items.rowCount() < 1)
        return 0;
    const int first = ReferenceCaches::rowOf(items, record.orvid, record.dropid);
    if (first < 1)
        return -1;
    RowPredicate matches = [&](const Record &r) {
        return keyIs(r, col::drmbid, record.orvid) && keyIs(r, col::id, record.dropid);
    };
    if (calc::wholeOf(items.record(first), col::tc) == 2) {
        const qint64 package = calc::wholeOf(items.record(first), col::jdid);
        matches = [package](const Record &r) { return keyIs(r, col::tcid, package); };
    }
    const QString token = record.jsff;
    if (token.trimmed().isEmpty())
        return 0;
    for (int r = 1; r <= items.rowCount(); ++r) {
        const Record row = items.record(r);
        if (!matches(row))
            continue;
        const QString column = calc::wholeOf(row, col::ssjdid) > 0 ? col::jsffz : col::jsff;
        const QString list = row.text(column);
        if (list == u"<100>")
            continue;
        items.setValue(r, column, list.trimmed().isEmpty() ? token : list + QStringLiteral(",") + token);
    }
    return 0;
}

int DropImport::uf_yytc(const st_tools_drop &record)
{
    if (record.dropid < 1 || record.orvid < 1)
        return -1;
    const qint64 ref = record.orvid;
    const Table &cache = *m_doc.referenceCaches().items();
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const int found = ReferenceCaches::rowOf(cache, ref, record.dropid);
    if (found < 1) {
        MessageService::error(QStringLiteral("获取套餐数据出错！"));
        return -1;
    }
    const Record package = cache.record(found);
    if (calc::wholeOf(package, col::tc) != 2) {
        MessageService::error(QStringLiteral("引用项目并非套餐！"));
        return -1;
    }
    if (ReferenceCaches::rowOf(items, ref, record.dropid) > 0) {
        MessageService::notice(QStringLiteral("该套餐已被本文件引用！"));
        return -1;
    }
    const qint64 old = calc::wholeOf(package, col::jdid);
    if (cache.copyRows(found, found, Buffer::Primary, items, 0) < 0) {
        MessageService::error(QStringLiteral("引用套餐出错！"));
        return -1;
    }
    const int row = items.rowCount();
    const qint64 number = largest(items, col::jdid) + 1;
    items.setValue(row, col::jdid, number);
    items.setValue(row, col::sx, largest(items, col::sx) + 1);
    // The package row carries its own number as its members do.
    items.setValue(row, col::tcid, number);

    QList<qint64> members;
    for (int r = 1; r <= cache.rowCount(); ++r) {
        const Record m = cache.record(r);
        if (keyIs(m, col::drmbid, ref) && keyIs(m, col::tcid, old) && calc::wholeOf(m, col::ssjdid) <= 0
            && calc::wholeOf(m, col::tc) == 1)
            members.append(calc::wholeOf(m, col::id));
    }
    if (members.isEmpty())
        return 0;
    for (const qint64 id : members) {
        st_tools_drop member;
        member.dropid = id;
        member.orvid = ref;
        member.orvname = record.orvname;
        member.jsff = record.jsff;
        const int held = ReferenceCaches::rowOf(items, ref, id);
        if (held > 0 && calc::wholeOf(items.record(held), col::tc) == 1)
            continue;
        if (held < 1)
            (void)uf_yyxm(member);
        (void)uf_yysettc(member, number);
    }
    return 1;
}

int DropImport::uf_yysettc(const st_tools_drop &record, qint64 tcid)
{
    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    if (record.dropid < 1 || record.orvid < 1 || tcid < 1 || items.rowCount() < 1)
        return -1;
    const int row = items.find([&](const Record &r) {
        return keyIs(r, col::drmbid, record.orvid) && keyIs(r, col::id, record.dropid)
            && calc::wholeOf(r, col::tc) != 1;
    });
    if (row < 1)
        return -1;
    const qint64 jdid = calc::wholeOf(items.record(row), col::jdid);
    items.setValue(row, col::tc, 1);
    items.setValue(row, col::tcid, tcid);
    for (int r = 1; r <= items.rowCount(); ++r) {
        const Record sub = items.record(r);
        if (keyIs(sub, col::ssjdid, jdid) && calc::wholeOf(sub, col::tcid) <= 0)
            items.setValue(r, col::tcid, tcid);
    }
    return 0;
}

int DropImport::uf_yyxmlb(const st_tools_drop &record)
{
    const qint64 ref = record.orvid;
    const Table &cache = *m_doc.referenceCaches().items();
    // Copies of the rows to hand on: the imports below change the document, never the cache, but the
    // walk does not depend on that.
    QList<std::pair<qint64, bool>> rows; // (cache id, package row)
    for (int r = 1; r <= cache.rowCount(); ++r) {
        const Record m = cache.record(r);
        if (keyIs(m, col::drmbid, ref))
            rows.append({calc::wholeOf(m, col::id), calc::wholeOf(m, col::tc) == 2});
    }
    if (rows.isEmpty()) {
        MessageService::notice(QStringLiteral("当前所引用的文件没有项目！"));
        return 0;
    }
    if (MessageService::question(QStringLiteral("您确定要引用报价表的所有项目吗？")) != MessageAnswer::Yes)
        return 0;
    const Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    for (const bool packages : {false, true}) {
        for (const auto &[id, package] : rows) {
            if (package != packages || ReferenceCaches::rowOf(items, ref, id) > 0)
                continue;
            st_tools_drop one;
            one.dropid = id;
            one.orvid = ref;
            one.orvname = record.orvname;
            if (packages)
                (void)uf_yytc(one);
            else
                (void)uf_yyxm(one);
        }
    }
    return 1;
}

int DropImport::uf_yysq(const st_tools_drop &record)
{
    if (record.dropid < 1 || record.orvid < 1)
        return -1;
    const qint64 ref = record.orvid;
    const Table &cache = *m_doc.referenceCaches().interfaces();
    Table &interfaces = *m_doc.dw_orv_bjd_sq_data();
    const int found = ReferenceCaches::rowOf(cache, ref, record.dropid);
    if (found < 1)
        return -1;
    if (ReferenceCaches::rowOf(interfaces, ref, record.dropid) > 0) {
        MessageService::notice(QStringLiteral("该接口已被文件引用，不能重复引用！"));
        return 0;
    }
    const qint64 old = calc::wholeOf(cache.record(found), col::sqid);
    Table work = cache.emptyCopy();
    for (int row = 1; row <= cache.rowCount(); ++row) {
        const Record r = cache.record(row);
        if (keyIs(r, col::drmbid, ref) && (keyIs(r, col::sqid, old) || keyIs(r, col::sssqid, old))
            && ReferenceCaches::rowOf(interfaces, ref, calc::wholeOf(r, col::id)) < 1)
            (void)cache.copyRows(row, row, Buffer::Primary, work, 0);
    }
    if (work.rowCount() < 1)
        return 0;
    // Word knows a bookmark by its name alone, in any letter case.
    for (int row = 1; row <= work.rowCount(); ++row) {
        const QString name = work.text(row, col::sqmc);
        if (name.trimmed().isEmpty())
            continue;
        if (interfaces.find([&name](const Record &r) { return sameBookmarkName(r.text(col::sqmc), name); })
            > 0) {
            MessageService::notice(QStringLiteral("定位书签“") + name + QStringLiteral("”在文件中已存在！"));
            return 0;
        }
    }
    qint64 nextSqid = largest(interfaces, col::sqid) + 1;
    qint64 nextSx = largest(interfaces, col::sx) + 1;
    QList<std::pair<int, qint64>> links; // (row, old number) of the interfaces in their own right
    for (int row = 1; row <= work.rowCount(); ++row) {
        const Record r = work.record(row);
        if (ownRight(r))
            links.append({row, calc::wholeOf(r, col::sqid)});
    }
    QList<qint64> given(work.rowCount() + 1, 0);
    for (int row = 1; row <= work.rowCount(); ++row) {
        given[row] = nextSqid;
        work.setValue(row, col::sqid, nextSqid++);
        work.setValue(row, col::sx, nextSx++);
    }
    // Each field row is linked once, so a new number that equals an old one is never taken for it.
    QList<bool> linked(work.rowCount() + 1, false);
    for (const auto &[owner, oldNumber] : links) {
        for (int row = 1; row <= work.rowCount(); ++row) {
            if (row != owner && !linked[row] && !ownRight(work.record(row))
                && keyIs(work.record(row), col::sssqid, oldNumber)) {
                work.setValue(row, col::sssqid, given[owner]);
                linked[row] = true;
            }
        }
    }
    if (work.copyRows(1, work.rowCount(), Buffer::Primary, interfaces, 0) < 0) {
        MessageService::error(QStringLiteral("引用接口出错！"));
        return -1;
    }
    return 1;
}

int DropImport::uf_yysqlb(const st_tools_drop &record)
{
    const qint64 ref = record.orvid;
    const Table &cache = *m_doc.referenceCaches().interfaces();
    QList<int> ownRows;
    bool any = false;
    for (int row = 1; row <= cache.rowCount(); ++row) {
        const Record r = cache.record(row);
        if (!keyIs(r, col::drmbid, ref) || calc::wholeOf(r, col::xt) > 0)
            continue;
        any = true;
        if (ownRight(r))
            ownRows.append(row);
    }
    if (!any) {
        MessageService::notice(QStringLiteral("当前所引用的文件没有接口！"));
        return 0;
    }
    if (MessageService::question(QStringLiteral("您确定要引用文件的所有接口吗？")) != MessageAnswer::Yes)
        return 0;
    // Interfaces in their own right bring their field rows along; a field row is never copied alone.
    const QList<qint64> ids = [&] {
        QList<qint64> out;
        for (const int row : ownRows)
            out.append(calc::wholeOf(cache.record(row), col::id));
        return out;
    }();
    const Table &interfaces = *m_doc.dw_orv_bjd_sq_data();
    for (const qint64 id : ids) {
        if (ReferenceCaches::rowOf(interfaces, ref, id) > 0)
            continue;
        st_tools_drop one;
        one.dropid = id;
        one.orvid = ref;
        (void)uf_yysq(one);
    }
    return 1;
}

bool DropImport::isReferenceFile(const QString &path) const
{
    const QFileInfo source(path);
    if (source.isSymLink() || !source.isFile())
        return false;
    const QString parent = source.dir().canonicalPath();
    for (const ReferenceEntry &reference : m_doc.referenceCaches().references()) {
        if (!ReferenceFiles::isPlainName(reference.name))
            continue;
        const QFileInfo folder(ReferenceFiles::folderIn(globals().as_tempname, reference.name));
        if (!folder.isSymLink() && folder.isDir() && folder.canonicalFilePath() == parent)
            return true;
    }
    return false;
}

int DropImport::uf_yymb(const QString &filename)
{
    if (filename.trimmed().isEmpty())
        return -1;
    const qsizetype separator = std::max(filename.lastIndexOf(u'/'), filename.lastIndexOf(u'\\'));
    const QString name = separator < 0 ? QString() : filename.mid(separator + 1);
    if (name.trimmed().isEmpty() || !ReferenceFiles::isPlainName(name))
        return -1;
    const QString workingFolder = globals().as_tempname;
    const QString target = QDir(workingFolder).filePath(name);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        if (MessageService::question(QStringLiteral("文件已包含有名称为“") + name
                                     + QStringLiteral("”的模板，是否要覆盖？"))
            != MessageAnswer::Yes)
            return 0;
        // Only a plain file of ours is replaced; anything else counts as held.
        if (targetInfo.isSymLink() || !targetInfo.isFile() || !canOpenExclusively(target)) {
            MessageService::error(QStringLiteral("“") + name + QStringLiteral("”文件被占用无法覆盖！"));
            return -1;
        }
    }
    if (!isReferenceFile(filename))
        return 1;
    if (!canOpenExclusively(filename)) {
        MessageService::error(QStringLiteral("文件被占用无法引用！"));
        return -1;
    }
    // Copied beside the target first and then renamed over it, so a failure leaves the old file.
    const QString temporary = target + QStringLiteral(".orvcopy");
    QFile::remove(temporary);
    if (!QFile::copy(filename, temporary) || !docfile::replaceFile(temporary, target)) {
        QFile::remove(temporary);
        MessageService::error(QStringLiteral("复制“") + name + QStringLiteral("”模板文件出错！"));
        return -1;
    }
    PostQueue::post(&m_doc, [doc = &m_doc] { doc->ue_flashdata(); });
    return 1;
}

} // namespace orv
