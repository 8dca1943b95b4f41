// Finding text on the sheet: the order of the views and cells, the caret and selection it goes on
// from, the scroll positions, the wrap to the top, and the texts it searches.

#include "test_editing_support.h"

#include "logic/control/editdispatch.h"
#include "logic/control/findpositions.h"
#include "logic/control/textfinder.h"

namespace editingtest {
namespace {

using View = FindViews::View;

class FindTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(3);
        header().setValue(1, col::bjdmc, QStringLiteral("桂林桂林游"));
        days().setValue(1, col::rcsm, QStringLiteral("抵达桂林"));
        days().setValue(2, col::rcmc, QStringLiteral("桂林—阳朔"));
        days().setValue(3, col::rcmc, QString());
        days().setValue(3, col::rcsm, QStringLiteral("返程"));
        header().setValue(1, col::zsbzsm, QStringLiteral("桂林宾馆"));
        header().setValue(1, col::dybz, QStringLiteral("桂林<orv:导游>"));
        header().setValue(1, col::dybzsm, QStringLiteral("桂林导游服务"));
        header().setValue(1, col::mpbz, QStringLiteral("桂林门票"));
        header().setValue(1, col::mpbzsm, QStringLiteral("桂林景点门票"));
        header().setValue(1, col::bz, QStringLiteral("备注桂林"));
        addItem({.jdid = 1, .jdmc = "桂林米粉"});
        addItem({.jdid = 2, .jdmc = "象鼻山"});
        addItem({.jdid = 3, .jdmc = "桂林桂林"});
        QObject::connect(&positions(), &FindPositions::sheetScrollRequested,
                         [this](int position) { scrolls << position; });
    }

    FindPositions &positions() { return doc->finder().positions(); }

    // Where the find stands: stage, row and column of that view, caret, selection length.
    QString where()
    {
        const auto view = View(positions().findStage());
        return QStringLiteral("%1 %2 %3 %4/%5")
            .arg(int(view))
            .arg(positions().currentRow(view))
            .arg(positions().currentColumn(view))
            .arg(positions().caretPosition(view))
            .arg(positions().selectionLength(view));
    }

    QList<int> scrolls;
};

TEST_F(FindTest, EachCallFindsTheNextOccurrenceDownTheSheet)
{
    struct Hit
    {
        int result;
        QString where;
        QList<int> scroll;
    };
    const QList<Hit> hits {
        {1, "1 1 bjdmc 1/2", {1}},
        {1, "1 1 bjdmc 3/2", {1}},
        {1, "2 1 rcsm 3/2", {1}},
        {1, "2 2 rcmc 1/2", {2}},
        {1, "3 1 zsbzsm 1/2", {5}},
        // The generated service and sights texts, not their templates.
        {1, "3 1 dybzsm 1/2", {}},
        {1, "3 1 mpbzsm 1/2", {}},
        {1, "3 1 bz 3/2", {}},
        {1, "4 1 compute_xmmc 0/0", {7}},
        // One hit per item, also for a name that holds the text twice.
        {1, "4 3 compute_xmmc 0/0", {7}},
        {0, "1 1 bjdmc 1/0", {}},
    };
    for (int i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i + 1);
        scrolls.clear();
        EXPECT_EQ(doc->uf_findtext(QStringLiteral("桂林")), hits.at(i).result);
        PostQueue::drain();
        EXPECT_EQ(where(), hits.at(i).where);
        EXPECT_EQ(scrolls, hits.at(i).scroll);
    }
}

TEST_F(FindTest, TheSearchGoesOnFromTheCaretAndTheSelection)
{
    struct Case
    {
        const char *name;
        View view;
        int row;
        QString column;
        int caret;
        int length;
        QString where;
    };
    const QList<Case> cases {
        {"caret after the day text's occurrence", View::dw_rc, 1, col::rcsm, 4, 0, "2 2 rcmc 1/2"},
        {"a selection of the user's", View::dw_title, 1, col::bjdmc, 1, 1, "1 1 bjdmc 3/2"},
        {"another day column starts with the title", View::dw_rc, 2, col::sscs, 5, 0, "2 2 rcmc 1/2"},
        {"another standards column starts with the first", View::dw_orv_bjd_jdbzsm, 1, col::hsbj, 1, 0,
         "3 1 zsbzsm 1/2"},
        {"the item after the current one", View::dw_orv_bjd_jdbz, 1, QString(), 0, 0, "4 3 compute_xmmc 0/0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        positions().setFindStage(c.view);
        positions().setRow(c.view, c.row);
        positions().setColumn(c.view, c.column);
        positions().selectText(c.view, c.caret, c.length);
        EXPECT_EQ(doc->uf_findtext(QStringLiteral("桂林")), 1);
        EXPECT_EQ(where(), c.where);
    }
}

TEST_F(FindTest, BlanksFindNothingAndMoveNothing)
{
    positions().setFindStage(View::dw_rc);
    positions().selectText(View::dw_rc, 2, 0);
    for (const QString &text : {QStringLiteral("   "), QStringLiteral(""), QString()})
        EXPECT_EQ(doc->uf_findtext(text), 0);
    EXPECT_EQ(where(), "2 1 rcmc 2/0");
    EXPECT_TRUE(scrolls.isEmpty());
}

TEST_F(FindTest, TheFindRequestStartsAgainAtTheTopOnce)
{
    EditDispatch dispatch(*doc);
    positions().setFindStage(View::dw_orv_bjd_jdbz);
    positions().setRow(View::dw_orv_bjd_jdbz, 3);
    dispatch.ue_findtext(QStringLiteral("桂林"));
    EXPECT_EQ(where(), "1 1 bjdmc 1/2");

    // A text found nowhere ends at the top after one pass, with no message.
    dispatch.ue_findtext(QStringLiteral("不存在"));
    EXPECT_EQ(where(), "1 1 bjdmc 1/0");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(FindTest, AnItemHitScrollsByItsRow)
{
    days().reset();
    addDays(5);
    items().reset();
    for (int id = 1; id <= 13; ++id)
        addItem({.jdid = id, .jdmc = id == 13 ? QStringLiteral("唯一") : QStringLiteral("项目")});
    positions().setFindStage(View::dw_orv_bjd_jdbz);
    EXPECT_EQ(doc->uf_findtext(QStringLiteral("唯一")), 1);
    EXPECT_EQ(scrolls, QList<int> {11});
    PostQueue::drain();
    EXPECT_EQ(where(), "4 13 compute_xmmc 0/0");
}

// The item stage looks in the item's own name: the "（自费）" the list adds to a self-paid item's
// label is not found there, while a name that holds it is.
TEST_F(FindTest, AnItemIsFoundByItsNameNotByItsSelfPaidLabel)
{
    items().reset();
    addItem({.jdid = 1, .jdmc = "漓江游船", .ifzf = 1});
    addItem({.jdid = 2, .jdmc = "象山（自费）"});
    positions().setFindStage(View::dw_orv_bjd_jdbz);
    EXPECT_EQ(doc->uf_findtext(QStringLiteral("（自费）")), 1);
    PostQueue::drain();
    EXPECT_EQ(where(), "4 2 compute_xmmc 0/0");
    EXPECT_EQ(doc->uf_findtext(QStringLiteral("（自费）")), 0);
}

} // namespace
} // namespace editingtest
