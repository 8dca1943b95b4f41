/*
 * Compares the recorded inputs of generated texts, so that a text is made again only when one of
 * them changed. Single values are compared before rows, and a row whose storage is still shared is
 * settled without reading it.
 */
#include "textmemo.h"

namespace orv {

namespace {

// Equal values that also read alike: two date-times of the same instant in different zones show
// different dates.
bool sameValue(const Value &a, const Value &b)
{
    if (!(a == b))
        return false;
    if (a.kind() != Value::Kind::DateTime)
        return true;
    const QDateTime x = a.toDateTime();
    const QDateTime y = b.toDateTime();
    // Noon at UTC+8 and 04:00 UTC are the same instant, but their offsets of 28800 and 0 seconds
    // tell them apart.
    return x.timeSpec() == y.timeSpec() && x.offsetFromUtc() == y.offsetFromUtc();
}

bool sameRow(const QList<Value> &a, const QList<Value> &b)
{
    if (a.size() != b.size())
        return false;
    if (a.constData() == b.constData())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameValue(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace

void TextInputs::addRow(const Table &table, int row)
{
    m_rows.append(table.rowValues(row));
}

void TextInputs::addValue(const Value &value)
{
    m_values.append(value);
}

bool operator==(const TextInputs &a, const TextInputs &b)
{
    if (a.m_rows.size() != b.m_rows.size() || a.m_values.size() != b.m_values.size())
        return false;
    for (qsizetype i = 0; i < a.m_values.size(); ++i) {
        if (!sameValue(a.m_values.at(i), b.m_values.at(i)))
            return false;
    }
    for (qsizetype i = 0; i < a.m_rows.size(); ++i) {
        if (!sameRow(a.m_rows.at(i), b.m_rows.at(i)))
            return false;
    }
    return true;
}

// The address identifies the row only while some list still holds that storage, so whoever keeps
// the key must keep the values too.
RowKey rowKey(const QList<Value> &rowValues)
{
    return rowValues.constData();
}

} // namespace orv
