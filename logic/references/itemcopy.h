#pragma once

#include "runtime/table.h"

#include <QString>

namespace orv {

class ItemEdit;
class ReferenceCaches;

// The item of a referenced document that a copy starts from, and what it is given.
struct ItemCopySource
{
    const Table *cache = nullptr; // the reference cache of items
    qint64 ref = 0; // the reference id (drmbid of its rows)
    qint64 id = 0; // the cache id of the item's row
    QString jsff; // the day list the main item gets; blank: none
    QString referenceFolder; // where the reference's pictures lie
};

// The document the copy goes into: its tables as they stand, and its working folder.
struct ItemCopyTarget
{
    const Table *items = nullptr;
    const Table *days = nullptr;
    const Table *header = nullptr;
    QString workingFolder;
};

// Copies the picture `picture` of a reference's folder into the working folder under a new name that
// no file there and no row of the target (nor of `pending`, rows about to join it) names. The new
// name, or an empty one when the name is not a bare file name, the file is missing or not a plain
// file, or the copy failed: a row names a picture only when its copy succeeded.
QString copyReferencePicture(const QString &referenceFolder, const QString &picture,
                             const ItemCopyTarget &target, const Table *pending = nullptr);

// Prepares the copy of one referenced item with its sub-items in `work` (rows of the items layout, in
// cache order): new item and order numbers counted on from the largest of the target's items, the
// cache id kept unless the target holds that pair already (then a new id that keeps every pair of
// the target and the copy unique), tc and tcid 0, no day lists but `jsff` for the main item, the
// sub-items attached to the main item's new number, and each picture copied into the working folder
// under a name that no file there and no row of the target has (a row names a picture only when its
// copy succeeded; a name that is not a bare file name of the reference's folder is dropped).
// 1 with the rows in `work`; 0 when there is nothing to copy; -1 for an id below 1, no such row, a
// package row or a sub-item.
int prepareItemCopy(const ItemCopySource &source, const ItemCopyTarget &target, Table &work);

// The item editor's take-over of the referenced item in row `referenceRow` of its reference list: the
// checks with their messages, the question before an item is taken a second time, then the copy in
// place of the form's item and its sub-items (the day of the editor, when it has one, as the main
// item's only day). 0 when taken or when the form shows that very item already, -1 otherwise.
int takeOverReferencedItem(ItemEdit &edit, int referenceRow, const ReferenceCaches &caches,
                           const QString &workingFolder);

} // namespace orv
