/*
 * Looks up automatic templates in a settings table and writes generated texts into document
 * tables. The write functions resolve a column name or handle to an index and pass it to one of
 * two helpers, which read the cell first and set it only when needed. The helpers differ just in
 * how they treat a null cell.
 */
#include "texttables.h"

#include "app/orvanta.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"

namespace orv::text {

QString automaticTemplate(const Table *config, const QString &configId)
{
    if (!config || config->rowCount() < 1)
        return QString();
    const int row
        = config->find([&configId](const Record &r) { return r.text(refcol::CONFIGID) == configId; });
    // Rows count from 1, so a result below 1 means that no row has this id.
    if (row < 1)
        return QString();
    const Value value = config->value(row, refcol::configvalues);
    return value.isNull() ? QString() : value.toString();
}

QString automaticTemplate(const QString &configId)
{
    return automaticTemplate(globals().ds_config.get(), configId);
}

namespace {

void writeTextAt(Table &table, int row, int index, const QString &text)
{
    if (table.record(row).ref(index).hasText(text))
        return;
    table.setValue(row, index, Value(text));
}

void writeSetTextAt(Table &table, int row, int index, const QString &text)
{
    const Value &cell = table.record(row).ref(index);
    // The null test is needed because hasText takes a null cell as reading the same as an empty
    // text, which would leave the cell null.
    if (!cell.isNull() && cell.hasText(text))
        return;
    table.setValue(row, index, Value(text));
}

} // namespace

void writeText(Table &table, int row, const QString &column, const QString &text)
{
    writeTextAt(table, row, table.columnIndex(column), text);
}

void writeSetText(Table &table, int row, const QString &column, const QString &text)
{
    writeSetTextAt(table, row, table.columnIndex(column), text);
}

void writeText(Table &table, int row, const ColumnHandle &column, const QString &text)
{
    // The handle is resolved against this table on each call, so one handle can serve writes to
    // different tables.
    writeTextAt(table, row, table.columnIndex(column), text);
}

void writeSetText(Table &table, int row, const ColumnHandle &column, const QString &text)
{
    writeSetTextAt(table, row, table.columnIndex(column), text);
}

const QStringList &generatedItemColumns()
{
    return doctables::generatedItemColumns();
}

const QStringList &generatedDayColumns()
{
    return doctables::generatedDayColumns();
}

const QStringList &generatedHeaderColumns()
{
    return doctables::generatedHeaderColumns();
}

} // namespace orv::text
