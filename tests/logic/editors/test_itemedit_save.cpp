// Closing the item editor: the checks, the duplicate test, the write-back into the opener's items and
// its result, the close question, values the form refuses and the item's picture.

#include "itemedittest.h"

#include "runtime/filedialogservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace itemedittest {
namespace {

using SaveTest = ItemEditTest;

// Each case saves an item that already breaks one rule when it is opened, with no edit made. The
// -1 shows that the checks run even when there is nothing to write.
TEST_F(SaveTest, ChecksNameKindAndSubItemNamesFirst)
{
    struct Case
    {
        const char *what;
        QString name, kind, subName;
        QString message;
        QString column;
        // 0 when the focus belongs on a form column, otherwise the sub-item row, counted from 1.
        // The unnamed sub-item therefore expects an empty column and row 1.
        int subRow;
    };
    const QList<Case> cases {
        {"blank name", "   ", "景点", "竹筏", "项目名称不能为空！", "jdmc", 0},
        {"blank kind", "漓江", "", "竹筏", "项目类别不能为空！", "lx", 0},
        {"unnamed sub-item", "漓江", "景点", " ", "子项目名称不能为空！", "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reuses ids 1 and 2, so it needs a table without the rows of the case before.
        tables.items = std::make_shared<Table>(doctables::newItems());
        addItem(1, c.name, {{col::lx, c.kind}});
        addSubItem(2, 1, c.subName);
        settle();
        recorder.clear();
        openItem(1);
        // The checks come before the change test: nothing was changed.
        EXPECT_EQ(edit->uf_save(), -1);
        EXPECT_EQ(recorder.texts(), QStringList {c.message});
        EXPECT_EQ(edit->focus().column, c.column);
        EXPECT_EQ(edit->focus().subItemRow, c.subRow);
        EXPECT_EQ(items().modifiedCount() + items().deletedCount(), 0);
    }
}

TEST_F(SaveTest, OkWithoutAnEditWritesNothing)
{
    setDayCount(2);
    addItem(1, QStringLiteral("漓江"), {{col::jsff, "<1>"}});
    addSubItem(2, 1, QStringLiteral("竹筏"));
    settle();
    const Table before = items();
    openItem(1);
    // 0 stands apart from -1, a refused save, and from the positive results of a save that wrote
    // something.
    EXPECT_EQ(edit->uf_save(), 0);
    EXPECT_EQ(items().modifiedCount() + items().deletedCount(), 0);
    EXPECT_EQ(items().rowCount(), before.rowCount());
    EXPECT_TRUE(recorder.texts().isEmpty());
}

// Sub-item 4 sits after the unrelated item 3, so the test shows that sub-items are found by their
// owner and not by standing next to it.
TEST_F(SaveTest, TheWriteBackReplacesTheItemInPlaceAndItsSubItemsAtTheEnd)
{
    setDayCount(2);
    addItem(1, QStringLiteral("漓江"), {{col::jsff, "<1>"}, {col::rcid, 1}});
    addSubItem(2, 1, QStringLiteral("竹筏"));
    addItem(3, QStringLiteral("象山"));
    addSubItem(4, 1, QStringLiteral("索道"));
    settle();
    openItem(1);
    type(col::mpjg, QStringLiteral("120.5"));
    ASSERT_TRUE(edit->setSubItemValue(1, col::jdmc, QStringLiteral("竹筏漂流")));
    const int added = edit->addSubItem();
    ASSERT_GT(added, 0);
    const int unnamed = edit->addSubItem();
    ASSERT_TRUE(edit->setSubItemValue(added, col::jdmc, QStringLiteral("新子项")));
    EXPECT_GT(unnamed, 0);
    ASSERT_TRUE(edit->setSubItemValue(unnamed, col::jdmc, QStringLiteral("x")));
    // Queued ahead of the delete, so that a question raised there is answered with Yes.
    recorder.answer(MessageAnswer::Yes);
    ASSERT_TRUE(edit->deleteSubItem(unnamed));

    EXPECT_EQ(edit->uf_save(), 1);
    // The rows were 1, 2, 3, 4. Item 1 keeps its place, sub-items 2 and 4 move behind item 3, and
    // the added one follows with the next free id, 5. The sub-item deleted in the editor leaves no
    // row.
    EXPECT_EQ(itemIds(), (QList<qint64> {1, 3, 2, 4, 5}));
    EXPECT_EQ(items().decimal(1, col::mpjg), dec("120.5"));
    EXPECT_EQ(items().text(itemRow(2), col::jdmc), QStringLiteral("竹筏漂流"));
    // The new sub-item must carry its owner's id, because at the end of the table its position no
    // longer shows where it belongs.
    EXPECT_EQ(items().integer(itemRow(5), col::ssjdid), 1);
    // Every written row counts as an edit of the document.
    EXPECT_GE(items().modifiedCount(), 4);
    EXPECT_FALSE(edit->hasChanges());
}

TEST_F(SaveTest, TheResultIsTheItemsDayOrOneHundred)
{
    setDayCount(3);
    struct Case
    {
        qint64 day;
        QList<qint64> ticks;
        int result;
    };
    // Only a single day comes back as its own number: opened on day 2 with no ticks, the save
    // returns 2. An item with no day, or one opened on day 2 with day 3 ticked, returns 100.
    const QList<Case> cases {{2, {}, 2}, {0, {}, 100}, {2, {3}, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        // Without a new table the second case would meet the 漓江 saved by the first, and the row
        // count of 1 would not hold.
        tables.items = std::make_shared<Table>(doctables::newItems());
        openNew(c.day);
        type(col::jdmc, QStringLiteral("漓江"));
        edit->ue_flashzxfw();
        tick(c.ticks);
        EXPECT_EQ(edit->uf_save(), c.result);
        EXPECT_EQ(items().rowCount(), 1);
    }
}

TEST_F(SaveTest, ANewItemWhoseNameAndKindAreTakenAsksFirst)
{
    // The quote would end a quoted string, and % and _ are wildcards in SQL patterns. A name
    // holding all three must still be matched as plain text.
    const QString odd = QStringLiteral("桂林'山%_水");
    addItem(1, odd);
    addItem(2, QStringLiteral("漓江"), {{col::lx, kind::kShopping}});
    addSubItem(3, 2, QStringLiteral("竹筏"));
    settle();
    struct Case
    {
        const char *what;
        QString name;
        QString kind;
        std::optional<MessageAnswer> answer; // none: no question
        // The total after the case. The table is kept between cases, so the counts build on each
        // other: 3 rows at the start, one more for each save that goes through, none for a No.
        int rows;
    };
    // A question needs both name and kind to match: 漓江 exists only as shopping, so adding it as a
    // sight asks nothing. Sub-items count as matches too, as 竹筏 shows. The last name is only the
    // beginning of the first one, so a prefix match would wrongly ask.
    const QList<Case> cases {
        {"quote and percent, No", odd, kind::kSight, MessageAnswer::No, 3},
        {"quote and percent, Yes", odd, kind::kSight, MessageAnswer::Yes, 4},
        {"same name, other kind", QStringLiteral("漓江"), kind::kSight, std::nullopt, 5},
        {"a sub-item's name and kind", QStringLiteral("竹筏"), kind::kSight, MessageAnswer::No, 5},
        {"a near name", QStringLiteral("桂林'山"), kind::kSight, std::nullopt, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorder.clear();
        openNew();
        type(col::jdmc, c.name);
        type(col::lx, c.kind);
        if (c.answer)
            recorder.answer(*c.answer);
        const int result = edit->uf_save();
        // An empty optional compares unequal to No, so the cases without a question also expect
        // 100, the result for an item without a day.
        EXPECT_EQ(result, c.answer == MessageAnswer::No ? -1 : 100);
        if (c.answer) {
            EXPECT_EQ(recorder.texts(),
                      QStringList {QStringLiteral("名称为“") + c.name + QStringLiteral("”") + c.kind
                                   + QStringLiteral("类别的项目已经存在，是否继续？")});
        } else {
            EXPECT_TRUE(recorder.texts().isEmpty());
        }
        if (result < 0) {
            EXPECT_EQ(edit->focus().column, col::jdmc);
        }
        EXPECT_EQ(items().rowCount(), c.rows);
    }
}

// The duplicate question belongs to new items. Here item 2 takes the name of item 1, and the save
// goes through with 100 and no message.
TEST_F(SaveTest, RenamingAnExistingItemToAnotherItemsNameAsksNothing)
{
    addItem(1, QStringLiteral("漓江"));
    addItem(2, QStringLiteral("象山"));
    openItem(2);
    type(col::jdmc, QStringLiteral("漓江"));
    EXPECT_EQ(edit->uf_save(), 100);
    EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(SaveTest, ACloseRequestAsksWhenTheFormOrTheSubItemsChanged)
{
    addItem(1, QStringLiteral("漓江"));
    addSubItem(2, 1, QStringLiteral("竹筏"));
    settle();
    struct Case
    {
        const char *what;
        std::function<void(ItemEdit &)> change;
        // Passed to closeQuery. With false the editor stays open without asking, even though the
        // form has changed.
        bool accepted;
        std::optional<MessageAnswer> answer;
        ItemEdit::CloseAnswer want;
    };
    // ASSERT_TRUE returns only from the lambda when it fails, so the case still runs on to the
    // close query.
    const auto subItemOnly = [](ItemEdit &e) { ASSERT_TRUE(e.setSubItemValue(1, col::mpjg, "8")); };
    const auto formToo = [](ItemEdit &e) { ASSERT_TRUE(e.setFormValue(col::bz, "备注")); };
    const QList<Case> cases {
        {"nothing changed", [](ItemEdit &) {}, true, std::nullopt, ItemEdit::CloseAnswer::Close},
        {"sub-items only, Yes", subItemOnly, true, MessageAnswer::Yes, ItemEdit::CloseAnswer::SaveFirst},
        {"form, No", formToo, true, MessageAnswer::No, ItemEdit::CloseAnswer::Close},
        {"form, Cancel", formToo, true, MessageAnswer::Cancel, ItemEdit::CloseAnswer::KeepOpen},
        {"a refused value", formToo, false, std::nullopt, ItemEdit::CloseAnswer::KeepOpen},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorder.clear();
        // Opening the item again drops the unsaved change of the previous case, which would
        // otherwise count as a change here.
        openItem(1);
        c.change(*edit);
        if (c.answer)
            recorder.answer(*c.answer);
        EXPECT_EQ(edit->closeQuery(c.accepted), c.want);
        EXPECT_EQ(recorder.texts(),
                  c.answer ? QStringList {QStringLiteral("您对数据已作了修改，是否保存？")} : QStringList {});
        if (c.answer) {
            EXPECT_EQ(recorder.messages().constFirst().buttons, MessageButtons::YesNoCancel);
        }
    }
    // SaveFirst only tells the caller to save. The close query itself writes nothing to the items,
    // whatever the answer.
    EXPECT_EQ(items().modifiedCount() + items().deletedCount(), 0);
}

TEST_F(SaveTest, ValuesTheFormRefusesLeaveTheItemAsItWas)
{
    addItem(1, QStringLiteral("漓江"), {{col::mpjg, dec("50")}, {col::sl, 2}});
    addSubItem(2, 1, QStringLiteral("竹筏"), {{col::mpjg, dec("5")}});
    settle();
    openItem(1);
    struct Case
    {
        QString column;
        QString text;
    };
    // Besides text and negative numbers, the list holds a fraction for the whole-number column sl,
    // and two whole numbers, 7 and 2, that lie outside what jsfs and ifzf accept.
    const QList<Case> cases {
        {col::mpjg, "abc"}, {col::mpjg, "-5"}, {col::sl, "-1"},  {col::sl, "1.5"},
        {col::sl, "x"},     {col::ylsj, "-2"}, {col::jsfs, "7"}, {col::ifzf, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.column + QLatin1Char('=') + c.text).toStdString());
        recorder.clear();
        EXPECT_FALSE(edit->setFormValue(c.column, c.text).has_value());
        EXPECT_FALSE(edit->setSubItemValue(1, c.column, c.text));
        // One message from the form and one from the sub-item, since both setters were given the
        // same bad value.
        EXPECT_EQ(recorder.texts(), QStringList(2, QStringLiteral("您输入的数值无效！")));
    }
    EXPECT_EQ(form().decimal(1, col::mpjg), Decimal(50));
    EXPECT_EQ(subs().decimal(1, col::mpjg), Decimal(5));
    EXPECT_FALSE(edit->hasChanges());
    // A blank number is no number at all, which the form takes.
    EXPECT_TRUE(edit->setFormValue(col::ylsj, QStringLiteral(" ")).has_value());
}

// Source pictures are written to a folder apart from the working folder, so any file that appears
// in the working folder was put there by the editor.
class PictureTest : public ItemEditTest
{
protected:
    void SetUp() override
    {
        ItemEditTest::SetUp();
        ASSERT_TRUE(outside.isValid());
        // Only the name old.png is stored and no such file is made. It marks an unchanged picture,
        // and the working folder starts without it.
        addItem(1, QStringLiteral("漓江"), {{col::jdtp, "old.png"}});
        settle();
        openItem(1);
    }

    // The file is closed when the QFile goes out of scope, so the data is on disk before the
    // caller uses the path. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value.
    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = QDir(outside.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    QString writePicture(const QString &name)
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = QDir(outside.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir outside;
};

TEST_F(PictureTest, APictureIsCopiedUnderANameOfItsOwn)
{
    const QString chosen = writePicture(QStringLiteral("漓江.png"));
    ASSERT_TRUE(edit->takePicture(chosen));
    const QString first = formText(col::jdtp);
    EXPECT_TRUE(QFileInfo(QDir(work.path()).filePath(first)).isFile());
    EXPECT_TRUE(first.endsWith(QStringLiteral(".png")));
    // Twelve generated characters plus the four of ".png"; nothing of the chosen name 漓江 is kept.
    EXPECT_EQ(first.size(), 16);
    EXPECT_EQ(globals().as_lastpath, QFileInfo(chosen).absolutePath());
    // Twice within one second: a second file, the first one kept.
    ASSERT_TRUE(edit->takePicture(chosen));
    EXPECT_NE(formText(col::jdtp), first);
    EXPECT_TRUE(QFileInfo(QDir(work.path()).filePath(first)).isFile());
    EXPECT_TRUE(recorder.texts().isEmpty());

    recorder.answer(MessageAnswer::Yes);
    EXPECT_TRUE(edit->removePicture());
    EXPECT_EQ(formText(col::jdtp), QString());
    // Removing the picture empties the form's column but leaves the copied file in place.
    EXPECT_TRUE(QFileInfo(QDir(work.path()).filePath(first)).isFile());
    EXPECT_FALSE(edit->removePicture());
}

TEST_F(PictureTest, TheDialogOpensWhereThePreviousPictureWasChosen)
{
    FileDialogRecorder dialogs;
    const QString chosen = writePicture(QStringLiteral("a.png"));
    // With no remembered folder, the first dialog has to fall back to the working folder.
    globals().as_lastpath.clear();
    dialogs.answer(chosen);
    ASSERT_TRUE(edit->choosePicture());
    // An empty path stands for a cancelled dialog. Its request is still recorded, which lets the
    // test read the folder it opened in.
    dialogs.answer(QString());
    EXPECT_FALSE(edit->choosePicture());
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests().at(0).title, QStringLiteral("选择项目图片"));
    EXPECT_EQ(dialogs.requests().at(0).folder, work.path());
    EXPECT_EQ(dialogs.requests().at(1).folder, outside.path());
    EXPECT_EQ(dialogs.requests().at(0).filters.constFirst(), QStringLiteral("JPG 图片 (*.jpg)"));
    EXPECT_TRUE(recorder.texts().isEmpty());
}

TEST_F(PictureTest, AFileThatIsNoPictureOrCannotBeCopiedChangesNothing)
{
    struct Case
    {
        const char *what;
        QString path;
        QString folder; // the working folder
        QStringList messages;
    };
    const QString picture = writePicture(QStringLiteral("a.png"));
    // The .jpg holds plain text, so the content decides and not the extension. A missing source
    // file is refused silently, while a failed copy into a missing working folder shows a message.
    const QList<Case> cases {
        {"not a picture",
         writeFile(QStringLiteral("a.jpg"), "no picture"),
         work.path(),
         {QStringLiteral(
             "所选文件“a."
             "jpg”不是本程序能读取的图片（可以使用的图片：JPG、PNG、GIF、BMP），项目图片未更改！")}},
        {"no file", QDir(outside.path()).filePath(QStringLiteral("none.png")), work.path(), {}},
        {"working folder gone",
         picture,
         QDir(work.path()).filePath(QStringLiteral("gone")),
         {QStringLiteral("复制项目图片到文件目录出错，项目图片未更改！")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorder.clear();
        globals().as_tempname = c.folder;
        EXPECT_FALSE(edit->takePicture(c.path));
        EXPECT_EQ(recorder.texts(), c.messages);
        EXPECT_EQ(formText(col::jdtp), QStringLiteral("old.png"));
    }
    // No refused picture may leave a copy or part of one behind.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList {});
}

} // namespace
} // namespace itemedittest
