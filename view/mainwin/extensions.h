#pragma once

#include "logic/control/editdispatch.h"
#include "logic/control/uo_bjd.h"

#include <QString>

#include <functional>

class QWidget;

namespace orv {

// The parts of the program that plug into the document window: the four editors, the interface editor,
// Word publishing, the toolbox and the interface manager. One structure, filled in one place
// (programExtensions), and installed by the window; a part that this version does not have is left
// empty here and its command shows the one notice notYetAvailableText says.
struct Extensions
{
    EditDispatch::ItemEditor itemEditor; // w_orv_jd_edit
    EditDispatch::PackageEditor packageEditor; // w_orv_tc_edit
    EditDispatch::DayEditor dayEditor; // w_orv_rc_edit
    EditDispatch::DayArrangementEditor dayArrangementEditor; // w_orv_rcjd_edit
    uo_bjd::InterfaceEditor interfaceEditor; // w_orv_sq_edit
    uo_bjd::Service publisher; // uf_outputword
    std::function<QWidget *()> openToolbox; // w_tools
    std::function<void(QWidget *toolbox)> clickReference; // the toolbox's reference button uo_link
    std::function<QWidget *()> openInterfaceManager; // w_dic_sq
};

// The extensions this version of the program has, for the document control `doc` of the document
// window `window` (the parent of their dialogs).
Extensions programExtensions(uo_bjd &doc, QWidget *window);

// Installs the extensions on the window's dispatch and document control; an empty editor or publisher
// becomes the notice that its command is not available yet. The toolbox and the interface manager go
// to the window's commands, which give the same notice for an empty one.
void installExtensions(const Extensions &extensions, EditDispatch &dispatch, uo_bjd &doc);

} // namespace orv
