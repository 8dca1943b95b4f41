/*
 * Computes the cost sheet's cell values from the item rows. The row numbers are the one result
 * that needs the whole table: parents are found first, loops are cut, siblings are counted, and
 * only then are the dotted numbers put together. The other functions each look at a single row or
 * text.
 */
#include "calc_costsheet.h"

#include "calc_money.h"
#include "calc_selection.h"
#include "doctables.h"

#include <QList>

#include <functional>

namespace orv::calc {

QStringList sheetRowNumbers(const DocCtx &ctx)
{
    const int n = ctx.itemCount();
    // parent[row]: the row whose number this row extends, 0 for a top row.
    QList<int> parent(n + 1, 0);
    for (int row = 1; row <= n; ++row) {
        const Record r = ctx.item(row);
        if (isSub(r)) {
            const int main = mainOf(ctx, row);
            // A row that names itself as its main item counts as a top row.
            parent[row] = main != row ? main : 0;
        } else if (isMember(r)) {
            parent[row] = pkgOf(ctx, row);
        }
    }
    // Damaged data can chain rows into a loop; the first row of a loop becomes a top row.
    for (int row = 1; row <= n; ++row) {
        int current = parent[row];
        int steps = 0;
        // A chain without a loop reaches 0 within n steps. A row still on a parent after that is
        // cut loose, because numberFor would otherwise recurse without end.
        while (current != 0 && steps <= n) {
            current = parent[current];
            ++steps;
        }
        if (current != 0)
            parent[row] = 0;
    }

    QList<int> position(n + 1, 0);
    QList<int> children(n + 1, 0);
    int top = 0;
    // If rows 2 and 4 belong to row 1 and row 3 is a top row, the positions are 1, 1, 2, 2 and the
    // numbers "1", "1.1", "2", "1.2".
    for (int row = 1; row <= n; ++row)
        position[row] = parent[row] == 0 ? ++top : ++children[parent[row]];

    QList<QString> numbers(n + 1);
    // Recursion lets a row stand before its parent; finished numbers are kept and reused.
    const std::function<QString(int)> numberFor = [&](int row) -> QString {
        if (numbers.at(row).isEmpty()) {
            numbers[row] = parent[row] == 0
                ? QString::number(position[row])
                : numberFor(parent[row]) + QLatin1Char('.') + QString::number(position[row]);
        }
        return numbers.at(row);
    };
    for (int row = 1; row <= n; ++row)
        numberFor(row);
    // Drops the unused entry 0, so row r is found at index r - 1.
    numbers.removeFirst();
    return numbers;
}

QString sheetRowNo(const DocCtx &ctx, int row)
{
    // Numbers the whole table on each call; loops over many rows should call sheetRowNumbers once.
    return ctx.isItemRow(row) ? sheetRowNumbers(ctx).at(row - 1) : QString();
}

QString selfPaidText(const DocCtx &ctx, int row)
{
    return isSelfPaid(ctx, row) ? QStringLiteral("自费") : QStringLiteral("标配");
}

QString selectionText(const DocCtx &ctx, int row)
{
    return isSelected(ctx, row) ? QStringLiteral("已选") : QStringLiteral("未选");
}

QString sheetRangeText(const Record &r)
{
    return textOf(r, col::zxfw);
}

Decimal sheetCount(const Record &r)
{
    // uf_flashxm stores 0 in a package row's zxsl, so its count comes from qty.
    return isPkg(r) ? qty(r) : numberOf(r, col::zxsl);
}

QString sheetCellText(const QString &text)
{
    QString cell = text;
    for (QChar &c : cell) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return cell;
}

QString sheetName(const Record &r)
{
    return sheetCellText(name(r));
}

QString extraRuleText(const DocCtx &ctx, int row)
{
    if (!ctx.isItemRow(row))
        return QString();
    const QString rule = textOf(ctx.item(row), col::ysf);
    const Decimal share = perPersonShare(ctx, row);
    // A rule "A" with a share of 12.5 gives "A12.5"; a share of 0 or less gives no text.
    return !isBlank(rule) && share.sign() > 0 ? rule + plain(share) : QString();
}

} // namespace orv::calc
