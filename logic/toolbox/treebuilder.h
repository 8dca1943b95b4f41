#pragma once

#include "logic/document/doccontext.h"
#include "structuretree.h"

#include <QList>

namespace orv::toolbox {

// The rows of the document tables a part of the tree was built from, by row number: every row whose
// values the part shows or tests, the main items and packages that decide a row's selection and
// self-paid mark among them.
struct TreeReads
{
    QList<int> items;
    QList<int> days;
};

// The build of a structure tree (structuretree.h), whole or one part at a time. The parts are the units a
// view can replace on their own: the document node, the head count, each day with the items it lists,
// the item list node, each item or package of the item list with everything below it, the price block
// and the modules. Each part appends its rows to the list it is given, at the depths the whole tree has
// them; run() appends them all in tree order, as the tree is built at once.
//
// The builder reads the source's tables through one context made when it is constructed: build a new
// builder after the tables change.
class TreeBuilder
{
public:
    TreeBuilder(const TreeSource &source, bool reference);

    // The whole tree; result -1 when it stops in the days.
    TreeBuild run();

    const calc::DocCtx &context() const { return m_ctx; }

    void document(QList<TreeRow> &rows) const; // ORVF
    void headCount(QList<TreeRow> &rows) const; // CTRS
    // The day of a row of the days table with the items that run on it; false (and nothing appended) for
    // a day whose id is below 1, where the whole build stops.
    bool day(int row, QList<TreeRow> &rows, TreeReads *reads = nullptr) const;
    void itemList(QList<TreeRow> &rows) const; // XMLB alone
    // Whether a row of the items table stands in the item list with a part of its own (a plain item of one
    // of the kinds, or a package), and that part.
    bool isListed(int row) const;
    void item(int row, QList<TreeRow> &rows, TreeReads *reads = nullptr) const;
    void prices(QList<TreeRow> &rows) const; // JGBJ
    void modules(QList<TreeRow> &rows) const; // XTMK

    // The rows a row's selection and self-paid mark are read from: its main items and its package.
    void readLineage(int row, TreeReads &reads) const;

private:
    Value headerValue(QStringView column) const;
    qint64 idOf(const Table &table, int row, QStringView own) const;
    void leaves(int row, int depth, bool parentSelected, const QString &subCode, QList<TreeRow> &rows,
                TreeReads *reads) const;
    void members(qint64 packageId, bool packageSelected, QList<TreeRow> &rows, TreeReads *reads) const;
    void interfaces(QList<TreeRow> &rows) const;

    const TreeSource &m_source;
    bool m_reference;
    calc::DocCtx m_ctx;
};

} // namespace orv::toolbox
