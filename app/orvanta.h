#pragma once

#include "appversion.h"
#include "runtime/table.h"

#include <QColor>
#include <QString>

#include <memory>

namespace orv {

class uo_getsyspath;

// Prefix of every window title.
inline const QString kAppName = QStringLiteral("Orvanta澜帆计调");
// Stands between the application name and the document name in a document window's title.
inline const QString kTitleSeparator = QStringLiteral("︱");
// The maker's web address when Orvanta.ini names none ([config] web).
inline const QString kDefaultMakerWebAddress = QStringLiteral("https://www.orvanta.com");

// Program-wide state of the one process: folders, the open document's names, the reference-data
// stores. One process shows one document, so every member describes that document or the process.
// Members keep the program's documented names so that a reader can follow each rule.
struct GlobalState
{
    QString as_appname; // "Orvanta澜帆计调", prefix of every window title
    QString as_currentpath; // start folder of file dialogs; made current again after saving
    QString as_mydocuments; // the user's documents folder, else the current folder
    QString as_apppath; // program folder, without trailing separator
    QString as_lastpath; // full path last chosen in a file dialog
    QString as_dcmcpath; // the program's global Word templates: <program>/data/template
    QString as_profile; // program ini: <program>/Orvanta.ini
    QString as_qvupdater; // updater program: <program>/QVUpdater/qvupdater
    QString as_qvupdate; // downloaded update package: <program>/QVUpdater/<file>
    bool ab_debug = false; // shows the hidden table buffers; nothing sets it
    QString gs_profile; // toolbox width ini; nothing sets it
    QString s_adwerror; // text of the last table error

    QColor gl_color; // background of windows and panels
    QColor gl_choosecolor; // chosen rows

    QString as_command; // argument, blanks trimmed, quotes kept; empty when none
    QString as_filename; // bare file name of the open document
    QString as_pathfile; // full path of the open document; empty while never saved
    QString as_tempname; // working folder of the open document
    QString as_bjdmc; // document name: file name without extension; shown in the title
    QString as_orvprofile; // as_tempname + "/ORVConfig.ini"

    std::shared_ptr<uo_getsyspath> auo_syspath;

    QString mrwz_web; // the maker's web address (a setting)
    QString mrwz_update; // mrwz_web + "/update.html"

    QString as_dqfile; // region dictionary file
    QString as_ckfile; // reference values file
    QString as_configfile; // settings file
    QString gs_logfile; // history log: <program>/data/log/202010.xml

    SharedTable ds_dic_sq; // interface dictionary, copied into every new document
    SharedTable ds_dic_dq; // regions
    SharedTable ds_dic_ck; // reference values
    SharedTable ds_find; // find history
    SharedTable ds_config; // settings
    SharedTable ds_xmlx; // item kinds
    SharedTable ds_log; // history log of open documents
};

// Title of the window that shows the document named bjdmc. Instances find each other's windows by
// this exact title.
inline QString documentWindowTitle(const QString &appname, const QString &bjdmc)
{
    return appname + kTitleSeparator + bjdmc;
}

// The one global state of the process (created on first use; every text starts empty).
GlobalState &globals();
// Replaces the global state by a fresh one (tests).
void resetGlobals();

// The maker's web address: mrwz_web, or kDefaultMakerWebAddress when it is blank.
QString makerWebAddress();

} // namespace orv
