/*
 * Flattens the document tables into rows whose nesting lies only in their depth and order, so a
 * parent must be appended right before what belongs under it. run() strings the parts together and
 * gives up at the first day it cannot use. The parts share one context, built in the constructor,
 * and change nothing in the builder. Those given a TreeReads also note rows they tested but did
 * not show.
 */
#include "treebuilder.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_misc.h"
#include "logic/document/calc_money.h"
#include "logic/document/calc_order.h"
#include "logic/document/calc_selection.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"
#include "nodecodes.h"

#include <QDir>

#include <limits>

namespace orv::toolbox {

namespace {

namespace nc = nodecode;
namespace tp = treepicture;

const QString kUnnamed = QStringLiteral("未命名");
const QString kUnnamedReference = QStringLiteral("未命名的计调文件");
const QString kUnsetHeadCount = QStringLiteral("未指定");
const QString kDefaultUnit = QStringLiteral("元");
// prices() searches the text of calc::costPriceDisplay() for this exact string, full-width
// brackets included; with another wording here the search would miss it and the note would change
// to the other one.
const QString kWithoutSelfPaid = QStringLiteral("（不含自费项目）");
const QString kWithSelfPaid = QStringLiteral("（含自费项目）");
const QString kDayListSource = QStringLiteral("行程列表");
const QString kItemListSource = QStringLiteral("项目列表");

QString unlessBlank(const QString &text)
{
    return calc::isBlank(text) ? QString() : text;
}

// Rows count from 1; a headerRow outside the table gives an empty Value, so the callers fall back
// to their own defaults.
Value headerValueOf(const TreeSource &source, QStringView column)
{
    const Table &h = *source.header;
    if (source.headerRow < 1 || source.headerRow > h.rowCount())
        return {};
    return h.value(source.headerRow, column);
}

// The head count of the costing: the stored whole number, 1 when it is not above 0.
int headCountOf(const TreeSource &source)
{
    const qint64 renshu = headerValueOf(source, col::renshu).toInt();
    // The upper clamp keeps the narrowing to int in range: 3000000000 becomes 2147483647, while 0
    // or -2 becomes 1.
    return renshu > 0 ? int(qMin<qint64>(renshu, std::numeric_limits<int>::max())) : 1;
}

void add(QList<TreeRow> &rows, int depth, const QString &data, const QString &label, int picture,
         bool expanded = false)
{
    rows.append({depth, data, label, picture, expanded});
}

} // namespace

// Keeps a reference to `source`, which must outlive the builder, and dereferences its items, days
// and header at once, so none of the three may be null.
TreeBuilder::TreeBuilder(const TreeSource &source, bool reference)
    : m_source(source), m_reference(reference),
      m_ctx(*source.items, *source.days, *source.header, headCountOf(source))
{ }

TreeBuild TreeBuilder::run()
{
    TreeBuild build;
    document(build.rows);
    headCount(build.rows);
    const Table &days = *m_source.days;
    if (days.rowCount() < 1) {
        build.result = -1;
        return build;
    }
    // Rows of earlier days stay in a stopped build: if the third day has no usable rcid, the first
    // two are there, but no item list, prices or modules.
    for (int row = 1; row <= days.rowCount(); ++row) {
        if (!day(row, build.rows)) {
            build.result = -1;
            return build;
        }
    }
    itemList(build.rows);
    for (int row = 1; row <= m_ctx.itemCount(); ++row) {
        if (isListed(row))
            item(row, build.rows);
    }
    prices(build.rows);
    modules(build.rows);
    return build;
}

Value TreeBuilder::headerValue(QStringView column) const
{
    return headerValueOf(m_source, column);
}

// The number written after a code: the row's own id on a reference page, else `own`.
qint64 TreeBuilder::idOf(const Table &table, int row, QStringView own) const
{
    return calc::wholeOf(table.record(row), m_reference ? QStringView(col::id) : own);
}

// Appends each parent it reaches, not the starting row: a sub-item of a package member gives the
// member, then the package. Nothing removes duplicates, so rows with a common parent add it
// repeatedly.
void TreeBuilder::readLineage(int row, TreeReads &reads) const
{
    // As calc::isSelected and calc::isSelfPaid walk: up the main items, then to the package.
    int current = row;
    // The hop count bounds the walk, so main items that point at each other in a ring cannot keep
    // it going forever.
    for (int hopsLeft = m_ctx.itemCount(); hopsLeft > 0; --hopsLeft) {
        if (m_ctx.isSubRow(current)) {
            const int main = m_ctx.mainRowOf(current);
            if (main < 1 || main == current)
                return;
            reads.items.append(main);
            current = main;
            continue;
        }
        if (m_ctx.isMemberRow(current)) {
            const int package = m_ctx.packageRowOf(current);
            if (package > 0)
                reads.items.append(package);
        }
        return;
    }
}

void TreeBuilder::document(QList<TreeRow> &rows) const
{
    const QString name = headerValue(col::bjdmc).toString();
    add(rows, 1, nc::ORVF, calc::isBlank(name) ? (m_reference ? kUnnamedReference : kUnnamed) : name,
        tp::Document, true);
}

void TreeBuilder::headCount(QList<TreeRow> &rows) const
{
    const qint64 renshu = headerValue(col::renshu).toInt();
    const QString count = renshu > 0 ? QString::number(renshu) : kUnsetHeadCount;
    // The code carries a usable number even when the label admits that none is set: renshu 0 gives
    // CTRS followed by 1 and the label 未指定, renshu 12 gives 12 in both.
    add(rows, 2, nc::CTRS + QString::number(renshu > 0 ? renshu : 1), QStringLiteral("参团人数：") + count,
        tp::HeadCount, true);
}

bool TreeBuilder::day(int row, QList<TreeRow> &rows, TreeReads *reads) const
{
    const Table &days = *m_source.days;
    const Record day = days.record(row);
    const qint64 rcid = calc::wholeOf(day, col::rcid);
    if (rcid < 1)
        return false;
    if (reads) {
        reads->days.append(row);
        // Every row running on the day is read, shown or not: its selection may bring it in.
        for (const int item : m_ctx.rowsRunningOn(rcid)) {
            reads->items.append(item);
            readLineage(item, *reads);
        }
    }
    // The label counts by ssts, not by row number. The items below are found by rcid even on a
    // reference page, where this code carries `id`.
    add(rows, 2, nc::RCID + QString::number(idOf(days, row, col::rcid)),
        QStringLiteral("第") + QString::number(calc::wholeOf(day, col::ssts)) + QStringLiteral("天 ")
            + unlessBlank(calc::textOf(day, col::rcmc)),
        tp::Day);
    for (const int item : calc::dayRowsInOrder(m_ctx, rcid)) {
        if (!calc::isSelected(m_ctx, item))
            continue;
        const int kindPicture = tp::kindPicture(calc::textOf(m_ctx.item(item), col::lx));
        // A kind outside the eleven shows as "other".
        const int picture = (kindPicture > 0 ? kindPicture : tp::OtherItem) + 10;
        add(rows, 3, nc::RCXM + QString::number(idOf(m_ctx.items(), item, col::jdid)),
            unlessBlank(calc::itemLabel(m_ctx, item)), picture);
    }
    return true;
}

// The three information leaves of an item or member at `depth`, with its sub-items under the second.
void TreeBuilder::leaves(int row, int depth, bool parentSelected, const QString &subCode,
                         QList<TreeRow> &rows, TreeReads *reads) const
{
    const Record r = m_ctx.item(row);
    // The three leaves share one code, XMOP and the item's number, so the code alone cannot tell
    // them apart.
    const QString leaf = nc::XMOP + QString::number(idOf(m_ctx.items(), row, col::jdid));
    const QString unit = unlessBlank(calc::textOf(r, col::dw));
    Decimal subCost = calc::numberOf(r, col::xmje);
    if (subCost.sign() < 0)
        subCost = 0;
    add(rows, depth, leaf, QStringLiteral("执行范围：") + unlessBlank(calc::textOf(r, col::zxfw)),
        tp::InfoLeaf);
    static const QList<int> none;
    // A row is a sub-item only with an ssjdid above 0, so a jdid of 0 or less is not looked up and
    // the leaf counts 0 sub-items.
    const qint64 jdid = calc::wholeOf(r, col::jdid);
    const QList<int> &subs = jdid > 0 ? m_ctx.rowsWithSsjdid(jdid) : none;
    add(rows, depth, leaf,
        QStringLiteral("子项目：") + QString::number(subs.size()) + QStringLiteral("项，共")
            + calc::plain(subCost) + unit,
        tp::InfoLeaf);
    // Sub-items must come right after the second leaf and before the cost leaf, because a row's
    // place in the list decides its parent.
    for (const int sub : subs) {
        if (reads) {
            reads->items.append(sub);
            readLineage(sub, *reads);
        }
        // A sub-item needs its own flag and its parent's: under an unselected parent it is drawn
        // as not selected whatever its ifsx says.
        const bool selected = parentSelected && calc::wholeOf(m_ctx.item(sub), col::ifsx) >= 1;
        add(rows, depth + 1, subCode + QString::number(idOf(m_ctx.items(), sub, col::jdid)),
            unlessBlank(calc::subItemLabel(m_ctx, sub)), selected ? tp::SubItem : tp::SubItemNotSelected);
    }
    add(rows, depth, leaf,
        (m_reference ? QStringLiteral("金额：") : QStringLiteral("费用合计："))
            + calc::plain(calc::costTotal(r)) + unit,
        tp::InfoLeaf);
}

void TreeBuilder::itemList(QList<TreeRow> &rows) const
{
    add(rows, 2, nc::XMLB, QStringLiteral("项目"), tp::ItemList);
}

// Members (tc 1) and sub-items are refused because item() places them under their package or main
// item. A package passes whatever its kind.
bool TreeBuilder::isListed(int row) const
{
    const Record r = m_ctx.item(row);
    const qint64 tc = calc::wholeOf(r, col::tc);
    if (tc == 1 || calc::wholeOf(r, col::ssjdid) > 0)
        return false;
    return tc == 2 || tp::kindPicture(calc::textOf(r, col::lx)) != 0;
}

// A package stands at depth 3, its members at 4, their leaves at 5 and sub-items at 6; a plain
// item has its leaves at 4 and sub-items at 5.
void TreeBuilder::item(int row, QList<TreeRow> &rows, TreeReads *reads) const
{
    const Table &items = m_ctx.items();
    const Record r = items.record(row);
    if (reads)
        reads->items.append(row);
    const qint64 tc = calc::wholeOf(r, col::tc);
    // An empty flag is no 0: the item counts as selected.
    const Value ifsx = r.value(col::ifsx);
    const bool off = !ifsx.isNull() && ifsx.toInt() == 0;
    const QString label = unlessBlank(calc::itemLabel(m_ctx, row));
    if (tc == 2) {
        add(rows, 3, nc::TCID + QString::number(idOf(items, row, col::jdid)), label,
            off ? tp::PackageNotSelected : tp::Package);
        // A stricter test than `off`: members count as selected only for a flag of 1 or more, so
        // an empty flag passes false while the package row keeps its normal picture.
        members(calc::wholeOf(r, col::jdid), !ifsx.isNull() && ifsx.toInt() >= 1, rows, reads);
        return;
    }
    const int kindPicture = tp::kindPicture(calc::textOf(r, col::lx));
    // A kind without a picture adds no rows, but `reads` already holds the item, since its kind
    // decided that.
    if (kindPicture == 0)
        return;
    add(rows, 3, nc::XMID + QString::number(idOf(items, row, col::jdid)), label,
        off ? tp::NotSelected : kindPicture);
    leaves(row, 4, !ifsx.isNull() && ifsx.toInt() >= 1, nc::ZXID, rows, reads);
}

// The members of package `packageId` (rows with tc 1 and its number in tcid), in row order.
void TreeBuilder::members(qint64 packageId, bool packageSelected, QList<TreeRow> &rows,
                          TreeReads *reads) const
{
    for (const int row : m_ctx.rowsWithTcid(packageId)) {
        // Noted before the tc test, since a row skipped for its tc still decided what is shown.
        if (reads) {
            reads->items.append(row);
            readLineage(row, *reads);
        }
        const Record r = m_ctx.item(row);
        if (calc::wholeOf(r, col::tc) != 1)
            continue;
        // The member's own ifsx has no say here: the package's flag decides its picture and the
        // state passed on to its sub-items.
        const int kindPicture = tp::kindPicture(calc::textOf(r, col::lx));
        // A member of a kind outside the eleven still shows, as "other".
        const int picture
            = !packageSelected ? tp::NotSelected : (kindPicture > 0 ? kindPicture : tp::OtherItem);
        add(rows, 4, nc::TCXM + QString::number(idOf(m_ctx.items(), row, col::jdid)),
            unlessBlank(calc::itemLabel(m_ctx, row)), picture);
        leaves(row, 5, packageSelected, nc::TCFJ, rows, reads);
    }
}

void TreeBuilder::prices(QList<TreeRow> &rows) const
{
    // The header carries no unit of its own today: amounts are in 元 unless it gets one.
    QString unit = headerValue(col::dw).toString();
    if (calc::isBlank(unit))
        unit = kDefaultUnit;
    // Figures the costing has not written yet count as 0.
    const Decimal standard = headerValue(col::FTDYF).toDecimal();
    // With 1200 in FTDYF and 300 in zkbj the cost price is 1500, and the two amounts follow as its
    // children at depth 4.
    const Decimal selfPaid = headerValue(col::zkbj).toDecimal();
    const Decimal cost = standard + selfPaid;
    const Value zk = headerValue(col::zk);
    const Decimal quoted = calc::quotedTotal(m_ctx);
    const QString note
        = calc::costPriceDisplay(m_ctx).contains(kWithoutSelfPaid) ? kWithoutSelfPaid : kWithSelfPaid;

    add(rows, 2, nc::JGBJ, QStringLiteral("价格"), tp::Prices);
    add(rows, 3, nc::HSBJ + calc::plain(cost),
        (m_reference ? QStringLiteral("核算价：") : QStringLiteral("核算价格：")) + amountText(cost) + unit,
        tp::CostPrice);
    add(rows, 4, (m_reference ? nc::HSBJ_FZF : nc::FZBJ) + calc::plain(standard),
        QStringLiteral("标配项目：") + amountText(standard) + unit, tp::StandardAmount);
    add(rows, 4, (m_reference ? nc::HSBJ_ZF : nc::ZFBJ) + calc::plain(selfPaid),
        QStringLiteral("自费项目：") + amountText(selfPaid) + unit, tp::SelfPaidAmount);
    // An unset discount differs from a stored 0: unset writes ZKYH alone, 0 writes ZKYH followed
    // by the number.
    add(rows, 3, zk.isNull() ? nc::ZKYH : nc::ZKYH + calc::plain(zk.toDecimal()),
        QStringLiteral("折扣：") + discountText(zk, calc::discountAmount(m_ctx), unit), tp::Discount);
    add(rows, 3, nc::ZBJE + calc::plain(quoted), QStringLiteral("报价：") + amountText(quoted) + unit + note,
        tp::QuotedTotal);
}

void TreeBuilder::modules(QList<TreeRow> &rows) const
{
    add(rows, 2, nc::XTMK, QStringLiteral("模块"), tp::Modules);
    add(rows, 3, nc::DCLB, QStringLiteral("报价单"), tp::Output);
    add(rows, 4, nc::MBLB, QStringLiteral("模板"), tp::TemplateList);
    // A blank scmb makes the system template the default. Otherwise the file whose name equals it
    // exactly gets the mark; when no file does, no template is marked.
    const Value scmb = headerValue(col::scmb);
    add(rows, 5, nc::XTMB, QStringLiteral("系统默认模板"),
        calc::isBlank(scmb.toString()) ? tp::DefaultTemplate : tp::Template);
    const QDir folder(m_source.folder);
    const QStringList files = m_source.listTemplates ? m_source.listTemplates() : m_source.templateFiles;
    for (const QString &file : files) {
        add(rows, 5, nc::MBWJ + folder.filePath(file), file,
            !scmb.isNull() && scmb.toString() == file ? tp::DefaultTemplate : tp::Template);
    }
    add(rows, 4, nc::SJLB, QStringLiteral("接口"), tp::InterfaceList);
    interfaces(rows);
    if (m_reference)
        return;
    add(rows, 3, nc::HSBB, QStringLiteral("核算表"), tp::CostSheet);
    add(rows, 3, nc::YYWJ, QStringLiteral("引用"), tp::References);
    if (!m_source.references)
        return;
    const Table &references = *m_source.references;
    for (int row = 1; row <= references.rowCount(); ++row) {
        const qint64 id = references.integer(row, col::id);
        if (id > 0)
            add(rows, 4, nc::YYFF + QString::number(id), references.text(row, col::bjdmc),
                tp::ReferencedDocument);
    }
}

// One table holds interfaces and their fields, a field naming its interface's sqid in sssqid. The
// inner loop therefore scans the whole table again for an interface's chosen fields, so the work
// can grow with the square of the rows.
void TreeBuilder::interfaces(QList<TreeRow> &rows) const
{
    const Table &table = *m_source.interfaces;
    for (int row = 1; row <= table.rowCount(); ++row) {
        const Record r = table.record(row);
        // Rows with xt above 1 get no node of their own here, but the inner loop can still find
        // them as fields.
        const qint64 xt = calc::wholeOf(r, col::xt);
        if (xt > 1)
            continue;
        const int picture = calc::wholeOf(r, col::mbchk) < 0
            ? tp::MissingBookmark
            : (xt > 0 ? tp::BuiltInInterface : tp::UserInterface);
        add(rows, 5, (xt > 0 ? nc::XTSQ : nc::ZDSQ) + QString::number(idOf(table, row, col::sqid)),
            calc::textOf(r, col::sqmc), picture);
        const Value sjy = r.value(col::sjy);
        if (!sjy.isNull() && sjy.toString() != kDayListSource && sjy.toString() != kItemListSource)
            continue;
        const qint64 sqid = calc::wholeOf(r, col::sqid);
        for (int field = 1; field <= table.rowCount(); ++field) {
            const Record f = table.record(field);
            // An empty sssqid belongs to no interface, not even to one whose sqid is 0.
            if (f.value(col::sssqid).isNull() || calc::wholeOf(f, col::sssqid) != sqid
                || calc::wholeOf(f, col::xz) != 1)
                continue;
            add(rows, 6, nc::ZDID + QString::number(calc::wholeOf(f, col::sqid)), calc::textOf(f, col::sqmc),
                tp::ChosenField);
        }
    }
}

} // namespace orv::toolbox
