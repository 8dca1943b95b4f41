// Loading the four tables from the table files of a working folder.

#include "support/changetrace.h"
#include "test_store_support.h"

#include <QFile>

using namespace orv;
using storetest::StoreTest;
using storetest::Tables;

namespace {

class StoreLoadTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        orvtest::traceChanges(*doc, steps, [this](const QString &step) {
            if (step == "hs" || step == "savedo")
                trace << step;
        });
    }

    // A document as another program would have stored it: rows out of their order, items without a
    // usable number, a sub-item stored before its main item, text with stored line breaks.
    static Tables stored()
    {
        Tables t;
        const int h = t.header.appendRow();
        t.header.setValue(h, col::bjdmc, "存的名字");
        t.header.setValue(h, col::renshu, 6);
        t.header.setValue(h, col::wxts, "一<orv:换行>二<orv:换行>");
        for (const int ssts : {3, 1, 2}) {
            const int r = t.days.appendRow();
            t.days.setValue(r, col::rcid, ssts * 10);
            t.days.setValue(r, col::ssts, ssts);
        }
        struct Item
        {
            Value jdid;
            int rcid;
            int sx;
            int ssjdid;
        };
        for (const Item &i :
             {Item {Value(1), 20, 2, 0}, Item {Value(), 10, 1, 0}, Item {Value(2), 10, 5, 3},
              Item {Value(0), 10, 1, 0}, Item {Value(3), 20, 1, 0}, Item {Value(-2), 10, 1, 0}}) {
            const int r = t.items.appendRow();
            t.items.setValue(r, col::jdid, i.jdid);
            t.items.setValue(r, col::rcid, i.rcid);
            t.items.setValue(r, col::sx, i.sx);
            t.items.setValue(r, col::ssjdid, i.ssjdid);
        }
        for (const int sqid : {7, 3, 5}) {
            const int r = t.interfaces.appendRow();
            t.interfaces.setValue(r, col::sqid, sqid);
        }
        return t;
    }

    QString working() const { return globals().as_tempname; }

    QStringList trace;
    QStringList steps; // every traced refresh step
};

QList<qint64> column(const Table &t, const QString &name)
{
    QList<qint64> values;
    for (int r = 1; r <= t.rowCount(); ++r)
        values << t.integer(r, name);
    return values;
}

TEST_F(StoreLoadTest, LoadsTheTablesInTheirStandingOrder)
{
    stored().write(working());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    ASSERT_TRUE(doc->uf_importorvdata());

    const Table &header = *doc->dw_orv_bjd_data();
    ASSERT_EQ(header.rowCount(), 1);
    EXPECT_EQ(globals().as_bjdmc, "存的名字");
    EXPECT_EQ(header.text(1, col::bjdmc), "存的名字");
    EXPECT_EQ(header.text(1, col::wxts), "一\r\n二\r\n");
    EXPECT_EQ(header.integer(1, col::rcts), 3);
    EXPECT_GE(header.dateTime(1, col::SGSJ), before);
    EXPECT_EQ(doc->headCount(), 6);
    EXPECT_EQ(column(*doc->dw_orv_bjd_rc_data(), col::rcid), QList<qint64>({10, 20, 30}));
    EXPECT_EQ(column(*doc->dw_orv_bjd_rc_data(), col::ssts), QList<qint64>({1, 2, 3}));
    // Days in their standing order; items in the display order that the load's refresh gives them
    // (package, then main item followed by its sub-items), which neither the file nor the standing
    // order (rcid, sx) has.
    EXPECT_EQ(column(*doc->dw_orv_bjd_rc_jindian_data(), col::jdid), QList<qint64>({1, 3, 2}));
    EXPECT_EQ(column(*doc->dw_orv_bjd_sq_data(), col::sqid), QList<qint64>({7, 3, 5}));

    // The header counts as not modified, the other tables as changed until the caller clears them.
    EXPECT_EQ(header.modifiedCount(), 0);
    EXPECT_TRUE(doc->uf_checkmodified());

    // The load's refresh ran its figures and its undo step before it returned.
    EXPECT_EQ(trace, QStringList({"hs", "savedo"}));
    PostQueue::drain();
    EXPECT_EQ(trace, QStringList({"hs", "savedo"}));
}

// The rows of a file in the current layout are taken over whole: they must come out as if carried cell
// by cell, line breaks restored and every stored column counting as set.
TEST_F(StoreLoadTest, RowsComeInWithTheirLineBreaksAndAsSet)
{
    Tables t = stored();
    t.days.setValue(1, col::bz, "早<orv:换行>晚");
    t.items.setValue(1, col::bz, "<orv:换行>");
    t.interfaces.setValue(1, col::bz, "甲<orv:换行>乙<orv:换行>丙");
    t.write(working());
    ASSERT_TRUE(doc->uf_importorvdata());

    const Table &days = *doc->dw_orv_bjd_rc_data();
    const Table &interfaces = *doc->dw_orv_bjd_sq_data();
    EXPECT_EQ(days.text(3, col::bz), "早\r\n晚"); // stored first, third in day order
    EXPECT_EQ(interfaces.text(1, col::bz), "甲\r\n乙\r\n丙");
    const Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    QStringList remarks;
    for (int r = 1; r <= items.rowCount(); ++r)
        remarks << items.text(r, col::bz);
    EXPECT_TRUE(remarks.contains("\r\n"));
    for (const Table *table : {&days, &items, &interfaces}) {
        for (int r = 1; r <= table->rowCount(); ++r) {
            EXPECT_EQ(table->rowStatus(r), RowStatus::NewModified) << table->layout().toStdString();
            for (int c = 0; c < table->columnCount(); ++c)
                EXPECT_TRUE(table->isColumnModified(r, c))
                    << table->layout().toStdString() << " " << table->column(c).name.toStdString();
        }
    }
}

