// The editor dialogs as they open: each opened through its command at its opening size, with every
// control it is known by wholly in sight and no control covering another; the item and package tag
// palettes likewise, once the template button has opened them. Then the rough places of working them:
// a long range, the cost grid's and the pickers' columns and rows, the item form's clicks between the
// template, its palette and the other pop-ups, the arrangement's range column, current rows and Enter.

#include "common/windowunits.h"
#include "logic/control/editdispatch.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/text/paletteplace.h"
#include "runtime/messageservice.h"
#include "support/layoutcheck.h"
#include "support/newdocumenttest.h"
#include "view/editors/day/w_orv_rc_edit.h"
#include "view/editors/day/w_orv_rcjd_edit.h"
#include "view/editors/item/dw_bq_fjxm.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/editors/package/dw_bq_tcxm.h"
#include "view/editors/package/w_orv_tc_edit.h"
#include "view/mainwin/extensions.h"

#include "view/editors/item/itemcostgrid.h"
#include "view/editors/item/itemdaypicker.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

using namespace orv;
using testsupport::controlsNotInSight;
using testsupport::overlappingControls;
using testsupport::whenModalOpens;

// Opens the editor dialogs through the document's commands and measures or works them while they
// are modal. The callback given to whenModalOpens must be armed before the command is issued, and
// it has to see the dialog closed, or the command's modal loop would not end. The lists below name
// controls by object name; checkDialog and checkPalette look these up for being in sight and
// search for overlaps. As the checks run inside a callback, a flag set there is tested afterwards:
// a dialog that did not open would otherwise pass unnoticed.
const QStringList kItemControls {"jdmc",       "lx",     "guo",       "sheng",   "sscs",     "jdjb", "xh1",
                                 "xh2",        "xh3",    "ylsj",      "sjdw",    "mpjg",     "dw",   "sl",
                                 "jsfs",       "zxfw",   "t_delzxfw", "ifzf",    "ifsx",     "ysf",  "tcid",
                                 "jdtp",       "p_jdtp", "p_deltp",   "t_deljg", "t_deljgz", "fjxm", "xmje",
                                 "compute_bq", "xmsm",   "t_mbq",     "cb_ok",   "cb_cancel"};
// The compute_ names stand on a sub-item's line, so this list holds for a palette with at least
// one line; the test asserts the line count before it uses the list.
const QStringList kItemPaletteControls {
    "t_mb",   "t_mbclose",    "b_auto",         "b_clear",       "b_convert", "b_config", "b_sstc",
    "b_lx",   "b_jdmc",       "b_sscs",         "b_ifzf",        "b_jdjb",    "b_xh1",    "b_xh2",
    "b_xh3",  "b_ylsj",       "b_mpjg",         "b_fjxm",        "b_fjxmsm",  "b_xmje",   "b_zxmfy",
    "b_jsfs", "b_ssts",       "b_hscs",         "b_fjsf",        "b_xmfy",    "b_hsje",   "b_bz",
    "jdsm",   "compute_xmmc", "compute_xmmcsm", "compute_xmmcje"};
const QStringList kPackageControls {"jdmc",  "guo",    "sheng", "sscs", "ifzf",    "jdsm_t",   "t_tcxm",
                                    "bz_t",  "mpjg",   "dw",    "xmje", "t_deljg", "t_deljgz", "dw_xmlb",
                                    "t_add", "t_edit", "t_del", "cb_1", "cb_2"};
const QStringList kPackagePaletteControls {
    "t_caption", "b_close", "b_auto",   "b_clear", "b_convert",    "b_config",
    "b_help",    "b_tcmc",  "b_lx",     "b_sscs",  "b_ifzf",       "b_tcjg",
    "b_bz",      "b_xmall", "b_xmlist", "t_xmbt",  "compute_xmmc", "compute_xmmcsm"};
const QStringList kDayControls {"rcmc", "guo",  "sheng", "sscs", "ccjl", "ifzs", "zs",   "zc",  "zcsm",
                                "wc",   "wcsm", "yc",    "ycsm", "ifjt", "dy",   "cb_1", "cb_2"};
