#pragma once

#include "logic/references/dropimport.h"

#include <QString>

namespace orv {

class uo_bjd;

// The runs the document control drives, set up on one control: each is given the control's document
// bundle and, as hooks, the few operations of the control it needs. The runs themselves never include
// the control.

// The drop import of a node dropped from a referenced document into the control's document, in the
// working folder `workingFolder` (as_tempname when not given): the figures go to the title band's current
// header row, and a day taken already is brought into view.
DropImport dropImportOf(uo_bjd &doc);
DropImport dropImportOf(uo_bjd &doc, QString workingFolder);

} // namespace orv
