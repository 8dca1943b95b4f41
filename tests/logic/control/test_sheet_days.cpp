// Day numbers and dates from the start date, moving days up and down, and a value a command sets in a
// day.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "support/changetrace.h"
#include "support/newdocumenttest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orv;

namespace {

// Gives each test a document with three days to number, date and move. The trace mixes the step
// names from traceChanges with the row numbers from dayRowRequested, so it shows the order between
// the two.
class SheetDays : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        while (doc->dw_rc()->rowCount() < 3)
            doc->uf_addrc(0, 1);
        // Runs what adding the days has posted before the trace is connected, so that none of it
        // turns up in a test's expectations.
        PostQueue::drain();
        orvtest::traceChanges(*doc, trace);
        QObject::connect(doc.get(), &uo_bjd::dayRowRequested,
                         [this](int row) { trace << QString::number(row); });
    }

    void setStart(const QDateTime &start)
    {
        // An invalid date is stored as a null value, which is how a test takes the start date
        // away.
        doc->dw_title()->setValue(doc->titleRow(), col::ksrq, start.isValid() ? Value(start) : Value());
    }

    // Reads one column from the first day to the last. A null shows as "-", and rq is reduced to
    // its date, so a time of day in it would not be seen.
    QStringList column(const QString &name) const
    {
        QStringList out;
        const Table &days = *doc->dw_rc();
        for (int row = 1; row <= days.rowCount(); ++row) {
            const Value v = days.value(row, name);
            out << (v.isNull()            ? QStringLiteral("-")
                        : name == col::rq ? v.toDateTime().date().toString(Qt::ISODate)
                                          : v.toString());
        }
        return out;
    }

    qint64 rcts() const { return doc->dw_orv_bjd_data()->integer(doc->titleRow(), col::rcts); }

    QStringList trace;
};

TEST_F(SheetDays, datesFollowTheStartDate)
{
    struct Case
    {
        QDateTime start;
        QStringList dates;
    };
    // From 30 January 2020 the three days get the start plus 0, 1 and 2 days and run over the end
    // of the month. A start of 1 January 1900 counts as no date. As the cases run on the same
    // days, the last two also show that dates set before are cleared, while numbers and day count
    // stay.
    const Case cases[] = {
        {QDateTime(QDate(2020, 1, 30), QTime(0, 0)), {"2020-01-30", "2020-01-31", "2020-02-01"}},
        // Only the date of the start counts.
        {QDateTime(QDate(2019, 12, 31), QTime(18, 30)), {"2019-12-31", "2020-01-01", "2020-01-02"}},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), {"-", "-", "-"}},
        {QDateTime(), {"-", "-", "-"}},
    };
    for (const Case &c : cases) {
        setStart(c.start);
        doc->uf_updatets();
        EXPECT_EQ(column(col::rq), c.dates) << c.start.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(column(col::ssts), QStringList({"1", "2", "3"}));
        EXPECT_EQ(rcts(), 3);
    }
}

TEST_F(SheetDays, numbersCloseUpAfterADayIsDeleted)
{
    setStart(QDateTime(QDate(2021, 5, 1), QTime(0, 0)));
    doc->uf_updatets();
    // The id tells the day itself apart from its number: after day 2 is gone, the same day stands
    // in row 2 with number 2 and the second date.
    const qint64 third = doc->dw_rc()->integer(3, col::rcid);
    doc->dw_rc()->deleteRow(2);
    doc->uf_updatets();
    EXPECT_EQ(column(col::ssts), QStringList({"1", "2"}));
    EXPECT_EQ(column(col::rq), QStringList({"2021-05-01", "2021-05-02"}));
    EXPECT_EQ(doc->dw_rc()->integer(2, col::rcid), third);
    EXPECT_EQ(rcts(), 2);
}

TEST_F(SheetDays, noDaysLeavesTheDayCountAlone)
{
    doc->dw_rc()->discardRows(1, doc->dw_rc()->rowCount());
    doc->uf_updatets();
    // With no rows left the stored count is not brought down to 0; it stays at the 3 from before.
    EXPECT_EQ(rcts(), 3);
}

TEST_F(SheetDays, movingUpSwapsPlacesAndKeepsTheDay)
{
    setStart(QDateTime(QDate(2020, 1, 30), QTime(0, 0)));
    doc->uf_updatets();
    // The ids show which day is where. They change places in the move, while numbers and dates
    // belong to the place and read the same as before.
    const qint64 first = doc->dw_rc()->integer(1, col::rcid);
    const qint64 second = doc->dw_rc()->integer(2, col::rcid);
    trace.clear();

    EXPECT_EQ(doc->uf_rcup(2), 1);
    trace << "--";
    PostQueue::drain();

    EXPECT_EQ(doc->dw_rc()->integer(1, col::rcid), second);
    EXPECT_EQ(doc->dw_rc()->integer(2, col::rcid), first);
    EXPECT_EQ(column(col::ssts), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(col::rq), QStringList({"2020-01-30", "2020-01-31", "2020-02-01"}));
    // The first entry is the day's new row, the same value the call returned. Nothing follows the
    // "--", so no step is left to posted work.
    EXPECT_EQ(trace, QStringList({"1", "xmlist", "rcsm", "hs", "savedo", "--"}));
}

