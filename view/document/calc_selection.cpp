/*
 * Works out whether an item row counts as selected or self-paid, following sub-items to their main
 * item and package members to their package, and lists the numbers of flagged rows as text. The
 * two walks differ: selection needs the flag on every row passed, self-payment takes it from the
 * last row reached. tokenSet() uses the rows' own flags and does no walk.
 */
#include "calc_selection.h"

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
        const Record r = ctx.item(current);
        // One cleared flag on the way decides. If row 5 is a sub-item of row 3, and row 3 a member
        // of package row 1, then row 5 is selected only when 5, 3 and 1 all are.
        if (!ownSel(r))
            return false;
        if (isSub(r)) {
            const int main = mainOf(ctx, current);
            if (main > 0 && main != current && hopsLeft-- > 0) {
                current = main;
                continue;
            }
            return true;
        }
        if (isMember(r)) {
            const int pkg = pkgOf(ctx, current);
            return pkg == 0 || ownSel(ctx.item(pkg));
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
        const Record r = ctx.item(current);
        if (isSub(r)) {
            const int main = mainOf(ctx, current);
            if (main > 0 && main != current && hopsLeft-- > 0) {
                current = main;
                continue;
            }
            // Reached only when no usable main item is left; otherwise the sub-item's own flag is
            // ignored.
            return ownZf(r);
        }
        if (isMember(r)) {
            const int pkg = pkgOf(ctx, current);
            return ownZf(pkg > 0 ? ctx.item(pkg) : r);
        }
        return ownZf(r);
    }
}

QString tokenSet(const DocCtx &ctx, TokenSet which)
{
    const bool packages = which == TokenSet::SelectedPackages || which == TokenSet::SelfPaidPackages;
    const bool selection = which == TokenSet::SelectedItems || which == TokenSet::SelectedPackages;
    QList<qint64> ids;
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        const Record r = ctx.item(row);
        if (r.value(col::jdid).isNull() || isPkg(r) != packages)
            continue;
        if (selection ? ownSel(r) : ownZf(r))
            ids.append(wholeOf(r, col::jdid));
    }
    std::sort(ids.begin(), ids.end());
    // unique() drops only neighbouring duplicates, hence the sort before it: 7, 3, 7 becomes 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QStringList tokens;
    for (const qint64 id : ids)
        tokens.append(tok(id));
    return tokens.join(QLatin1Char(','));
}

} // namespace orv::calc
