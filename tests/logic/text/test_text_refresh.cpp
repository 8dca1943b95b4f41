// The generators as members of the document control: day texts with the reception-standard texts,
// item and package texts, their settings, failures, and the texts as a saved document stores them.

#include "test_text_support.h"

#include "logic/document/test_store_support.h"

using namespace orv;
using texttest::addRow;
using texttest::Row;

namespace {

// The view holding the templates of a generator, answering its commit of a pending edit.
class AcceptingView : public TemplateView
{
public:
    int currentRow() const override { return 1; }
    QString currentColumn() const override { return {}; }
    void setCurrentColumn(const QString &) override { }
    void setFocus() override { }
    void deleteSelection() override { }
    // Counts the calls, so a test can show that a generator did not ask this view to commit.
    int acceptText() override
    {
        ++asked;
        return result;
    }
    int caretPosition() const override { return 1; }
    void setText(int, const QString &, const QString &) override { }
    void placeCaret(int) override { }

    int result = 1;
    int asked = 0;
};

// Calls the generators directly on a document whose header has its one row; each test adds the
// days and items it needs.
class TextRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        doc = std::make_unique<uo_bjd>();
        doc->dw_title()->appendRow();
    }
    void TearDown() override
    {
        doc.reset();
        PostQueue::drain();
        resetGlobals();
    }

    int day(qint64 rcid, const QString &templ, const Row &more = {})
    {
        // Cells are written in list order, so a column repeated in more overrides the value set
        // here.
        return addRow(days(), Row {{col::rcid, rcid}, {col::rcsmcode, templ}} + more);
    }

    Table &days() { return *doc->dw_rc(); }
    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    Table &header() { return *doc->dw_title(); }

    MessageRecorder messages;
    std::unique_ptr<uo_bjd> doc;
};

