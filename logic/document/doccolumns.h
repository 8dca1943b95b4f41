#pragma once

#include "doctables.h"

#include "runtime/columnhandleset.h"

namespace orv {

// Handles of the document layouts' columns, each struct named after its layout and holding every column
// of it, found once per table layout (see ColumnHandleSet). A loop over rows takes its table's struct once
// and reads every row through it; a function of one record takes it from the record. of() accepts a table or
// record of any layout: a column that layout lacks reads null, as the column's name would.

// The columns of the items (d_orv_bjd_rc_jindian_data).
struct ItemColumns
{
    ColumnHandle jdid, sx, rcid, ssjdid, tc, tcid, lx, jdmc, guo, sheng, sscs, jdjb, xh1, xh2, xh3, ylsj,
        sjdw, mpjg, dw, ifzf, ifsx, sl, zxsl, jsfs, jsff, jsffz, jsffnd, zxfw, fjxm, fjxmlb, xmje, ysf, jdsm,
        xmsm, xmsmflag, xmsmscfw, bz, jdtp, tcxmsl, choose, id, drmbid;

    static const ItemColumns &of(const Table &table) { return set().of(table); }
    static const ItemColumns &of(const Record &record) { return set().of(record); }

private:
    static ItemColumns find(const ColumnFinder &f);
    static const ColumnHandleSet<ItemColumns> &set()
    {
        static const ColumnHandleSet<ItemColumns> columns(find);
        return columns;
    }
};

// The columns of the days (d_orv_bjd_rc_data).
struct DayColumns
{
    ColumnHandle rcid, ssts, rq, rcmc, guo, sheng, sscs, ccjl, wxts, tbts, bz, ifjt, dy, ifzs, zc, wc, yc, zs,
        zcsm, wcsm, ycsm, rcsmcode, rcsm, rcsmflag, rctp, xcap, id, drmbid;

    static const DayColumns &of(const Table &table) { return set().of(table); }
    static const DayColumns &of(const Record &record) { return set().of(record); }

private:
    static DayColumns find(const ColumnFinder &f);
    static const ColumnHandleSet<DayColumns> &set()
    {
        static const ColumnHandleSet<DayColumns> columns(find);
        return columns;
    }
};

// The columns of the list interfaces (d_sq_data).
struct InterfaceColumns
{
    ColumnHandle sqid, id, sssqid, sqmc, sjy, sjlx, mbsq, zdmc, xz, xt, sx, mbchk, czdlb, filtlb, bz, drmbid,
        guo, sheng, sscs, lx, jdjb, xh1, xh2, xh3, tc, ifzf, ifsx, ifzs, ifzc, ifwc, ifyc;

    static const InterfaceColumns &of(const Table &table) { return set().of(table); }
    static const InterfaceColumns &of(const Record &record) { return set().of(record); }

private:
    static InterfaceColumns find(const ColumnFinder &f);
    static const ColumnHandleSet<InterfaceColumns> &set()
    {
        static const ColumnHandleSet<InterfaceColumns> columns(find);
        return columns;
    }
};

// The columns of one day's item list (d_orv_bjd_rc_jindians_data).
struct DayItemColumns
{
    ColumnHandle rcid, jdid, id, ssjdid, tc, jdmc, lx, zs, zcsm, wcsm, ycsm, xmsmscfw, xmsmflag;

    static const DayItemColumns &of(const Table &table) { return set().of(table); }
    static const DayItemColumns &of(const Record &record) { return set().of(record); }

private:
    static DayItemColumns find(const ColumnFinder &f);
    static const ColumnHandleSet<DayItemColumns> &set()
    {
        static const ColumnHandleSet<DayItemColumns> columns(find);
        return columns;
    }
};

} // namespace orv
