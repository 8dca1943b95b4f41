/*
 * Builds the column lists of the document's tables and, from them, empty tables. Each new...()
 * function joins a layout name from layout:: with the matching ...Columns() list, so the two
 * belong together. The type texts at the top decide how docfile::storedClass() carries a column in
 * a table file. The generated...Columns() lists name the columns whose texts are made again from
 * other data, and doclimits gives those a length bound of their own.
 */
#include "doctables.h"

namespace orv::doctables {

namespace {
// Type texts: every column falls into a class that row copying carries (text, number, datetime).
const QString kName = QStringLiteral("char(200)");
const QString kText = QStringLiteral("char(32000)");
const QString kLong = QStringLiteral("long");
// docfile::storedClass() cuts a type text before its bracket, so "decimal(2)" counts as "decimal",
// a number, and "char(200)" as "char", a text. The figure in brackets plays no part there, nor in
// doclimits::textBound(), which goes by file and column name.
const QString kMoney = QStringLiteral("decimal(2)");
const QString kNumber = QStringLiteral("number");
const QString kDate = QStringLiteral("datetime");
} // namespace

QList<ColumnDef> headerColumns()
{
    return {
        {col::bjdmc, kName},  {col::renshu, kLong}, {col::ksrq, kDate},   {col::rcts, kLong},
        {col::zk, kMoney},    {col::zbj, kMoney},   {col::FTDYF, kMoney}, {col::zkbj, kMoney},
        {col::hsbj, kMoney},  {col::scmb, kName},   {col::CJSJ, kDate},   {col::SGSJ, kDate},
        {col::rcjtbz, kText}, {col::zsbz, kText},   {col::dybz, kText},   {col::cybz, kText},
        {col::mpbz, kText},   {col::bxbz, kText},   {col::qtfybz, kText}, {col::jdsm, kText},
        {col::zsbzsm, kText}, {col::dybzsm, kText}, {col::cybzsm, kText}, {col::mpbzsm, kText},
        {col::bxbzsm, kText}, {col::qtfysm, kText}, {col::wxts, kText},   {col::zysx, kText},
        {col::bz, kText},     {col::doid, kLong},   {col::id, kLong},
    };
}

QList<ColumnDef> dayColumns()
{
    return {
        {col::rcid, kLong}, {col::ssts, kLong},     {col::rq, kDate},   {col::rcmc, kName},
        {col::guo, kName},  {col::sheng, kName},    {col::sscs, kName}, {col::ccjl, kName},
        {col::wxts, kText}, {col::tbts, kText},     {col::bz, kText},   {col::ifjt, kLong},
        {col::dy, kLong},   {col::ifzs, kLong},     {col::zc, kLong},   {col::wc, kLong},
        {col::yc, kLong},   {col::zs, kText},       {col::zcsm, kText}, {col::wcsm, kText},
        {col::ycsm, kText}, {col::rcsmcode, kText}, {col::rcsm, kText}, {col::rcsmflag, kText},
        {col::rctp, kName}, {col::xcap, kText},     {col::id, kLong},   {col::drmbid, kLong},
    };
}

// jdsm stands both here and in the header, but only the header's is a generated column. Code that
// asks about a column therefore needs the table as well as the name.
QList<ColumnDef> itemColumns()
{
    return {
        {col::jdid, kLong}, {col::sx, kLong},     {col::rcid, kLong},     {col::ssjdid, kLong},
        {col::tc, kLong},   {col::tcid, kLong},   {col::lx, kName},       {col::jdmc, kName},
        {col::guo, kName},  {col::sheng, kName},  {col::sscs, kName},     {col::jdjb, kName},
        {col::xh1, kName},  {col::xh2, kName},    {col::xh3, kName},      {col::ylsj, kNumber},
        {col::sjdw, kName}, {col::mpjg, kMoney},  {col::dw, kName},       {col::ifzf, kLong},
        {col::ifsx, kLong}, {col::sl, kNumber},   {col::zxsl, kNumber},   {col::jsfs, kLong},
        {col::jsff, kText}, {col::jsffz, kText},  {col::jsffnd, kText},   {col::zxfw, kText},
        {col::fjxm, kText}, {col::fjxmlb, kText}, {col::xmje, kMoney},    {col::ysf, kName},
        {col::jdsm, kText}, {col::xmsm, kText},   {col::xmsmflag, kText}, {col::xmsmscfw, kLong},
        {col::bz, kText},   {col::jdtp, kName},   {col::tcxmsl, kLong},   {col::choose, kLong},
        {col::id, kLong},   {col::drmbid, kLong},
    };
}

QList<ColumnDef> interfaceColumns()
{
    return {
        {col::sqid, kLong},  {col::id, kLong},     {col::sssqid, kLong}, {col::sqmc, kName},
        {col::sjy, kName},   {col::sjlx, kName},   {col::mbsq, kName},   {col::zdmc, kName},
        {col::xz, kLong},    {col::xt, kLong},     {col::sx, kLong},     {col::mbchk, kLong},
        {col::czdlb, kText}, {col::filtlb, kText}, {col::bz, kText},     {col::drmbid, kLong},
        {col::guo, kName},   {col::sheng, kName},  {col::sscs, kName},   {col::lx, kName},
        {col::jdjb, kName},  {col::xh1, kName},    {col::xh2, kName},    {col::xh3, kName},
        {col::tc, kLong},    {col::ifzf, kLong},   {col::ifsx, kLong},   {col::ifzs, kLong},
        {col::ifzc, kLong},  {col::ifwc, kLong},   {col::ifyc, kLong},
    };
}

const QStringList &generatedHeaderColumns()
{
    // The order matters: doclimits pairs these by position with the template columns rcjtbz, zsbz,
    // dybz, cybz, mpbz, bxbz and qtfybz when it names them for the user. jdsm at position 0 goes
    // with rcjtbz, zsbzsm at 1 with zsbz. A column moved or added here needs the same change
    // there.
    static const QStringList columns {col::jdsm,   col::zsbzsm, col::dybzsm, col::cybzsm,
                                      col::mpbzsm, col::bxbzsm, col::qtfysm};
    return columns;
}

const QStringList &generatedDayColumns()
{
    // rcsmcode is not listed, so it keeps the ordinary text bound while these two get the
    // generated one.
    static const QStringList columns {col::rcsm, col::rcsmflag};
    return columns;
}

const QStringList &generatedItemColumns()
{
    static const QStringList columns {col::xmsm, col::xmsmflag};
    return columns;
}

// Mixes columns of two tables: zs, zcsm, wcsm and ycsm are also day columns, while jdid, ssjdid,
// xmsmscfw and xmsmflag are also item columns. This layout has no table file of its own, so
// doclimits sets no bounds for it.
QList<ColumnDef> dayItemColumns()
{
    return {
        {col::rcid, kLong},     {col::jdid, kLong}, {col::id, kLong},   {col::ssjdid, kLong},
        {col::tc, kLong},       {col::jdmc, kName}, {col::lx, kName},   {col::zs, kText},
        {col::zcsm, kText},     {col::wcsm, kText}, {col::ycsm, kText}, {col::xmsmscfw, kLong},
        {col::xmsmflag, kText},
    };
}

Table newHeader()
{
    return Table(layout::kHeader, headerColumns());
}
Table newDays()
{
    return Table(layout::kDays, dayColumns());
}
Table newItems()
{
    return Table(layout::kItems, itemColumns());
}
Table newInterfaces()
{
    return Table(layout::kInterfaces, interfaceColumns());
}
Table newDayItems()
{
    return Table(layout::kDayItems, dayItemColumns());
}

} // namespace orv::doctables
