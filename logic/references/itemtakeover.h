#pragma once

#include "logic/document/ststructs.h"
#include "logic/editors/item/itemedit.h"

#include <QString>

namespace orv {

// The item editor's take-over of an item of a referenced document: the item picked in the name list
// replaces the form's item, with its sub-items in the sub-item list, under new numbers of this
// document. Nothing reaches the document's items before the editor's OK.
//
// Reads the reference caches of the editor's tables (references.items(), references.header()) and copies
// pictures from the reference's folder under `workingFolder` into the working folder.
namespace itemtakeover {

// The hook ItemEdit::setTakeOver installs.
ItemEdit::TakeOver hook(const QString &workingFolder);

// The pick of row `referenceRow` of the item cache: checks it (an error for a row without id or
// reference, a package row or a sub-item), does nothing when the form already shows that very item,
// asks "该项目已经被文件引用，是否重复引用？" when the document holds it, and takes it with the editor's day.
// 0 done or nothing to do; -1 refused.
int ue_drxm(ItemEdit &edit, int referenceRow, const QString &workingFolder);

// Takes item dropid of reference orvid with its sub-items into the form and the sub-item list; a
// non-blank jsff becomes the main item's day list with its range. 0 taken; -1 refused.
int uf_yyxm(ItemEdit &edit, const st_tools_drop &dropdata, const QString &workingFolder);

} // namespace itemtakeover

} // namespace orv
