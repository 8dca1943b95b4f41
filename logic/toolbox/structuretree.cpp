/*
 * Builds the toolbox tree as a flat list in one pass: Builder appends a row for each node through
 * add(), and only a row's depth and position tie it to its parent. run() fixes the order as head,
 * days, items, prices, modules, so moving a call moves nodes. Labels and figures come largely from
 * the calc functions on one shared DocCtx. The same code serves the open document and a reference
 * page, with m_reference choosing ids, codes and texts.
 */
#include "structuretree.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_misc.h"
#include "logic/document/calc_money.h"
#include "logic/document/calc_order.h"
#include "logic/document/calc_selection.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/settings/templatefiles.h"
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
// prices() searches the text from calc::costPriceDisplay for this wording, so the two must stay
// the same to the character.
const QString kWithoutSelfPaid = QStringLiteral("（不含自费项目）");
const QString kWithSelfPaid = QStringLiteral("（含自费项目）");
// This and the next text are compared with the stored sjy of an interface, so they are data values
// and not just captions.
const QString kDayListSource = QStringLiteral("行程列表");
const QString kItemListSource = QStringLiteral("项目列表");

QString unlessBlank(const QString &text)
{
    return calc::isBlank(text) ? QString() : text;
}

// Serves one build. It keeps a reference to the source and a context made from its tables, so
// these must outlive it; build() uses it as a temporary within a single call.
class Builder
{
public:
    // Dereferences the tables without a test, so a caller must have ruled out null first, as
    // build() does.
    Builder(const TreeSource &source, bool reference)
        : m_source(source), m_reference(reference),
          m_ctx(*source.items, *source.days, *source.header, headCountOf(source))
    { }

    TreeBuild run()
    {
        if (!header())
            return m_build;
        if (!days()) {
            // The rows added so far stay in the list: a document without days still returns its
            // root and head count, but no items, prices or modules.
            m_build.result = -1;
            return m_build;
        }
        itemList();
        prices();
        modules();
        return m_build;
    }

private:
    // Static because the constructor needs it, through headCountOf, while the members are still
    // being set up. A header row outside the table gives an empty value rather than a failed read.
    static Value headerValue(const TreeSource &source, QStringView column)
    {
        const Table &h = *source.header;
        if (source.headerRow < 1 || source.headerRow > h.rowCount())
            return {};
        return h.value(source.headerRow, column);
    }
    Value headerValue(QStringView column) const { return headerValue(m_source, column); }

    // The head count of the costing: the stored whole number, 1 when it is not above 0.
    static int headCountOf(const TreeSource &source)
    {
        const qint64 renshu = headerValue(source, col::renshu).toInt();
        // Capped before narrowing: a stored 3000000000 becomes 2147483647 and not a negative
        // count.
        return renshu > 0 ? int(qMin<qint64>(renshu, std::numeric_limits<int>::max())) : 1;
    }

    void add(int depth, const QString &data, const QString &label, int picture, bool expanded = false)
    {
        m_build.rows.append({depth, data, label, picture, expanded});
    }

    // The number written after a code: the row's own id on a reference page, else `own`; `id` is the
    // table's id column.
    qint64 idOf(const Table &table, int row, const ColumnHandle &own, const ColumnHandle &id) const
    {
        return calc::wholeOf(table.record(row), m_reference ? id : own);
    }

    bool header()
    {
        const QString name = headerValue(col::bjdmc).toString();
        add(1, nc::ORVF, calc::isBlank(name) ? (m_reference ? kUnnamedReference : kUnnamed) : name,
            tp::Document, true);
        const qint64 renshu = headerValue(col::renshu).toInt();
        const QString count = renshu > 0 ? QString::number(renshu) : kUnsetHeadCount;
        // Without a count above 0 the label says so, but the data still carries 1, the figure
        // headCountOf gives the costing.
        add(2, nc::CTRS + QString::number(renshu > 0 ? renshu : 1), QStringLiteral("参团人数：") + count,
            tp::HeadCount, true);
        return true;
    }

