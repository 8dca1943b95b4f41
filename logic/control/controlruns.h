#pragma once

#include "logic/publish/publishword.h"
#include "logic/references/dropimport.h"
#include "logic/toolbox/nodecommands.h"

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

// The document control's operations the toolbox's node commands run.
toolbox::NodeCommands::Operations nodeOperations(uo_bjd &doc);

// Publishes the control's document into a Word file (publish::outputWord) and, after a publication,
// writes the template checks it found through the control (uf_settemplatechecks). The run's result.
int outputWord(uo_bjd &doc, const publish::PublishUi &ui = publish::publishUi());

} // namespace orv
