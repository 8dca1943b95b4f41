/*
 * Keeps the template list, its single tick and the header's scmb in step, and carries out the
 * import, delete and open commands. ue_opened comes first: it checks the header, fills the list
 * through ue_flashlist and makes row 1 current; the commands then work on m_currentRow, where 0
 * means no row. Ticks flow from dw_1_itemchanged through ue_setdefault to setScmb. Changes to the
 * document go through the two callbacks when set, otherwise directly to header row 1.
 */
#include "templatemanager.h"

#include "app/orvanta.h"
#include "logic/document/doctables.h"
#include "logic/document/exclusiveopen.h"
#include "refdata.h"
#include "runtime/messageservice.h"
#include "runtime/popupservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString kHeaderMissing = QStringLiteral("设置数据缓存出错！");
const QString kAskDelete = QStringLiteral("您确定要删除该模板吗？");
const QString kDeleteInUse = QStringLiteral("模板文件已经打开，无法删除！");
const QString kDeleteFailed = QStringLiteral("删除模板出错！");
const QString kNoTemplateName = QStringLiteral("获取模板文件名出错！");
const QString kOpenInUse = QStringLiteral("打开模板模板文件出错！如果文件已经打开，请将它关闭。");
const QString kOpening = QStringLiteral("正在打开模板文件，请稍候……");

QString overwriteQuestion(const QString &name)
{
    return QStringLiteral("文件已包含有名称为") + name + QStringLiteral("的模板，是否覆盖？");
}

