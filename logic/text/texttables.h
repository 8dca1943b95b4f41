#pragma once

#include "runtime/table.h"

#include <QString>
#include <QStringList>

// Where the generators read their settings and how they write their texts.
namespace orv::text {

// The automatic text template of a setting: configvalues of the first row of `config` whose CONFIGID is
// `configId` (exact comparison); null when there is no store or no such row, and also when the row's
// value is null.
QString automaticTemplate(const Table *config, const QString &configId);
// The same from the program's settings store ds_config.
QString automaticTemplate(const QString &configId);

// Writes a generated text into a cell only when the cell reads differently (null and "" read the
// same), so that a refresh that changes nothing leaves the document unmodified.
void writeText(Table &table, int row, const QString &column, const QString &text);
// As writeText, except that a null cell takes the text too, also "": for a text the generator always
// sets, which must never be left missing.
void writeSetText(Table &table, int row, const QString &column, const QString &text);
// The same through a handle of doccolumns.h, for writers of many rows.
void writeText(Table &table, int row, const ColumnHandle &column, const QString &text);
void writeSetText(Table &table, int row, const ColumnHandle &column, const QString &text);

// The columns the text steps make again from the rest of the document, each table's own: the item and
// package texts (xmsm, xmsmflag), the day texts (rcsm, rcsmflag) and the seven reception-standard texts of
// the header.
const QStringList &generatedItemColumns();
const QStringList &generatedDayColumns();
const QStringList &generatedHeaderColumns();

} // namespace orv::text
