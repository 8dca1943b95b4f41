// The document control's filter and value services on a document of its own: computed flags of the
// items and days, and the date-format setting.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calcregistry.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "support/newdocumenttest.h"

namespace {

using namespace orv;

using SqDocumentTest = testsupport::NewDocumentTest;

// Fills two items and the first day of a new document and reads their published texts through the
// document. It then replaces the shared configuration and reads the same date again, and last
// applies the filter of an interface row to the items through listCells. The steps build on each
// other: the filter checks need the two items in the order added here.
TEST_F(SqDocumentTest, ValuesOfTheLiveTables)
{
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    // Row 1 is the item with ifzf 0 and row 2 the one with ifzf 1; the flag and filter checks
    // below rely on these positions.
    for (const int selfPaid : {0, 1}) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, row);
        items.setValue(row, col::jdmc, QStringLiteral("项目%1").arg(row));
        items.setValue(row, col::ifzf, selfPaid);
        items.setValue(row, col::tc, 0);
    }
    Table &days = *doc->dw_orv_bjd_rc_data();
    days.setValue(1, col::ifzs, 1);
    days.setValue(1, col::rq, QDateTime(QDate(2020, 10, 1), QTime()));

    EXPECT_EQ(doc->uf_getsqdata(items, layout::kItems, "compute_ifzf", 1), "标配");
    EXPECT_EQ(doc->uf_getsqdata(items, layout::kItems, "compute_ifzf", 2), "自费");
    EXPECT_EQ(doc->uf_getsqdata(days, calc::viewlayout::kDayList, "compute_ifzs", 1), "√");
    EXPECT_EQ(doc->uf_getsqdata(days, calc::viewlayout::kDayList, "rq", 1), "2020年10月01日");
    EXPECT_EQ(doc->uf_getsqdata(days, calc::viewlayout::kDayList, "zs", 1), "自理");

    Table config = refdata::newConfig();
    const int row = config.appendRow();
    config.setValue(row, refcol::CONFIGID, configid::kDateFormat);
    config.setValue(row, refcol::configvalues, "yyyy-mm-dd");
    // The globals get a copy of the local table, so it has to be filled before this line. The next
    // read of the date follows the new setting without a refresh of the document.
    globals().ds_config = std::make_shared<Table>(config);
    EXPECT_EQ(doc->uf_getsqdata(days, calc::viewlayout::kDayList, "rq", 1), "2020-10-01");

    // The filter of a list interface of the document selects through the same computed values.
    Table &interfaces = *doc->dw_orv_bjd_sq_data();
    const int sq = interfaces.appendRow();
    interfaces.setValue(sq, col::sjy, "项目列表");
    interfaces.setValue(sq, col::ifzf, 1);
    const SqFilter filter = doc->uf_getsqfilter(sq);
    const calc::DocCtx ctx = doc->context();
    const SqFilter::CellValue cells = listCells(items, layout::kItems, ctx);
    EXPECT_FALSE(filter.matches(cells, 1));
    EXPECT_TRUE(filter.matches(cells, 2));
    // Row 0 names no interface and gives a filter without conditions.
    EXPECT_TRUE(doc->uf_getsqfilter(0).isEmpty());
}

} // namespace
