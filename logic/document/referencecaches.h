#pragma once

#include "runtime/table.h"

#include <QList>
#include <QString>

namespace orv {

// One referenced document as the header cache lists it.
struct ReferenceEntry
{
    qint64 id = 0; // the reference id: id of the header row, drmbid of the reference's other rows
    QString name; // the reference name: bjdmc of the header row

    friend bool operator==(const ReferenceEntry &, const ReferenceEntry &) = default;
};

struct DocumentBundle;

// The rows of every document referenced into the open one, one reference after the other, in the
// layouts of the four document tables. The header cache holds one row per reference (id = the reference
// id, bjdmc = its name); every row of the other three carries its reference id in drmbid and an id of
// its own, unique within its cache. Other keys (rcid, jdid, sqid, …) are the referenced document's and
// are unique only together with drmbid.
//
// Every reader goes through the queries below, which look at the rows with predicates: no filter is
// ever set on a cache, so whoever shares the tables always sees every row.
class ReferenceCaches
{
public:
    ReferenceCaches();

    const SharedTable &header() const { return m_header; }
    const SharedTable &days() const { return m_days; }
    const SharedTable &items() const { return m_items; }
    const SharedTable &interfaces() const { return m_interfaces; }
    // Header, days, items and interfaces, in this order.
    QList<SharedTable> all() const { return {m_header, m_days, m_items, m_interfaces}; }

    // The references in the order of the header cache; rows without a positive id are left out.
    QList<ReferenceEntry> references() const;
    // Row of the header cache with that reference id, or 0.
    int headerRow(qint64 id) const;
    // Row of the header cache whose name is exactly `name`, or 0.
    int headerRowNamed(const QString &name) const;
    // The name of reference `id` with its blanks kept, or a null string when no header row has that id.
    QString nameOf(qint64 id) const;

    // Copies of every row of reference `id` (the header row by id, the others by drmbid), all columns as
    // they are, in cache order: tables of their own in the document layouts, sharing no row with the
    // caches (the bundle's own reference caches are empty, it has no text memo).
    DocumentBundle rowsOf(qint64 id) const;
    // Row of `cache` (days, items or interfaces) of reference `ref` with that row id, or 0.
    static int rowOf(const Table &cache, qint64 ref, qint64 id);
    // Drops every row of reference `id` from the four caches outright (they are not kept as deleted
    // rows). Returns the number of rows dropped.
    int drop(qint64 id);
    // Drops every row of every reference.
    void clear();

private:
    SharedTable m_header;
    SharedTable m_days;
    SharedTable m_items;
    SharedTable m_interfaces;
};

} // namespace orv
