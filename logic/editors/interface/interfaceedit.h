#pragma once

#include "logic/document/ststructs.h"
#include "logic/editors/regionlists.h"
#include "runtime/table.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

// The interface dialog's logic: one interface of the document's interface table (new or existing),
// with its data source, template bookmark, field rows and filter conditions, edited in rows of its own
// and written back into the shared table by save(). Nothing reaches the document before save().
//
// Messages and questions go through MessageService. Results follow the program's convention.
class InterfaceEdit
{
public:
    // The reference data the dialog offers: the interface dictionary (its xt 1 rows are the data
    // sources), the regions (guo, sheng, shi) and the item kinds (xuanxiang).
    struct RefData
    {
        SharedTable dictionary;
        SharedTable regions;
        SharedTable kinds;
    };

    InterfaceEdit(SharedTable interfaces, RefData refs);

    // Set-up for the parameter: a new interface when id < 1 or the table is empty, else the interface
    // with that sqid. 1 ready; -1 after "获取接口出错！" (no such interface) or "接口编号超出范围！" (a new
    // number would not fit 32 bits): the dialog closes. save() refuses the same way when a field row's
    // new number would not fit.
    int open(const st_editsq &parameter);

    bool isNew() const { return m_editid == 0; }
    QString title() const;
    qint64 id() const { return m_id; }
    qint64 sx() const { return m_sx; }

    // The edited interface row (one row, the interface table's columns) and its field rows.
    const Table &row() const { return m_row; }
    const Table &fields() const { return m_fields; }
    QString text(const QString &column) const { return m_row.text(1, column); }
    Value value(const QString &column) const { return m_row.value(1, column); }

    // --- choices
    // Names of the data sources: the dictionary's built-in interfaces, in stored order.
    QStringList sources() const;
    // "不限", then the item kinds in stored order.
    QStringList kinds() const;
    // The filter's country, province and city lists: one entry per run of the region dictionary's rows.
    const RegionLists &regions() const { return m_regions; }

    // --- edits
    // A value typed into the interface row (sqmc, mbsq, bz, or a filter condition). false and nothing
    // changed when the value does not fit the column (after a message naming it).
    bool setValue(const QString &column, const Value &value);
    // The data source change: asks first when the interface carries settings of its source (No keeps
    // everything, false); then takes the source's type and published column (zdmc), resets the filter
    // conditions and fills the field list from the field rows of the matching built-in list interface.
    bool changeSource(const QString &source);
    // A country, province or city (guo, sheng, sscs) chosen in the filter; a city brings its country
    // and province (first region entry). What the choice leads to: the next list and its entry to show.
    RegionLists::Effect chooseRegion(const QString &column, const QString &value);
    // Clears every filter condition after the user's Yes. True when cleared.
    bool clearFilter();

    // Whether the field list may be changed (not for a built-in interface), and whether the panels
    // open for the interface's source.
    bool fieldsEditable() const;
    bool hasFieldList() const;
    bool hasFilter() const;
    // Ticks every field row, or unticks every one when all are ticked. Nothing when not editable.
    void tickAll();
    bool setFieldChosen(int fieldRow, bool chosen);
    int chosenFieldCount() const;

    // What the bookmark of a value interface receives from the document as it stands: the value
    // reader's text for the interface's column (zdmc). Empty for a list interface, a source without a
    // column, or without a reader.
    QString receivedValue() const;
    void setValueReader(std::function<QString(const QString &zdmc)> reader) { m_valueOf = std::move(reader); }

    // True when the interface row changed since set-up (the field list's ticks do not count).
    bool isModified() const { return m_modified; }

    // 0 when the interface row can be saved; -1 after a message.
    int uf_checkinput() const;
    // Writes the interface row in place (a new one at the end), deletes its old field rows and appends
    // the field rows renumbered. -1 nothing written (after a message), else the interface's sqid.
    // Calls the show-fields hook when the data set has no chosen field, and the before-write hook
    // once every check has passed.
    int uf_save();

    void setShowFieldsHook(std::function<void()> hook) { m_showFields = std::move(hook); }
    void setBeforeWriteHook(std::function<void()> hook) { m_beforeWrite = std::move(hook); }

private:
    bool isOwnRow(const Record &r) const;
    QString fieldBookmark(int fieldRow) const;

    SharedTable m_interfaces;
    RefData m_refs;
    Table m_row;
    Table m_fields;
    RegionLists m_regions;
    qint64 m_editid = 0;
    qint64 m_id = 0;
    qint64 m_sx = 0;
    bool m_modified = false;
    std::function<void()> m_showFields;
    std::function<void()> m_beforeWrite;
    std::function<QString(const QString &zdmc)> m_valueOf;
};

} // namespace orv
