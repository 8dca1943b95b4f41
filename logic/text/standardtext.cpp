#include "standardtext.h"

#include "tagtext.h"
#include "textbudget.h"
#include "textmemo.h"
#include "texttables.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_order.h"
#include "logic/document/calc_selection.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace orv::text {

QList<int> standardItemRows(const calc::DocCtx &ctx, const StandardTags &standard)
{
    // Ordered by rcid, then jdid; each row's key is read once.
    QList<std::pair<std::tuple<qint64, qint64>, int>> keyed;
    const ItemColumns &c = ItemColumns::of(ctx.items());
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        if (isOfStandard(standard, r))
            keyed.append({std::tuple(calc::wholeOf(r, c.rcid), calc::wholeOf(r, c.jdid)), row});
    }
    return calc::rowsInKeyOrder(std::move(keyed));
}

namespace {

// expandStandard over the standard's item rows as standardItemRows gives them.
QString expandStandardRows(const calc::DocCtx &ctx, const StandardTags &standard, const QList<int> &rows,
                           const QString &templ, const QString &autoTemplate)
{
    if (isBlank(templ))
        return QStringLiteral("");
    budget::startText();
    QString text = withLineBreaks(templ);
    QString list;
    QString details;
    const QString idTag = calc::paletteTagPrefix();
    const ItemColumns &c = ItemColumns::of(ctx.items());
    for (const int row : rows) {
        if (budget::spent())
            break;
        if (!calc::isSelected(ctx, row))
            continue;
        const Record r = ctx.item(row);
        const QString range = calc::textOf(r, c.zxfw);
        const QString rangeText = range == kUnsetRangeText ? QString() : range;
        const QString description = isBlank(r.text(c.xmsm)) ? QString() : r.text(c.xmsm);
        // An item's own tags all start alike; without that start there is none to fill.
        if (text.contains(idTag)) {
            replaceTag(text, calc::paletteTag(r, calc::PaletteCell::Name), calc::name(r));
            replaceTag(text, calc::paletteTag(r, calc::PaletteCell::Detail), description);
        }
        const Value &tc = r.ref(c.tc);
        if (tc.isNull() || calc::isPkg(r))
            continue;
        const QString entry = rangeText + calc::standardListName(r);
        // Appended in place: a standard lists the items of its kinds over the whole trip.
        if (isBlank(list))
            list = entry;
        else
            list += QStringLiteral("；") + entry;
        if (isBlank(details))
            details = description;
        else
            details += description;
    }
    if (isBlank(list))
        list.clear();
    QString autoText = autoTemplate;
    replaceTag(text, standard.listTag, list);
    if (isBlank(autoText))
        autoText = list;
    else
        replaceTagInAutoText(autoText, standard.listTag, list);
    if (isBlank(details))
        details.clear();
    replaceTag(text, standard.detailTag, details);
    if (isBlank(autoText))
        autoText = details;
    else
        replaceTagInAutoText(autoText, standard.detailTag, details);
    replaceTag(text, tags::kAuto, autoText);
    // A text that passed its bound was stopped there: it stays as it stood, beyond the bound, so that it
    // is refused rather than taken for a finished one once its markers are gone.
    if (text.size() > doclimits::kMaxGeneratedTextLength) {
        budget::textMade(text.size());
        return text;
    }
    // The document holds the display text alone.
    QString display = displayTextOfExpanded(text);
    budget::textMade(display.size());
    return display;
}

// standardItemRows of every standard of standardTags(), in that order, from one pass over the items.
QList<QList<int>> itemRowsOfStandards(const calc::DocCtx &ctx)
{
    const QList<StandardTags> &all = standardTags();
    QHash<QString, QList<int>> standardsOfKind;
    for (int i = 0; i < all.size(); ++i) {
        for (const QString &kind : all.at(i).kinds)
            standardsOfKind[kind].append(i);
    }
    QList<QList<std::pair<std::tuple<qint64, qint64>, int>>> keyed(all.size());
    const ItemColumns &c = ItemColumns::of(ctx.items());
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        const auto found = standardsOfKind.constFind(r.text(c.lx));
        if (found == standardsOfKind.cend())
            continue;
        const auto key = std::tuple(calc::wholeOf(r, c.rcid), calc::wholeOf(r, c.jdid));
        for (const int i : *found)
            keyed[i].append({key, row});
    }
    QList<QList<int>> rows;
    rows.reserve(all.size());
    for (auto &standardKeyed : keyed)
        rows.append(calc::rowsInKeyOrder(std::move(standardKeyed)));
    return rows;
}

} // namespace

QString expandStandard(const calc::DocCtx &ctx, const StandardTags &standard, const QString &templ,
                       const QString &autoTemplate)
{
    return expandStandardRows(ctx, standard, standardItemRows(ctx, standard), templ, autoTemplate);
}

void flashStandardTexts(Table &header, int row, const calc::DocCtx &ctx, TextMemo *memo)
{
    // The seven standards share one memo, so each one's automatic template is one of its inputs.
    if (memo)
        memo->standards.begin(QString());
    const QList<QList<int>> rowsOfStandards = itemRowsOfStandards(ctx);
    // The text a standard is about to replace is taken off the generation's budget first.
    const auto expand = [&](const StandardTags &standard, const QList<int> &rows, const QString &templ,
                            const QString &autoTemplate) {
        budget::replacing({header.value(row, standard.standard->textColumn)});
        return expandStandardRows(ctx, standard, rows, templ, autoTemplate);
    };
    for (int i = 0; i < rowsOfStandards.size(); ++i) {
        if (budget::spent())
            break;
        const StandardTags &standard = standardTags().at(i);
        const QList<int> &rows = rowsOfStandards.at(i);
        const QString templ = header.text(row, standard.standard->codeColumn);
        const QString autoTemplate = automaticTemplate(standard.settingId);
        if (!memo) {
            const QString text = expand(standard, rows, templ, autoTemplate);
            if (budget::spent())
                break;
            writeText(header, row, standard.standard->textColumn, text);
            continue;
        }
        TextInputs inputs;
        inputs.addValue(Value(row));
        inputs.addValue(Value(templ));
        inputs.addValue(autoTemplate.isNull() ? Value() : Value(autoTemplate));
        for (const int item : rows) {
            inputs.addRow(ctx.items(), item);
            inputs.addValue(Value(int(calc::isSelected(ctx, item))));
        }
        const int key = standard.standard->number;
        const QString *kept = memo->standards.find(key, inputs);
        const QString text = kept ? *kept : expand(standard, rows, templ, autoTemplate);
        // A text the budget stopped is unfinished: the standard keeps the text it had.
        if (budget::spent())
            break;
        writeText(header, row, standard.standard->textColumn, text);
        memo->standards.keep(key, {}, std::move(inputs), text, !kept);
    }
    if (memo)
        memo->standards.end();
}

} // namespace orv::text
