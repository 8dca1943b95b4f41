/*
 * Expands the tag template of a package row into its marked and display texts, drawing in the
 * names and texts of the member items. flashPackageTexts picks the package rows and asks the memo
 * first; expandPackage gathers the members from the context, and applyPackageTags fills the tags,
 * with or without format markers. Member texts are taken from xmsmflag as it stands, so the item
 * texts have to be brought up to date before this runs.
 */
#include "packagetext.h"

#include "textbudget.h"
#include "textmemo.h"
#include "texttables.h"

#include "common/stringhelpers.h"
#include "logic/document/calc_base.h"
#include "logic/document/changereach.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"

namespace orv::text {

namespace {

const QString kEmpty = QStringLiteral("");

} // namespace

// The word behind the number closes it off, so the tag of id 1 does not match within the tag of id
// 12.
QString memberNameTag(qint64 id)
{
    return tag(QStringLiteral("项目ID") + QString::number(id) + QStringLiteral("名称"));
}

QString memberTextTag(qint64 id)
{
    return tag(QStringLiteral("项目ID") + QString::number(id) + QStringLiteral("详情"));
}

// Works in a fixed order: the package's own fields, the tags of each member, the joined details
// and list, then the automatic text.
void applyPackageTags(TagPair &t, const Record &package, const QList<PackageMemberTagValues> &members,
                      Marking marking)
{
    const bool marked = marking == Marking::Marked;
    const ItemColumns &c = ItemColumns::of(package);
    const auto put = [&](const QString &tagText, const QString &markerName, const QString &value) {
        if (marked)
            t.replaceMarked(tagText, markerName, value);
        else
            t.replace(tagText, value);
    };
    const QString name = package.text(c.jdmc);
    put(tags::kPackageName, tagname::kPackageName, isBlank(name) ? kEmpty : name);
    put(tags::kPackageCity, tagname::kPackageCity, calc::textOf(package, c.sscs));
    const bool selfPaid = calc::wholeOf(package, c.ifzf) == 1;
    // The two forms differ when ifzf is not 1: the marked text then names the standard state,
    // while the bare one leaves the place empty.
    put(tags::kSelfPaid, tagname::kSelfPaid, selfPaid ? kSelfPaidText : (marked ? kStandardText : kEmpty));
    put(tags::kPackagePrice, tagname::kPackagePrice,
        amountText(calc::numberOf(package, c.mpjg), calc::textOf(package, c.dw)));
    put(tags::kRemark, markername::kItemRemark, calc::textOf(package, c.bz));

    // Names are joined with 、 and texts without a separator, so members A and B list as A、B. While
    // the list is still blank a name replaces it, which keeps a separator from standing in front.
    QString list;
    QString details;
    for (const PackageMemberTagValues &member : members) {
        // Returns with tags still unfilled; flashPackageTexts tests the budget again and does not
        // write such a text.
        if (budget::spent())
            return;
        // Members are filled in turn over the whole text, so a member's text may itself hold the
        // tag of a later member, but one of an earlier member stays unfilled.
        t.replace(memberNameTag(member.id), member.name);
        t.replace(memberTextTag(member.id), member.text);
        if (marked && !isBlank(member.name))
            t.replace(tag(member.name), member.text);
        // Appended in place: a package may have many members.
        if (isBlank(list))
            list = member.name;
        else
            list += QStringLiteral("、") + member.name;
        if (isBlank(details))
            details = member.text;
        else
            details += member.text;
    }
    // Details go in before the list, so a list tag that came with a member's text is filled as
    // well.
    t.replace(tags::kPackageDetails, isBlank(details) ? kEmpty : details);
    t.replace(tags::kPackageList, isBlank(list) ? kEmpty : list);

    // The built-in text is used only when the automatic one is blank. A package 北京 with members A
    // and B gives 北京(含：A、B), with the name between markers in the marked form. Without members the
    // bracket is dropped, and a blank package name gives an empty text whatever the members are.
    QString autoText = t.autoText;
    if (isBlank(autoText)) {
        autoText = kEmpty;
        if (!isBlank(name)) {
            autoText = marked ? markedValue(tagname::kPackageName, name) : name;
            if (!isBlank(list))
                autoText += QStringLiteral("(含：") + list + QStringLiteral(")");
        }
    }
    replaceTag(t.text, tags::kAuto, autoText);
}

GeneratedText expandPackage(const calc::DocCtx &ctx, int row, const QString &autoTemplate)
{
    return expandPackage(ctx, ctx.item(row), autoTemplate);
}

// The package's own fields come from the record passed in and only its members from the context,
// so the record need not match the row in the table.
GeneratedText expandPackage(const calc::DocCtx &ctx, const Record &r, const QString &autoTemplate)
{
    const ItemColumns &c = ItemColumns::of(r);
    QString templ = r.text(c.jdsm);
    if (isBlank(templ))
        return {kEmpty, kEmpty};
    budget::startText();
    TagPair t {withLineBreaks(templ), autoTemplate};

    const qint64 packageId = calc::wholeOf(r, c.jdid);
    QList<PackageMemberTagValues> members;
    for (const int member : ctx.rowsWithTcid(packageId)) {
        const Record m = ctx.item(member);
        // A member needs a tcid equal to the package's id and both ifsx and tc at exactly 1; an
        // ifsx of 2 keeps it out. Members with a blank name are dropped too, text and all.
        const Value tcid = m.value(c.tcid);
        if (tcid.isNull() || tcid.toInt() != packageId || calc::wholeOf(m, c.ifsx) != 1
            || calc::wholeOf(m, c.tc) != 1)
            continue;
        const QString memberName = m.text(c.jdmc);
        if (isBlank(memberName))
            continue;
        // Takes the marked text rather than the display text, so the members' format markers carry
        // on into the package's marked text.
        members.append({calc::wholeOf(m, c.jdid), memberName,
                        isBlank(m.text(c.xmsmflag)) ? kEmpty : m.text(c.xmsmflag)});
    }
    applyPackageTags(t, r, members, Marking::Marked);
    GeneratedText made {t.text, displayTextOfExpanded(t.text)};
    budget::textMade(made.marked.size() + made.display.size());
    return made;
}

int flashPackageTexts(Table &items, const Table &days, const Table &header, int headCount,
                      const QString &autoTemplate, TextMemo *memo)
{
    const calc::DocCtx ctx(items, days, header, headCount);
    return flashPackageTexts(items, ctx, autoTemplate, memo);
}

int flashPackageTexts(Table &items, const calc::DocCtx &ctx, const QString &autoTemplate, TextMemo *memo,
                      const RowReach *reach, const QSet<int> *only)
{
    const int rows = items.rowCount();
    const ItemColumns &c = ItemColumns::of(items);
    const auto write = [&](int row, const GeneratedText &text) {
        writeText(items, row, c.xmsmflag, text.marked);
        writeText(items, row, c.xmsm, text.display);
    };
    // Beside the package's own row, its texts read the rows that name it as their package.
    const auto inputsOf = [&](int row) {
        // Includes rows that are not members at present, such as unselected ones, so that
        // selecting one later changes the inputs and the package is expanded again.
        TextInputs inputs;
        for (const int member : ctx.rowsWithTcid(calc::wholeOf(items.record(row), c.jdid)))
            inputs.addRow(items, member);
        return inputs;
    };
    // The texts a package is about to take are counted in place of those it holds.
    const auto expand = [&](int row) {
        const Record r = items.record(row);
        budget::replacing({r.value(c.xmsmflag), r.value(c.xmsm)});
        return expandPackage(ctx, row, autoTemplate);
    };
    if (memo)
        memo->packages.begin(autoTemplate);
    for (int row = 1; row <= rows; ++row) {
        // Leaves the loop rather than the function, so that the memo's pass is still closed below.
        if (budget::spent())
            break;
        if (only && !only->contains(row))
            continue;
        // A package the change does not reach keeps its texts (the memo holds them under its own row).
        if (memo && reach && !reach->contains(row)
            && memo->packages.carry(rowKey(items.rowValues(row)), [](const GeneratedText &) { return true; }))
            continue;
        const Record r = items.record(row);
        // A package with an id below 1 keeps the texts it has. Members are found by equal ids, so
        // an id of 0 would draw in rows whose tcid is 0.
        if (calc::wholeOf(r, c.jdid) < 1 || !calc::isPkg(r))
            continue;
        if (!memo) {
            const GeneratedText made = expand(row);
            if (budget::spent())
                break;
            write(row, made);
            continue;
        }
        const QList<Value> own = items.rowValues(row);
        TextInputs inputs = inputsOf(row);
        // Equal inputs are enough here, with no test of the head count as for items, because the
        // expansion of a package does not read it.
        if (const GeneratedText *kept = memo->packages.find(rowKey(own), inputs)) {
            memo->packages.keep(rowKey(own), own, std::move(inputs), *kept, false);
            continue;
        }
        const GeneratedText made = expand(row);
        // A text the budget stopped is unfinished: the row keeps the texts it had.
        if (budget::spent())
            break;
        write(row, made);
        // A row that took new texts is kept as it stands now, and so are its inputs: a package may name
        // itself as its package.
        const QList<Value> after = items.rowValues(row);
        // An address test: own still holds the old list, so the same address means that writing
        // changed nothing in the row.
        if (after.constData() != own.constData())
            inputs = inputsOf(row);
        // Stored under the row as written, new texts included, since the next run looks it up in
        // that state.
        memo->packages.keep(rowKey(after), after, std::move(inputs), made, true);
    }
    if (memo)
        memo->packages.end();
    return 0;
}

} // namespace orv::text