TEST_F(StoreLoadTest, DocumentNameRule)
{
    struct Case
    {
        QString given;
        QString expected;
    };
    const Case cases[] = {{"", "存的名字"}, {"   ", "存的名字"}, {"Guilin", "Guilin"}};
    stored().write(working());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        globals().as_bjdmc = c.given;
        ASSERT_TRUE(doc->uf_importorvdata());
        EXPECT_EQ(globals().as_bjdmc, c.expected);
        EXPECT_EQ(doc->dw_title()->text(1, col::bjdmc), c.expected);
    }
}

TEST_F(StoreLoadTest, HeaderRowComesFromTheLastStoredRow)
{
    Tables t = stored();
    t.header.setValue(t.header.appendRow(), col::zysx, "第二行");
    t.write(working());
    ASSERT_TRUE(doc->uf_importorvdata());
    ASSERT_EQ(doc->dw_orv_bjd_data()->rowCount(), 1);
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(1, col::zysx), "第二行");

    t.header.reset();
    t.days.reset();
    t.items.reset();
    t.interfaces.reset();
    doc->waitForWorkingCopy(); // the load's own copy of its tables goes first
    t.write(working());
    ASSERT_TRUE(doc->uf_importorvdata());
    EXPECT_EQ(doc->dw_orv_bjd_data()->rowCount(), 1);
    EXPECT_TRUE(doc->dw_orv_bjd_data()->value(1, col::zysx).isNull());
    EXPECT_EQ(doc->dw_orv_bjd_rc_data()->rowCount(), 0);
    EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), 0);
    EXPECT_EQ(doc->dw_orv_bjd_sq_data()->rowCount(), 0);
}

TEST_F(StoreLoadTest, TableFileMissingOrUnreadable)
{
    struct Case
    {
        const char *file;
        bool missing;
        const char *message;
    };
    const Case cases[] = {
        {"ORV_BJD_DATA.xml", true, "找不到文件数据！"},
        {"ORV_BJD_RC_DATA.xml", true, "找不到行程数据！"},
        {"ORV_BJD_RC_JINDIAN_DATA.xml", true, "找不到项目数据！"},
        {"ORV_BJD_SQ_DATA.xml", true, "找不到接口数据！"},
        {"ORV_BJD_DATA.xml", false, "获取文件数据错误！"},
        {"ORV_BJD_RC_DATA.xml", false, "获取行程数据错误！"},
        {"ORV_BJD_RC_JINDIAN_DATA.xml", false, "获取项目数据错误！"},
        {"ORV_BJD_SQ_DATA.xml", false, "获取接口数据错误！"},
    };
    const QStringList order
        = {"ORV_BJD_DATA.xml", "ORV_BJD_RC_DATA.xml", "ORV_BJD_RC_JINDIAN_DATA.xml", "ORV_BJD_SQ_DATA.xml"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        doc->ue_newfile(); // one day, no items, the two dictionary interfaces
        PostQueue::drain();
        // The files below replace the working copy of the new document: it is written first.
        doc->waitForWorkingCopy();
        trace.clear();
        messages.clear();
        globals().as_bjdmc.clear();
        stored().write(working());
        const QString path = QDir(working()).filePath(c.file);
        if (c.missing)
            QFile::remove(path);
        else
            testsupport::writeAll(path, "<d_orv_bjd_data><not closed>");

        EXPECT_FALSE(doc->uf_importorvdata());
        ASSERT_EQ(messages.texts().size(), 1);
        // An unreadable file names itself and where its XML goes wrong on a second line.
        if (c.missing)
            EXPECT_EQ(messages.texts().first(), c.message);
        else
            EXPECT_EQ(messages.texts().first(),
                      QString(c.message) + "\n表 " + c.file
                          + " 不是有效的表文件：第 1 行第 29 个字符处的 XML 有误。");
        EXPECT_EQ(messages.messages().first().title, kTitleError);

        const int failed = int(order.indexOf(c.file));
        EXPECT_EQ(doc->dw_title()->text(1, col::bjdmc), failed > 0 ? "存的名字" : "");
        EXPECT_EQ(doc->dw_rc()->rowCount(), failed > 1 ? 3 : 1);
        EXPECT_EQ(doc->dw_orv_bjd_jdbz()->rowCount(), failed > 2 ? 3 : 0);
        EXPECT_EQ(doc->dw_orv_bjd_sq_data()->rowCount(), 2);
        PostQueue::drain();
        EXPECT_TRUE(trace.isEmpty());
    }
}

TEST_F(StoreLoadTest, TableFilesAreFoundInAnyLetterCase)
{
    stored().write(working());
    QFile::rename(QDir(working()).filePath("ORV_BJD_RC_DATA.xml"),
                  QDir(working()).filePath("orv_bjd_rc_data.XML"));
    ASSERT_TRUE(doc->uf_importorvdata());
    EXPECT_EQ(doc->dw_rc()->rowCount(), 3);
}

} // namespace
