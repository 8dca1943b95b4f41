#include "standardtext.h"

#include "tagtext.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_order.h"
#include "logic/document/calc_selection.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doctables.h"

#include <algorithm>
#include <tuple>

namespace orv::text {

QList<int> standardItemRows(const calc::DocCtx &ctx, const StandardTags &standard)
{
    // Ordered by rcid, then jdid; each row's key is read once.
    QList<std::pair<std::tuple<qint64, qint64>, int>> keyed;
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        if (isOfStandard(standard, r))
            keyed.append({std::tuple(calc::wholeOf(r, col::rcid), calc::wholeOf(r, col::jdid)), row});
    }
    return calc::rowsInKeyOrder(std::move(keyed));
}

QString expandStandard(const calc::DocCtx &ctx, const StandardTags &standard, const QString &templ,
                       const QString &autoTemplate)
{
    if (isBlank(templ))
        return QStringLiteral("");
    QString text = templ;
    QString list;
    QString details;
    const QString idTag = calc::paletteTagPrefix();
    for (const int row : standardItemRows(ctx, standard)) {
        if (!calc::isSelected(ctx, row))
            continue;
        const Record r = ctx.item(row);
        const QString range = calc::textOf(r, col::zxfw);
        const QString rangeText = range == kUnsetRangeText ? QString() : range;
        const QString description = isBlank(r.text(col::xmsm)) ? QString() : r.text(col::xmsm);
        // An item's own tags all start alike; without that start there is none to fill.
        if (text.contains(idTag)) {
            replaceTag(text, calc::paletteTag(r, calc::PaletteCell::Name), calc::name(r));
            replaceTag(text, calc::paletteTag(r, calc::PaletteCell::Detail), description);
        }
        const Value tc = r.value(col::tc);
        if (tc.isNull() || calc::isPkg(r))
            continue;
        const QString entry = rangeText + calc::standardListName(r);
        list = isBlank(list) ? entry : list + QStringLiteral("；") + entry;
        details = isBlank(details) ? description : details + description;
    }
    if (isBlank(list))
        list.clear();
    QString autoText = autoTemplate;
    replaceTag(text, standard.listTag, list);
    if (isBlank(autoText))
        autoText = list;
    else
        replaceTag(autoText, standard.listTag, list);
    if (isBlank(details))
        details.clear();
    replaceTag(text, standard.detailTag, details);
    if (isBlank(autoText))
        autoText = details;
    else
        replaceTag(autoText, standard.detailTag, details);
    replaceTag(text, tags::kAuto, autoText);
    return displayTextOfExpanded(text);
}

} // namespace orv::text
