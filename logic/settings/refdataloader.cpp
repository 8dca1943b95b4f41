#include "refdataloader.h"

#include "refdata.h"

#include "app/appversion.h"
#include "app/orvanta.h"
#include "common/rowcopy.h"
#include "logic/document/layoutregistry.h"
#include "runtime/messageservice.h"
#include "runtime/xmltablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace orv {

namespace {

const QString kExtension = QStringLiteral(".xml");

std::array<bool, 3> &unreadableFlags()
{
    static std::array<bool, 3> flags {};
    return flags;
}

QStringList &damagedFiles()
{
    static QStringList files;
    return files;
}

std::size_t indexOf(RefStore which)
{
    return static_cast<std::size_t>(which);
}

Table newStore(RefStore which)
{
    switch (which) {
    case RefStore::Config:
        return refdata::newConfig();
    case RefStore::Regions:
        return refdata::newRegions();
    case RefStore::References:
        break;
    }
    return refdata::newReferences();
}

// The folder's "*.xml" files in name order: regular files (or links to them), hidden ones left out.
QStringList listDataFiles(const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*") + kExtension});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

// A version text that is no whole number counts as 0 and is never chosen.
qint64 versionNumber(const QString &version)
{
    bool ok = false;
    const qint64 number = version.toLongLong(&ok);
    return ok ? number : 0;
}

struct Listing
{
    QString current; // the listed name of the current version's file, if any
    QString older; // the listed name of the largest other version, if any
    QString olderVersion;
};

Listing scan(const QStringList &names)
{
    Listing listing;
    qint64 best = 0;
    for (const QString &name : names) {
        const QString version = name.left(name.size() - kExtension.size());
        if (version == kDataVersion) {
            listing.current = name;
            continue;
        }
        const qint64 number = versionNumber(version);
        if (number > best) {
            best = number;
            listing.older = name;
            listing.olderVersion = version;
        }
    }
    return listing;
}

// Settings keep their own rows and take the older values of the ids they share (or every older row
// when they hold none); regions and reference values take the older rows instead of their own.
void carryOver(RefStore which, const Table &older, Table &store)
{
    if (older.rowCount() < 1)
        return;
    if (which == RefStore::Config && store.rowCount() > 0) {
        (void)gf_dstods_samerow(older, store, refcol::CONFIGID);
        return;
    }
    if (which != RefStore::Config)
        store.reset();
    (void)gf_dstods(older, store);
}

void sortStore(Table &store)
{
    const QList<SortKey> keys = refdata::standingSortOrder(store.layout());
    if (store.rowCount() > 0 && !keys.isEmpty())
        store.sort(keys);
}

} // namespace

QString RefDataLoader::folder(RefStore which)
{
    switch (which) {
    case RefStore::Config:
        return QStringLiteral("data/config");
    case RefStore::Regions:
        return QStringLiteral("data/dq");
    case RefStore::References:
        break;
    }
    return QStringLiteral("data/ck");
}

QString RefDataLoader::layoutName(RefStore which)
{
    switch (which) {
    case RefStore::Config:
        return layout::kConfig;
    case RefStore::Regions:
        return layout::kRegions;
    case RefStore::References:
        break;
    }
    return layout::kReferences;
}

QString RefDataLoader::currentFile(RefStore which, const QString &appPath)
{
    return QDir(QDir(appPath).filePath(folder(which))).filePath(kDataVersion + kExtension);
}

RefDataLoader::Outcome RefDataLoader::load(RefStore which, const QString &appPath)
{
    Outcome out;
    out.store = std::make_shared<Table>(newStore(which));
    out.path = currentFile(which, appPath);
    Table &store = *out.store;
    const QDir dir(QDir(appPath).filePath(folder(which)));

    // A folder, or anything else that is no file, where the current file belongs cannot be read either, and
    // must not count as missing: the empty store would then be written over it.
    const QFileInfo currentInfo(out.path);
    if (currentInfo.exists() && !currentInfo.isFile()) {
        out.currentUnreadable = true;
        return out;
    }

    const QStringList names = listDataFiles(dir.path());
    if (names.isEmpty())
        return out;
    const Listing listing = scan(names);

    if (!listing.current.isEmpty()) {
        out.path = dir.filePath(listing.current);
        if (!QFileInfo(out.path).isFile())
            return out;
        // A file that cannot be read is left for the user to repair, never replaced by an empty one.
        if (XmlTableFile::read(store, out.path) < 0) {
            store.reset();
            out.currentUnreadable = true;
            return out;
        }
    }

    QString olderPath;
    if (!listing.older.isEmpty() && !listing.olderVersion.trimmed().isEmpty()) {
        olderPath = dir.filePath(listing.older);
        const QString olderLayout = layoutName(which) + listing.olderVersion;
        const std::optional<QList<ColumnDef>> columns = LayoutRegistry::columns(olderLayout);
        if (!columns || columns->isEmpty() || !QFileInfo(olderPath).isFile())
            return out;
        Table older(olderLayout, *columns);
        // An older file that cannot be read stays where it is; its rows are not lost.
        if (XmlTableFile::read(older, olderPath) < 0)
            return out;
        carryOver(which, older, store);
    }

    sortStore(store);
    store.resetUpdate();

    // The older file goes only once its rows are safely in the current file.
    if (!XmlTableFile::write(store, out.path))
        return out;
    if (!olderPath.isEmpty() && QFileInfo::exists(olderPath) && !QFile::remove(olderPath))
        return out;
    out.result = 0;
    return out;
}

namespace {

int loadGlobal(RefStore which, SharedTable &store, QString &path)
{
    RefDataLoader::Outcome outcome = RefDataLoader::load(which, globals().as_apppath);
    store = outcome.store;
    path = outcome.path;
    unreadableFlags()[indexOf(which)] = outcome.currentUnreadable;
    if (outcome.currentUnreadable)
        damagedFiles().append(outcome.path);
    return outcome.result;
}

// A fixed reference file read whole into a fresh store: 1 read, 0 missing, -1 unreadable.
int loadFixed(Table table, const QString &relativePath, SharedTable &target)
{
    auto store = std::make_shared<Table>(std::move(table));
    const QString path = QDir(globals().as_apppath).filePath(relativePath);
    int result = 0;
    const QFileInfo info(path);
    if (info.isFile()) {
        result = XmlTableFile::read(*store, path) < 0 ? -1 : 1;
        if (result < 0)
            store->reset();
        store->resetUpdate();
    } else if (info.exists()) {
        result = -1; // a folder or another thing that is no file
    }
    if (result < 0)
        damagedFiles().append(path);
    target = store;
    return result;
}

} // namespace

int wf_config()
{
    GlobalState &g = globals();
    return loadGlobal(RefStore::Config, g.ds_config, g.as_configfile);
}

int wf_dq()
{
    GlobalState &g = globals();
    return loadGlobal(RefStore::Regions, g.ds_dic_dq, g.as_dqfile);
}

int wf_ck()
{
    GlobalState &g = globals();
    return loadGlobal(RefStore::References, g.ds_dic_ck, g.as_ckfile);
}

int loadInterfaceDictionary()
{
    return loadFixed(refdata::newInterfaceDictionary(), kInterfaceDictionaryFile, globals().ds_dic_sq);
}

int loadItemKinds()
{
    return loadFixed(refdata::newItemKinds(), kItemKindsFile, globals().ds_xmlx);
}

int loadReferenceData()
{
    refdata::registerLayouts();
    damagedFiles().clear();
    // Every step runs, whatever the ones before it gave.
    const int config = wf_config();
    const int dictionary = loadInterfaceDictionary();
    const int regions = wf_dq();
    const int references = wf_ck();
    const int kinds = loadItemKinds();
    const bool all = config == 0 && dictionary == 1 && regions == 0 && references == 0 && kinds == 1;
    return all ? 1 : -1;
}

bool fileWasUnreadable(RefStore which)
{
    return unreadableFlags()[indexOf(which)];
}

QStringList damagedReferenceFiles()
{
    return damagedFiles();
}

void reportDamagedReferenceFiles()
{
    const QStringList files = damagedReferenceFiles();
    if (files.isEmpty())
        return;
    QStringList shown;
    for (const QString &file : files)
        shown.append(QDir::toNativeSeparators(file));
    MessageService::error(QStringLiteral("以下设置文件已损坏，无法读取（文件保持原样）：\n")
                          + shown.join(u'\n'));
}

} // namespace orv
