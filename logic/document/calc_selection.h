#pragma once

#include "calc_base.h"

// Selection and self-paid state as the sheet, the texts and the costing see them: a sub-item follows
// its main item and a package member its package.
namespace orv::calc {

// The row's own selection, and its main item's state for a sub-item, and its package's own selection
// for a member. A missing parent leaves the row's own flag.
bool isSelected(const DocCtx &ctx, int row);
// The main item's state for a sub-item, the package's own flag for a member, otherwise the row's own
// flag. A missing parent leaves the row's own flag.
bool isSelfPaid(const DocCtx &ctx, int row);

// The four whole-table id sets, each as tok(jdid) ascending joined ",".
enum class TokenSet {
    SelectedItems, // tc ≠ 2, own selection
    SelectedPackages, // tc = 2, own selection
    SelfPaidItems, // tc ≠ 2, own self-paid flag
    SelfPaidPackages, // tc = 2, own self-paid flag
};
QString tokenSet(const DocCtx &ctx, TokenSet which);

} // namespace orv::calc
