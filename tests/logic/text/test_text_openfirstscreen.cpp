// An open that makes before the sheet's first paint only the texts its first screen shows: once the rest
// has been made, the document is the one an open that made everything at once gives, and an edit or a
// save made before the rest was made loses nothing.

#include "test_text_support.h"

#include "bench/largedocument.h"
#include "logic/control/undohistory.h"
#include "logic/document/documentfile.h"
#include "logic/document/test_store_support.h"

#include <functional>
#include <memory>

using namespace orv;
using Part = RefreshChain::Part;

namespace {

const QList<QPair<QString, Value>> kSettings {
    {configid::kAXMBQ, "<orv:项目名称>（<orv:执行次数>次）"},
    {configid::kAXCBQ, "<orv:行程项目列表>；<orv:用餐>"},
    {configid::kATCBQ, "<orv:套餐名称>：<orv:套餐项目列表>"},
};

constexpr int kShownDays = 3;
// A day far below the first screen.
constexpr int kLaterDay = 20;
const QString kStale = QStringLiteral("旧");

// The opening stamp is the time of each open.
const QStringList kOpenTimes {col::SGSJ};

class OpenFirstScreenTest : public storetest::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        texttest::useSettings(kSettings);
        const QString atOnce = makeWorkingFolder(QStringLiteral("orv240315093013"));
        useWorkingFolder(atOnce);
        storeStaleDocument();
        plain = std::make_unique<uo_bjd>();
        ASSERT_TRUE(plain->uf_importorvdata());
        PostQueue::drain();
        plain->waitForWorkingCopy();

        useWorkingFolder(makeWorkingFolder(QStringLiteral("orv240315093014")));
        storeStaleDocument();
        doc->setFirstScreen({[] { return kShownDays; },
                             [this](std::function<void()> call) { afterPaint = std::move(call); }});
        ASSERT_TRUE(doc->uf_importorvdata());
    }

    // The large document as a file of an older program would hold it: every generated text stale. One
    // day short of the most a document holds, so that a day can be added.
    void storeStaleDocument()
    {
        uo_bjd built;
        // The working folder holds what is stored below, and nothing its working copy would write later.
        built.setKeepsWorkingCopy(false);
        benchdoc::fillDocument(built);
        const Table &days = *built.dw_orv_bjd_rc_data();
        messages.answer(MessageAnswer::Yes);
        ASSERT_EQ(built.uf_delrc(days.integer(days.rowCount(), col::rcid)), 0);
        messages.clear();
        (void)built.uf_setrenshu();
        built.uf_flash();
        PostQueue::drain();
        storetest::Tables tables;
        tables.header = *built.dw_orv_bjd_data();
        tables.days = *built.dw_orv_bjd_rc_data();
        tables.items = *built.dw_orv_bjd_rc_jindian_data();
        tables.interfaces = *built.dw_orv_bjd_sq_data();
        for (int row = 1; row <= tables.items.rowCount(); ++row) {
            tables.items.setValue(row, col::xmsm, kStale);
            tables.items.setValue(row, col::xmsmflag, kStale);
        }
        for (int row = 1; row <= tables.days.rowCount(); ++row) {
            tables.days.setValue(row, col::rcsm, kStale);
            tables.days.setValue(row, col::rcsmflag, kStale);
        }
        tables.write(globals().as_tempname);
    }

    // The first difference of the four tables, their row states and the undo history of the two
    // documents; "" when there is none. Row states are left out with `states` Ignored.
    enum class States { Compared, Ignored };
    static QString difference(uo_bjd &a, uo_bjd &b, States states = States::Compared)
    {
        const QList<QPair<QString, std::function<const SharedTable &(const uo_bjd &)>>> tables {
            {"header", &uo_bjd::dw_orv_bjd_data},
            {"days", &uo_bjd::dw_orv_bjd_rc_data},
            {"items", &uo_bjd::dw_orv_bjd_rc_jindian_data},
            {"interfaces", &uo_bjd::dw_orv_bjd_sq_data},
            {"day items", &uo_bjd::dw_orv_bjd_rc_jindians_data},
        };
        for (const auto &[name, table] : tables) {
            const Table &x = *table(a);
            const Table &y = *table(b);
            const QStringList xs = storetest::cells(x, kOpenTimes);
            const QStringList ys = storetest::cells(y, kOpenTimes);
            for (int i = 0; i < qMin(xs.size(), ys.size()); ++i) {
                if (xs.at(i) != ys.at(i))
                    return name + ": " + xs.at(i) + " against " + ys.at(i);
            }
            if (xs.size() != ys.size())
                return name + ": a different size";
            for (int row = 1; states == States::Compared && row <= x.rowCount(); ++row) {
                if (x.rowStatus(row) != y.rowStatus(row))
                    return name + QStringLiteral(" row %1: state").arg(row);
            }
        }
        if (a.hasChanges() != b.hasChanges())
            return QStringLiteral("changes");
        if (a.undoHistory().stepCount() != b.undoHistory().stepCount()
            || a.undoHistory().doid() != b.undoHistory().doid())
            return QStringLiteral("undo history");
        return {};
    }

    static QString dayText(uo_bjd &d, int row) { return d.dw_orv_bjd_rc_data()->text(row, col::rcsm); }

    // The items table as the working copy last wrote it into the document's working folder.
    static QStringList workingCopyItems(uo_bjd &d, const QString &folder)
    {
        d.waitForWorkingCopy();
        Table items = doctables::newItems();
        EXPECT_GE(XmlTableFile::read(items, QDir(folder).filePath("ORV_BJD_RC_JINDIAN_DATA.xml")), 0);
        return storetest::cells(items);
    }

    std::unique_ptr<uo_bjd> plain;
    std::function<void()> afterPaint;
};

