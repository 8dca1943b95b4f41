/*
 * Exercises the day picture from the click that opens the pop-up to the file copied into the
 * working folder and the name stored in the day's row. The day list and the pop-up work on one
 * document and share the pop-up state, while a recorder stands in for the file dialog and a fixed
 * clock makes the copied names predictable. Tests open a day first, then act on the pop-up's own
 * list, whose row 0 carries the open and close buttons. Other cases cover refused files, scaled
 * drawing and the lookup of picture names.
 */
#include "test_parts_support.h"

#include "logic/document/documentlimits.h"
#include "runtime/filedialogservice.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"
#include "view/sheet/parts/dw_orv_jdtp.h"
#include "view/sheet/parts/dw_rc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>

namespace partstest {
namespace {

class PicturesTest : public PartsTest
{
protected:
    void SetUp() override
    {
        PartsTest::SetUp();
        addDays(3);
        // The "<2>" ties an item to day 2 and "<3>" to day 3; the last argument is the item's
        // picture, which choosing the item copies to the day.
        addItem(1, QStringLiteral("景点"), QStringLiteral("漓江"), QStringLiteral("<2>"), 0, 0, 0,
                QStringLiteral("lijiang.jpg"));
        addItem(2, QStringLiteral("景点"), QStringLiteral("象鼻山"), QStringLiteral("<2>"), 0, 0, 0,
                QStringLiteral("xiangbi.jpg"));
        addItem(3, QStringLiteral("景点"), QStringLiteral("西街"), QStringLiteral("<3>"));
        // Day 2 lists 象鼻山 before 漓江.
        days().setValue(2, col::xcap,
                        QStringLiteral("2<sxt>2<sxt>象鼻山<sxt>1<sxrn>2<sxt>1<sxt>漓江<sxt>2<sxrn>"));
        // The rows written here are reported as the document's first step, before any edit of a test.
        (void)doc->uf_refresh(DocEvent::DayPictureChosen);
        // Work posted by the refresh runs now, so its step cannot show up in a test's log; the log
        // is cleared once the views are up.
        PostQueue::drain();
        ASSERT_TRUE(source.isValid());
        sourceFile = QDir(source.path()).filePath(QStringLiteral("tower.jpg"));
        // A real 40 by 30 JPEG, stored upright, so that it passes the checks a chosen picture has
        // to meet.
        ASSERT_TRUE(testsupport::writeAll(
            sourceFile, testsupport::orientedJpeg(testsupport::quadrantPicture(40, 30), 1)));

        list = std::make_unique<dw_rc>(*doc, state);
        show(*list);
        // The pop-up is built on the day list, so the list has to exist first and TearDown
        // destroys the pop-up before it.
        popup = std::make_unique<dw_orv_jdtp>(*doc, *list, host.get());
        // The copied file is named after this moment as two digits each for year, month, day,
        // hour, minute and second: 2020-10-05 14:03:09 gives 201005140309.
        popup->setClock([] { return QDateTime(QDate(2020, 10, 5), QTime(14, 3, 9)); });
        log.clear();
    }
    void TearDown() override
    {
        popup.reset();
        list.reset();
        PartsTest::TearDown();
    }

    void openDay(int row)
    {
        // The click that opens the pop-up logs entries too; clearing them leaves the caller with
        // what its own action raises.
        click(*list, row, col::rctp);
        log.clear();
    }

    // p_open of the listed day's pop-up, its dialog answered with the source picture.
    void openPicture()
    {
        // The answer has to be set before the click, since the dialog is asked for while the click
        // is handled.
        dialogs.answer(sourceFile);
        click(*popup->list(), 0, QStringLiteral("p_open"));
    }

