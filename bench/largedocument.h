#pragma once

// The large quotation document both benchmarks work on: 31 days, about 500 items with sub-items and
// packages, 80 interfaces. Every text that the program generates has a template with real tags.

#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/decimal.h"
#include "runtime/table.h"

#include <QDateTime>
#include <QStringList>

namespace benchdoc {

using namespace orv;

// Size of the document.
constexpr int kDays = 31;
constexpr int kPlainItemsPerDay = 10;
constexpr int kSubItemsPerDay = 3;
constexpr int kPackageMembers = 5; // a package on every other day
constexpr int kInterfaces = 80;
constexpr int kPictures = 5;

const QString kDocumentName = QStringLiteral("华东五市三十一日深度游");

const QStringList kCities
    = {QStringLiteral("上海"), QStringLiteral("苏州"), QStringLiteral("无锡"), QStringLiteral("杭州"),
       QStringLiteral("南京"), QStringLiteral("黄山"), QStringLiteral("乌镇"), QStringLiteral("宁波")};
const QStringList kItemKinds
    = {kind::kSight,   kind::kMeal,  kind::kLodging, kind::kTransport, kind::kShopping,
       kind::kService, kind::kLunch, kind::kDinner,  kind::kBreakfast, kind::kOther};

inline Decimal money(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A few lines of itinerary prose, CR LF between lines as texts are held in memory.
inline QString prose(int seed, int lines)
{
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        const QString city = kCities.at((seed + i) % kCities.size());
        out << QStringLiteral("第%1段：早餐后前往%2，游览老街与园林（约%3小时），午餐品尝当地风味；"
                              "下午自由活动，晚上入住%2市区酒店。注意：景区周一闭馆 & 需携带身份证 <原件>。")
                   .arg(i + 1)
                   .arg(city)
                   .arg(2 + (seed + i) % 3);
    }
    return out.join(QStringLiteral("\r\n"));
}

// Fills the live tables of a fresh document: the header, 31 days, about 500 items (plain items,
// sub-items, packages with their members) times `scale`, and 80 interfaces.
inline void fillDocument(uo_bjd &doc, int scale = 1)
{
    Table &header = *doc.dw_orv_bjd_data();
    Table &days = *doc.dw_orv_bjd_rc_data();
    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    Table &interfaces = *doc.dw_orv_bjd_sq_data();
    days.reset();
    items.reset();
    interfaces.reset();

    int h = doc.titleRow();
    if (h < 1 || h > header.rowCount()) {
        h = header.appendRow();
        doc.setTitleRow(h);
    }
    header.setValue(h, col::bjdmc, kDocumentName);
    header.setValue(h, col::renshu, 24);
    header.setValue(h, col::ksrq, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    header.setValue(h, col::zk, money("0.95"));
    header.setValue(h, col::zbj, money("186430.50"));
    header.setValue(h, col::FTDYF, money("3100"));
    header.setValue(h, col::zkbj, money("177109"));
    header.setValue(h, col::hsbj, money("7379.54"));
    header.setValue(h, col::scmb, QStringLiteral("标准报价模板.docx"));
    // The reception standards are generated from their templates; the other texts are typed.
    for (const QString &column :
         {col::rcjtbz, col::zsbz, col::dybz, col::cybz, col::mpbz, col::bxbz, col::qtfybz})
        header.setValue(h, column, QStringLiteral("<orv:自动>"));
    const QStringList texts = {col::jdsm,   col::zsbzsm, col::dybzsm, col::cybzsm, col::mpbzsm,
                               col::bxbzsm, col::qtfysm, col::wxts,   col::zysx,   col::bz};
    for (int i = 0; i < texts.size(); ++i)
        header.setValue(h, texts.at(i), prose(i, 6));

    int jdid = 0;
    for (int day = 1; day <= kDays; ++day) {
        const QString city = kCities.at(day % kCities.size());
        const int d = days.appendRow();
        days.setValue(d, col::rcid, day);
        days.setValue(d, col::ssts, day);
        days.setValue(d, col::rcmc,
                      QStringLiteral("第%1天 %2—%3").arg(day).arg(city, kCities.at((day + 1) % 8)));
        days.setValue(d, col::guo, QStringLiteral("中国"));
        days.setValue(d, col::sheng, day % 2 ? QStringLiteral("江苏") : QStringLiteral("浙江"));
        days.setValue(d, col::sscs, city);
        days.setValue(d, col::ccjl, QStringLiteral("约%1公里").arg(80 + day * 7));
        days.setValue(d, col::wxts, prose(day, 2));
        days.setValue(d, col::tbts, prose(day + 1, 1));
        days.setValue(d, col::bz, day % 3 ? QString() : QStringLiteral("  备注 \n 单独换行 "));
        for (const QString &c : {col::ifjt, col::dy, col::ifzs, col::zc, col::wc, col::yc})
            days.setValue(d, c, day % 2);
        days.setValue(d, col::zs, QStringLiteral("%1国际大酒店（或同级）").arg(city));
        days.setValue(d, col::zcsm, QStringLiteral("酒店自助早餐"));
        days.setValue(d, col::wcsm, QStringLiteral("%1特色午餐（十菜一汤）").arg(city));
        days.setValue(d, col::ycsm, QStringLiteral("自理"));
        days.setValue(d, col::rcsmcode,
                      day % 3 ? QStringLiteral("<orv:自动>")
                              : QStringLiteral(
                                  "<orv:行程名称>（<orv:日期>）\r\n<orv:行程项目列表>\r\n住宿：<orv:住宿>"));
        days.setValue(d, col::rcsm, prose(day * 3, 8));
        days.setValue(d, col::rcsmflag, QStringLiteral("1"));
        days.setValue(d, col::rctp, QStringLiteral("picture%1.jpg").arg(day % kPictures + 1));
        days.setValue(d, col::id, 1000 + day);

        QStringList xcap;
        const auto addItem = [&](int tc, int tcid, int ssjdid, const QString &lx, int sx) {
            const int r = items.appendRow();
            ++jdid;
            const QString name = QStringLiteral("%1%2号%3").arg(city).arg(jdid).arg(lx);
            items.setValue(r, col::jdid, jdid);
            items.setValue(r, col::sx, sx);
            items.setValue(r, col::rcid, day);
            items.setValue(r, col::ssjdid, ssjdid);
            items.setValue(r, col::tc, tc);
            items.setValue(r, col::tcid, tcid < 0 ? jdid : tcid);
            items.setValue(r, col::lx, lx);
            items.setValue(r, col::jdmc, name);
            items.setValue(r, col::guo, QStringLiteral("中国"));
            items.setValue(r, col::sheng, day % 2 ? QStringLiteral("江苏") : QStringLiteral("浙江"));
            items.setValue(r, col::sscs, city);
            items.setValue(r, col::jdjb, QStringLiteral("AAAA"));
            items.setValue(r, col::xh1, QStringLiteral("标准间"));
            items.setValue(r, col::ylsj, money("1.5"));
            items.setValue(r, col::sjdw, QStringLiteral("小时"));
            items.setValue(r, col::mpjg, Decimal(80 + jdid % 200));
            items.setValue(r, col::dw, QStringLiteral("人"));
            items.setValue(r, col::ifzf, jdid % 7 == 0 ? 1 : 0);
            items.setValue(r, col::ifsx, 1);
            items.setValue(r, col::sl, 24);
            items.setValue(r, col::zxsl, 1);
            items.setValue(r, col::jsfs, jdid % 5);
            items.setValue(r, col::jsff, QStringLiteral("<%1>").arg(day));
            items.setValue(r, col::jsffz, ssjdid > 0 ? QStringLiteral("<%1>").arg(day) : QString());
            items.setValue(r, col::zxfw, QStringLiteral("第%1天").arg(day));
            items.setValue(r, col::xmje, Decimal(1920 + jdid));
            items.setValue(r, col::ysf, QStringLiteral("%1地接社").arg(city));
            items.setValue(r, col::jdsm,
                           jdid % 2
                               ? QStringLiteral("<orv:自动>")
                               : QStringLiteral("<orv:项目名称>：<orv:门票单价>，<orv:执行范围><orv:备注>"));
            items.setValue(r, col::xmsm, prose(jdid, 2));
            items.setValue(r, col::xmsmflag, QStringLiteral("1"));
            items.setValue(r, col::xmsmscfw, jdid % 3 == 0 ? 1 : 0);
            items.setValue(r, col::bz, jdid % 4 ? QString() : QStringLiteral("含讲解\r\n不含小费"));
            items.setValue(r, col::jdtp, QStringLiteral("picture%1.jpg").arg(jdid % kPictures + 1));
            items.setValue(r, col::tcxmsl, tc == 2 ? kPackageMembers : 0);
            items.setValue(r, col::id, 5000 + jdid);
            xcap << QStringList {QString::number(day), QString::number(jdid), name, QString::number(sx)}.join(
                kXcapFieldSep);
            return jdid;
        };

        int sx = 0;
        QList<int> mains;
        for (int i = 0; i < kPlainItemsPerDay * scale; ++i)
            mains << addItem(0, 0, 0, kItemKinds.at(i % kItemKinds.size()), ++sx);
        for (int i = 0; i < kSubItemsPerDay * scale; ++i)
            addItem(0, 0, mains.at(i * 3), kind::kService, ++sx);
        for (int p = 0; p < scale && day % 2; ++p) {
            const int package = addItem(2, -1, 0, kind::kPackage, ++sx);
            for (int i = 0; i < kPackageMembers; ++i)
                addItem(1, package, 0, kItemKinds.at(i), ++sx);
        }
        days.setValue(d, col::xcap, xcap.join(kXcapEntrySep));
    }

    for (int i = 1; i <= kInterfaces; ++i) {
        const int r = interfaces.appendRow();
        interfaces.setValue(r, col::sqid, i);
        interfaces.setValue(r, col::id, i);
        interfaces.setValue(r, col::sssqid, i > 40 ? i - 40 : 0);
        interfaces.setValue(r, col::sqmc, QStringLiteral("接口书签%1").arg(i));
        interfaces.setValue(r, col::sjy, i % 2 ? QStringLiteral("行程列表") : QStringLiteral("项目列表"));
        interfaces.setValue(r, col::sjlx, QStringLiteral("列表"));
        interfaces.setValue(r, col::mbsq, QStringLiteral("模板书签%1").arg(i));
        interfaces.setValue(r, col::zdmc, QStringLiteral("jdmc"));
        interfaces.setValue(r, col::xz, i % 3);
        interfaces.setValue(r, col::xt, 1);
        interfaces.setValue(r, col::sx, i);
        interfaces.setValue(r, col::czdlb, QStringLiteral("jdmc<sxt>xmje<sxt>mpjg<sxt>sl<sxt>dw"));
        interfaces.setValue(r, col::filtlb, QStringLiteral("lx = '景点' and ifzf = 0"));
        interfaces.setValue(r, col::bz, prose(i, 1));
        interfaces.setValue(r, col::lx, kItemKinds.at(i % kItemKinds.size()));
        for (const QString &c : {col::tc, col::ifzf, col::ifsx, col::ifzs, col::ifzc, col::ifwc, col::ifyc})
            interfaces.setValue(r, c, i % 2);
    }
}

} // namespace benchdoc
