#include "publishedvalue.h"

#include "app/orvanta.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_misc.h"
#include "logic/document/calcregistry.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/publish/sqdata.h"

namespace orv::publish {

QString publishedValue(const Table &view, const QString &layout, const QString &zdmc, int row,
                       const calc::DocCtx &ctx)
{
    // A header price prints as the price block shows it: the discount as an amount, the quote as
    // computed until one is typed.
    if (layout.compare(layout::kHeader, Qt::CaseInsensitive) == 0) {
        if (const std::optional<Decimal> figure = calc::priceFigure(ctx, zdmc))
            return calc::plain(*figure);
    }
    calc::EvalArgs args;
    args.view = &view;
    const ComputedText evaluate = [&](const QString &name, int at) {
        return calc::CalcRegistry::instance().evaluate(layout, name, ctx, at, args);
    };
    const SharedTable &config = globals().ds_config;
    const QString format = config ? publishDateFormat(*config) : kDefaultPublishDateFormat;
    return uf_getsqdata(view, zdmc, row, evaluate, format);
}

} // namespace orv::publish