TEST_F(OpenFirstScreenTest, TheRestFollowsThePaintAndTheDocumentIsTheOneOpenedAtOnce)
{
    // Before the paint: the first screen's days have their texts, a day far below has its stored one.
    ASSERT_TRUE(afterPaint);
    EXPECT_TRUE(doc->openPending());
    for (int row = 1; row <= kShownDays; ++row)
        EXPECT_EQ(dayText(*doc, row), dayText(*plain, row)) << row;
    EXPECT_EQ(dayText(*doc, kLaterDay), kStale);
    EXPECT_NE(dayText(*plain, kLaterDay), kStale);

    // The posted work of the open, then the paint's.
    PostQueue::drain();
    afterPaint();
    PostQueue::drain();
    EXPECT_FALSE(doc->openPending());
    EXPECT_EQ(difference(*doc, *plain), "");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join('|').toStdString();
    // The working copy holds the texts made after the paint.
    EXPECT_EQ(workingCopyItems(*doc, globals().as_tempname),
              workingCopyItems(*plain, QDir(docs.path()).filePath("Orvanta/Temp/orv240315093013")));

    // The open's undo step holds the whole document: an edit taken back gives it again.
    for (uo_bjd *each : {doc.get(), plain.get()}) {
        ASSERT_EQ(each->uf_setvalue(Part::Days, kLaterDay, col::rcmc, Value(QStringLiteral("改名"))), 1);
        ASSERT_EQ(each->ue_undo(), 0);
        PostQueue::drain();
    }
    EXPECT_EQ(difference(*doc, *plain), "");
}

TEST_F(OpenFirstScreenTest, AnEditBeforeTheRestLosesNothing)
{
    // A typed value and a command, before the open's posted work and the paint.
    for (uo_bjd *each : {doc.get(), plain.get()}) {
        ASSERT_EQ(each->uf_setvalue(Part::Days, kLaterDay, col::rcmc, Value(QStringLiteral("改名"))), 1);
        ASSERT_GT(each->uf_rcdown(kLaterDay), 0);
    }
    EXPECT_FALSE(doc->openPending());
    EXPECT_EQ(difference(*doc, *plain), "");
    EXPECT_TRUE(doc->hasChanges());

    // The paint's call finds nothing left to do; undo goes back step by step as after an open at once.
    PostQueue::drain();
    afterPaint();
    PostQueue::drain();
    EXPECT_EQ(difference(*doc, *plain), "");
    for (int step = 0; step < 2; ++step) {
        for (uo_bjd *each : {doc.get(), plain.get()}) {
            ASSERT_EQ(each->ue_undo(), 0);
            PostQueue::drain();
        }
        EXPECT_EQ(difference(*doc, *plain), "") << step;
    }
}