const QStringList kArrangementControls {"flag", "text", "dw_jdxm", "t_add", "t_del", "cbx_1", "cb_1", "cb_2"};

// Goes through unitsRect, so expected sizes are turned into pixels by the same conversion as
// expected rectangles.
QSize unitsSize(int width, int height)
{
    return unitsRect(0, 0, width, height).size();
}

// Where a failing check saves what the user would have seen (set ORVANTA_LAYOUT_SHOTS to a folder).
void keepPicture(QWidget &w, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVANTA_LAYOUT_SHOTS");
    // With the variable set, a picture is written on each call, whatever the checks then find. The
    // folder is not created here and the result of the save is ignored, so a wrong path costs the
    // picture and not the test.
    if (!folder.isEmpty())
        w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Gives the tests a document of three days with items 1 to 3, whose table rows equal their ids,
// and the edit commands installed. Tests rely on those rows: row 1 is the sight and row 3 the
// lodging.
class EditorLayoutTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // A new document has one day already; the two added here make three.
        doc->uf_addrc(0, 2);
        PostQueue::drain();
        // A sight with a sub-item, a lodging and a package of the sight.
        addItem(1, 0, QStringLiteral("漓江"), kind::kSight, calc::tok(dayId(1)));
        addItem(2, 1, QStringLiteral("竹筏"), kind::kSight, calc::tok(dayId(1)));
        addItem(3, 0, QStringLiteral("桂林大公馆"), kind::kLodging, calc::tok(dayId(1)));
        doc->uf_flash();
        PostQueue::drain();
        dispatch = std::make_unique<EditDispatch>(*doc);
        installExtensions(programExtensions(*doc, &host), *dispatch, *doc);
    }
    void TearDown() override
    {
        // The dispatch was built on the document, so it goes before the base class takes the
        // document down.
        dispatch.reset();
        NewDocumentTest::TearDown();
    }

    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    // Turns a day's row, counted from 1, into its rcid. The tokens in jsff are made of this id and
    // not of the row.
    qint64 dayId(int row) { return doc->dw_rc()->integer(row, col::rcid); }
    void addItem(qint64 jdid, qint64 ssjdid, const QString &name, const QString &kindName,
                 const QString &jsff)
    {
        const int row = items().appendRow();
        items().setValue(row, col::jdid, jdid);
        items().setValue(row, col::ssjdid, ssjdid);
        items().setValue(row, col::jdmc, name);
        items().setValue(row, col::lx, kindName);
        items().setValue(row, col::tc, 0);
        items().setValue(row, col::tcid, 0);
        items().setValue(row, col::ifsx, 1);
        items().setValue(row, col::jsfs, ssjdid > 0 ? 3 : 0);
        items().setValue(row, col::jsff, jsff);
    }

    // Opens a dialog of type T through `command`, checks it at its opening size and, after `more` has
    // run on it, closes it unchanged.
    template<typename T>
    void checkDialog(const QString &name, const std::function<void()> &command, QSize size,
                     const QStringList &controls, const std::function<void(T &)> &more = {},
                     const QStringList &questions = {})
    {
        SCOPED_TRACE(name.toStdString());
        bool opened = false;
        whenModalOpens<T>([&](T &d) {
            opened = true;
            // Pending show and layout events run first, so that the sizes read below are the ones
            // the user gets.
            QApplication::processEvents();
            keepPicture(d, name);
            EXPECT_EQ(d.width(), size.width());
            EXPECT_EQ(d.height(), size.height());
            // The names are joined into one string, so a failure prints which controls are at
            // fault.
            EXPECT_EQ(overlappingControls(&d).join(" | ").toStdString(), "");
            EXPECT_EQ(controlsNotInSight(&d, controls).join(" ").toStdString(), "");
            if (more)
                more(d);
            d.close();
        });
        command();
        PostQueue::drain();
        EXPECT_TRUE(opened);
        // The questions asked from opening to closing must be exactly those expected. With the
        // default empty list, a dialog that asks about saving though nothing was changed fails
        // here. Clearing afterwards keeps one dialog's questions out of the next check in the same
        // test.
        EXPECT_EQ(messages.texts().join(" | ").toStdString(), questions.join(" | ").toStdString());
        messages.clear();
    }

    // The palette as the template button opens it: in sight within its dialog, no control of it over
    // another, every control it is known by in sight.
    void checkPalette(const QString &name, QWidget &dialog, QWidget &palette, const QStringList &controls)
    {
        SCOPED_TRACE(name.toStdString());
        QApplication::processEvents();
        keepPicture(dialog, name);
        ASSERT_TRUE(palette.isVisible());
        // The palette's geometry is counted from the dialog's top left corner, as rect() is; the
        // dialog's own geometry() is in the coordinates of the screen and would not compare.
        EXPECT_TRUE(dialog.rect().contains(palette.geometry()));
        EXPECT_EQ(overlappingControls(&palette).join(" | ").toStdString(), "");
        EXPECT_EQ(controlsNotInSight(&palette, controls).join(" ").toStdString(), "");
    }

    // Opens the item of `jdid` through the item command and runs `drive` on the dialog.
    void driveItem(qint64 jdid, const std::function<void(w_orv_jd_edit &)> &drive)
    {
        bool opened = false;
        whenModalOpens<w_orv_jd_edit>([&](w_orv_jd_edit &d) {
            opened = true;
            QApplication::processEvents();
            // An ASSERT that fails in `drive` leaves `drive` alone, so the dialog is still closed
            // below and the test can end.
            drive(d);
            // Whatever `drive` changed is thrown away: this answers the question about saving,
            // should closing ask it.
            messages.answer(MessageAnswer::No);
            d.close();
        });
        st_rcxm item;
        item.id = jdid;
        doc->ue_editjd(item);
        PostQueue::drain();
        EXPECT_TRUE(opened);
    }

    // The columns of `list` that are not wholly within its viewport.
    static QList<int> columnsCut(const QTableView &list)
    {
        QList<int> cut;
        const QHeaderView &header = *list.horizontalHeader();
        for (int c = 0; c < header.count(); ++c) {
            // The position is counted from the viewport's left edge and is negative for a column
            // scrolled off to the left. A column counts as cut when either edge lies outside: one
            // starting at 280 and 40 wide ends at 320 and is cut in a viewport of 300.
            const int left = header.sectionViewportPosition(c);
            if (left < 0 || left + header.sectionSize(c) > list.viewport()->width())
                cut.append(c);
        }
        return cut;
    }
    // How many rows of `list` stand wholly in its viewport.
    static int rowsInSight(const QTableView &list)
    {
        int shown = 0;
        // The first cell stands for its row and must fit whole, so a row half below the lower edge
        // is not counted.
        for (int r = 0; r < list.model()->rowCount(); ++r)
            shown += list.viewport()->rect().contains(list.visualRect(list.model()->index(r, 0))) ? 1 : 0;
        return shown;
    }
    // The colour the list paints the row of `index` with, taken at the right end of its cell.
    static QColor rowColour(QTableView &list, const QModelIndex &index)
    {
        // The sample is taken 3 pixels inside the right edge at mid-height, so it reads the
        // background as long as the cell's text does not reach that far.
        const QRect cell = list.visualRect(index);
        return list.viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.center().y());
    }
    static void clickCell(QTableView &list, int row, int column)
    {
        // Nothing here scrolls, so the cell must be in view already for the click to hit it.
        const QRect cell = list.visualRect(list.model()->index(row, column));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        PostQueue::drain();
    }

    QWidget host;
    std::unique_ptr<EditDispatch> dispatch;
    MessageRecorder messages;
};