QString templateNotFound(const QString &path)
{
    return QStringLiteral("无法找到") + path + QStringLiteral("模板文件！");
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

TemplateManager::TemplateManager(SharedTable header)
    : m_header(std::move(header)),
      m_list(std::make_shared<Table>(kLayout,
                                     QList<ColumnDef> {{mbid, QStringLiteral("long")},
                                                       {mbmc, QStringLiteral("char(255)")},
                                                       {mbfile, QStringLiteral("char(1024)")},
                                                       {xz, QStringLiteral("long")}}))
{ }

void TemplateManager::setCurrentRow(int row)
{
    if (row >= 1 && row <= m_list->rowCount())
        m_currentRow = row;
}

QString TemplateManager::scmbValue() const
{
    if (!m_header || m_header->rowCount() < 1)
        return {};
    return m_header->text(1, col::scmb);
}

void TemplateManager::setScmb(const QString &name)
{
    // The callback replaces the direct write, so whoever sets it must store the name in scmb
    // itself; scmbValue() reads the header again each time.
    if (m_chooseTemplate)
        m_chooseTemplate(name);
    else if (m_header && m_header->rowCount() >= 1)
        m_header->setValue(1, col::scmb, name);
}

void TemplateManager::markModified()
{
    if (m_markModified)
        m_markModified();
    else if (m_header && m_header->rowCount() >= 1)
        m_header->setRowStatus(1, RowStatus::Modified);
}

int TemplateManager::tickedRow() const
{
    return m_list->find([](const Record &r) { return r.integer(xz) == 1; });
}

int TemplateManager::ue_opened()
{
    if (!m_header || m_header->rowCount() < 1) {
        MessageService::error(kHeaderMissing);
        return -1;
    }
    ue_flashlist();
    m_currentRow = m_list->rowCount() > 0 ? 1 : 0;
    GlobalState &g = globals();
    // as_currentpath is updated only when the folder change succeeded, so a failed change leaves
    // it as it was.
    if (!g.as_apppath.isEmpty() && QDir::setCurrent(g.as_apppath))
        g.as_currentpath = g.as_apppath;
    return 1;
}

void TemplateManager::ue_flashlist()
{
    Table &rows = *m_list;
    rows.reset();
    // The program-wide row must be added before the files, since other methods address it as row
    // 1.
    const int first = rows.appendRow();
    rows.setValue(first, mbid, 1);
    rows.setValue(first, mbmc, QString());
    rows.setValue(first, mbfile, QString());
    rows.setValue(first, xz, 0);

    const QString folder = globals().as_tempname;
    for (const QString &name : templatefiles::listTemplates(folder)) {
        const int row = rows.appendRow();
        rows.setValue(row, mbid, 1);
        rows.setValue(row, mbmc, name);
        rows.setValue(row, mbfile, QDir(folder).filePath(name));
        rows.setValue(row, xz, 0);
    }

    // Row 1 is the fallback. With the rows "", "a.doc" and "b.doc", a scmb of "b.doc" ticks row 3,
    // while "B.doc" ticks row 1 because the comparison heeds letter case.
    int ticked = first;
    const QString scmb = scmbValue();
    if (!isBlank(scmb) && templatefiles::isBareFileName(scmb)) {
        const int found = rows.find([&](const Record &r) { return r.text(mbmc) == scmb; }, 2);
        if (found > 0)
            ticked = found;
    }
    rows.setValue(ticked, xz, 1);
    rows.resetUpdate();
    // The folder may hold fewer files than before. On the first run the current row is still 0 and
    // stays so until ue_opened sets it.
    if (m_currentRow > rows.rowCount())
        m_currentRow = 1;
}

void TemplateManager::dw_1_itemchanged(int row, const QString &column, const Value &data)
{
    Table &rows = *m_list;
    if (row < 1 || row > rows.rowCount())
        return;
    if (column.compare(xz, Qt::CaseInsensitive) == 0) {
        // The other ticks are cleared before the new value is stored. An untick therefore leaves
        // no ticked row, and ue_setdefault writes an empty name.
        for (int other = 1; other <= rows.rowCount(); ++other) {
            if (other != row)
                rows.setValue(other, xz, 0);
        }
    }
    rows.setValue(row, column, data);
    ue_setdefault();
}

void TemplateManager::ue_setdefault()
{
    const int row = tickedRow();
    // Row 1 has an empty name, so ticking it and having no tick at all give scmb the same value.
    setScmb(row > 0 ? m_list->text(row, mbmc) : QString());
}

int TemplateManager::uo_add_clicked()
{
    using namespace templatefiles;
    GlobalState &g = globals();
    const QString docpath = chooseTemplateFile(g.as_currentpath);
    if (docpath.isEmpty())
        return 0;
    const QFileInfo chosen(docpath);
    if (!chosen.isFile()) {
        MessageService::notice(text::fileNotFound(docpath));
        return -1;
    }
    if (!canOpenExclusively(docpath)) {
        MessageService::error(text::fileInUse(docpath));
        return -1;
    }
    const QString docname = chosen.fileName();
    const QString folder = g.as_tempname;
    const QString target = pathInFolder(folder, docname);
    // target is also empty when the working folder is not set or an existing link of that name
    // leads elsewhere. The message then builds its own path, for display only.
    if (target.isEmpty() || !hasWordExtension(docname)) {
        MessageService::error(text::importFailed(QDir(folder).filePath(docname)));
        return -1;
    }
    if (QFileInfo::exists(target)) {
        if (MessageService::question(overwriteQuestion(docname)) != MessageAnswer::Yes)
            return 0;
        // The target is tested before copying, so a template that is still open gets the message
        // asking to close it and not the general import error.
        if (!canOpenExclusively(target)) {
            MessageService::error(text::overwriteFailed(target));
            return -1;
        }
    }
    // Choosing a file that already lies in the working folder succeeds here without writing, after
    // the overwrite question above.
    if (WriteError why; !copyOver(docpath, target, &why)) {
        MessageService::error(withWriteCause(text::importFailed(target), why.code));
        return -1;
    }
    ue_flashlist();
    markModified();
    return 1;
}

int TemplateManager::uo_del_clicked()
{
    const int row = m_currentRow;
    if (row < 1 || row > m_list->rowCount())
        return 0;
    const QString name = m_list->text(row, mbmc);
    // A blank name is the program-wide row, which has no file in the working folder to delete.
    if (isBlank(name))
        return 0;
    if (MessageService::question(kAskDelete) != MessageAnswer::Yes)
        return 0;
    // The path is worked out again from the name rather than taken from mbfile, so the link check
    // reflects the folder as it is now.
    const QString path = templatefiles::pathInFolder(globals().as_tempname, name);
    if (path.isEmpty()) {
        MessageService::error(kDeleteFailed);
        return -1;
    }
    if (QFileInfo::exists(path) && !canOpenExclusively(path)) {
        MessageService::error(kDeleteInUse);
        return -1;
    }
    // The file goes first: if removal fails, the row, the tick and scmb are all still untouched. A
    // file that has already vanished skips the test above and ends here as a failure.
    if (!QFile::remove(path)) {
        MessageService::error(kDeleteFailed);
        return -1;
    }
    m_list->deleteRow(row);
    // The document must not keep naming a template it no longer carries.
    if (name == scmbValue()) {
        setScmb(QString());
        // The tick went with the deleted row, so it moves to the program-wide row.
        if (m_list->rowCount() >= 1)
            m_list->setValue(1, xz, 1);
    }
    // Deleting the last of 3 rows moves the current row from 3 to 2; deleting one further up keeps
    // the number, which then means the row that moved up.
    if (m_currentRow > m_list->rowCount())
        m_currentRow = m_list->rowCount();
    markModified();
    return 1;
}

int TemplateManager::uo_edit_clicked()
{
    const int row = m_currentRow;
    if (row < 1 || row > m_list->rowCount())
        return 0;
    const QString name = m_list->text(row, mbmc);
    QString path;
    if (isBlank(name)) {
        const SharedTable &config = globals().ds_config;
        // A missing settings table counts as no row: value and path stay empty, and the command
        // ends with kNoTemplateName below.
        const int found = config
            ? config->find([](const Record &r) { return r.text(refcol::CONFIGID) == configid::kDMoBan; })
            : 0;
        const QString value = found > 0 ? config->text(found, refcol::configvalues) : QString();
        if (!isBlank(value)) {
            const QString folder = templatefiles::programTemplateFolder();
            path = templatefiles::pathInFolder(folder, value);
            // A stored value that is not a bare name, such as "sub/a.doc", is reported as not
            // found, with the path it would have had.
            if (path.isEmpty()) {
                MessageService::notice(templateNotFound(QDir(folder).filePath(value)));
                return -1;
            }
        }
    } else {
        path = templatefiles::pathInFolder(globals().as_tempname, name);
    }
    if (isBlank(path)) {
        MessageService::error(kNoTemplateName);
        return -1;
    }
    // pathInFolder accepts names without a file, so existence has to be tested here.
    if (!QFileInfo(path).isFile()) {
        MessageService::notice(templateNotFound(path));
        return -1;
    }
    if (!canOpenExclusively(path)) {
        MessageService::error(kOpenInUse);
        return -1;
    }
    return uf_opendocdel(path);
}

int TemplateManager::uf_opendocdel(const QString &docname)
{
    // Busy pointer and the please-wait pop-up until this command has ended.
    PopupService::openWait(kOpening);
    return templatefiles::openInWord(docname);
}

void TemplateManager::close()
{
    GlobalState &g = globals();
    if (!g.as_tempname.isEmpty() && QDir::setCurrent(g.as_tempname))
        g.as_currentpath = g.as_tempname;
}

} // namespace orv