    bool days()
    {
        const Table &days = *m_source.days;
        if (days.rowCount() < 1)
            return false;
        const DayColumns &d = DayColumns::of(days);
        const ItemColumns &c = ItemColumns::of(m_ctx.items());
        for (int row = 1; row <= days.rowCount(); ++row) {
            const Record day = days.record(row);
            const qint64 rcid = calc::wholeOf(day, d.rcid);
            // One bad id ends the whole build. With the ids 7 and 0, the first day and its items
            // stay in the rows and the result is -1.
            if (rcid < 1)
                return false;
            add(2, nc::RCID + QString::number(idOf(days, row, d.rcid, d.id)),
                QStringLiteral("第") + QString::number(calc::wholeOf(day, d.ssts)) + QStringLiteral("天 ")
                    + unlessBlank(calc::textOf(day, d.rcmc)),
                tp::Day);
            // Items are looked up by rcid on a reference page too, even though the day's node then
            // carries the row's id.
            for (const int item : calc::dayRowsInOrder(m_ctx, rcid)) {
                if (!calc::isSelected(m_ctx, item))
                    continue;
                // The pictures of day items lie ten places after those of the item list, so a kind
                // picture of 3 becomes 13 here.
                const int kindPicture = tp::kindPicture(calc::textOf(m_ctx.item(item), c.lx));
                // A kind outside the eleven shows as "other".
                const int picture = (kindPicture > 0 ? kindPicture : tp::OtherItem) + 10;
                add(3, nc::RCXM + QString::number(idOf(m_ctx.items(), item, c.jdid, c.id)),
                    unlessBlank(calc::itemLabel(m_ctx, item)), picture);
            }
        }
        return true;
    }

    // The three information leaves of an item or member at `depth`, with its sub-items under the second.
    void leaves(int row, int depth, bool parentSelected, const QString &subCode)
    {
        const Record r = m_ctx.item(row);
        const ItemColumns &c = ItemColumns::of(m_ctx.items());
        // The three leaves share this text, so it tells which item a leaf belongs to but not which
        // of the three it is.
        const QString leaf = nc::XMOP + QString::number(idOf(m_ctx.items(), row, c.jdid, c.id));
        const QString unit = unlessBlank(calc::textOf(r, c.dw));
        Decimal subCost = calc::numberOf(r, c.xmje);
        // A negative xmje shows as 0 in the sub-item line. The total in the last leaf is worked
        // out from the record and does not use this figure.
        if (subCost.sign() < 0)
            subCost = 0;
        add(depth, leaf, QStringLiteral("执行范围：") + unlessBlank(calc::textOf(r, c.zxfw)), tp::InfoLeaf);
        static const QList<int> none;
        const qint64 jdid = calc::wholeOf(r, c.jdid);
        // An item without a jdid above 0 gets no sub-items and shows a count of 0.
        const QList<int> &subs = jdid > 0 ? m_ctx.rowsWithSsjdid(jdid) : none;
        add(depth, leaf,
            QStringLiteral("子项目：") + QString::number(subs.size()) + QStringLiteral("项，共")
                + calc::plain(subCost) + unit,
            tp::InfoLeaf);
        for (const int sub : subs) {
            // A sub-item shows as selected only when its parent does as well: under a parent that
            // is off, its own ifsx of 1 changes nothing.
            const bool selected = parentSelected && calc::wholeOf(m_ctx.item(sub), c.ifsx) >= 1;
            add(depth + 1, subCode + QString::number(idOf(m_ctx.items(), sub, c.jdid, c.id)),
                unlessBlank(calc::subItemLabel(m_ctx, sub)), selected ? tp::SubItem : tp::SubItemNotSelected);
        }
        add(depth, leaf,
            (m_reference ? QStringLiteral("金额：") : QStringLiteral("费用合计："))
                + calc::plain(calc::costTotal(r)) + unit,
            tp::InfoLeaf);
    }

    void itemList()
    {
        add(2, nc::XMLB, QStringLiteral("项目"), tp::ItemList);
        const Table &items = m_ctx.items();
        const ItemColumns &c = ItemColumns::of(items);
        for (int row = 1; row <= items.rowCount(); ++row) {
            const Record r = items.record(row);
            const qint64 tc = calc::wholeOf(r, c.tc);
            // Package members (tc 1) and sub-items (ssjdid above 0) are drawn by members() and
            // leaves() below the row they belong to; taking them here too would show them twice.
            if (tc == 1 || calc::wholeOf(r, c.ssjdid) > 0)
                continue;
            // An empty flag is no 0: the item counts as selected.
            const Value ifsx = r.value(c.ifsx);
            const bool off = !ifsx.isNull() && ifsx.toInt() == 0;
            const QString label = unlessBlank(calc::itemLabel(m_ctx, row));
            // Packages are handled before the kind test further down, so they show whatever their
            // lx holds.
            if (tc == 2) {
                add(3, nc::TCID + QString::number(idOf(items, row, c.jdid, c.id)), label,
                    off ? tp::PackageNotSelected : tp::Package);
                // Members count as selected only for a flag of 1 or more. With an empty flag the
                // package itself has the selected picture while its members are drawn as not
                // selected.
                members(calc::wholeOf(r, c.jdid), !ifsx.isNull() && ifsx.toInt() >= 1);
                continue;
            }
            const int kindPicture = tp::kindPicture(calc::textOf(r, c.lx));
            // Day items and package members of an unknown kind fall back to "other", but here such
            // an item is left out together with its leaves and sub-items.
            if (kindPicture == 0)
                continue;
            add(3, nc::XMID + QString::number(idOf(items, row, c.jdid, c.id)), label,
                off ? tp::NotSelected : kindPicture);
            leaves(row, 4, !ifsx.isNull() && ifsx.toInt() >= 1, nc::ZXID);
        }
    }

