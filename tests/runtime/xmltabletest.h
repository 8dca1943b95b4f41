#pragma once

// What the tests of the table file reader and writer share: a table of every kind of column, and the
// document around a body.

#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include <gtest/gtest.h>

namespace xmltabletest {

inline orv::Table makeTable()
{
    return orv::Table(QStringLiteral("d_orv_test"),
                      {{QStringLiteral("mc"), QStringLiteral("char(40)")},
                       {QStringLiteral("sl"), QStringLiteral("long")},
                       {QStringLiteral("je"), QStringLiteral("decimal(2)")},
                       {QStringLiteral("rq"), QStringLiteral("datetime")},
                       {QStringLiteral("bz"), QStringLiteral("varchar(2000)")}});
}

inline orv::Decimal dec(const char *text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text)).value();
}

// Writes the table and reads it back into an empty table of the same layout.
inline orv::Table roundTrip(const orv::Table &table)
{
    QString error;
    const QByteArray xml = orv::XmlTableFile::toXml(table, &error);
    EXPECT_FALSE(xml.isEmpty()) << error.toStdString();
    orv::Table back = table.emptyCopy();
    EXPECT_EQ(orv::XmlTableFile::fromXml(back, xml, &error), table.rowCount()) << error.toStdString();
    return back;
}

inline QByteArray doc(const char *body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body;
}

} // namespace xmltabletest
