#include "dropimport.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calc_misc.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/exclusiveopen.h"
#include "logic/document/picturefiles.h"
#include "logic/references/referencefiles.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace orv {

namespace {

const QString kBadId = QStringLiteral("获取引用文件ID出错！");
const QString kNoData = QStringLiteral("获取引用文件数据出错！");

// A whole number of a row; null when the cell is empty.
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

bool namedByRow(const Table &t, QStringView column, const QString &name)
{
    return t.find([&](const Record &r) { return r.text(column) == name; }) > 0;
}

} // namespace

int DropImport::ue_dropdata(const st_tools_drop &record)
{
    const QString &code = record.droptype;
    int result = 0;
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

QString DropImport::copyPicture(const QString &referenceName, const QString &picture) const
{
    if (!ReferenceFiles::isPlainName(referenceName) || !ReferenceFiles::isPlainName(picture))
        return QString();
    const QString source
        = QDir(ReferenceFiles::folderIn(globals().as_tempname, referenceName)).filePath(picture);
    const QFileInfo info(source);
    if (info.isSymLink() || !info.isFile())
        return QString();
    const QString folder = globals().as_tempname;
    const Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const Table &days = *m_doc.dw_orv_bjd_rc_data();
    // Unique among the files of the working folder and the names the rows give, even when no file of
    // that name exists (yet).
    QDateTime moment = QDateTime::currentDateTime();
    QString name = picturefiles::uniqueName(moment, picture, folder);
    while (namedByRow(items, col::jdtp, name) || namedByRow(days, col::rctp, name)) {
        moment = moment.addSecs(1);
        name = picturefiles::uniqueName(moment, picture, folder);
    }
    return QFile::copy(source, QDir(folder).filePath(name)) ? name : QString();
}

int DropImport::uf_yyxm(const st_tools_drop &record)
{
    if (record.dropid < 1 || record.orvid < 1)
        return -1;
    const qint64 ref = record.orvid;
    const Table &cache = *m_doc.referenceCaches().items();
    const int dropped = ReferenceCaches::rowOf(cache, ref, record.dropid);
    if (dropped < 1)
        return -1;
    const Record item = cache.record(dropped);
    if (calc::wholeOf(item, col::tc) == 2 || calc::wholeOf(item, col::ssjdid) > 0)
        return -1;
    const qint64 J = calc::wholeOf(item, col::jdid);

    // The item's own row and its sub-items within that reference, in cache order.
    Table work = cache.emptyCopy();
    for (int row = 1; row <= cache.rowCount(); ++row) {
        const Record r = cache.record(row);
        if (keyIs(r, col::drmbid, ref) && (keyIs(r, col::jdid, J) || keyIs(r, col::ssjdid, J)))
            (void)cache.copyRows(row, row, Buffer::Primary, work, 0);
    }
    const int n = work.rowCount();
    if (n < 1)
        return 0;

    Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    qint64 nextJdid = largest(items, col::jdid) + 1;
    qint64 nextSx = largest(items, col::sx) + 1;
    // The ids this reference's rows hold in the document, and those this copy gives out: a renewed id
    // never meets one of them, so every (drmbid, id) pair stays unique.
    QSet<qint64> taken;
    for (int row = 1; row <= items.rowCount(); ++row) {
        const Record r = items.record(row);
        if (keyIs(r, col::drmbid, ref))
            taken.insert(calc::wholeOf(r, col::id));
    }
    qint64 nextId = std::max(calc::maxId(items), calc::maxId(*m_doc.dw_orv_bjd_data())) + 1;
    const QString referenceName = m_doc.referenceCaches().nameOf(ref);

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
        if (main && !record.jsff.trimmed().isEmpty())
            work.setValue(i, col::jsff, record.jsff);
        if (!picture.trimmed().isEmpty())
            work.setValue(i, col::jdtp, copyPicture(referenceName, picture));
        if (main) {
            for (int j = 1; j <= n; ++j) {
                if (keyIs(work.record(j), col::ssjdid, oldJdid))
                    work.setValue(j, col::ssjdid, nextJdid);
            }
        }
        ++nextJdid;
        ++nextSx;
    }
    if (work.copyRows(1, n, Buffer::Primary, items, 0) < 0) {
        MessageService::error(QStringLiteral("引用项目数据出错！"));
        return -1;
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