    // The members of package `packageId` (rows with tc 1 and its number in tcid), in row order.
    void members(qint64 packageId, bool packageSelected)
    {
        const ItemColumns &c = ItemColumns::of(m_ctx.items());
        for (const int row : m_ctx.rowsWithTcid(packageId)) {
            const Record r = m_ctx.item(row);
            // A row that carries the package's number but has another tc is no member and is
            // passed over.
            if (calc::wholeOf(r, c.tc) != 1)
                continue;
            // The package's flag decides the picture for its members; their own ifsx is not read.
            const int kindPicture = tp::kindPicture(calc::textOf(r, c.lx));
            // A member of a kind outside the eleven still shows, as "other".
            const int picture
                = !packageSelected ? tp::NotSelected : (kindPicture > 0 ? kindPicture : tp::OtherItem);
            add(4, nc::TCXM + QString::number(idOf(m_ctx.items(), row, c.jdid, c.id)),
                unlessBlank(calc::itemLabel(m_ctx, row)), picture);
            // Members sit one depth below plain items, so their leaves start at 5, and their
            // sub-items get TCFJ where those of plain items get ZXID.
            leaves(row, 5, packageSelected, nc::TCFJ);
        }
    }

    void prices()
    {
        // The header carries no unit of its own today: amounts are in 元 unless it gets one.
        QString unit = headerValue(col::dw).toString();
        if (calc::isBlank(unit))
            unit = kDefaultUnit;
        // Figures the costing has not written yet count as 0.
        const Decimal standard = headerValue(col::FTDYF).toDecimal();
        const Decimal selfPaid = headerValue(col::zkbj).toDecimal();
        // The cost price node is the sum of its two child nodes: 1200 standard and 300 self-paid
        // show as 1,500.
        const Decimal cost = standard + selfPaid;
        // Kept as a Value so that an empty discount can be told from a stored 0: the empty one
        // writes the bare code ZKYH, with no number after it.
        const Value zk = headerValue(col::zk);
        const Decimal quoted = calc::quotedTotal(m_ctx);
        // Only the "without" wording is looked for, so a display text that carries neither note
        // counts as including the self-paid items.
        const QString note
            = calc::costPriceDisplay(m_ctx).contains(kWithoutSelfPaid) ? kWithoutSelfPaid : kWithSelfPaid;

        add(2, nc::JGBJ, QStringLiteral("价格"), tp::Prices);
        add(3, nc::HSBJ + calc::plain(cost),
            (m_reference ? QStringLiteral("核算价：") : QStringLiteral("核算价格：")) + amountText(cost)
                + unit,
            tp::CostPrice);
        add(4, (m_reference ? nc::HSBJ_FZF : nc::FZBJ) + calc::plain(standard),
            QStringLiteral("标配项目：") + amountText(standard) + unit, tp::StandardAmount);
        add(4, (m_reference ? nc::HSBJ_ZF : nc::ZFBJ) + calc::plain(selfPaid),
            QStringLiteral("自费项目：") + amountText(selfPaid) + unit, tp::SelfPaidAmount);
        add(3, zk.isNull() ? nc::ZKYH : nc::ZKYH + calc::plain(zk.toDecimal()),
            QStringLiteral("折扣：") + discountText(zk, calc::discountAmount(m_ctx), unit), tp::Discount);
        add(3, nc::ZBJE + calc::plain(quoted), QStringLiteral("报价：") + amountText(quoted) + unit + note,
            tp::QuotedTotal);
    }

