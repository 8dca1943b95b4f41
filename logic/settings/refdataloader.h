#pragma once

#include "runtime/table.h"

#include <QString>

namespace orv {

// The three versioned reference-data stores, each kept in <program>/data/<folder>/<version>.xml.
enum class RefStore { Config, Regions, References };

// Loads the versioned reference-data files into fresh stores, carrying an older data version's
// rows forward into the current one.
//
// A load lists the store's folder ("*.xml", name order), reads <kDataVersion>.xml as the current
// file and the file with the largest other version number as the older file. The older file is read
// with the layout registered as the current layout name followed by its version (LayoutRegistry);
// settings take the older values of the ids they already hold (or every older row when they hold
// none), regions and reference values take the older rows instead of their own. The current file is
// then rewritten atomically, and only after that write succeeded is the older file removed. A file of
// yet another version stays for a later start.
//
// Results: 0 the load ran to its end (current file written);
//         -1 it stopped early, without writing or removing anything:
//            - the folder holds no "*.xml" file (or does not exist);
//            - the current file is present but cannot be read, is not a table file or is no file at
//              all (a folder): it is left as it is and the store stays empty (fileWasUnreadable() is
//              then true);
//            - the older version has no registered layout, or its file cannot be read: the older
//              file stays, the store holds the current file's rows;
//            - the final write failed: the older file stays, the store holds the carried rows.
// The store and the path are set on every path, also on failure. Nothing shows a message.
class RefDataLoader
{
public:
    struct Outcome
    {
        int result = -1;
        SharedTable store; // never null
        QString path; // the current file's full path
        bool currentUnreadable = false;
    };

    // The load of one store from <appPath>/data/<folder>/, independent of the global state.
    static Outcome load(RefStore which, const QString &appPath);

    // Store folder under the program folder ("data/config", "data/dq", "data/ck").
    static QString folder(RefStore which);
    // Layout name of the store's current layout.
    static QString layoutName(RefStore which);
    // Full path of the store's current file under appPath.
    static QString currentFile(RefStore which, const QString &appPath);
};

// Loaders of the global stores (orv::globals()): each creates its store, sets its path global
// (as_configfile, as_dqfile, as_ckfile) and returns the result of RefDataLoader::load().
int wf_config(); // ds_config
int wf_dq(); // ds_dic_dq
int wf_ck(); // ds_dic_ck

// Paths of the two fixed reference files under the program folder.
inline const QString kInterfaceDictionaryFile = QStringLiteral("data/sq/ORV_SQ.xml");
inline const QString kItemKindsFile = QStringLiteral("data/xmlx/xmlx.xml");

// ds_dic_sq := a new store of the interfaces layout, filled from data/sq/ORV_SQ.xml when that file
// exists. Returns 1 when the file was read, 0 when it is missing (empty store), -1 when it exists but
// cannot be read or is no file (empty store).
int loadInterfaceDictionary();
// ds_xmlx := a new item-kind store filled from data/xmlx/xmlx.xml; results as above.
int loadItemKinds();

// The reference data of the start-up, in its order: wf_config, the interface dictionary, wf_dq,
// wf_ck, the item kinds. Every step runs whatever the others return. Returns 1 when every step
// loaded its file, else -1 (the stores are set either way).
int loadReferenceData();

// The files the last loadReferenceData() found present but unreadable (damaged, or a folder where the file
// belongs), in the order of its steps; each is left as it is.
QStringList damagedReferenceFiles();
// One error box naming each file of damagedReferenceFiles(); nothing when there is none. The start-up
// calls it once after loadReferenceData().
void reportDamagedReferenceFiles();

// Whether the last load of the store in this process found its current file present but unreadable.
// A saver may refuse to write over such a file.
bool fileWasUnreadable(RefStore which);

} // namespace orv
