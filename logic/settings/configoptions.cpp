/*
 * Keeps working copies of three tables, lets clicks change them and writes them back as whole
 * lists. ue_opened() fills the copies from the global stores through loadList(); uf_save() takes
 * them one by one through saveList(), which accepts the pending edit, validates, builds a new
 * table, writes the file and only then replaces the store. What differs by list sits in kindOf(),
 * columnsOf(), storeOf() and pathOf(), so the shared steps need just a ConfigList. Rows count from
 * 1, and a cursor row of 0 means that no row is current. Views learn of changes through
 * rowsChanged and cursorChanged.
 */
#include "configoptions.h"

#include "app/orvanta.h"
#include "logic/document/exclusiveopen.h"
#include "refdata.h"
#include "refdataloader.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/xmltablefile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace orv {

namespace {

const QString kAskSave = QStringLiteral("您对数据已作了修改，是否保存？");
const QString kSaved = QStringLiteral("您已成功保存数据！");
const QString kAskDelete = QStringLiteral("您确定要删除该项数据吗？");
const QString kDuplicate = QStringLiteral("您输入的数据存在重复！");

QString overwriteQuestion(const QString &name)
{
    return QStringLiteral("名称为") + name + QStringLiteral("的模板已经存在，是否覆盖？");
}

// What differs between the three lists.
struct ListKind
{
    RefStore store;
    QString layout;
    QString loadFailed;
    QString copyFailed;
    QString writeFailed;
    QString firstColumn; // current column of a new or loaded list
    QStringList validated; // required and unique together, in test order
    // Parallel to validated: validate() reads both with the same index, so a column added there
    // needs its message at the same position here.
    QStringList emptyMessages;
};

const ListKind &kindOf(ConfigList which)
{
    // The three records are built once, on the first call, and live until the program ends, so
    // callers may keep the returned reference.
    static const ListKind settings {RefStore::Config,
                                    ConfigOptions::kSettingsLayout,
                                    QStringLiteral("获取设置数据出错！"),
                                    QStringLiteral("获取参数数据出错！"),
                                    QStringLiteral("保存参数出错！"),
                                    refcol::configvalues,
                                    {},
                                    {}};
    static const ListKind regions {RefStore::Regions,
                                   ConfigOptions::kRegionsLayout,
                                   QStringLiteral("获取地区数据出错！"),
                                   QStringLiteral("获取地区数据出错！"),
                                   QStringLiteral("保存地区出错！"),
                                   refcol::guo,
                                   {refcol::guo, refcol::sheng, refcol::shi},
                                   {QStringLiteral("国家不能为空！"), QStringLiteral("省份不能为空！"),
                                    QStringLiteral("地区不能为空！")}};
    static const ListKind references {RefStore::References,
                                      layout::kReferences,
                                      QStringLiteral("获取参考数据出错！"),
                                      QStringLiteral("获取参考数据出错！"),
                                      QStringLiteral("保存参考数据出错！"),
                                      refcol::cktype,
                                      {refcol::cktype, refcol::xmtype, refcol::ckz},
                                      {QStringLiteral("参考字段不能为空！"),
                                       QStringLiteral("项目类别不能为空！"),
                                       QStringLiteral("参考值不能为空！")}};
    switch (which) {
    case ConfigList::Settings:
        return settings;
    case ConfigList::Regions:
        return regions;
    case ConfigList::References:
        break;
    }
    return references;
}

QList<ColumnDef> columnsOf(ConfigList which)
{
    switch (which) {
    case ConfigList::Settings:
        return refdata::configColumns();
    case ConfigList::Regions:
        return refdata::regionColumns();
    case ConfigList::References:
        break;
    }
    return refdata::referenceColumns();
}

// Returns the global pointer itself rather than a copy, because saveList() may have to put a new
// table into a store that is still null.
SharedTable &storeOf(ConfigList which)
{
    GlobalState &g = globals();
    switch (which) {
    case ConfigList::Settings:
        return g.ds_config;
    case ConfigList::Regions:
        return g.ds_dic_dq;
    case ConfigList::References:
        break;
    }
    return g.ds_dic_ck;
}

QString pathOf(ConfigList which)
{
    const GlobalState &g = globals();
    switch (which) {
    case ConfigList::Settings:
        return g.as_configfile;
    case ConfigList::Regions:
        return g.as_dqfile;
    case ConfigList::References:
        break;
    }
    return g.as_ckfile;
}

// Null, empty and whitespace-only values all count as blank, so a required column filled with
// spaces fails validation.
bool isBlank(const Value &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

QString ValueChooser::valueFor(const QString &text) const
{
    for (const Entry &entry : entries) {
        if (entry.display == text)
            return entry.value;
    }
    return text;
}

QString ValueChooser::displayFor(const QString &value) const
{
    for (const Entry &entry : entries) {
        if (entry.value == value)
            return entry.display;
    }
    return value;
}

// The working state of one list. The constructor creates the table once; loading and saving change
// it in place and never swap the pointer, so whoever was handed it keeps seeing the current rows.
struct ConfigOptions::ListState
{
    SharedTable rows;
    ListCursor cursor;
    // Set by loadList() after a complete copy; saveList() skips the list while this is false.
    bool loaded = false;
};

ConfigOptions::ConfigOptions(const QString &configid, QObject *parent)
    : QObject(parent), m_configid(configid), m_categories {refdata::kAllKinds}
{
    // The enum runs from 1 to 3 and the array from 0 to 2, hence the minus 1 here and in state().
    // The tables must exist before the find boxes below are given them.
    for (ConfigList which : {ConfigList::Settings, ConfigList::Regions, ConfigList::References}) {
        auto listState = std::make_unique<ListState>();
        listState->rows = std::make_shared<Table>(kindOf(which).layout, columnsOf(which));
        listState->cursor.column = kindOf(which).firstColumn;
        m_lists[int(which) - 1] = std::move(listState);
    }
    m_find2 = std::make_unique<ConfigFindBox>(dw_2(), kindOf(ConfigList::Regions).validated);
    // The callback hands the box the text a cell shows, so for cktype it gets the caption and not
    // the stored field name.
    m_find3 = std::make_unique<ConfigFindBox>(dw_3(), kindOf(ConfigList::References).validated,
                                              [this](const Table &, int row, const QString &column) {
                                                  return cellText(ConfigList::References, row, column);
                                              });
}

// Defined here because ListState is complete only in this source file, and unique_ptr needs the
// complete type to delete it.
ConfigOptions::~ConfigOptions() = default;

ConfigOptions::ListState &ConfigOptions::state(ConfigList which)
{
    return *m_lists[int(which) - 1];
}

const ConfigOptions::ListState &ConfigOptions::state(ConfigList which) const
{
    return *m_lists[int(which) - 1];
}

const SharedTable &ConfigOptions::list(ConfigList which) const
{
    return state(which).rows;
}

bool ConfigOptions::isLoaded(ConfigList which) const
{
    return state(which).loaded;
}

ListCursor ConfigOptions::cursor(ConfigList which) const
{
    return state(which).cursor;
}

// A row outside the list falls back to the first row, or to 0 when the list is empty: with 5 rows,
// row 7 becomes 1, while row 0 is kept. The column is taken as given. The signal goes out even
// when the cell is the same, which callers use to force a repaint.
void ConfigOptions::setCursor(ConfigList which, const ListCursor &cursor)
{
    ListState &s = state(which);
    s.cursor = cursor;
    if (s.cursor.row > s.rows->rowCount() || s.cursor.row < 0)
        s.cursor.row = s.rows->rowCount() > 0 ? 1 : 0;
    emit cursorChanged(which);
}

ConfigFindBox &ConfigOptions::findBox(ConfigList which)
{
    return which == ConfigList::References ? *m_find3 : *m_find2;
}

// Works one way: nothing here enables saving again, so the signal is sent at most once in the
// object's life.
void ConfigOptions::disableSave()
{
    if (!m_saveEnabled)
        return;
    m_saveEnabled = false;
    emit saveEnabledChanged(false);
}

// ---------------------------------------------------------------- opening

bool ConfigOptions::loadList(ConfigList which)
{
    ListState &s = state(which);
    const SharedTable &store = storeOf(which);
    s.rows->reset();
    // The order of the tests matters: a null store must stop the chain before copyRows is called
    // on it. An unreadable file also counts as a failure, so that whatever the store holds in its
    // place is not taken for the real data.
    const bool copied = store && !fileWasUnreadable(kindOf(which).store)
        && store->copyRows(1, store->rowCount(), Buffer::Primary, *s.rows, 0) >= 0;
    if (!copied) {
        s.rows->reset();
        MessageService::error(kindOf(which).loadFailed);
        disableSave();
        emit rowsChanged(which);
        return false;
    }
    if (which == ConfigList::References)
        s.rows->sort(refdata::standingSortOrder(layout::kReferences));
    // Copied and sorted rows must not count as edits, or closequery() would ask about a list
    // nobody has touched.
    s.rows->resetUpdate();
    s.loaded = true;
    // No cursorChanged is sent here; ue_opened() sends it, after it has had the chance to move the
    // settings cursor to the wanted row.
    s.cursor.row = s.rows->rowCount() > 0 ? 1 : 0;
    emit rowsChanged(which);
    return true;
}

void ConfigOptions::ue_opened()
{
    // Started afresh so that a second opening does not append the kinds twice. Without ds_xmlx
    // this one entry stays the only choice.
    m_categories = {refdata::kAllKinds};
    if (const SharedTable &kinds = globals().ds_xmlx) {
        for (int row = 1; row <= kinds->rowCount(); ++row)
            m_categories.append(kinds->text(row, refcol::xuanxiang));
    }

    if (!loadList(ConfigList::Settings))
        return;
    // The id is trimmed only to test for blank; the search compares the full text exactly. If no
    // row matches, the cursor stays on row 1, where loadList() put it.
    if (dw_1()->rowCount() > 0 && !m_configid.trimmed().isEmpty()) {
        const QString wanted = m_configid;
        const int row = dw_1()->find([&](const Record &r) {
            const Value id = r.value(refcol::CONFIGID);
            return !id.isNull() && id.toString() == wanted;
        });
        if (row > 0)
            state(ConfigList::Settings).cursor.row = row;
    }
    emit cursorChanged(ConfigList::Settings);

    if (!loadList(ConfigList::Regions))
        return;
    emit cursorChanged(ConfigList::Regions);

    if (!loadList(ConfigList::References))
        return;
    emit cursorChanged(ConfigList::References);
}

// ---------------------------------------------------------------- closing and saving

int ConfigOptions::closequery()
{
    int changed = 0;
    for (const auto &s : m_lists) {
        const Table &rows = *s->rows;
        changed += rows.modifiedCount();
        // A deleted row counts when it came from the store; one added here and deleted again leaves
        // the store's rows as they were.
        for (int r = 1; r <= rows.deletedCount(); ++r) {
            const RowStatus status = rows.rowStatus(r, Buffer::Delete);
            if (status != RowStatus::New && status != RowStatus::NewModified)
                ++changed;
        }
    }
    if (changed == 0)
        return 0;
    switch (MessageService::question(kAskSave, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        // Posted rather than called, so this query first returns 1 and the window stays open while
        // the save runs. The window has to be closed again afterwards; a completed save has by
        // then cleared the change marks.
        PostQueue::post(this, [this] { cb_1_clicked(); });
        return 1;
    case MessageAnswer::No:
        // With the change marks cleared, a repeated close query finds nothing to ask about.
        for (const auto &s : m_lists)
            s->rows->resetUpdate();
        return 0;
    default:
        return 1;
    }
}

// Checks the rows that are not marked NotModified, and stops at the first problem with the cursor
// on it. Unchanged rows are not tested for blanks but still count as partners of a duplicate. Must
// not be called for a list without validated columns: the comparison below would then match every
// row and report a duplicate as soon as two rows exist.
int ConfigOptions::validate(ConfigList which)
{
    const ListKind &kind = kindOf(which);
    const Table &rows = *state(which).rows;
    const int n = rows.rowCount();
    for (int r = 1; r <= n; ++r) {
        if (rows.rowStatus(r) == RowStatus::NotModified)
            continue;
        QStringList values;
        for (int i = 0; i < kind.validated.size(); ++i) {
            const Value value = rows.value(r, kind.validated.at(i));
            if (isBlank(value)) {
                MessageService::error(kind.emptyMessages.at(i));
                setCursor(which, {r, kind.validated.at(i)});
                return -1;
            }
            // The text is kept untrimmed, so "A" and "A " count as different values in the
            // duplicate test.
            values.append(value.toString());
        }
        const auto same = [&](const Record &record) {
            for (int i = 0; i < kind.validated.size(); ++i) {
                const Value value = record.value(kind.validated.at(i));
                if (value.isNull() || value.toString() != values.at(i))
                    return false;
            }
            return true;
        };
        // The search from row 1 may find the row itself, and then goes on behind it. If rows 2 and
        // 5 are equal and row 2 is checked, the first search gives 2 and the second, from row 3,
        // gives 5. For the last row there is nothing behind it, so the result is 0.
        int hit = rows.find(same, 1, n);
        if (hit == r)
            hit = r < n ? rows.find(same, r + 1, n) : 0;
        if (hit > 0) {
            MessageService::error(kDuplicate);
            // Points at the row being checked, not at its twin, and leaves the current column as
            // it was.
            setCursor(which, {r, state(which).cursor.column});
            return -1;
        }
    }
    return 1;
}

int ConfigOptions::saveList(ConfigList which)
{
    ListState &s = state(which);
    // A list that never held the store's rows would write an empty or partial table over the data.
    if (!s.loaded)
        return 1;
    // Must come before validating and copying, otherwise text still in an open editor would be
    // missing from both. Without a callback the step is skipped.
    if (m_acceptText && m_acceptText(which) != 1)
        return -1;
    if (which != ConfigList::Settings && validate(which) != 1)
        return -1;

    const ListKind &kind = kindOf(which);
    SharedTable &store = storeOf(which);
    // The rows go into a separate table so that a failed copy or write cannot touch the store. It
    // takes the store's own columns when there is a store, else the list's standard ones.
    Table next = store ? store->emptyCopy() : Table(kind.layout, columnsOf(which));
    // Only the primary buffer is copied; this is how deleted rows drop out of the file and the
    // store.
    if (s.rows->copyRows(1, s.rows->rowCount(), Buffer::Primary, next, 0) < 0) {
        MessageService::error(kind.copyFailed);
        disableSave();
        return -1;
    }
    next.resetUpdate();

    const QString path = pathOf(which);
    // Evaluated left to right: an empty path fails before any folder is made, and the folder is
    // created before the file is written into it.
    const bool written
        = !path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath()) && XmlTableFile::write(next, path);
    if (!written) {
        MessageService::error(kind.writeFailed);
        disableSave();
        return -1;
    }
    // Assigning into the existing table keeps the shared object, so other holders of the pointer
    // see the new rows too.
    if (store)
        *store = std::move(next);
    else
        store = std::make_shared<Table>(std::move(next));

    // Edits may have broken the standing order, so the working rows are sorted again. The file and
    // the store were filled before this and keep the order the rows had when saved.
    if (which == ConfigList::References) {
        s.rows->sort(refdata::standingSortOrder(layout::kReferences));
        emit rowsChanged(which);
    }
    s.rows->resetUpdate();
    return 1;
}

// Lists saved before a failure stay saved: if the regions fail, the settings are already in their
// file and store, and the reference values are not tried.
int ConfigOptions::uf_save()
{
    for (ConfigList which : {ConfigList::Settings, ConfigList::Regions, ConfigList::References}) {
        if (saveList(which) != 1)
            return -1;
    }
    return 1;
}

void ConfigOptions::cb_1_clicked()
{
    const int result = uf_save();
    // Tab numbers equal the enum values, so the cast is valid for 2 and 3. The signal is posted
    // whether or not the save succeeded, and reaches the view after this handler has returned.
    if (m_selectedTab == 2 || m_selectedTab == 3) {
        const ConfigList shown = ConfigList(m_selectedTab);
        PostQueue::post(this, [this, shown] { emit cursorChanged(shown); });
    }
    if (result == 1)
        MessageService::notice(kSaved);
}

// ---------------------------------------------------------------- settings list

QStringList ConfigOptions::uf_getmblist() const
{
    return templatefiles::listTemplates(templatefiles::programTemplateFolder());
}

void ConfigOptions::dw_1_clicked(int row, const QString &object)
{
    const Table &rows = *dw_1();
    if (row < 1 || row > rows.rowCount())
        return;
    m_configid = rows.text(row, refcol::CONFIGID);
    ListCursor next {row, state(ConfigList::Settings).cursor.column};
    // The object may be a column or a clickable part; only a column name moves the current column.
    if (rows.hasColumn(object))
        next.column = object;
    setCursor(ConfigList::Settings, next);
    if (m_configid == configid::kDMoBan && object == kOpenFileObject)
        importTemplate(row);
}

// Checks the chosen file, copies it into the template folder if it is not there yet, and stores
// its name in the given row. The row changes only after all of this succeeded, so a cancel or an
// error leaves its value alone.
int ConfigOptions::importTemplate(int row)
{
    using namespace templatefiles;
    const QString path = chooseTemplateFile(programTemplateFolder());
    if (path.isEmpty())
        return 0;
    const QFileInfo chosen(path);
    if (!chosen.isFile()) {
        MessageService::notice(text::fileNotFound(path));
        return -1;
    }
    if (!canOpenExclusively(path)) {
        MessageService::error(text::fileInUse(path));
        return -1;
    }

    const QString folder = programTemplateFolder();
    const QString name = chosen.fileName();
    // Shared ending of both successful paths. It stores the bare file name without its folder.
    auto takeValue = [&] {
        dw_1()->setValue(row, refcol::configvalues, name);
        setCursor(ConfigList::Settings, {row, refcol::configvalues});
        emit rowsChanged(ConfigList::Settings);
        return 1;
    };
    // Canonical paths make two spellings of the same folder, or a link to it, compare equal, so a
    // file already in place is not copied onto itself. The path is empty when the folder does not
    // exist; testing for that first keeps two empty paths from passing as a match.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (!canonicalFolder.isEmpty() && QFileInfo(chosen.absolutePath()).canonicalFilePath() == canonicalFolder
        && hasWordExtension(name))
        return takeValue();

    const QString target = pathInFolder(folder, name);
    if (target.isEmpty() || !hasWordExtension(name)) {
        MessageService::error(text::importFailed(QDir(folder).filePath(name)));
        return -1;
    }
    // Any answer but Yes counts as a cancel. The exclusive-open test follows the question, so a
    // template in use is reported before the copy starts.
    if (QFileInfo::exists(target)) {
        if (MessageService::question(overwriteQuestion(name)) != MessageAnswer::Yes)
            return 0;
        if (!canOpenExclusively(target)) {
            MessageService::error(text::overwriteFailed(target));
            return -1;
        }
    }
    // If the folder cannot be made, copyOver() is not called and why keeps its initial state for
    // the message.
    if (WriteError why; !QDir().mkpath(folder) || !copyOver(path, target, &why)) {
        MessageService::error(withWriteCause(text::importFailed(target), why.code));
        return -1;
    }
    return takeValue();
}

// ---------------------------------------------------------------- region and reference-value lists

void ConfigOptions::listClicked(ConfigList which, int row, const QString &object)
{
    // A click outside the rows moves no cursor but still reaches the t_add branch, so a row can be
    // added to an empty list.
    const SharedTable &rows = list(which);
    if (row >= 1 && row <= rows->rowCount()) {
        ListCursor next {row, state(which).cursor.column};
        if (rows->hasColumn(object))
            next.column = object;
        // Built-in regions open on their id, away from the texts other data refers to.
        if (which == ConfigList::Regions && rows->integer(row, refcol::sys) > 0)
            next.column = refcol::id;
        setCursor(which, next);
    }
    if (object == kAddObject) {
        addRow(which);
    } else if (object == kDeleteObject) {
        if (row < 1 || row > rows->rowCount())
            return;
        if (MessageService::question(kAskDelete) != MessageAnswer::Yes)
            return;
        rows->deleteRow(row);
        emit rowsChanged(which);
        // The following row moves up into the freed number and becomes current. Deleting row 4 of
        // 4 gives min(4, 3) = 3, and deleting the only row gives 0.
        setCursor(which, {std::min(row, rows->rowCount()), state(which).cursor.column});
    }
}

void ConfigOptions::dw_2_clicked(int row, const QString &object)
{
    listClicked(ConfigList::Regions, row, object);
}

void ConfigOptions::dw_3_clicked(int row, const QString &object)
{
    listClicked(ConfigList::References, row, object);
}

int ConfigOptions::addRow(ConfigList which)
{
    Table &rows = *list(which);
    // Starting at 0 gives the first row of an empty list id 1; ids 3 and 7 give 8, so gaps are not
    // filled. Deleted rows are not looked at, so a deleted highest id is given out again. The
    // 64-bit type keeps the addition from overflowing.
    qint64 largest = 0;
    for (int row = 1; row <= rows.rowCount(); ++row)
        largest = std::max(largest, rows.integer(row, refcol::id));
    // Ids stay within a signed 32-bit integer; at the limit nothing is appended.
    if (largest >= std::numeric_limits<qint32>::max())
        return 0;
    const int row = rows.appendRow();
    rows.setValue(row, refcol::id, Value(largest + 1));
    // Sent before the cursor moves, so that a view knows the new row before it has to show it as
    // current.
    emit rowsChanged(which);
    setCursor(which, {row, kindOf(which).firstColumn});
    return row;
}

// ---------------------------------------------------------------- cells

std::optional<ValueChooser> ConfigOptions::valueChooser(ConfigList which, int row,
                                                        const QString &column) const
{
    const Table &rows = *list(which);
    if (row < 1 || row > rows.rowCount())
        return std::nullopt;
    ValueChooser chooser;
    if (which == ConfigList::Settings) {
        if (column.compare(refcol::configvalues, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const QString id = rows.text(row, refcol::CONFIGID);
        if (id == configid::kDateFormat) {
            for (const QString &format : refdata::dateFormats())
                chooser.entries.append({format, format});
        } else if (id == configid::kDMoBan) {
            // The folder is listed again on each call, so a template imported a moment ago is
            // offered.
            for (const QString &name : uf_getmblist())
                chooser.entries.append({name, name});
        } else {
            // Both entries show the same text. valueFor() takes the first, so choosing it stores a
            // single space; the second lets displayFor() show an empty stored value as the default
            // too.
            chooser.entries
                = {{refdata::kSystemDefault, QStringLiteral(" ")}, {refdata::kSystemDefault, QString()}};
            chooser.allowEdit = true;
        }
        return chooser;
    }
    if (which == ConfigList::References && column.compare(refcol::cktype, Qt::CaseInsensitive) == 0) {
        for (const QString &field : refdata::referenceFields())
            chooser.entries.append({refdata::referenceFieldCaption(field), field});
        return chooser;
    }
    if (which == ConfigList::References && column.compare(refcol::xmtype, Qt::CaseInsensitive) == 0) {
        for (const QString &category : m_categories)
            chooser.entries.append({category, category});
        return chooser;
    }
    // Region cells end here, as do the other columns of the reference list.
    return std::nullopt;
}

QString ConfigOptions::cellText(ConfigList which, int row, const QString &column) const
{
    const Table &rows = *list(which);
    const QString stored = rows.text(row, column);
    if (which == ConfigList::Settings && column.compare(refcol::configvalues, Qt::CaseInsensitive) == 0) {
        const QString id = rows.text(row, refcol::CONFIGID);
        // Tests for blank after trimming, so the single space stored by the chooser shows as the
        // default again. Only the shown text changes, not the stored value.
        if (id != configid::kDMoBan && id != configid::kDateFormat && stored.trimmed().isEmpty())
            return refdata::kSystemDefault;
        return stored;
    }
    if (which == ConfigList::References && column.compare(refcol::cktype, Qt::CaseInsensitive) == 0) {
        const QString caption = refdata::referenceFieldCaption(stored);
        // A field name without a caption shows as stored rather than as an empty cell.
        return caption.isEmpty() ? stored : caption;
    }
    return stored;
}

bool ConfigOptions::uo_find_clicked(ConfigList which, const QString &typed)
{
    if (which == ConfigList::Settings)
        return false;
    const std::optional<ListCursor> hit = findBox(which).ue_clicked(typed, cursor(which));
    if (!hit)
        return false;
    // The cursor must be on the hit before cellFound goes out, because the receiver selects the
    // text of the current cell. Without a hit the cursor stays where it was.
    setCursor(which, *hit);
    emit cellFound(which);
    return true;
}

} // namespace orv
