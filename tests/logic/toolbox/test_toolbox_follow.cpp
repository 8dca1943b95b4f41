// The document tree kept part by part: after every kind of change its rows are those of a tree built
// afresh, the update it hands a view brings the view's tree to them, and a change builds again only the
// parts its rows reach.
#include "logic/toolbox/documenttree.h"
#include "logic/toolbox/structuretree.h"
#include "toolboxfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace toolboxtest {
namespace {

using toolbox::DocumentTree;
using toolbox::TreeRow;
using toolbox::TreeUpdate;

// A view's tree: nodes with their children.
struct Node
{
    // Keeps its own depth, so flatten() can write the rows back unchanged.
    TreeRow row;
    QList<Node> children;
};

// Reads siblings from `at` on and, through the shared index, each one's descendants. With depths
// 1, 2, 3, 2 the call for depth 1 takes the first row and the call for depth 2 the second; the
// third becomes its child, and the fourth, too shallow for the deeper calls, returns to the call
// for depth 2 as a sibling of the second.
QList<Node> nodesOf(const QList<TreeRow> &rows, qsizetype &at, int depth)
{
    QList<Node> nodes;
    while (at < rows.size() && rows.at(at).depth >= depth) {
        Node node {rows.at(at++), {}};
        // Goes by the row's own depth and not the one asked for, so a row deeper than expected
        // still gets only deeper rows as its children.
        node.children = nodesOf(rows, at, node.row.depth + 1);
        nodes.append(node);
    }
    return nodes;
}

// Starts at the depth of the first row, so that the rows of a single child, which lie deeper in
// the tree, can be read as well as a whole tree. An empty list gives no nodes.
QList<Node> nodesOf(const QList<TreeRow> &rows)
{
    qsizetype at = 0;
    return nodesOf(rows, at, rows.isEmpty() ? 1 : rows.first().depth);
}

// The reverse of nodesOf(): each node is written before its children, in order.
void flatten(const QList<Node> &nodes, QList<TreeRow> &rows)
{
    for (const Node &node : nodes) {
        rows.append(node.row);
        flatten(node.children, rows);
    }
}

// Searches depth first and returns the first match, or null. The pointer leads into the list
// itself, so it holds only until that list is changed.
Node *find(QList<Node> &nodes, const QString &data)
{
    for (Node &node : nodes) {
        if (node.row.data == data)
            return &node;
        if (Node *inside = find(node.children, data))
            return inside;
    }
    return nullptr;
}

// Applies an update as a view does: the document node's row, then each list of children, a child without
// rows kept as it was.
::testing::AssertionResult apply(QList<TreeRow> &tree, const TreeUpdate &update, const DocumentTree &parts)
{
    // A whole update is not applied piece by piece: the view takes all rows from the followed
    // tree.
    if (update.whole) {
        tree = parts.rows();
        return ::testing::AssertionSuccess();
    }
    QList<Node> nodes = nodesOf(tree);
    if (update.document)
        nodes.first().row = *update.document;
    // Each parent is looked up anew, in the tree as the lists before it have left it.
    for (const toolbox::TreeChildren &list : update.lists) {
        Node *parent = find(nodes, list.parent);
        if (!parent)
            return ::testing::AssertionFailure() << "no node " << list.parent.toStdString();
        QList<Node> children;
        // A copy to take the kept children from, while the new list is put together in the order
        // of the update.
        QList<Node> old = parent->children;
        for (const toolbox::TreeChild &child : list.children) {
            if (!child.rows.isEmpty()) {
                if (child.rows.first().data != child.data)
                    return ::testing::AssertionFailure() << "rows of another child";
                children.append(nodesOf(child.rows));
                continue;
            }
            const auto kept = std::find_if(old.begin(), old.end(),
                                           [&child](const Node &n) { return n.row.data == child.data; });
            if (kept == old.end())
                return ::testing::AssertionFailure()
                    << "a new child without rows " << child.data.toStdString();
            children.append(*kept);
            // A child can be kept once only; if the update named it twice without rows, the second
            // search would fail.
            old.erase(kept);
        }
        // Old children the list does not name disappear here. That is how a deletion reaches the
        // view, with no row built again.
        parent->children = children;
    }
    tree.clear();
    flatten(nodes, tree);
    return ::testing::AssertionSuccess();
}

// The fixture's document with its tables keeping an account of their writes, and its tree followed.
struct FollowedDoc : TreeDoc
{
    DocumentTree parts;
    // The rows a view would hold. After the first build they change only through apply(), so an
    // error in any update stays visible.
    QList<TreeRow> shown;
    // The items and days as they started, for a step of an undo history.
    Table firstItems;
    Table firstDays;

