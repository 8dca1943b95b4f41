#pragma once

#include "runtime/table.h"

#include <QString>
#include <QStringList>

namespace orv {

// Layout names of the four document tables (also the root element of their table files).
namespace layout {
inline const QString kHeader = QStringLiteral("d_orv_bjd_data");
inline const QString kDays = QStringLiteral("d_orv_bjd_rc_data");
inline const QString kItems = QStringLiteral("d_orv_bjd_rc_jindian_data");
inline const QString kInterfaces = QStringLiteral("d_sq_data");
// One day's ordered item list, parsed from the day's xcap.
inline const QString kDayItems = QStringLiteral("d_orv_bjd_rc_jindians_data");
// The field rows of one list interface.
inline const QString kFieldList = QStringLiteral("d_sq_zdlb");
} // namespace layout

// Column names, spelled as the document files store them. Lookups ignore letter case.
namespace col {
// header
inline const QString bjdmc = QStringLiteral("bjdmc");
inline const QString renshu = QStringLiteral("renshu");
inline const QString ksrq = QStringLiteral("ksrq");
inline const QString rcts = QStringLiteral("rcts");
inline const QString zk = QStringLiteral("zk");
inline const QString zbj = QStringLiteral("zbj");
inline const QString FTDYF = QStringLiteral("FTDYF");
inline const QString zkbj = QStringLiteral("zkbj");
inline const QString hsbj = QStringLiteral("hsbj");
inline const QString scmb = QStringLiteral("scmb");
inline const QString CJSJ = QStringLiteral("CJSJ");
inline const QString SGSJ = QStringLiteral("SGSJ");
inline const QString rcjtbz = QStringLiteral("rcjtbz");
inline const QString zsbz = QStringLiteral("zsbz");
inline const QString dybz = QStringLiteral("dybz");
inline const QString cybz = QStringLiteral("cybz");
inline const QString mpbz = QStringLiteral("mpbz");
inline const QString bxbz = QStringLiteral("bxbz");
inline const QString qtfybz = QStringLiteral("qtfybz");
inline const QString jdsm = QStringLiteral("jdsm"); // header: transport standard text; items: tag template
inline const QString zsbzsm = QStringLiteral("zsbzsm");
inline const QString dybzsm = QStringLiteral("dybzsm");
inline const QString cybzsm = QStringLiteral("cybzsm");
inline const QString mpbzsm = QStringLiteral("mpbzsm");
inline const QString bxbzsm = QStringLiteral("bxbzsm");
inline const QString qtfysm = QStringLiteral("qtfysm");
inline const QString wxts = QStringLiteral("wxts");
inline const QString zysx = QStringLiteral("zysx");
inline const QString bz = QStringLiteral("bz");
inline const QString doid = QStringLiteral("doid"); // header: the undo step the document was saved at
// days
inline const QString rcid = QStringLiteral("rcid");
inline const QString ssts = QStringLiteral("ssts");
inline const QString rq = QStringLiteral("rq");
inline const QString rcmc = QStringLiteral("rcmc");
inline const QString guo = QStringLiteral("guo");
inline const QString sheng = QStringLiteral("sheng");
inline const QString sscs = QStringLiteral("sscs");
inline const QString ccjl = QStringLiteral("ccjl");
inline const QString tbts = QStringLiteral("tbts");
inline const QString ifjt = QStringLiteral("ifjt");
inline const QString dy = QStringLiteral("dy");
inline const QString ifzs = QStringLiteral("ifzs");
inline const QString zc = QStringLiteral("zc");
inline const QString wc = QStringLiteral("wc");
inline const QString yc = QStringLiteral("yc");
inline const QString zs = QStringLiteral("zs");
inline const QString zcsm = QStringLiteral("zcsm");
inline const QString wcsm = QStringLiteral("wcsm");
inline const QString ycsm = QStringLiteral("ycsm");
inline const QString rcsmcode = QStringLiteral("rcsmcode");
inline const QString rcsm = QStringLiteral("rcsm");
inline const QString rcsmflag = QStringLiteral("rcsmflag");
inline const QString rctp = QStringLiteral("rctp");
inline const QString xcap = QStringLiteral("xcap");
inline const QString id = QStringLiteral("id");
inline const QString drmbid = QStringLiteral("drmbid");
// items
inline const QString jdid = QStringLiteral("jdid");
inline const QString sx = QStringLiteral("sx");
inline const QString ssjdid = QStringLiteral("ssjdid");
inline const QString tc = QStringLiteral("tc");
inline const QString tcid = QStringLiteral("tcid");
inline const QString lx = QStringLiteral("lx");
inline const QString jdmc = QStringLiteral("jdmc");
inline const QString jdjb = QStringLiteral("jdjb");
inline const QString xh1 = QStringLiteral("xh1");
inline const QString xh2 = QStringLiteral("xh2");
inline const QString xh3 = QStringLiteral("xh3");
inline const QString ylsj = QStringLiteral("ylsj");
inline const QString sjdw = QStringLiteral("sjdw");
inline const QString mpjg = QStringLiteral("mpjg");
inline const QString dw = QStringLiteral("dw");
inline const QString ifzf = QStringLiteral("ifzf");
inline const QString ifsx = QStringLiteral("ifsx");
inline const QString sl = QStringLiteral("sl");
inline const QString zxsl = QStringLiteral("zxsl");
inline const QString jsfs = QStringLiteral("jsfs");
inline const QString jsff = QStringLiteral("jsff");
inline const QString jsffz = QStringLiteral("jsffz");
inline const QString jsffnd = QStringLiteral("jsffnd");
inline const QString zxfw = QStringLiteral("zxfw");
inline const QString fjxm = QStringLiteral("fjxm");
inline const QString fjxmlb = QStringLiteral("fjxmlb");
inline const QString xmje = QStringLiteral("xmje");
inline const QString ysf = QStringLiteral("ysf");
inline const QString xmsm = QStringLiteral("xmsm");
inline const QString xmsmflag = QStringLiteral("xmsmflag");
inline const QString xmsmscfw = QStringLiteral("xmsmscfw");
inline const QString jdtp = QStringLiteral("jdtp");
inline const QString tcxmsl = QStringLiteral("tcxmsl");
inline const QString choose = QStringLiteral("choose");
// interfaces
inline const QString sqid = QStringLiteral("sqid");
inline const QString sssqid = QStringLiteral("sssqid");
inline const QString sqmc = QStringLiteral("sqmc");
inline const QString sjy = QStringLiteral("sjy");
inline const QString sjlx = QStringLiteral("sjlx");
inline const QString mbsq = QStringLiteral("mbsq");
inline const QString zdmc = QStringLiteral("zdmc");
inline const QString xz = QStringLiteral("xz");
inline const QString xt = QStringLiteral("xt");
inline const QString mbchk = QStringLiteral("mbchk");
inline const QString czdlb = QStringLiteral("czdlb");
inline const QString filtlb = QStringLiteral("filtlb");
inline const QString ifzc = QStringLiteral("ifzc");
inline const QString ifwc = QStringLiteral("ifwc");
inline const QString ifyc = QStringLiteral("ifyc");
} // namespace col

// Item kinds (column lx).
namespace kind {
inline const QString kSight = QStringLiteral("景点");
inline const QString kShopping = QStringLiteral("购物点");
inline const QString kMeal = QStringLiteral("餐饮");
inline const QString kBreakfast = QStringLiteral("早餐");
inline const QString kLunch = QStringLiteral("午餐");
inline const QString kDinner = QStringLiteral("晚餐");
inline const QString kTransport = QStringLiteral("交通");
inline const QString kLodging = QStringLiteral("住宿");
inline const QString kService = QStringLiteral("服务");
inline const QString kInsurance = QStringLiteral("保险");
inline const QString kOther = QStringLiteral("其它");
inline const QString kPackage = QStringLiteral("套餐");
} // namespace kind

// Day-list tokens.
inline const QString kWholeTripToken = QStringLiteral("<100>");
// The day id that follows `largest`: never 100, which a day list could not tell from the whole trip.
inline qint64 nextDayId(qint64 largest)
{
    return largest + 1 == 100 ? 101 : largest + 1;
}
inline const QString kNoDayToken = QStringLiteral("<0>");
inline const QString kWholeTripText = QStringLiteral("全程");
inline const QString kUnsetRangeText = QStringLiteral("未指定");
// Separators of a day's ordered item list (xcap).
inline const QString kXcapFieldSep = QStringLiteral("<sxt>");
inline const QString kXcapEntrySep = QStringLiteral("<sxrn>");
// Stands for a line break in stored text.
inline const QString kLineBreakTag = QStringLiteral("<orv:换行>");

// Column definitions of the document layouts.
namespace doctables {
QList<ColumnDef> headerColumns();
QList<ColumnDef> dayColumns();
QList<ColumnDef> itemColumns();
QList<ColumnDef> interfaceColumns();
QList<ColumnDef> dayItemColumns();

// The columns the text steps make again from the rest of the document, each table's own: the seven
// reception-standard texts of the header, the day texts (rcsm, rcsmflag) and the item and package texts
// (xmsm, xmsmflag).
const QStringList &generatedHeaderColumns();
const QStringList &generatedDayColumns();
const QStringList &generatedItemColumns();

// Empty tables of the current layouts.
Table newHeader();
Table newDays();
Table newItems();
Table newInterfaces();
Table newDayItems();
} // namespace doctables

} // namespace orv
