#pragma once

// A hand-made five-day Guilin–Yangshuo quotation for 12 people, as an operator builds it: lodging on
// four nights, a coach for the group shared by the head count, the Li River cruise, a package of two
// Yangshuo sights, a self-paid cave, and a discount rate of 0.95. The figures its price block shows
// (per person) are in kGuilinFigures; the manual's worked example uses the same quotation.

#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/decimal.h"
#include "runtime/postqueue.h"

#include <QString>
#include <QStringList>

namespace testsupport {

struct GuilinFigures
{
    const char *standard = "1873"; // 标配项目合计: 800 + 500 + 215 + 358
    const char *selfPaid = "65"; // 自费项目合计
    const char *cost = "1938"; // 核算价
    const char *discount = "96.9"; // 优惠金额: 1938 × (1 − 0.95)
    const char *quote = "1841.1"; // 报价, none typed
    const char *groupQuote = "22093.2"; // 1841.1 × 12
};
inline constexpr GuilinFigures kGuilinFigures {};

inline void fillGuilinQuotation(orv::uo_bjd &doc)
{
    using namespace orv;
    Table &header = *doc.dw_orv_bjd_data();
    const int title = doc.titleRow();
    header.setValue(title, col::bjdmc, QStringLiteral("桂林阳朔五日游"));
    header.setValue(title, col::renshu, 12);
    header.setValue(title, col::zk, *Decimal::fromString(u"0.95"));

    Table &days = *doc.dw_orv_bjd_rc_data();
    const QStringList dayNames {QStringLiteral("抵达桂林"), QStringLiteral("漓江精华游"),
                                QStringLiteral("阳朔十里画廊"), QStringLiteral("银子岩"),
                                QStringLiteral("返程")};
    for (int day = 1; day <= dayNames.size(); ++day) {
        const int row = day == 1 ? 1 : days.appendRow();
        days.setValue(row, col::rcid, day);
        days.setValue(row, col::ssts, day);
        days.setValue(row, col::rcmc, dayNames.at(day - 1));
    }

    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    struct Item
    {
        const char *name;
        const char *kind;
        int price;
        const char *days;
        int tc = 0; // 2 a package, 1 one of its members
        int selfPaid = 0;
        const char *rule = ""; // 附加算法: shared by the head count
    };
    const Item list[] = {
        {"桂林宾馆双人间", "住宿", 200, "<1>,<2>,<3>,<4>"},
        {"旅游大巴", "交通", 1200, "<100>", 0, 0, "÷人数"},
        {"漓江游船", "景点", 215, "<2>"},
        {"阳朔精华套餐", "景点", 0, "", 2},
        {"遇龙河竹筏", "景点", 160, "<3>", 1},
        {"印象刘三姐", "景点", 198, "<3>", 1},
        {"银子岩", "景点", 65, "<4>", 0, 1},
    };
    qint64 package = 0;
    for (const Item &item : list) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, row);
        items.setValue(row, col::jdmc, QString::fromUtf8(item.name));
        items.setValue(row, col::lx, QString::fromUtf8(item.kind));
        items.setValue(row, col::mpjg, item.price);
        items.setValue(row, col::jsfs, 0);
        items.setValue(row, col::jsff, QString::fromUtf8(item.days));
        items.setValue(row, col::tc, item.tc);
        items.setValue(row, col::ifzf, item.selfPaid);
        items.setValue(row, col::ifsx, 1);
        items.setValue(row, col::ysf, QString::fromUtf8(item.rule));
        if (item.tc == 2)
            package = row;
        if (item.tc == 1)
            items.setValue(row, col::tcid, package);
    }
    doc.uf_flash();
    PostQueue::drain();
}

} // namespace testsupport