// A command of the sheet made before the open's posted work and the paint, and then undone.
struct EarlyCommand
{
    const char *name;
    std::function<void(uo_bjd &)> run;
};

qint64 laterDayId(uo_bjd &d)
{
    return d.dw_orv_bjd_rc_data()->integer(kLaterDay, col::rcid);
}

const EarlyCommand kEarlyCommands[] {
    {"DayDown", [](uo_bjd &d) { EXPECT_EQ(d.uf_rcdown(kLaterDay), kLaterDay + 1); }},
    {"DayUp", [](uo_bjd &d) { EXPECT_EQ(d.uf_rcup(kLaterDay), kLaterDay - 1); }},
    {"DaysAdded", [](uo_bjd &d) { EXPECT_GT(d.uf_addrc(kLaterDay, 1), 0); }},
    {"DayDeleted", [](uo_bjd &d) { EXPECT_EQ(d.uf_delrc(laterDayId(d)), 0); }},
    {"PricesCleared", [](uo_bjd &d) { EXPECT_EQ(d.uf_clearjg(3), 1); }},
};

class EarlyCommandTest : public OpenFirstScreenTest, public ::testing::WithParamInterface<EarlyCommand>
{
};

// Whatever way a command enters the document, the open's work is done before it writes: the open's undo
// step and the command's own are those of a document that was opened and settled first.
TEST_P(EarlyCommandTest, ChangesOnlyWhatItChangesAndIsUndoneToTheDocumentAsOpened)
{
    ASSERT_TRUE(doc->openPending());
    for (uo_bjd *each : {doc.get(), plain.get()}) {
        // As the open of a file leaves it: saved.
        each->ue_resetupdate();
        messages.answer(MessageAnswer::Yes);
        GetParam().run(*each);
    }
    EXPECT_FALSE(doc->openPending());
    EXPECT_EQ(difference(*doc, *plain), "");

    // Undone, the texts are those of the document as opened. (The row states differ: the open's step
    // holds the rows as the open's reset left them, where the open made at once recorded its step before
    // that reset.)
    for (uo_bjd *each : {doc.get(), plain.get()}) {
        ASSERT_EQ(each->ue_undo(), 0);
        PostQueue::drain();
    }
    EXPECT_EQ(difference(*doc, *plain, States::Ignored), "");
    EXPECT_EQ(dayText(*doc, kLaterDay), dayText(*plain, kLaterDay));
    // The paint's call finds nothing left to do.
    afterPaint();
    PostQueue::drain();
    EXPECT_EQ(difference(*doc, *plain, States::Ignored), "");
    for (uo_bjd *each : {doc.get(), plain.get()}) {
        ASSERT_EQ(each->ue_redo(), 0);
        PostQueue::drain();
    }
    EXPECT_EQ(difference(*doc, *plain, States::Ignored), "");
}

INSTANTIATE_TEST_SUITE_P(OpenFirstScreen, EarlyCommandTest, ::testing::ValuesIn(kEarlyCommands),
                         [](const ::testing::TestParamInfo<EarlyCommand> &info) { return info.param.name; });

TEST_F(OpenFirstScreenTest, ASaveBeforeTheRestSavesEveryText)
{
    chooseFile(docPath("saved.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(doc->openPending());

    QTemporaryDir unpacked;
    ASSERT_TRUE(ZipArchive::extractAll(docPath("saved.orv"), unpacked.path()).ok);
    Table saved = doctables::newItems();
    ASSERT_GE(XmlTableFile::read(saved, QDir(unpacked.path()).filePath("ORV_BJD_RC_JINDIAN_DATA.xml")), 0);
    const Table &items = *plain->dw_orv_bjd_rc_jindian_data();
    ASSERT_EQ(saved.rowCount(), items.rowCount());
    for (int row = 1; row <= items.rowCount(); ++row)
        EXPECT_EQ(docfile::unmarkLineBreaks(saved.text(row, col::xmsm)), items.text(row, col::xmsm)) << row;
    EXPECT_NE(saved.text(items.rowCount(), col::xmsm), kStale);
}

} // namespace