TEST_F(EditorLayoutTest, EachEditorOpensAtItsSizeWithEveryControlInSightAndNoneOverAnother)
{
    checkDialog<w_orv_jd_edit>(
        QStringLiteral("item"),
        [this] {
            st_rcxm item;
            item.lx = kind::kSight;
            item.id = 1;
            doc->ue_editjd(item);
        },
        unitsSize(3345, 2518), kItemControls,
        [this](w_orv_jd_edit &d) {
            QTest::mouseClick(d.t_mbq(), Qt::LeftButton);
            // Item 1 has the one sub-item, which gives the palette the line that the compute_
            // controls need.
            ASSERT_EQ(d.palette()->rowCount(), 1);
            checkPalette(QStringLiteral("item palette"), d, *d.palette(), kItemPaletteControls);
        });
    checkDialog<w_orv_tc_edit>(
        QStringLiteral("package"), [this] { doc->ue_edittc(0); },
        unitsSize(text::paletteunits::kPackageLeft + text::paletteunits::kPackageWidth + 20, 2160),
        kPackageControls,
        [this](w_orv_tc_edit &d) {
            // The member list is at least as wide as the dialog's design gives it.
            EXPECT_GE(d.dw_xmlb()->width(), xPixels(2459));
            auto *model = d.dw_xmlb()->model();
            // Ticking the first row gives the package a member and so the palette a line. It also
            // leaves the dialog changed, which is why this visit queues a No at its end and
            // expects the question about saving.
            ASSERT_TRUE(model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
            PostQueue::drain();
            QTest::mouseClick(d.button(QStringLiteral("jdsm_t")), Qt::LeftButton);
            QTest::mouseClick(d.button(QStringLiteral("t_mbq")), Qt::LeftButton);
            ASSERT_EQ(d.dw_bq_tcxm_()->rowCount(), 1);
            checkPalette(QStringLiteral("package palette"), d, *d.dw_bq_tcxm_(), kPackagePaletteControls);
            messages.answer(MessageAnswer::No);
        },
        {QStringLiteral("您对数据已作了修改，是否保存？")});
    checkDialog<w_orv_rc_edit>(
        QStringLiteral("day"), [this] { doc->ue_editrc(int(dayId(1))); }, unitsSize(2630, 1800),
        kDayControls);
    checkDialog<w_orv_rcjd_edit>(
        QStringLiteral("arrangement"), [this] { doc->ue_editrcjd(int(dayId(1)), kind::kLodging); },
        unitsSize(3264, 1984), kArrangementControls,
        [](w_orv_rcjd_edit &d) {
            // The list has at least the room of the dialog's design.
            EXPECT_GE(d.dw_jdxm()->width(), xPixels(2944));
            EXPECT_GE(d.dw_jdxm()->height(), yPixels(888));
        });
}

TEST_F(EditorLayoutTest, ALongRangeIsCutShortOnItsButtonAndTheFormKeepsEveryFieldInSight)
{
    // The document starts with one day and SetUp added two, so 28 more make 31.
    doc->uf_addrc(0, 28);
    PostQueue::drain();
    ASSERT_EQ(doc->dw_rc()->rowCount(), 31);
    QStringList days;
    for (int day = 1; day <= 30; ++day)
        days.append(calc::tok(dayId(day)));
    // The item takes days 1 to 30, as id tokens joined by commas.
    items().setValue(1, col::jsff, days.join(QLatin1Char(',')));
    doc->uf_flash();
    PostQueue::drain();
    // The test does not write zxfw: it is worked out from jsff by the refresh above. The length is
    // asserted because a short range would fit the button and leave nothing to cut.
    const QString range = items().text(1, col::zxfw);
    ASSERT_GT(range.size(), 40);

    driveItem(1, [&](w_orv_jd_edit &d) {
        EXPECT_EQ(d.width(), unitsSize(3345, 2518).width());
        EXPECT_EQ(controlsNotInSight(&d, kItemControls).join(" ").toStdString(), "");
        EXPECT_EQ(d.zxfw()->toolTip(), range);
        EXPECT_TRUE(d.zxfw()->text().endsWith(QStringLiteral("…"))) << d.zxfw()->text().toStdString();
        // The button's text is the start of the range followed by one ellipsis character. Taking
        // off that character must leave a true beginning of the range, which the tooltip holds in
        // full.
        EXPECT_TRUE(range.startsWith(d.zxfw()->text().chopped(1)));
    });
}

TEST_F(EditorLayoutTest, TheCostGridAndTheDayPickerShowEveryColumnAndTheListsTheirRows)
{
    doc->uf_addrc(0, 5);
    // Ids 10 to 29 keep clear of items 1 to 3, and all twenty lodgings stand on the first day.
    for (int i = 0; i < 20; ++i)
        addItem(10 + i, 0, QStringLiteral("客栈%1").arg(i), kind::kLodging, calc::tok(dayId(1)));
    doc->uf_flash();
    PostQueue::drain();
    ASSERT_EQ(doc->dw_rc()->rowCount(), 8);

    driveItem(1, [&](w_orv_jd_edit &d) {
        QTest::mouseClick(d.xmje(), Qt::LeftButton);
        // The click on xmje opens the sub-item panel; a sub-item is then made current before
        // t_fyhs is pressed for its costs.
        d.dw_fjxm()->setCurrentIndex(d.dw_fjxm()->model()->index(0, 0));
        QTest::mouseClick(d.subItemButton(QStringLiteral("t_fyhs")), Qt::LeftButton);
        ASSERT_TRUE(d.dw_cbhs()->isVisible());
        keepPicture(d, QStringLiteral("cost grid"));
        const QTableView &grid = *d.dw_cbhs()->view();
        EXPECT_EQ(grid.model()->columnCount(), 8);
        EXPECT_EQ(columnsCut(grid), QList<int>());
        EXPECT_TRUE(d.rect().contains(d.dw_cbhs()->geometry()));

        QTest::mouseClick(d.zxfw(), Qt::LeftButton);
        ItemDayPicker &picker = *d.dw_zxfw();
        ASSERT_TRUE(picker.isVisible());
        keepPicture(d, QStringLiteral("day picker"));
        EXPECT_EQ(columnsCut(*picker.view()), QList<int>());
        EXPECT_GE(rowsInSight(*picker.view()), 6);
    });

    bool opened = false;
    whenModalOpens<w_orv_rcjd_edit>([&](w_orv_rcjd_edit &d) {
        opened = true;
        QApplication::processEvents();
        keepPicture(d, QStringLiteral("long arrangement"));
        // The 20 added lodgings and the one from SetUp make 21; the sights are left out, as the
        // dialog is opened for lodging.
        EXPECT_EQ(d.dw_jdxm()->model()->rowCount(), 21);
        EXPECT_GE(rowsInSight(*d.dw_jdxm()), 14);
        d.close();
    });
    doc->ue_editrcjd(int(dayId(1)), kind::kLodging);
    PostQueue::drain();
    EXPECT_TRUE(opened);
}

TEST_F(EditorLayoutTest, TheGeneratedTextOpensTheTemplateAndRegionsAndRangeTakeThePalettesPlace)
{
    driveItem(1, [&](w_orv_jd_edit &d) {
        QPlainTextEdit *generated = d.findChild<QPlainTextEdit *>(col::xmsm);
        QPlainTextEdit *templ = d.findChild<QPlainTextEdit *>(col::jdsm);
        ASSERT_TRUE(generated && templ);
        dw_bq_fjxm &palette = *d.palette();
        // A step names a click and the three states expected after it. It starts from the state
        // the step before left, so the order counts: a region field or the range puts the palette
        // away while code view stays on, and a double click in the template brings it back.
        // Palette and picker are not expected together in any step.
        struct Step
        {
            const char *click;
            bool codeView, palette, picker;
        };
        // One click at a time, as the user goes from the text to a region, back, and to the range.
        for (const Step &step : {Step {"xmsm", true, true, false}, Step {"guo", true, false, false},
                                 Step {"jdsm twice", true, true, false}, Step {"sscs", true, false, false},
                                 Step {"jdsm twice", true, true, false}, Step {"zxfw", true, false, true}}) {
            SCOPED_TRACE(step.click);
            const QString click = QString::fromLatin1(step.click);
            if (click == QLatin1String("xmsm")) {
                // A text edit takes its mouse events on the viewport, so the click is sent there
                // and not to the edit itself.
                QTest::mouseClick(generated->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            } else if (click == QLatin1String("jdsm twice")) {
                QTest::mouseDClick(templ->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            } else if (click == QLatin1String("zxfw")) {
                QTest::mouseClick(d.zxfw(), Qt::LeftButton);
            } else {
                // The remaining steps, guo and sscs, are named after the field they click. The
                // click goes to the line edit, which covers the text part of an editable combo
                // box.
                auto *combo = qobject_cast<QComboBox *>(d.field(click));
                ASSERT_NE(combo, nullptr);
                QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
            }
            PostQueue::drain();
            EXPECT_EQ(d.codeView(), step.codeView);
            EXPECT_EQ(palette.isVisible(), step.palette);
            EXPECT_EQ(d.dw_zxfw()->isVisible(), step.picker);
        }

        // The picker paints the row last clicked in the program's current-row colour.
        QTableView &days = *d.dw_zxfw()->view();
        // The click is in column 2 and the colour is read in column 3, so the colour must cover
        // the row and not just the clicked cell. Row 0 shows that it is not the colour of all
        // rows.
        clickCell(days, 1, 2);
        EXPECT_EQ(rowColour(days, days.model()->index(1, 3)), QColor(255, 196, 55));
        EXPECT_NE(rowColour(days, days.model()->index(0, 3)), QColor(255, 196, 55));
    });
}

TEST_F(EditorLayoutTest, TheArrangementsRangeFollowsItsTicksAndEnterSavesTheDay)
{
    const qint64 day = dayId(2);
    bool opened = false;
    whenModalOpens<w_orv_rcjd_edit>([&](w_orv_rcjd_edit &d) {
        opened = true;
        QApplication::processEvents();
        QTableView &list = *d.dw_jdxm();
        // The lodging belongs to day 1, yet it is listed for day 2 so that it can be ticked into
        // that day as well.
        ASSERT_EQ(list.model()->rowCount(), 1);
        const auto rangeShown = [&list] { return list.model()->index(0, 2).data().toString(); };
        EXPECT_EQ(rangeShown(), QStringLiteral("第1天"));
        // Each tick and untick shows its range at once.
        clickCell(list, 0, 0);
        EXPECT_EQ(rangeShown(), QStringLiteral("第1、2天"));
        EXPECT_EQ(rowColour(list, list.model()->index(0, 1)), QColor(216, 181, 203));
        clickCell(list, 0, 0);
        EXPECT_EQ(rangeShown(), QStringLiteral("第1天"));
        // The third click leaves the row ticked, which is the state OK has to store: jsff of row 3
        // ends up with the tokens of day 1 and day 2.
        clickCell(list, 0, 0);

        // Enter in the day's text presses OK.
        d.text()->setFocus();
        d.text()->insert(QStringLiteral("桂林大公馆标间"));
        QTest::keyClick(d.text(), Qt::Key_Return);
        // A dialog still open here means Enter did not press OK. The failure is noted and the
        // dialog closed by hand, as its modal loop would go on otherwise.
        if (d.isVisible()) {
            ADD_FAILURE() << "Enter left the dialog open";
            messages.answer(MessageAnswer::No);
            d.close();
        }
    });
    doc->ue_editrcjd(int(day), kind::kLodging);
    PostQueue::drain();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(items().text(3, col::jsff), calc::tok(dayId(1)) + QLatin1Char(',') + calc::tok(day));
    const Table &days = *doc->dw_orv_bjd_rc_data();
    const int dayRow = days.find([day](const Record &r) { return r.integer(col::rcid) == day; });
    // The arrangement was opened for lodging, so the typed text goes into the day's zs column.
    EXPECT_EQ(days.text(dayRow, col::zs), QStringLiteral("桂林大公馆标间"));
}

} // namespace