    FollowedDoc()
    {
        // Switched on before the tree is built, so that no edit made afterwards is missing from
        // the account.
        for (Table *table : {&header, &days, &items, &interfaces})
            table->setRecordingWrites(true);
        firstItems = items;
        firstDays = days;
        shown = parts.build(source()).rows;
    }

    // Taken anew for every step, so an update answers for the edits since the last one and not for
    // earlier ones.
    DocWrites taken()
    {
        return {header.takeWrites(), days.takeWrites(), items.takeWrites(), interfaces.takeWrites()};
    }

    TreeUpdate follow() { return parts.follow(source(), taken()); }

    // Edits find their item by id because earlier ones add, move and delete rows, so a row number
    // would not stay right.
    int rowOf(qint64 jdid) const
    {
        return items.find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    }
};

// The parts an update builds again, by their data, and "order" for a list whose order alone changed.
QStringList built(const TreeUpdate &update)
{
    QStringList parts;
    if (update.whole)
        parts << "whole";
    if (update.document)
        parts << "ORVF";
    for (const toolbox::TreeChildren &list : update.lists) {
        // Stays false when no child brings rows. Such a list only orders or drops what is there,
        // and is reported as "XMLB order", for example.
        bool any = false;
        for (const toolbox::TreeChild &child : list.children) {
            if (!child.rows.isEmpty()) {
                parts << child.data;
                any = true;
            }
        }
        if (!any)
            parts << list.parent + " order";
    }
    return parts;
}

// All edits run on one document, each starting from what the one before left, so their order
// matters: item 8 is added before its day changes, and sub-item 9 before it is moved. After each,
// the followed tree, the one built afresh and the view's must agree.
TEST(ToolboxFollow, EveryChangeLeavesTheTreeABuildAfreshMakes)
{
    using Edit = std::function<void(FollowedDoc &)>;
    const struct
    {
        const char *name;
        Edit edit;
        QStringList built; // the parts built again; "whole" for all
    } edits[] = {
        {"the document's name", [](FollowedDoc &d) { d.header.setValue(1, col::bjdmc, "阳朔"); }, {"ORVF"}},
        {"the head count", [](FollowedDoc &d) { d.header.setValue(1, col::renshu, 16); }, {"CTRS16"}},
        {"a figure", [](FollowedDoc &d) { d.header.setValue(1, col::FTDYF, 2000); }, {"JGBJ"}},
        {"the discount and the total",
         [](FollowedDoc &d) {
             // Two writes that reach the same part have to build it once, not twice.
             d.header.setValue(1, col::zk, 100);
             d.header.setValue(1, col::zbj, 1800);
         },
         {"JGBJ"}},
        {"a header column the tree does not show",
         [](FollowedDoc &d) { d.header.setValue(1, col::doid, 7); },
         {}},
        {"the default template",
         [](FollowedDoc &d) { d.header.setValue(1, col::scmb, "a'b.docx"); },
         {"XTMK"}},
        {"a day's name", [](FollowedDoc &d) { d.days.setValue(2, col::rcmc, "阳朔"); }, {"RCID12"}},
        {"a day's own order of its items",
         [](FollowedDoc &d) {
             // Two records split by <sxrn>, with fields split by <sxt>. They put 酒店 first and 漓江
             // second on day 12, so that day alone is built again.
             d.days.setValue(2, col::xcap, "12<sxt>4<sxt>酒店<sxt>1<sxrn>12<sxt>1<sxt>漓江<sxt>2");
         },
         {"RCID12"}},
        {"a day text the tree does not show",
         [](FollowedDoc &d) { d.days.setValue(1, col::rcsm, "说明"); },
         {}},
        {"an item's price", [](FollowedDoc &d) { d.items.setValue(d.rowOf(1), col::mpjg, 120); }, {"XMID1"}},
        {"an item's text", [](FollowedDoc &d) { d.items.setValue(d.rowOf(1), col::xmsm, "新的说明"); }, {}},
        {"an item's name",
         [](FollowedDoc &d) { d.items.setValue(d.rowOf(1), col::jdmc, "漓江精华"); },
         {"RCID11", "RCID12", "XMID1"}},
        {"a sub-item's name",
         [](FollowedDoc &d) { d.items.setValue(d.rowOf(2), col::jdmc, "缆车"); },
         {"XMID1"}},
        {"an item made self-paid",
         [](FollowedDoc &d) { d.items.setValue(d.rowOf(1), col::ifzf, 1); },
         {"RCID11", "RCID12", "XMID1"}},
        {"a package no longer chosen",
         [](FollowedDoc &d) { d.items.setValue(d.rowOf(3), col::ifsx, 0); },
         {"RCID12", "TCID3"}},
        {"a package chosen again",
         [](FollowedDoc &d) { d.items.setValue(d.rowOf(3), col::ifsx, 1); },
         {"RCID12", "TCID3"}},
        {"an item added",
         [](FollowedDoc &d) {
             // A new item on day 11 reaches that day and gets a part of its own. When it moves to
             // day 12 in the next edit, both the day it leaves and the day it joins are built, but
             // not its own part.
             calctest::addRow(
                 d.items,
                 calctest::plainItem(
                     8,
                     {{col::lx, kind::kSight}, {col::jdmc, "象山"}, {col::jsff, "<11>"}, {col::ssjdid, 0}}));
         },
         {"RCID11", "XMID8"}},
        {"an item that runs on a day no more",
         [](FollowedDoc &d) { d.items.setValue(d.rowOf(8), col::jsff, "<12>"); },
         {"RCID11", "RCID12"}},
        {"an item deleted", [](FollowedDoc &d) { d.items.deleteRow(d.rowOf(7)); }, {"XMLB order"}},
        {"a sub-item added to a package member",
         [](FollowedDoc &d) {
             // Item 4 belongs to package 3, so its new sub-item is shown inside the package's
             // part, and that is the part built again.
             calctest::addRow(d.items, calctest::subItem(9, 4, {{col::jdmc, "晚餐"}}));
         },
         {"TCID3"}},
        {"two sub-items of a member put in another order",
         [](FollowedDoc &d) { d.items.moveRow(d.rowOf(9), d.rowOf(5)); },
         {"TCID3"}},
        {"the package dissolved",
         [](FollowedDoc &d) {
             // The row number is kept for both writes. The package is deleted last, since removing
             // its row could shift the member's. The member then gets a part of its own under its
             // id.
             const int member = d.rowOf(4);
             d.items.setValue(member, col::tc, 0);
             d.items.setValue(member, col::tcid, Value());
             d.items.deleteRow(d.rowOf(3));
         },
         {"XMID4"}},
        {"the days moved",
         [](FollowedDoc &d) {
             // ssts is written again after the move so that the day numbers match the new row
             // order.
             d.days.moveRow(2, 1);
             d.days.setValue(1, col::ssts, 1);
             d.days.setValue(2, col::ssts, 2);
         },
         {"RCID12", "RCID11"}},
        {"a day added",
         [](FollowedDoc &d) {
             calctest::addRow(d.days, {{col::rcid, 13}, {col::ssts, 3}, {col::rcmc, "阳朔"}});
         },
         {"RCID13"}},
        {"an interface renamed",
         [](FollowedDoc &d) { d.interfaces.setValue(2, col::sqmc, "天数"); },
         {"XTMK"}},
        {"a day deleted", [](FollowedDoc &d) { d.days.deleteRow(1); }, {"ORVF order"}},
        {"the tables of an earlier state handed back",
         [](FollowedDoc &d) {
             // Whole tables are replaced here instead of single cells being written. The parts of
             // days and items have to be built again, but the header's parts stay and the update
             // is not a whole one.
             d.items = d.firstItems;
             d.days = d.firstDays;
         },
         {"RCID11", "RCID12", "XMID1", "TCID3", "XMID7"}},
        {"a day without an id", [](FollowedDoc &d) { d.days.setValue(2, col::rcid, 0); }, {"whole"}},
        {"the day's id back", [](FollowedDoc &d) { d.days.setValue(2, col::rcid, 12); }, {"whole"}},
        {"the items emptied", [](FollowedDoc &d) { d.items.reset(); }, {"whole"}},
    };
    FollowedDoc doc;
    for (const auto &e : edits) {
        SCOPED_TRACE(e.name);
        e.edit(doc);
        const TreeUpdate update = doc.follow();
        // Built from the same tables without any memory of earlier steps, which makes it the
        // measure for both the followed tree and the view's.
        const toolbox::TreeBuild fresh = toolbox::documentTree(doc.source());
        EXPECT_EQ(dump(doc.parts.rows()), dump(fresh.rows));
        EXPECT_EQ(doc.parts.result(), fresh.result);
        QStringList parts = built(update);
        QStringList expected = e.built;
        // Sorted on both sides, because the test fixes which parts are built and not the order
        // they come in.
        std::sort(parts.begin(), parts.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(parts.join(' ').toStdString(), expected.join(' ').toStdString());
        // Stops the test on failure: the next edit's update would be applied to wrong rows and
        // fail for no reason of its own.
        ASSERT_TRUE(apply(doc.shown, update, doc.parts));
        EXPECT_EQ(dump(doc.shown), dump(fresh.rows));
    }
}

// Whatever a column the tree does not read holds, the tree is the same: the follow may pass over a
// write to it.
TEST(ToolboxFollow, TheTreeReadsNoColumnButThoseItNames)
{
    const TreeDoc doc;
    const std::string before = dump(toolbox::documentTree(doc.source()).rows);
    const struct
    {
        const char *table;
        Table TreeDoc::*member;
        // The columns the tree says it reads. Every other column, apart from the id, is tested
        // below.
        const QStringList &read;
    } tables[] = {
        {"header", &TreeDoc::header, DocumentTree::headerColumns()},
        {"days", &TreeDoc::days, DocumentTree::dayColumns()},
        {"items", &TreeDoc::items, DocumentTree::itemColumns()},
    };
    for (const auto &t : tables) {
        const Table &table = doc.*t.member;
        for (int column = 0; column < table.columnCount(); ++column) {
            const QString name = table.column(column).name;
            if (t.read.contains(name, Qt::CaseInsensitive) || name == col::id)
                continue;
            SCOPED_TRACE(std::string(t.table) + " " + name.toStdString());
            // Values of every kind the column takes, in every row.
            for (const Value &value : {Value(), Value(1), Value(2), Value(QStringLiteral("<11>")),
                                       Value(QStringLiteral("1")), Value(QStringLiteral("景点"))}) {
                // A fresh document for each value, so that a difference can only come from this
                // column and this value.
                TreeDoc changed;
                Table &written = changed.*t.member;
                for (int row = 1; row <= written.rowCount(); ++row)
                    (void)written.setValue(row, column, value);
                // A failure means that the tree reads a column its list does not name. It has to
                // be added there, or follow() would pass over a write that changes the tree.
                EXPECT_EQ(dump(toolbox::documentTree(changed.source()).rows), before);
            }
        }
    }
}

} // namespace
} // namespace toolboxtest
