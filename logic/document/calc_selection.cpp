/*
 * Works out whether an item row is selected or self-paid once its parents are taken into account,
 * and lists the ids of rows by their own flags. isSelected needs a set flag on the row and at each
 * step up to the top, while isSelfPaid takes only the flag of the row where the walk ends.
 * tokenSet looks at no parent, so its lists can differ from what the two walks answer for the same
 * row.
 */
#include "calc_selection.h"

#include "doccolumns.h"
#include "doctables.h"

#include <algorithm>

namespace orv::calc {

// Both walks follow the main-item chain at most once per row, so damaged data in which sub-items
// name each other ends with the flag of the row reached last instead of looping.

bool isSelected(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return false;
    int current = row;
    int hopsLeft = ctx.itemCount();
    while (true) {
        // One cleared flag on the way up settles the answer, so the flag is tested before each
        // step to a main item.
        if (!ctx.ownSelRow(current))
            return false;
        if (ctx.isSubRow(current)) {
            const int main = ctx.mainRowOf(current);
            if (main > 0 && main != current && hopsLeft-- > 0) {
                current = main;
                continue;
            }
            return true;
        }
        if (ctx.isMemberRow(current)) {
            const int pkg = ctx.packageRowOf(current);
            return pkg == 0 || ctx.ownSelRow(pkg);
        }
        return true;
    }
}

bool isSelfPaid(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return false;
    int current = row;
    int hopsLeft = ctx.itemCount();
    while (true) {
        if (ctx.isSubRow(current)) {
            const int main = ctx.mainRowOf(current);
            if (main > 0 && main != current && hopsLeft-- > 0) {
                current = main;
                continue;
            }
            return ctx.ownZfRow(current);
        }
        if (ctx.isMemberRow(current)) {
            const int pkg = ctx.packageRowOf(current);
            // The package's flag replaces the member's own: a flagged member of an unflagged
            // package is not self-paid.
            return ctx.ownZfRow(pkg > 0 ? pkg : current);
        }
        return ctx.ownZfRow(current);
    }
}

QString tokenSet(const DocCtx &ctx, TokenSet which)
{
    const bool packages = which == TokenSet::SelectedPackages || which == TokenSet::SelfPaidPackages;
    const bool selection = which == TokenSet::SelectedItems || which == TokenSet::SelectedPackages;
    QList<qint64> ids;
    const ColumnHandle &jdid = ItemColumns::of(ctx.items()).jdid;
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        if (r.ref(jdid).isNull() || isPkg(r) != packages)
            continue;
        if (selection ? ownSel(r) : ownZf(r))
            ids.append(wholeOf(r, jdid));
    }
    // Sorted as numbers before they become text, so 9 comes before 10; std::unique drops only
    // neighbouring equals and needs this order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QStringList tokens;
    for (const qint64 id : ids)
        tokens.append(tok(id));
    return tokens.join(QLatin1Char(','));
}

} // namespace orv::calc
