// Tag insertion at the caret and conversion to fixed text, as the palettes post them.

#include "test_text_support.h"

#include "logic/control/uo_bjd.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

using namespace orv;
using texttest::addRow;
using texttest::Row;

namespace {

// A template cell with a caret and a selection, over one table of the document control.
class FakeTemplateView : public TemplateView
{
public:
    // The view works on the document's own shared table, so what it writes is what the document's
    // generators read.
    explicit FakeTemplateView(SharedTable table) : m_table(std::move(table)) { }

    int currentRow() const override { return row; }
    QString currentColumn() const override { return column; }
    void setCurrentColumn(const QString &c) override { column = c; }
    void setFocus() override { ++focused; }
    void deleteSelection() override
    {
        // The selection starts at the 1-based caret, hence caret - 1 for the 0-based remove. With
        // "abcd", caret 2 and selection 2, remove(1, 2) leaves "ad". The result waits in pending,
        // and the cell keeps "abcd" until acceptText.
        if (selection > 0) {
            QString text = m_table->text(row, column);
            text.remove(caret - 1, selection);
            pending = text;
            selection = 0;
        }
    }
    int acceptText() override
    {
        // Null means that no edit is waiting. An edit that left an empty text is not null and
        // still has to reach the cell.
        if (!pending.isNull())
            m_table->setValue(row, column, Value(pending));
        pending = QString();
        return 1;
    }
    int caretPosition() const override { return caret; }
    // Writes the cell directly and leaves pending alone, so an edit still waiting would overwrite
    // this text at the next acceptText.
    void setText(int r, const QString &c, const QString &text) override
    {
        m_table->setValue(r, c, Value(text));
    }
    void placeCaret(int position) override { caret = position; }

    // Rows count from 1; the tests set 0 for a view without a current row.
    int row = 1;
    QString column;
    // 1 stands before the first character, and length + 1 behind the last.
    int caret = 1;
    int selection = 0;
    int focused = 0;
    QString pending; // the edit field's text while it differs from the cell

private:
    SharedTable m_table;
};

// Turns the document's change signal into a log, so that a test can check which steps ran, in
// which order, and whether they ran inside the operation or from the post queue.
class TextOperations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        doc = std::make_unique<uo_bjd>();
        // The reception-standard templates and texts are columns of header row 1, so that row has
        // to exist before a test writes to it.
        doc->dw_title()->appendRow();
        addRow(*doc->dw_rc(), {{col::rcid, 1}, {col::sscs, "桂林"}});
        dayView = std::make_shared<FakeTemplateView>(doc->dw_rc());
        dayView->column = col::rcsmcode;
        standardView = std::make_shared<FakeTemplateView>(doc->dw_title());
        standardView->column = col::cybz;
        doc->setTemplateViews(dayView, standardView);
        // Records two kinds of step and passes over the others. The "savedo" entry carries the
        // meal text as it stands at that moment, which shows whether the text was regenerated
        // before the undo step.
        QObject::connect(doc.get(), &uo_bjd::changed, [this](const DocChange &change) {
            for (const RefreshStep step : change.steps) {
                if (step == RefreshStep::DayTexts)
                    log << "rcsm";
                else if (step == RefreshStep::UndoStep)
                    log << "savedo " + doc->dw_title()->text(1, col::cybzsm);
            }
        });
    }
    void TearDown() override
    {
        // The document goes before the queue is drained, and the globals are reset last, so
        // neither posted work nor settings carry over into the next test.
        doc.reset();
        PostQueue::drain();
        resetGlobals();
    }

    // Runs the operation and what it posted; "--" marks the end of the operation itself.
    QStringList run(const std::function<void()> &operation)
    {
        // Each call reports just its own steps, so one test can run several operations in turn.
        log.clear();
        operation();
        log << "--";
        PostQueue::drain();
        return log;
    }

    Table &days() { return *doc->dw_rc(); }
    Table &header() { return *doc->dw_title(); }

    MessageRecorder messages;
    std::unique_ptr<uo_bjd> doc;
    std::shared_ptr<FakeTemplateView> dayView;
    std::shared_ptr<FakeTemplateView> standardView;
    QStringList log;
};

