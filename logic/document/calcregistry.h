#pragma once

#include "doccontext.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orv::calc {

// Layout names under which computed values are evaluated by name, besides the document tables'
// own layouts (orv::layout).
namespace viewlayout {
inline const QString kSheetItems = QStringLiteral("d_orv_jdbz"); // the sheet's item list
inline const QString kStandardsBand = QStringLiteral("d_orv_bjd_jdbz"); // standards and totals band
inline const QString kDayList = QStringLiteral("d_orv_bjd_rc"); // the sheet's day list
inline const QString kDayTagPalette = QStringLiteral("d_bq_rcxm");
inline const QString kStandardTagPalette = QStringLiteral("d_bq_jdxm");
inline const QString kSubItemTagPalette = QStringLiteral("d_bq_fjxm");
inline const QString kPackageTagPalette = QStringLiteral("d_bq_tcxm");
inline const QString kDayPictures = QStringLiteral("d_orv_jdtp");
inline const QString kSubItemList = QStringLiteral("d_orv_bjd_fjxm");
inline const QString kItemForm = QStringLiteral("d_orv_xm_edit");
inline const QString kItemCostForm = QStringLiteral("d_orv_xm_edit_cbhs");
inline const QString kPackageMembers = QStringLiteral("d_orv_tc_xmlb");
inline const QString kCostSheetItems = QStringLiteral("d_orv_jdbz_out_hs");
inline const QString kCostSheet = QStringLiteral("d_out_hs_data");
inline const QString kDayListWork = QStringLiteral("d_jdsm_jsff");
inline const QString kDayPicker = QStringLiteral("d_orv_xmzxfw");
inline const QString kSubItemDayPicker = QStringLiteral("d_orv_xmzxfw_zx");
inline const QString kDayForm = QStringLiteral("d_orv_rc_edit");
inline const QString kArrangementItems = QStringLiteral("d_orv_bjd_jdxm");
inline const QString kLog = QStringLiteral("d_log_data");
inline const QString kLogErrors = QStringLiteral("d_log_error");
} // namespace viewlayout

// What a computed value may need besides the context and the row.
struct EvalArgs
{
    // The evaluating view's own rows, for layouts whose rows are not the context's items: the day-list
    // work view, the day pickers, the log, the interface field list, header copies, and the day
    // dialog's form (day layouts fall back to ctx.days()).
    const Table *view = nullptr;
    // The listed day of a per-day list, the arranged day, or the referenced day.
    std::optional<qint64> day;
    // The reference whose cached rows are filtered.
    std::optional<qint64> reference;
    // The package number of the package member list.
    qint64 packageId = 0;
    // The arranged kind of the day-arrangement list.
    QString kind;
};

// A computed value: its evaluated text for one row. Numbers come as plain decimals, flags as "1"/"0",
// texts as they are. Row-independent values give the same text for every row, also for 0 and 1 rows.
using EvalFn = std::function<QString(const DocCtx &ctx, int row, const EvalArgs &args)>;

// The computed values by layout and name, for callers that evaluate a column by its name
// (publishing). Layout and name match without regard to letter case.
class CalcRegistry
{
public:
    static const CalcRegistry &instance();

    // The value's function, or an empty function when the layout has no value of that name.
    EvalFn function(QStringView layout, QStringView name) const;
    bool contains(QStringView layout, QStringView name) const { return bool(function(layout, name)); }
    // The evaluated text; "" for an unknown layout or name and for a row the layout does not have.
    QString evaluate(QStringView layout, QStringView name, const DocCtx &ctx, int row,
                     const EvalArgs &args = {}) const;
    // Lower-case names registered for a layout, sorted.
    QStringList names(QStringView layout) const;
    // Lower-case names of the layouts that have values, sorted.
    QStringList layouts() const;

private:
    CalcRegistry();
    void add(const QStringList &layouts, const QString &name, const EvalFn &fn);

    QHash<QString, QHash<QString, EvalFn>> m_values;
};

// CalcRegistry::instance().evaluate(…).
QString evaluate(QStringView layout, QStringView name, const DocCtx &ctx, int row, const EvalArgs &args = {});

} // namespace orv::calc