    QTemporaryDir source;
    QString sourceFile;
    std::unique_ptr<dw_rc> list;
    std::unique_ptr<dw_orv_jdtp> popup;
    FileDialogRecorder dialogs;
};

TEST_F(PicturesTest, TheDayPictureListsTheDaysItemsInTheDaysOrder)
{
    openDay(2);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(state.popupVisible(SheetPopup::dw_orv_jdtp));
    EXPECT_EQ(popup->listedDay(), 2);
    EXPECT_EQ(list->currentRow(), 2);
    SheetView &items = *popup->list();
    ASSERT_EQ(items.rowCount(), 2);
    // 漓江 was added first and has the lower number, so this order can come only from the day's own
    // text.
    EXPECT_EQ(items.objectText(1, col::jdmc), QStringLiteral("象鼻山"));
    EXPECT_EQ(items.objectText(2, col::jdmc), QStringLiteral("漓江"));

    state.hidePopups();
    // The pop-up was hidden through the shared state alone, which shows that the widget follows
    // it.
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PicturesTest, ADayWithMoreItemsThanThePopupHoldsScrollsToItsLastItem)
{
    // With 西街 already there, day 3 comes to 21 rows; the 30 items added next bring day 2 from 2 to
    // 32.
    for (int i = 1; i <= 20; ++i)
        addItem(100 + i, QStringLiteral("景点"), QStringLiteral("景点%1").arg(i), QStringLiteral("<3>"), 0, 0,
                0, QStringLiteral("c%1.jpg").arg(i));
    for (int i = 1; i <= 30; ++i)
        addItem(200 + i, QStringLiteral("景点"), QStringLiteral("景点%1").arg(i), QStringLiteral("<2>"), 0, 0,
                0, QStringLiteral("b%1.jpg").arg(i));
    struct Case
    {
        int day;
        int rows;
        // The picture of the last row, which the day must hold once that row has been scrolled to
        // and clicked.
        QString lastPicture;
    };
    // The second and third lists fill the pop-up to the same height as the first.
    const QList<Case> cases {{3, 21, QStringLiteral("c20.jpg")},
                             {2, 32, QStringLiteral("b30.jpg")},
                             {3, 21, QStringLiteral("c20.jpg")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        openDay(c.day);
        SheetView &items = *popup->list();
        ASSERT_EQ(items.rowCount(), c.rows);
        auto *area = popup->findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        // Qt posts layout changes as events, so they are delivered before any geometry is read.
        QApplication::sendPostedEvents();
        // The list has to be taller than the pop-up, otherwise the last row would be in view
        // without scrolling and the case would prove nothing.
        ASSERT_LT(popup->height(), items.rowRect(c.rows).bottom());

        // Scrolled to its end, the pop-up shows the last item, which can then be chosen.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const QRect last = items.rowRect(c.rows);
        // The row's rectangle is in the list's coordinates; mapped to the viewport it can be
        // compared with what is really visible after scrolling.
        const QRect shown(items.mapTo(area->viewport(), last.topLeft()), last.size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << shown.y() << " of " << area->viewport()->height();
        click(items, c.rows, col::jdmc);
        EXPECT_EQ(days().text(c.day, col::rctp), c.lastPicture);
    }
}

TEST_F(PicturesTest, AListedItemOrCloseSetsTheDayPictureAndRecordsAStep)
{
    openDay(2);
    // Row 2 is 漓江, since the day lists 象鼻山 first, hence lijiang.jpg below.
    click(*popup->list(), 2, col::jdtp);
    EXPECT_EQ(days().text(2, col::rctp), QStringLiteral("lijiang.jpg"));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(takeLog(), L({"savedo", "flashdata", "--"}));

    openDay(2);
    // Closing is more than dismissing: it empties the lijiang.jpg set just before and records a
    // step of its own.
    click(*popup->list(), 0, QStringLiteral("p_close"));
    EXPECT_TRUE(days().text(2, col::rctp).isEmpty());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(takeLog(), L({"savedo", "flashdata", "--"}));
}

TEST_F(PicturesTest, APictureAddedTwiceInOneSecondKeepsBothFiles)
{
    QTemporaryDir last;
    QTemporaryDir documents;
    // Three different folders, so the folder in a dialog request tells which setting it was taken
    // from.
    globals().as_lastpath = last.path();
    globals().as_mydocuments = documents.path();
    globals().as_currentpath = QStringLiteral("/elsewhere");

    openDay(2);
    openPicture();
    EXPECT_EQ(takeLog(), L({"savedo", "flashdata", "--"}));
    openDay(3);
    // The clock has not moved, so the second copy would get the same name. It takes the suffix _1
    // instead, and day 2 keeps pointing at its own file.
    openPicture();
    EXPECT_EQ(takeLog(), L({"savedo", "flashdata", "--"}));

    const QDir folder(work.path());
    EXPECT_TRUE(folder.exists(QStringLiteral("201005140309.jpg")));
    EXPECT_TRUE(folder.exists(QStringLiteral("201005140309_1.jpg")));
    EXPECT_EQ(days().text(2, col::rctp), QStringLiteral("201005140309.jpg"));
    EXPECT_EQ(days().text(3, col::rctp), QStringLiteral("201005140309_1.jpg"));
    // The copy matches the source byte for byte: the picture is not encoded again on its way in.
    EXPECT_EQ(testsupport::readAll(folder.filePath(QStringLiteral("201005140309.jpg"))),
              testsupport::readAll(sourceFile));

    // The first dialog starts in the last folder; once a picture went into the working folder, in the
    // documents folder.
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests().at(0).title, QStringLiteral("选择日程图片"));
    EXPECT_EQ(dialogs.requests().at(0).folder, last.path());
    EXPECT_EQ(dialogs.requests().at(1).folder, documents.path());
    // The unrelated path set at the start has been replaced by the working folder the pictures
    // went into.
    EXPECT_EQ(globals().as_currentpath, work.path());
}

TEST_F(PicturesTest, AFailedCopyShowsAnErrorAndSetsNothing)
{
    // With a picture already set, the test can tell a day left alone from one that was emptied.
    days().setValue(2, col::rctp, QStringLiteral("old.jpg"));
    // The folder "gone" is never created, so the copy has nowhere to go and fails.
    globals().as_tempname = QDir(work.path()).filePath(QStringLiteral("gone"));
    openDay(2);
    openPicture();
    ASSERT_EQ(messages.texts(), L({"复制图片文件出错！"}));
    EXPECT_EQ(messages.messages().first().title, kTitleError);
    EXPECT_EQ(days().text(2, col::rctp), QStringLiteral("old.jpg"));
}

TEST_F(PicturesTest, APictureBeyondTheBoundIsRefusedWithItsReason)
{
    QFile big(sourceFile);
    // Opening for writing empties the file, and the resize then stretches it to one byte over the
    // bound, the smallest size to be refused, without writing any data.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(doclimits::kMaxPictureBytes + 1));
    big.close();
    openDay(2);
    openPicture();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("tower.jpg")));
    EXPECT_TRUE(days().text(2, col::rctp).isEmpty());
    // A refusal must not leave a copy behind in the working folder.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*.jpg")}), QStringList());
}

// The chooser offers the kinds the program draws and publishes, and refuses any other file with its
// reason: nothing is copied and the day keeps its picture.
TEST_F(PicturesTest, APictureTheProgramCannotDrawOrPublishIsRefusedWithItsReason)
{
    const QString kinds = QStringLiteral("（可以使用的图片：JPG、PNG、GIF、BMP）");
    // A small picture is enough, since its PPM form is refused for its kind: Qt reads it, but a
    // published quotation cannot use it.
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::red);
    struct Case
    {
        QString name;
        QByteArray bytes;
        // The whole message is compared. It separates a file that cannot be read from one that can
        // be read but not published.
        QString message;
    };
    QByteArray ppm;
    QBuffer buffer(&ppm);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PPM"));
    const QList<Case> cases = {
        {QStringLiteral("plan.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\"/>",
         QStringLiteral("所选文件“plan.svg”不是本程序能读取的图片") + kinds
             + QStringLiteral("，本日图片未更改！")},
        {QStringLiteral("broken.jpg"), "no longer a picture",
         QStringLiteral("所选文件“broken.jpg”不是本程序能读取的图片") + kinds
             + QStringLiteral("，本日图片未更改！")},
        {QStringLiteral("scan.ppm"), ppm,
         QStringLiteral("所选文件“scan.ppm”是PPM图片，发布的报价单中不能使用") + kinds
             + QStringLiteral("，本日图片未更改！")},
    };
    days().setValue(2, col::rctp, QStringLiteral("old.jpg"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Messages add up over the cases, so each one starts with none.
        messages.clear();
        const QString chosen = QDir(source.path()).filePath(c.name);
        ASSERT_TRUE(testsupport::writeAll(chosen, c.bytes));
        openDay(2);
        dialogs.answer(chosen);
        click(*popup->list(), 0, QStringLiteral("p_open"));
        // An SVG drawing reads where Qt has its plug-in: then it is a kind a published file cannot hold.
        QString expected = c.message;
        // Which of the two refusals appears depends on the Qt installation, so the expected text
        // follows the message actually shown. value(0) yields an empty string when there was no
        // message, and the comparison below then fails cleanly.
        if (c.name.endsWith(QStringLiteral(".svg"))
            && messages.texts().value(0).contains(QStringLiteral("SVG")))
            expected = QStringLiteral("所选文件“plan.svg”是SVG图片，发布的报价单中不能使用") + kinds
                + QStringLiteral("，本日图片未更改！");
        EXPECT_EQ(messages.texts(), QStringList {expected});
        EXPECT_EQ(days().text(2, col::rctp), QStringLiteral("old.jpg"));
    }
    // Looks at files of every kind, because the refused ones are not all named .jpg.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList());
    ASSERT_FALSE(dialogs.requests().isEmpty());
    EXPECT_EQ(dialogs.requests().first().filters,
              QStringList({QStringLiteral("JPG 图片 (*.jpg)"),
                           QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.bmp)")}));
}

// A phone's portrait photo, stored as landscape pixels with an EXIF orientation, shows upright in the
// day list and in the day's picture list; each is decoded at the size of its box, never whole.
TEST_F(PicturesTest, APhotoShowsUprightAndIsReadAtTheSizeItIsDrawn)
{
    // Orientation 6 asks for a quarter turn, so 1600 by 1200 stored pixels have to appear as 1200
    // by 1600.
    ASSERT_TRUE(
        testsupport::writeAll(QDir(work.path()).filePath(QStringLiteral("phone.jpg")),
                              testsupport::orientedJpeg(testsupport::quadrantPicture(1600, 1200), 6)));
    days().setValue(2, col::rctp, QStringLiteral("phone.jpg"));
    // Row 1 of the items is 漓江, which the pop-up shows on its row 2 because of the day's order.
    items().setValue(1, col::jdtp, QStringLiteral("phone.jpg"));
    // The names were written straight into the data, so the list is told to read them again.
    list->reload();
    // The picture as drawn in its box: the bounds of the photo's colours, and the colours at its corners.
    const auto drawn = [](SheetView &view, const QRect &box) {
        const QImage shot = view.grab(box).toImage();
        QRect bounds;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Strong, bright colours count as photo and the rest of the box as background, so
                // the bounds enclose the picture and not the empty space around it.
                if (c.saturation() > 200 && c.value() > 200)
                    bounds |= QRect(x, y, 1, 1);
            }
        }
        return std::pair {bounds.size(),
                          testsupport::cornerColours(shot.copy(bounds).scaled(bounds.size() * 2))};
    };
    const QRect box = list->objectRect(2, col::rctp);
    ASSERT_FALSE(box.isEmpty());
    const auto [size, corners] = drawn(*list, box);
    EXPECT_GT(size.height(), size.width());
    // Upright, the width is 1200/1600 = 0.75 of the height; the tolerance allows for rounding to
    // whole pixels in a small box.
    EXPECT_NEAR(double(size.width()) / size.height(), 0.75, 0.05);
    // The proportions alone would also fit a photo turned the wrong way; the order of the corner
    // colours rules that out.
    EXPECT_EQ(corners, QStringLiteral("BRYG"));
    // Kept pictures are measured in device pixels and boxes in logical ones. At a ratio of 2, a
    // box 100 wide may keep a picture 200 wide.
    const qreal ratio = list->devicePixelRatioF();
    for (const QSize &kept : list->keptPictureSizes()) {
        EXPECT_LE(kept.width(), box.width() * ratio);
        EXPECT_LE(kept.height(), box.height() * ratio);
    }

    openDay(2);
    SheetView &pictures = *popup->list();
    ASSERT_EQ(pictures.objectText(2, col::jdmc), QStringLiteral("漓江"));
    const QRect thumb = pictures.objectRect(2, col::jdtp);
    // Pending events are handled first, so the freshly opened pop-up is settled when it is
    // grabbed.
    QApplication::processEvents();
    const auto [thumbSize, thumbCorners] = drawn(pictures, thumb);
    EXPECT_GT(thumbSize.height(), thumbSize.width());
    EXPECT_EQ(thumbCorners, QStringLiteral("BRYG"));
    // Without a kept picture the loop below would pass without checking anything.
    ASSERT_FALSE(pictures.keptPictureSizes().isEmpty());
    for (const QSize &kept : pictures.keptPictureSizes()) {
        EXPECT_LE(kept.width(), thumb.width() * ratio);
        EXPECT_LE(kept.height(), thumb.height() * ratio);
    }
}

TEST_F(PicturesTest, ACancelledDialogChangesNoDayButRecordsAStep)
{
    openDay(2);
    // No answer was given to the recorder, which the dialog takes as cancelled.
    click(*popup->list(), 0, QStringLiteral("p_open"));
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_TRUE(days().text(2, col::rctp).isEmpty());
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("*.jpg")}), QStringList());
    // A step is recorded even so, but flashdata is missing, unlike after a picture was chosen or
    // cleared.
    EXPECT_EQ(takeLog(), L({"savedo", "--"}));
}

// Exposes the picture lookup of the views.
class PictureLookup : public dw_rc
{
public:
    using dw_rc::picturePath;
};

TEST_F(PicturesTest, PictureNamesFromTheDocumentStayInsideTheWorkingFolder)
{
    ASSERT_TRUE(testsupport::writeAll(QDir(work.path()).filePath(QStringLiteral("day.jpg")), "x"));
    // This file exists, so an empty result for its absolute path comes from where it lies and not
    // from its absence.
    const QString outside = sourceFile;
    struct Case
    {
        QString name;
        bool found;
    };
    const QList<Case> cases {
        {QStringLiteral("day.jpg"), true},       {QStringLiteral("missing.jpg"), false},
        {QStringLiteral("../tower.jpg"), false}, {outside, false},
        {QStringLiteral("sub\\day.jpg"), false}, {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The lookup is called without a view object and answers a refused or missing name with an
        // empty path.
        EXPECT_EQ(!PictureLookup::picturePath(c.name).isEmpty(), c.found);
    }
}

} // namespace
} // namespace partstest