TEST_F(TextOperations, DayTagReplacesTheSelectionAtTheCaretThenRegenerates)
{
    days().setValue(1, col::rcsmcode, "abcd");
    dayView->caret = 2;
    dayView->selection = 2; // "bc"
    // Deleting "bc" leaves "ad", and the tag goes in at caret 2. The meal text is empty, so
    // nothing follows "savedo ". With "--" last, the queue added no logged step.
    EXPECT_EQ(run([this] { doc->uf_addbq("<orv:城市>"); }), QStringList({"rcsm", "savedo ", "--"}));
    EXPECT_EQ(days().text(1, col::rcsmcode), "a<orv:城市>d");
    // The tag has eight characters, so the caret moves from 2 to 10, right behind it.
    EXPECT_EQ(dayView->caret, 10);
    EXPECT_EQ(dayView->focused, 2);
    EXPECT_EQ(days().text(1, col::rcsm), "a桂林d");
}

TEST_F(TextOperations, DayTagWithoutCurrentDayDoesNothing)
{
    dayView->row = 0;
    EXPECT_EQ(run([this] { doc->uf_addbq("<orv:城市>"); }), QStringList({"--"}));
}

TEST_F(TextOperations, StandardTagGoesIntoTheCurrentCodeColumnOnly)
{
    header().setValue(1, col::cybz, "早餐");
    // Behind both characters of "早餐", so the tag is appended.
    standardView->caret = 3;
    // The document has no meal items, so the list tag expands to nothing and the generated text is
    // "早餐".
    EXPECT_EQ(run([this] { doc->uf_addjdbq("<orv:餐饮项目列表>"); }), QStringList({"savedo 早餐", "--"}));
    EXPECT_EQ(header().text(1, col::cybz), "早餐<orv:餐饮项目列表>");

    // This column holds the generated text, not a template, so the tag is turned away without a
    // refresh.
    standardView->column = col::cybzsm;
    EXPECT_EQ(run([this] { doc->uf_addjdbq("<orv:自动>"); }), QStringList({"--"}));
    EXPECT_EQ(header().text(1, col::cybz), "早餐<orv:餐饮项目列表>");
}

TEST_F(TextOperations, BlankStandardTagEmptiesTheTemplate)
{
    header().setValue(1, col::cybz, "餐标");
    header().setValue(1, col::zsbz, "住标");
    // A blank tag clears the template in the current column, and the text generated from it
    // follows. The other standard keeps its template, and the focus is not requested.
    EXPECT_EQ(run([this] { doc->uf_addjdbq("  "); }), QStringList({"savedo ", "--"}));
    EXPECT_EQ(header().text(1, col::cybz), "");
    EXPECT_EQ(header().text(1, col::zsbz), "住标");
    EXPECT_EQ(standardView->focused, 0);
}

TEST_F(TextOperations, ConversionToFixedText)
{
    days().setValue(1, col::rcsmcode, "<orv:城市>");
    // Differs from the "桂林" that the template would generate, so the check below shows that
    // conversion takes the text as it stands and does not regenerate it first.
    days().setValue(1, col::rcsm, "第一行\r\n第二行");
    EXPECT_EQ(run([this] { doc->uf_converttxt(); }), QStringList({"rcsm", "savedo ", "--"}));
    EXPECT_EQ(days().text(1, col::rcsmcode), "第一行\r\n第二行");
    EXPECT_EQ(days().text(1, col::rcsm), "第一行\r\n第二行");

    header().setValue(1, col::cybz, "<orv:自动>");
    header().setValue(1, col::cybzsm, "含早");
    header().setValue(1, col::zsbz, "<orv:自动>");
    // The current column is still cybz, so the lodging template keeps its tag.
    EXPECT_EQ(run([this] { doc->uf_convertjdtxt(); }), QStringList({"savedo 含早", "--"}));
    EXPECT_EQ(header().text(1, col::cybz), "含早");
    EXPECT_EQ(header().text(1, col::zsbz), "<orv:自动>");

    // This column is no template of a standard, and row 0 is no day, so both conversions end
    // without a step.
    standardView->column = col::bz;
    dayView->row = 0;
    EXPECT_EQ(run([this] {
                  doc->uf_convertjdtxt();
                  doc->uf_converttxt();
              }),
              QStringList({"--"}));
}

} // namespace
