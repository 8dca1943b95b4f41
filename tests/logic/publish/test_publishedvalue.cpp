// The published value of a field: header prices as the price block shows them, computed values of the
// layout, stored columns as stored.

#include "app/orvanta.h"
#include "logic/document/calcregistry.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/publish/publishedvalue.h"

#include <gtest/gtest.h>

namespace {

using namespace orv;

struct Document
{
    Table header = doctables::newHeader();
    Table days = doctables::newDays();
    Table items = doctables::newItems();

    Document()
    {
        header.appendRow();
        header.setValue(1, col::FTDYF, Decimal(1800));
        header.setValue(1, col::zkbj, Decimal(200));
        header.setValue(1, col::hsbj, Decimal(2000));
    }
};

TEST(PublishedValue, HeaderPricesAreTheFiguresThePriceBlockShows)
{
    struct Case
    {
        const char *what;
        Value zk, zbj;
        const char *discount, *quote;
    };
    const Case cases[] = {
        {"nothing typed", Value(), Value(), "0", "2000"},
        {"a rate", Value(*Decimal::fromString(u"0.95")), Value(), "100", "1900"},
        {"an amount off", Value(Decimal(150)), Value(), "150", "1850"},
        {"a typed quote", Value(*Decimal::fromString(u"0.95")), Value(Decimal(1888)), "100", "1888"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        doc.header.setValue(1, col::zk, c.zk);
        doc.header.setValue(1, col::zbj, c.zbj);
        const calc::DocCtx ctx(doc.items, doc.days, doc.header);
        const auto value = [&](const QString &column) {
            return publish::publishedValue(doc.header, layout::kHeader, column, 1, ctx);
        };
        EXPECT_EQ(value(col::FTDYF), QStringLiteral("1800"));
        EXPECT_EQ(value(col::hsbj), QStringLiteral("2000"));
        EXPECT_EQ(value(col::zk), QString::fromUtf8(c.discount));
        EXPECT_EQ(value(col::zbj), QString::fromUtf8(c.quote));
    }
}

// Only the header layout's prices follow the price block: the same column of another layout, and any
// other header column, print as stored.
TEST(PublishedValue, OtherFieldsPrintAsStored)
{
    resetGlobals();
    Document doc;
    doc.header.setValue(1, col::zk, *Decimal::fromString(u"0.95"));
    doc.header.setValue(1, col::bjdmc, QStringLiteral("华东五日"));
    const calc::DocCtx ctx(doc.items, doc.days, doc.header);
    EXPECT_EQ(publish::publishedValue(doc.header, layout::kHeader, col::bjdmc, 1, ctx),
              QStringLiteral("华东五日"));
    EXPECT_EQ(publish::publishedValue(doc.header, QStringLiteral("d_other"), col::zk, 1, ctx),
              QStringLiteral("0.95"));
}

} // namespace
