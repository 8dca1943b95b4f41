#pragma once

#include "runtime/tablemodel.h"

#include <QHash>

#include <functional>

namespace orv {

// A list of the item dialog (sub-items, cost grid, day picker): shows columns of one of the item
// editor's tables and hands every edit to the editor, which applies its rules and recomputes. The
// dialog reloads every list after a change.
class ItemListModel : public TableModel
{
    Q_OBJECT

public:
    // An edit of a cell: row (from 1), column and the text typed ("\n" already turned into CRLF).
    // False when the editor refused the value.
    using Setter = std::function<bool(int row, const QString &column, const QString &text)>;
    // What a cell shows (display or edit role) in place of its stored value; a null QVariant keeps
    // the stored value.
    using Display = std::function<QVariant(int row, const QString &column, int role)>;
    // A tick column: checked state of a row, and what a click on the tick does.
    using Tick = std::function<void(int row, bool checked)>;

    ItemListModel(SharedTable table, const QStringList &columns, QObject *parent = nullptr);

    void setSetter(Setter setter) { m_setter = std::move(setter); }
    void setDisplay(Display display) { m_display = std::move(display); }
    void setTickColumn(const QString &column, Tick tick);
    // Columns the user may type into.
    void setEditableColumns(const QStringList &columns) { m_editable = columns; }

    // Every cell may have changed (the row count did not).
    void refreshCells();
    QString columnName(int modelColumn) const { return columnNames().value(modelColumn); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Setter m_setter;
    Display m_display;
    QString m_tickColumn;
    Tick m_tick;
    QStringList m_editable;
};

} // namespace orv
