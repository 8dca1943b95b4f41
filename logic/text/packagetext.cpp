#include "packagetext.h"

#include "textmemo.h"
#include "texttables.h"

#include "common/stringhelpers.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"

namespace orv::text {

namespace {

const QString kEmpty = QStringLiteral("");

} // namespace

QString memberNameTag(qint64 id)
{
    return tag(QStringLiteral("项目ID") + QString::number(id) + QStringLiteral("名称"));
}

QString memberTextTag(qint64 id)
{
    return tag(QStringLiteral("项目ID") + QString::number(id) + QStringLiteral("详情"));
}

void applyPackageTags(TagPair &t, const Record &package, const QList<PackageMemberTagValues> &members,
                      Marking marking)
{
    const bool marked = marking == Marking::Marked;
    const auto put = [&](const QString &tagText, const QString &markerName, const QString &value) {
        if (marked)
            t.replaceMarked(tagText, markerName, value);
        else
            t.replace(tagText, value);
    };
    const QString name = package.text(col::jdmc);
    put(tags::kPackageName, tagname::kPackageName, isBlank(name) ? kEmpty : name);
    put(tags::kPackageCity, tagname::kPackageCity, calc::textOf(package, col::sscs));
    const bool selfPaid = calc::wholeOf(package, col::ifzf) == 1;
    put(tags::kSelfPaid, tagname::kSelfPaid, selfPaid ? kSelfPaidText : (marked ? kStandardText : kEmpty));
    put(tags::kPackagePrice, tagname::kPackagePrice,
        amountText(calc::numberOf(package, col::mpjg), calc::textOf(package, col::dw)));
    put(tags::kRemark, markername::kItemRemark, calc::textOf(package, col::bz));

    QString list;
    QString details;
    for (const PackageMemberTagValues &member : members) {
        t.replace(memberNameTag(member.id), member.name);
        t.replace(memberTextTag(member.id), member.text);
        if (marked && !isBlank(member.name))
            t.replace(tag(member.name), member.text);
        list = isBlank(list) ? member.name : list + QStringLiteral("、") + member.name;
        details = isBlank(details) ? member.text : details + member.text;
    }
    t.replace(tags::kPackageDetails, isBlank(details) ? kEmpty : details);
    t.replace(tags::kPackageList, isBlank(list) ? kEmpty : list);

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

GeneratedText expandPackage(const calc::DocCtx &ctx, const Record &r, const QString &autoTemplate)
{
    QString templ = r.text(col::jdsm);
    if (isBlank(templ))
        return {kEmpty, kEmpty};
    gf_replacestring(templ, kLineBreakTag, QStringLiteral("\r\n"));
    TagPair t {templ, autoTemplate};

    const qint64 packageId = calc::wholeOf(r, col::jdid);
    QList<PackageMemberTagValues> members;
    for (const int member : ctx.rowsWithTcid(packageId)) {
        const Record m = ctx.item(member);
        const Value tcid = m.value(col::tcid);
        if (tcid.isNull() || tcid.toInt() != packageId || calc::wholeOf(m, col::ifsx) != 1
            || calc::wholeOf(m, col::tc) != 1)
            continue;
        const QString memberName = m.text(col::jdmc);
        if (isBlank(memberName))
            continue;
        members.append({calc::wholeOf(m, col::jdid), memberName,
                        isBlank(m.text(col::xmsmflag)) ? kEmpty : m.text(col::xmsmflag)});
    }
    applyPackageTags(t, r, members, Marking::Marked);
    return {t.text, displayTextOfExpanded(t.text)};
}

int flashPackageTexts(Table &items, const Table &days, const Table &header, int headCount,
                      const QString &autoTemplate, TextMemo *memo)
{
    const calc::DocCtx ctx(items, days, header, headCount);
    return flashPackageTexts(items, ctx, autoTemplate, memo);
}

int flashPackageTexts(Table &items, const calc::DocCtx &ctx, const QString &autoTemplate, TextMemo *memo,
                      const QSet<int> *rows)
{
    const int rowCount = items.rowCount();
    const auto write = [&](int row, const GeneratedText &text) {
        writeText(items, row, col::xmsmflag, text.marked);
        writeText(items, row, col::xmsm, text.display);
    };
    // Beside the package's own row, its texts read the rows that name it as their package.
    const auto inputsOf = [&](int row) {
        TextInputs inputs;
        for (const int member : ctx.rowsWithTcid(calc::wholeOf(items.record(row), col::jdid)))
            inputs.addRow(items, member);
        return inputs;
    };
    if (memo)
        memo->packages.begin(autoTemplate);
    for (int row = 1; row <= rowCount; ++row) {
        if (rows && !rows->contains(row))
            continue;
        const Record r = items.record(row);
        if (calc::wholeOf(r, col::jdid) < 1 || !calc::isPkg(r))
            continue;
        if (!memo) {
            write(row, expandPackage(ctx, row, autoTemplate));
            continue;
        }
        const QList<Value> own = items.rowValues(row);
        TextInputs inputs = inputsOf(row);
        if (const GeneratedText *kept = memo->packages.find(rowKey(own), inputs)) {
            memo->packages.keep(rowKey(own), own, std::move(inputs), *kept, false);
            continue;
        }
        const GeneratedText made = expandPackage(ctx, row, autoTemplate);
        write(row, made);
        // A row that took new texts is kept as it stands now, and so are its inputs: a package may name
        // itself as its package.
        const QList<Value> after = items.rowValues(row);
        if (after.constData() != own.constData())
            inputs = inputsOf(row);
        memo->packages.keep(rowKey(after), after, std::move(inputs), made, true);
    }
    if (memo)
        memo->packages.end();
    return 0;
}

} // namespace orv::text