TEST_F(TextRefresh, DayTextsThenStandardTexts)
{
    day(1, "<orv:城市>", {{col::sscs, "桂林"}});
    // Without lodging items or a setting the automatic tag yields nothing, which leaves "住" to
    // replace the stale text.
    header().setValue(1, col::zsbz, "住<orv:自动>");
    header().setValue(1, col::zsbzsm, "stale");
    EXPECT_EQ(doc->uf_flashrcsm(), 0);
    // The marked text keeps each value inside its markers; the display text below is the same text
    // without them.
    EXPECT_EQ(days().text(1, col::rcsmflag), "<orv行程城市>桂林</orv>");
    EXPECT_EQ(days().text(1, col::rcsm), "桂林");
    EXPECT_EQ(header().text(1, col::zsbzsm), "住");
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(TextRefresh, BlankTemplateClearsBothTexts)
{
    // A single space counts as blank, and the old texts are emptied, not kept.
    day(1, " ", {{col::rcsm, "old"}, {col::rcsmflag, "<orv行程城市>old</orv>"}});
    EXPECT_EQ(doc->uf_flashrcsm(), 0);
    EXPECT_EQ(days().text(1, col::rcsm), "");
    EXPECT_EQ(days().text(1, col::rcsmflag), "");
}

// A generated day text is "" where it has nothing to say, never missing, also on a day that never had
// a text.
TEST_F(TextRefresh, EmptyDayTextsAreEmptyNotMissing)
{
    // In the last case the unfilled tag stays in the marked text and is dropped from the display
    // text alone.
    const struct
    {
        const char *what;
        QString templ;
        QString marked;
    } cases[] = {
        {"blank template", "", ""},
        {"blank template of spaces", "  ", ""},
        {"template whose values are empty", "<orv:自动>", ""},
        {"template whose only tag no step fills", "<orv:接待项目>", "<orv:接待项目>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a new row whose text is still null; otherwise an "" left by the case
        // before would pass the check. The assertion below confirms this starting state.
        days().reset();
        day(1, c.templ);
        ASSERT_EQ(texttest::stored(days().value(1, col::rcsm)), "(null)");
        EXPECT_EQ(doc->uf_flashrcsm(), 0);
        EXPECT_EQ(texttest::stored(days().value(1, col::rcsm)), "");
        EXPECT_EQ(texttest::stored(days().value(1, col::rcsmflag)), c.marked);
    }
}

TEST_F(TextRefresh, DayWithoutIdStopsTheRun)
{
    // Day 3 gets the id 0, which counts as no id. Each template prints its day number, so a
    // regenerated row can be told from one that still says "old".
    for (int id = 1; id <= 5; ++id)
        day(id == 3 ? 0 : id, "<orv:所属天数>", {{col::ssts, id}, {col::rcsm, "old"}});
    day(0, "", {{col::rcsm, "blank template, no message"}});
    header().setValue(1, col::rcjtbz, "T");
    // The error ends the run with a single message, although the last day has no id either.
    EXPECT_EQ(doc->uf_flashrcsm(), -1);
    EXPECT_EQ(messages.texts(), QStringList({"获取行程ID出错！"}));
    EXPECT_EQ(messages.messages().at(0).title, kTitleError);
    // Days 1 and 2 are regenerated, day 3 is emptied before the run stops, and days 4 and 5 are
    // not reached.
    const QStringList expected {"1", "2", "", "old", "old"};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(days().text(row, col::rcsm), expected[row - 1]) << row;
    // The standard texts come after the day texts, and a run that failed does not get to them.
    EXPECT_EQ(header().text(1, col::jdsm), "");
}

TEST_F(TextRefresh, WithoutADayNothingChanges)
{
    header().setValue(1, col::rcjtbz, "T");
    // With no day row both generators return -1 and leave the header as it is, even though the
    // transport template "T" needs nothing from a day.
    EXPECT_EQ(doc->uf_flashrcsm(), -1);
    EXPECT_EQ(doc->uf_flashjdsm(), -1);
    EXPECT_EQ(header().text(1, col::jdsm), "");
}

TEST_F(TextRefresh, TheTextStepsCommitNothingAChainAsksTheSheetOnceFirst)
{
    day(1, "<orv:城市>", {{col::sscs, "桂林"}});
    header().setValue(1, col::rcjtbz, "T");
    const auto dayView = std::make_shared<AcceptingView>();
    const auto standardView = std::make_shared<AcceptingView>();
    doc->setTemplateViews(dayView, standardView);
    // A value refused in another part of the sheet is no input of the texts.
    int sheetAsked = 0;
    // The refusal is deliberate: -1 would show up in the texts if they depended on the sheet's
    // answer.
    doc->setAcceptText([&sheetAsked] {
        ++sheetAsked;
        return -1;
    });
    // Called directly, the generator asks neither the views nor the sheet; it reads the tables as
    // they are.
    EXPECT_EQ(doc->uf_flashrcsm(), 0);
    EXPECT_EQ(days().text(1, col::rcsm), "桂林");
    EXPECT_EQ(header().text(1, col::jdsm), "T");
    EXPECT_EQ(dayView->asked, 0);
    EXPECT_EQ(standardView->asked, 0);
    EXPECT_EQ(sheetAsked, 0);

    // A chain asks the sheet once, before its first step; a refused value does not stop the texts.
    days().setValue(1, col::sscs, "阳朔");
    // The chain gets -1 from the sheet and regenerates all the same: the new city is in the text
    // when the call returns, without draining the queue.
    doc->uf_refresh(DocEvent::DayTagsChanged);
    EXPECT_EQ(sheetAsked, 1);
    EXPECT_EQ(dayView->asked, 0);
    EXPECT_EQ(days().text(1, col::rcsm), "阳朔");
}

TEST_F(TextRefresh, EachStandardUsesItsOwnSetting)
{
    // Transport has a template of its own. The null value for lodging counts as no setting, so
    // lodging falls back to its plain item list.
    texttest::useSettings({{"AJTBQ", "交通：<orv:交通项目列表>"}, {"AZSBQ", Value()}});
    // The standards need at least one day, even if its template is blank; without one the call
    // below returns -1.
    day(1, "");
    addRow(items(), texttest::item(1, "大巴", {}, {{col::lx, kind::kTransport}}));
    addRow(items(), texttest::item(2, "酒店", {}, {{col::lx, kind::kLodging}}));
    const QStringList codes {col::rcjtbz, col::zsbz, col::dybz, col::cybz, col::mpbz, col::bxbz, col::qtfybz};
    for (const QString &code : codes)
        header().setValue(1, code, "<orv:自动>");
    // Set after the loop, so this one template is blank while the other six ask for the automatic
    // text. A blank template has to clear the stale text.
    header().setValue(1, col::qtfybz, "  ");
    header().setValue(1, col::qtfysm, "stale");
    EXPECT_EQ(doc->uf_flashjdsm(), 0);
    EXPECT_EQ(header().text(1, col::jdsm), "交通：大巴");
    EXPECT_EQ(header().text(1, col::zsbzsm), "酒店");
    // No item belongs to this standard, so its automatic text is empty.
    EXPECT_EQ(header().text(1, col::dybzsm), "");
    EXPECT_EQ(header().text(1, col::qtfysm), "");
}

TEST_F(TextRefresh, ItemAndPackageSettings)
{
    // AXMBQ is the automatic template of items, ATCBQ that of packages.
    texttest::useSettings({{"AXMBQ", "<orv:项目名称>!"}, {"ATCBQ", "套<orv:套餐项目列表>"}});
    addRow(items(), texttest::item(1, "A", {}, {{col::jdsm, "<orv:自动>"}}));
    addRow(items(), texttest::item(2, "P", {}, {{col::tc, 2}, {col::jdsm, "<orv:自动>"}}));
    // Member of package 2 through tcid. Its name and text differ in case, so the result shows
    // which of them the package list takes.
    addRow(items(), texttest::item(3, "M", {}, {{col::tc, 1}, {col::tcid, 2}, {col::jdsm, "m"}}));
    EXPECT_EQ(doc->uf_getxmsm(), 0);
    EXPECT_EQ(doc->uf_gettcsm(), 0);
    // The markers enclose the value that replaced the tag; the "!" of the setting stays outside.
    EXPECT_EQ(items().text(1, col::xmsmflag), "<orv项目名称>A</orv>!");
    EXPECT_EQ(items().text(1, col::xmsm), "A!");
    // The package row uses the package setting, giving "套M" and not "P!", and lists the member's
    // name, not its text "m".
    EXPECT_EQ(items().text(2, col::xmsm), "套M");
}

TEST_F(TextRefresh, RefreshWithoutChangeLeavesTheDocumentUnmodified)
{
    day(1, "<orv:城市>", {{col::sscs, "C"}});
    // A blank template belongs in this test too: writing "" over "" must not count as a change.
    day(2, "");
    addRow(items(), texttest::item(1, "A", "<1>", {{col::jdsm, "<orv:项目名称>"}}));
    header().setValue(1, col::rcjtbz, "<orv:自动>");
    doc->uf_getxmsm();
    doc->uf_gettcsm();
    doc->uf_flashrcsm();
    // The first run settles the texts, and this makes them the unmodified state. The second run
    // generates equal values, so any mark found afterwards would come from writing an unchanged
    // value.
    doc->ue_resetupdate();
    doc->uf_getxmsm();
    doc->uf_gettcsm();
    doc->uf_flashrcsm();
    EXPECT_EQ(days().modifiedCount(), 0);
    EXPECT_EQ(items().modifiedCount(), 0);
    EXPECT_EQ(header().modifiedCount(), 0);
    EXPECT_FALSE(doc->uf_checkmodified());
}

// The texts as the table files of a saved document hold them.
class TextSaved : public storetest::StoreTest
{
};

TEST_F(TextSaved, GeneratedTextsAreStoredWithTheDocument)
{
    doc->ue_newfile();
    doc->uf_addrc(0, 1); // a day without a template
    PostQueue::drain();
    Table &days = *doc->dw_rc();
    // Rows added here are read back below from ORV_BJD_RC_JINDIAN_DATA.xml.
    Table &items = *doc->dw_orv_bjd_jdbz();
    days.setValue(1, col::rcsmcode, "<orv:城市><orv:换行><orv:行程项目详情>");
    days.setValue(1, col::sscs, "桂林");
    addRow(items,
           texttest::item(1, "漓江", "<1>",
                          {{col::lx, kind::kSight},
                           {col::ylsj, texttest::number("1.1")},
                           {col::sjdw, "小时"},
                           {col::jdsm, "<orv:项目名称><orv:游览时间>"}}));
    doc->dw_title()->setValue(1, col::mpbz, "<orv:景点项目列表>");
    // Item texts come first because the day's detail tag takes them in. With the day texts first,
    // the day would be built before the item had a text.
    doc->uf_getxmsm();
    doc->uf_gettcsm();
    doc->uf_flashrcsm();
    chooseFile(docPath("Texts.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();

    // The check reads the table files in the working folder, not the saved Texts.orv.
    const QDir working(globals().as_tempname);
    Table header = doctables::newHeader(), storedDays = doctables::newDays(), stored = doctables::newItems();
    // The read returns the number of rows: one header, two days and one item.
    ASSERT_EQ(XmlTableFile::read(header, working.filePath("ORV_BJD_DATA.xml")), 1);
    ASSERT_EQ(XmlTableFile::read(storedDays, working.filePath("ORV_BJD_RC_DATA.xml")), 2);
    ASSERT_EQ(XmlTableFile::read(stored, working.filePath("ORV_BJD_RC_JINDIAN_DATA.xml")), 1);
    EXPECT_EQ(stored.text(1, col::xmsmflag), "<orv项目名称>漓江</orv><orv游览时间>1.1小时</orv>");
    EXPECT_EQ(stored.text(1, col::xmsm), "漓江1.1小时");
    // The item's marked text goes into the day's text with its own markers, so the spans of name
    // and visiting time can still be told apart there.
    EXPECT_EQ(storedDays.text(1, col::rcsmflag),
              "<orv行程城市>桂林</orv><orv:换行><orv项目名称>漓江</orv><orv游览时间>1.1小时</orv>");
    // In a day text the line-break tag survives as a tag, unlike in a standard text, where it
    // becomes a line break.
    EXPECT_EQ(storedDays.text(1, col::rcsm), "桂林<orv:换行>漓江1.1小时");
    // The day without a template must come back as "" and not as null, so the difference has to
    // survive writing and reading the file.
    EXPECT_EQ(texttest::stored(storedDays.value(2, col::rcsmflag)), "");
    EXPECT_EQ(texttest::stored(storedDays.value(2, col::rcsm)), "");
    EXPECT_EQ(header.text(1, col::mpbzsm), "漓江");
}

} // namespace
