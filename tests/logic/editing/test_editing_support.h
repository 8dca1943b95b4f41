/*
 * Gives a test a live document control whose tables it fills directly, plus ways to see what a
 * command did. SetUp builds the control with one header row; addDays and addItem then add rows to
 * the tables the control owns, so the commands work on the same data the test reads back. Work
 * that the control posts runs only when PostQueue is drained, so a test drains before it looks at
 * results that come from posted work. Messages and hook calls collect in the recorder and the
 * trace.
 */
#pragma once

// A document control with a header row, numbered days and items built from short descriptions, a
// recorder for message boxes and a trace of the refresh hooks in the order they run.

#include "app/orvanta.h"
#include "logic/control/undohistory.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/decimal.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "support/changetrace.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace editingtest {

using namespace orv;

inline Decimal money(const char *text)
{
    // The parse result is dereferenced unchecked, so the text has to be a valid number.
    return *Decimal::fromString(QString::fromLatin1(text));
}

// One item row. Null lists and numbers stay null unless given.
struct Item
{
    qint64 jdid = 0;
    qint64 rcid = 1;
    QString jdmc {};
    int tc = 0;
    qint64 tcid = 0;
    qint64 ssjdid = 0;
    // An unset optional leaves the column null, while the default writes 0.
    std::optional<int> jsfs = 0;
    QString jsff {}; // null: not set
    QString jsffz {};
    const char *mpjg = nullptr;
    int ifzf = 0;
    int ifsx = 1;
};

class EditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        doc = std::make_unique<uo_bjd>();
        const int row = header().appendRow();
        header().setValue(row, col::CJSJ, QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        doc->setTitleRow(row);
    }

    void TearDown() override
    {
        // Queued work may still refer to the control, so it runs while the control exists.
        PostQueue::drain();
        doc.reset();
        resetGlobals();
    }

    Table &header() { return *doc->dw_orv_bjd_data(); }
    Table &days() { return *doc->dw_orv_bjd_rc_data(); }
    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    Table &interfaces() { return *doc->dw_orv_bjd_sq_data(); }
    UndoHistory &history() { return doc->undoHistory(); }

    // Days with the ids 1..count, numbered, no changes pending.
    void addDays(int count, QDate start = QDate())
    {
        if (start.isValid())
            header().setValue(1, col::ksrq, QDateTime(start, QTime(0, 0)));
        for (int i = 1; i <= count; ++i) {
            const int row = days().appendRow();
            days().setValue(row, col::rcid, i);
            days().setValue(row, col::rcmc, QStringLiteral("第%1天").arg(i));
        }
        doc->uf_updatets();
    }

    int addItem(const Item &item)
    {
        Table &t = items();
        const int row = t.appendRow();
        t.setValue(row, col::jdid, item.jdid);
        t.setValue(row, col::rcid, item.rcid);
        // Only a null name gets the default, such as 项目3 for id 3; an empty but non-null name is
        // stored as given.
        t.setValue(row, col::jdmc, item.jdmc.isNull() ? QStringLiteral("项目%1").arg(item.jdid) : item.jdmc);
        t.setValue(row, col::tc, item.tc);
        t.setValue(row, col::tcid, item.tcid);
        t.setValue(row, col::ssjdid, item.ssjdid);
        if (item.jsfs)
            t.setValue(row, col::jsfs, *item.jsfs);
        if (!item.jsff.isNull())
            t.setValue(row, col::jsff, item.jsff);
        if (!item.jsffz.isNull())
            t.setValue(row, col::jsffz, item.jsffz);
        if (item.mpjg)
            t.setValue(row, col::mpjg, money(item.mpjg));
        t.setValue(row, col::ifzf, item.ifzf);
        t.setValue(row, col::ifsx, item.ifsx);
        return row;
    }

    int itemRow(qint64 jdid)
    {
        return items().find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    }

    QList<qint64> itemIds()
    {
        QList<qint64> ids;
        for (int row = 1; row <= items().rowCount(); ++row)
            ids << items().integer(row, col::jdid);
        // Sorted, so a comparison does not depend on row order; dayIds() keeps the row order
        // because there the order is part of the result.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    QList<qint64> dayIds()
    {
        QList<qint64> ids;
        for (int row = 1; row <= days().rowCount(); ++row)
            ids << days().integer(row, col::rcid);
        return ids;
    }

    // Records the refresh hooks of the control; mark() notes where a command returned.
    void traceHooks()
    {
        uo_bjd *d = doc.get();
        // Both connections write into this fixture's trace, which has to outlive the control;
        // TearDown destroys the control first.
        orvtest::traceChanges(*d, trace);
        QObject::connect(d, &uo_bjd::flashDataRequested, [this] { trace << "flashdata"; });
    }
    void mark() { trace << "|"; }
    // The trace so far, posted work done, and emptied.
    QStringList drained()
    {
        // Draining comes before the copy, so posted hooks land after the mark of the command that
        // posted them.
        PostQueue::drain();
        const QStringList out = trace;
        trace.clear();
        return out;
    }

    MessageRecorder messages;
    std::unique_ptr<uo_bjd> doc;
    QStringList trace;
};

inline QStringList L(std::initializer_list<const char *> entries)
{
    QStringList list;
    for (const char *e : entries)
        list << QString::fromUtf8(e);
    return list;
}

} // namespace editingtest