    void modules()
    {
        add(2, nc::XTMK, QStringLiteral("模块"), tp::Modules);
        add(3, nc::DCLB, QStringLiteral("报价单"), tp::Output);
        add(4, nc::MBLB, QStringLiteral("模板"), tp::TemplateList);
        const Value scmb = headerValue(col::scmb);
        // The system node has the default picture only while scmb is blank. Otherwise it goes to
        // the listed file whose name equals scmb, and to no node when none matches.
        add(5, nc::XTMB, QStringLiteral("系统默认模板"),
            calc::isBlank(scmb.toString()) ? tp::DefaultTemplate : tp::Template);
        const QDir folder(m_source.folder);
        for (const QString &file : m_source.templateFiles) {
            // The data holds the path, which ue_jgedit and ue_jgdel pass on to open or delete the
            // template, while the label and the comparison with scmb use the name as listed.
            add(5, nc::MBWJ + folder.filePath(file), file,
                !scmb.isNull() && scmb.toString() == file ? tp::DefaultTemplate : tp::Template);
        }
        add(4, nc::SJLB, QStringLiteral("接口"), tp::InterfaceList);
        interfaces();
        // A reference page ends here, so a referenced document does not list references of its
        // own.
        if (m_reference)
            return;
        add(3, nc::HSBB, QStringLiteral("核算表"), tp::CostSheet);
        add(3, nc::YYWJ, QStringLiteral("引用"), tp::References);
        if (!m_source.references)
            return;
        const Table &references = *m_source.references;
        for (int row = 1; row <= references.rowCount(); ++row) {
            const qint64 id = references.integer(row, col::id);
            if (id > 0)
                add(4, nc::YYFF + QString::number(id), references.text(row, col::bjdmc),
                    tp::ReferencedDocument);
        }
    }

    void interfaces()
    {
        const Table &table = *m_source.interfaces;
        const InterfaceColumns &c = InterfaceColumns::of(table);
        for (int row = 1; row <= table.rowCount(); ++row) {
            const Record r = table.record(row);
            const qint64 xt = calc::wholeOf(r, c.xt);
            // Rows with xt above 1 get no node at this level; 1 marks a built-in interface, 0 or
            // less a user's own.
            if (xt > 1)
                continue;
            // A negative mbchk is tested first, so the missing-bookmark picture replaces the
            // built-in or user one.
            const int picture = calc::wholeOf(r, c.mbchk) < 0
                ? tp::MissingBookmark
                : (xt > 0 ? tp::BuiltInInterface : tp::UserInterface);
            add(5, (xt > 0 ? nc::XTSQ : nc::ZDSQ) + QString::number(idOf(table, row, c.sqid, c.id)),
                calc::textOf(r, c.sqmc), picture);
            const Value sjy = r.value(c.sjy);
            // Fields are listed under an interface only when its source is empty or one of the two
            // lists; with another source just the interface's own node remains.
            if (!sjy.isNull() && sjy.toString() != kDayListSource && sjy.toString() != kItemListSource)
                continue;
            const qint64 sqid = calc::wholeOf(r, c.sqid);
            // Fields are rows of the same table, tied to their interface by sssqid, so the whole
            // table is scanned again for each interface that gets this far: 50 rows can mean 2,500
            // steps.
            for (int field = 1; field <= table.rowCount(); ++field) {
                const Record f = table.record(field);
                // An empty sssqid is ruled out before the numbers are compared, so a row without a
                // parent cannot match an interface by its number.
                if (f.value(c.sssqid).isNull() || calc::wholeOf(f, c.sssqid) != sqid
                    || calc::wholeOf(f, c.xz) != 1)
                    continue;
                add(6, nc::ZDID + QString::number(calc::wholeOf(f, c.sqid)), calc::textOf(f, c.sqmc),
                    tp::ChosenField);
            }
        }
    }

    const TreeSource &m_source;
    bool m_reference;
    calc::DocCtx m_ctx;
    TreeBuild m_build;
};

TreeBuild build(const TreeSource &source, bool reference)
{
    // The reference table is not tested because it may be absent: modules() then lists no
    // references. Another missing table gives no rows at all and the same -1 as a stop in the
    // days.
    if (!source.header || !source.days || !source.items || !source.interfaces)
        return {{}, -1};
    return Builder(source, reference).run();
}

} // namespace

TreeBuild documentTree(const TreeSource &source)
{
    return build(source, false);
}

TreeBuild referenceTree(const TreeSource &source)
{
    return build(source, true);
}

QStringList templateFilesOf(const QString &folder)
{
    return templatefiles::listTemplates(folder);
}

QString amountText(const Decimal &amount)
{
    QString digits = amount.rounded(0).toString();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    // Works from the right so that positions further left stay valid: 1234567 gets a comma at 4,
    // then at 1, giving 1,234,567. The sign is taken off first, or -123 would become -,123.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString discountText(const Value &zk, const Decimal &discountAmount, const QString &unit)
{
    QString text;
    if (!zk.isNull()) {
        const Decimal rate = zk.toDecimal();
        // The last two characters of the two-decimal text are the rate: 0.9 becomes 0.90 and shows
        // as 90折. A rate of 0 or less, or of 1 or more, adds no rate text.
        if (rate.sign() > 0 && rate < Decimal(1))
            text = rate.rounded(2).toString(2).right(2) + QStringLiteral("折 ");
    }
    if (discountAmount.sign() > 0)
        text += discountAmount.rounded(0).toString() + unit;
    return calc::isBlank(text) ? QStringLiteral("无") : text;
}

} // namespace orv::toolbox