TEST_F(SheetDays, movingDownRunsTheRelayoutToo)
{
    const qint64 first = doc->dw_rc()->integer(1, col::rcid);
    trace.clear();
    EXPECT_EQ(doc->uf_rcdown(1), 2);
    trace << "--";
    PostQueue::drain();
    EXPECT_EQ(doc->dw_rc()->integer(2, col::rcid), first);
    // Moving down has one step more than moving up, the "height" right after the row number.
    EXPECT_EQ(trace, QStringList({"2", "height", "xmlist", "rcsm", "hs", "savedo", "--"}));
}

TEST_F(SheetDays, movesPastTheEndsChangeNothing)
{
    const QList<qint64> before = {doc->dw_rc()->integer(1, col::rcid), doc->dw_rc()->integer(2, col::rcid),
                                  doc->dw_rc()->integer(3, col::rcid)};
    trace.clear();
    // The last day cannot go down nor the first up, and 0 and 9 are not rows at all. Each call
    // gives 0 and leaves no trace, even after posted work has had its turn.
    EXPECT_EQ(doc->uf_rcdown(3), 0);
    EXPECT_EQ(doc->uf_rcup(1), 0);
    EXPECT_EQ(doc->uf_rcup(0), 0);
    EXPECT_EQ(doc->uf_rcup(9), 0);
    EXPECT_EQ(doc->uf_rcdown(0), 0);
    PostQueue::drain();
    EXPECT_TRUE(trace.isEmpty()) << trace.join(',').toStdString();
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(doc->dw_rc()->integer(row, col::rcid), before.at(row - 1));
}

TEST_F(SheetDays, addedDaysNeverTakeTheWholeTripId)
{
    // Day lists write the whole trip as "<100>": a day of that id could not be told from it.
    doc->dw_rc()->setValue(3, col::rcid, 98);
    // The new ids count on from 98: the first day gets 99, and the second passes over 100 and gets
    // 101.
    doc->uf_addrc(0, 2);
    PostQueue::drain();
    EXPECT_EQ(column(col::rcid).mid(3), (QStringList {"99", "101"}));
}

TEST_F(SheetDays, aValueACommandSetsRunsTheCommandsStepsAfterThePendingEdits)
{
    using Part = RefreshChain::Part;
    // A pending edit of the sheet: the day name typed into day 1, written when the sheet accepts it.
    doc->setAcceptText([this] {
        // uf_setvalue gives a value above zero when it has written; the sheet's answer is 0 for
        // accepted and -1 for failed.
        trace << "accept";
        return doc->uf_setvalue(Part::Days, 1, col::rcmc, Value(QStringLiteral("湖边"))) > 0 ? 0 : -1;
    });
    trace.clear();
    // Setting a value for a command first has the sheet accept its pending edit, so the name in
    // day 1 is written before the picture in day 2.
    EXPECT_EQ(doc->uf_setvalue(Part::Days, 2, col::rctp, Value(QStringLiteral("lake.jpg")),
                               DocEvent::DayPictureChosen),
              1);
    EXPECT_EQ(doc->dw_rc()->text(1, col::rcmc), QStringLiteral("湖边"));
    EXPECT_EQ(doc->dw_rc()->text(2, col::rctp), QStringLiteral("lake.jpg"));
    // The typed name first with its own steps, then the picture with the command's one step, not with
    // the day texts a typed picture name brings.
    EXPECT_EQ(trace, QStringList({"accept", "xmlist", "hs", "rcsm", "savedo", "savedo"}));

    // A row that is not there: nothing written, nothing run.
    doc->setAcceptText({});
    // An unchanged stamp is taken as the sign that the table was not written; row 9 is past the
    // three days.
    const quint64 stamp = doc->dw_rc()->stamp();
    trace.clear();
    EXPECT_EQ(doc->uf_setvalue(Part::Days, 9, col::rctp, Value(QStringLiteral("lake.jpg")),
                               DocEvent::DayPictureChosen),
              -1);
    EXPECT_EQ(doc->dw_rc()->stamp(), stamp);
    EXPECT_TRUE(trace.isEmpty()) << trace.join(',').toStdString();
}

} // namespace
