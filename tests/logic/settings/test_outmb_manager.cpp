// The document's template manager without its widgets: the list and its default tick, import,
// delete and open, with the document's header and the opener recorded.

#include "logic/document/doctables.h"
#include "logic/settings/templatemanager.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "test_config_support.h"

#include <QDir>
#include <QFile>

#include <cerrno>

using namespace orv;
using configtest::column;

namespace {

// Runs the template manager against a real working folder, with the message boxes and the file
// dialog answered by recorders. The folder mixes two listable templates with entries that must
// stay out of the list: a text file, a hidden file, a folder with a template's name and a link
// leading outside. The manager and the fixture share one header table, so what the manager writes
// to scmb and whether it marks the document as modified can be read straight from the header.
// Answers have to be queued before the click that uses them, and ue_opened() has to run before
// rows are addressed.
class TemplateManagerTest : public configtest::ConfigFixture
{
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        // The process's current folder is shared by the whole test program, so it is kept here and
        // put back in TearDown().
        previousFolder = QDir::currentPath();
        QDir().mkpath(working());
        globals().as_tempname = working();
        globals().as_currentpath = working();
        // Each file's content is its own name, which lets a later check tell an untouched file
        // from a replaced one.
        for (const char *name : {"b.doc", "a.docx", "notes.txt", ".hidden.doc"})
            ASSERT_TRUE(testsupport::writeAll(inWorking(QString::fromUtf8(name)), name));
        QDir().mkpath(inWorking("folder.doc"));
        ASSERT_TRUE(testsupport::writeAll(appFile("outside.doc"), "outside"));
        QFile::link(appFile("outside.doc"), inWorking("link.doc"));

        *header = doctables::newHeader();
        // The default lives in row 1 of the header, so the row must exist before the manager is
        // used. The reset after it makes the modified count start at zero.
        header->appendRow();
        header->resetUpdate();
        manager = std::make_unique<TemplateManager>(header);
    }

    void TearDown() override
    {
        QDir::setCurrent(previousFolder);
        ConfigFixture::TearDown();
    }

    QString working() const { return appFile("work"); }
    QString inWorking(const QString &name) const { return QDir(working()).filePath(name); }
    QString scmb() const { return header->text(1, col::scmb); }
    bool documentModified() const { return header->modifiedCount() > 0; }
    // Clears the modified state after the write, so that documentModified() afterwards reports
    // only what the manager itself changed.
    void setScmb(const QString &name)
    {
        header->setValue(1, col::scmb, name);
        header->resetUpdate();
    }
    QStringList names() const { return column(*manager->dw_1(), TemplateManager::mbmc); }
    QStringList ticks() const { return column(*manager->dw_1(), TemplateManager::xz); }
    // Table rows count from 1 while indexOf() counts from 0. With the names "", a.docx and b.doc,
    // b.doc has index 2 and row 3; a name not in the list gives -1 and so row 0.
    int rowOf(const QString &name) const { return int(names().indexOf(name)) + 1; }

    SharedTable header = std::make_shared<Table>();
    std::unique_ptr<TemplateManager> manager;
    FileDialogRecorder dialog;
    QString previousFolder;
};

TEST_F(TemplateManagerTest, ListsTheWordFilesAndTicksTheDefault)
{
    struct Case
    {
        const char *scmb;
        // The tick column from top to bottom, joined by commas. The first entry is the program's
        // own template, whose name is blank.
        const char *ticks;
    };
    // Only a bare name of a listed template is a default; anything else means the program's own.
    const Case cases[]
        = {{"", "1,0,0"},           {"b.doc", "0,0,1"},   {"gone.doc", "1,0,0"}, {"../outside.doc", "1,0,0"},
           {"work/b.doc", "1,0,0"}, {"link.doc", "1,0,0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scmb);
        setScmb(QString::fromUtf8(c.scmb));
        // The window is opened again for each case on the same manager, so opening has to rebuild
        // the list: appending would give six names in the second round.
        ASSERT_EQ(manager->ue_opened(), 1);
        EXPECT_EQ(names(), QStringList({"", "a.docx", "b.doc"}));
        EXPECT_EQ(ticks().join(','), QString::fromUtf8(c.ticks));
        EXPECT_EQ(manager->currentRow(), 1);
        // Reading the default changes nothing in the document.
        EXPECT_EQ(scmb(), QString::fromUtf8(c.scmb));
        EXPECT_FALSE(documentModified());
    }
    EXPECT_EQ(manager->dw_1()->text(3, TemplateManager::mbfile), inWorking("b.doc"));
    // While the window is open the current path is the program's folder; close() must bring back
    // the working folder that was set before opening.
    EXPECT_EQ(globals().as_currentpath, globals().as_apppath);
    manager->close();
    EXPECT_EQ(globals().as_currentpath, working());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(TemplateManagerTest, NoHeaderClosesTheWindow)
{
    // This header has its columns but no row, so there is no place to read or store a default, and
    // opening reports -1.
    TemplateManager without(std::make_shared<Table>(doctables::newHeader()));
    EXPECT_EQ(without.ue_opened(), -1);
    EXPECT_EQ(messages.texts(), QStringList({"设置数据缓存出错！"}));
}

TEST_F(TemplateManagerTest, TickMakesTheDefaultAndMarksTheDocument)
{
    manager->ue_opened();
    // Ticking one row has to clear the others: b.doc is row 3, so the ticks go from 1,0,0 to
    // 0,0,1.
    manager->dw_1_itemchanged(rowOf("b.doc"), TemplateManager::xz, 1);
    EXPECT_EQ(ticks().join(','), "0,0,1");
    EXPECT_EQ(scmb(), "b.doc");
    EXPECT_TRUE(documentModified());

    manager->dw_1_itemchanged(rowOf("a.docx"), TemplateManager::xz, 1);
    EXPECT_EQ(ticks().join(','), "0,1,0");
    EXPECT_EQ(scmb(), "a.docx");
    // Unticking the default leaves the program-wide template.
    manager->dw_1_itemchanged(rowOf("a.docx"), TemplateManager::xz, 0);
    // No row is ticked now, not even the first, although scmb is blank. Only opening or rebuilding
    // the list turns a blank scmb into a tick on row 1.
    EXPECT_EQ(ticks().join(','), "0,0,0");
    EXPECT_EQ(scmb(), "");
}

TEST_F(TemplateManagerTest, ImportCopiesIntoTheWorkingFolder)
{
    setScmb("b.doc");
    manager->ue_opened();
    QDir().mkpath(appFile("in"));
    ASSERT_TRUE(testsupport::writeAll(appFile("in/行程.docx"), "new"));
    dialog.answer(appFile("in/行程.docx"));

    EXPECT_EQ(manager->uo_add_clicked(), 1);
    ASSERT_EQ(dialog.requests().size(), 1);
    EXPECT_EQ(dialog.requests()[0].title, "请选择模板文件");
    // The dialog starts in the program's folder, where ue_opened() has moved the current path.
    EXPECT_EQ(dialog.requests()[0].folder, globals().as_apppath);
    EXPECT_EQ(testsupport::readAll(inWorking("行程.docx")), "new");
    EXPECT_EQ(names(), QStringList({"", "a.docx", "b.doc", "行程.docx"}));
    // The default stays where scmb puts it; the document now carries new work.
    EXPECT_EQ(ticks().join(','), "0,0,1,0");
    EXPECT_EQ(scmb(), "b.doc");
    EXPECT_TRUE(documentModified());
    EXPECT_TRUE(messages.messages().isEmpty());

    // One import that must change nothing. The texts are the messages expected in order, and an
    // absent answer means that the case expects no question.
    struct Case
    {
        const char *name;
        QString chosen;
        std::optional<MessageAnswer> answer;
        bool holdSource;
        bool holdTarget;
        QStringList texts;
        int result;
        bool officeLock = false; // LibreOffice's lock file beside the template
        int diskFault = 0; // the system error the working folder's disk gives
    };
    const QString target = inWorking("行程.docx");
    const QString ask = "文件已包含有名称为行程.docx的模板，是否覆盖？";
    const Case cases[] = {
        {"cancelled", QString(), std::nullopt, false, false, {}, 0},
        {"missing file",
         appFile("in/无.doc"),
         std::nullopt,
         false,
         false,
         {"无法找到" + appFile("in/无.doc") + " 文件！"},
         -1},
        {"source held open",
         appFile("in/行程.docx"),
         std::nullopt,
         true,
         false,
         {"“" + appFile("in/行程.docx") + "”文件被占用无法访问！"},
         -1},
        {"same name, No", appFile("in/行程.docx"), MessageAnswer::No, false, false, {ask}, 0},
        {"same name, template held open",
         appFile("in/行程.docx"),
         MessageAnswer::Yes,
         false,
         true,
         {ask, "覆盖“" + target + "”模板出错！如果模板已经打开，请将它关闭。"},
         -1},
        {"same name, template LibreOffice has open",
         appFile("in/行程.docx"),
         MessageAnswer::Yes,
         false,
         false,
         {ask, "覆盖“" + target + "”模板出错！如果模板已经打开，请将它关闭。"},
         -1,
         true},
        {"same name, the working folder's disk full",
         appFile("in/行程.docx"),
         MessageAnswer::Yes,
         false,
         false,
         {ask, "导入" + target + "”文件出错！\n" + writeErrorCause(ENOSPC)},
         -1,
         false,
         ENOSPC},
        {"not a Word file",
         appFile("in/notes.txt"),
         std::nullopt,
         false,
         false,
         {"导入" + inWorking("notes.txt") + "”文件出错！"},
         -1},
    };
    // The source now differs from the template imported above, so a case that overwrites the
    // target by mistake turns "new" into "newer" and fails the check.
    ASSERT_TRUE(testsupport::writeAll(appFile("in/行程.docx"), "newer"));
    ASSERT_TRUE(testsupport::writeAll(appFile("in/notes.txt"), "text"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The successful import has marked the document as modified; without this reset the check
        // at the end of the round would fail.
        header->resetUpdate();
        dialog.answer(c.chosen);
        if (c.answer)
            messages.answer(*c.answer);
        // The file stays held until the end of the round, past the click, and is released before
        // the next case starts.
        std::optional<configtest::HeldFile> held;
        if (c.holdSource)
            held.emplace(appFile("in/行程.docx"));
        if (c.holdTarget)
            held.emplace(target);
        // LibreOffice names its lock file after the document, with .~lock. in front and # behind.
        // This case holds no file open, so the lock file alone must make the overwrite fail.
        const QString lock = inWorking(".~lock.行程.docx#");
        if (c.officeLock) {
            ASSERT_TRUE(
                testsupport::writeAll(lock, ",operator,desk,15.03.2024 09:30,file:///home/operator/;"));
        }
        std::optional<testsupport::SimulatedWriteFailure> full;
        if (c.diskFault != 0)
            full.emplace(working(), c.diskFault);
        EXPECT_EQ(manager->uo_add_clicked(), c.result);
        // The simulated fault ends before the clean-up and the checks, so that these work on a
        // normal disk again.
        full.reset();
        // Removing a lock that was never written simply returns false, so no condition is needed.
        QFile::remove(lock);
        EXPECT_EQ(messages.texts(), c.texts);
        EXPECT_EQ(testsupport::readAll(target), "new");
        // The working folder has its own notes.txt. The refused import of a file with that name
        // must not replace it.
        EXPECT_EQ(testsupport::readAll(inWorking("notes.txt")), "notes.txt");
        EXPECT_FALSE(documentModified());
    }

    // Yes replaces the template.
    messages.clear();
    dialog.answer(appFile("in/行程.docx"));
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(manager->uo_add_clicked(), 1);
    EXPECT_EQ(testsupport::readAll(target), "newer");
    EXPECT_TRUE(documentModified());

    // A template of the working folder chosen again stays intact.
    dialog.answer(target);
    // Source and target are the same file here. The import still counts as done, and the content
    // must survive being copied onto itself.
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(manager->uo_add_clicked(), 1);
    EXPECT_EQ(testsupport::readAll(target), "newer");
}

TEST_F(TemplateManagerTest, DeleteRemovesTheFileAndClearsTheDefault)
{
    setScmb("b.doc");
    manager->ue_opened();

    // The program-wide row is never deleted, and nothing asks.
    EXPECT_EQ(manager->uo_del_clicked(), 0);
    EXPECT_TRUE(messages.messages().isEmpty());

    manager->setCurrentRow(rowOf("b.doc"));
    // The No comes first, so the file must still be there for the two deletions that follow.
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(manager->uo_del_clicked(), 0);
    {
        // The inner block ends the hold on b.doc. Were it to last longer, the successful deletion
        // further down would fail as well.
        configtest::HeldFile held(inWorking("b.doc"));
        messages.answer(MessageAnswer::Yes);
        EXPECT_EQ(manager->uo_del_clicked(), -1);
    }
    // The first question was answered No and ends there; the second was answered Yes and is
    // followed by the failure message.
    EXPECT_EQ(
        messages.texts(),
        QStringList({"您确定要删除该模板吗？", "您确定要删除该模板吗？", "模板文件已经打开，无法删除！"}));
    EXPECT_TRUE(QFileInfo::exists(inWorking("b.doc")));
    EXPECT_FALSE(documentModified());

    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(manager->uo_del_clicked(), 1);
    EXPECT_FALSE(QFileInfo::exists(inWorking("b.doc")));
    EXPECT_EQ(names(), QStringList({"", "a.docx"}));
    // The list is rebuilt after the deletion, so with scmb cleared the tick falls back to the
    // first row, unlike after unticking the default by hand.
    EXPECT_EQ(ticks().join(','), "1,0");
    EXPECT_EQ(scmb(), "");
    EXPECT_TRUE(documentModified());

    // A template that disappeared meanwhile cannot be deleted.
    manager->setCurrentRow(rowOf("a.docx"));
    // The file goes after the list was built, so the row still exists and the question is asked
    // before the deletion fails.
    ASSERT_TRUE(QFile::remove(inWorking("a.docx")));
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(manager->uo_del_clicked(), -1);
    EXPECT_EQ(messages.texts(), QStringList({"您确定要删除该模板吗？", "删除模板出错！"}));
    // A failed deletion leaves the row in the list.
    EXPECT_EQ(names(), QStringList({"", "a.docx"}));
}

TEST_F(TemplateManagerTest, OpenHandsOnlyExistingWordFilesToTheOpener)
{
    OpenerRecorder opener;
    ASSERT_TRUE(testsupport::writeAll(globals().as_dcmcpath + "/默认模板.docx", "program"));
    manager->ue_opened();

    manager->setCurrentRow(rowOf("a.docx"));
    EXPECT_EQ(manager->uo_edit_clicked(), 1);
    // Row 1 has no name of its own in the list; it opens the program's template from the
    // as_dcmcpath folder.
    manager->setCurrentRow(1);
    EXPECT_EQ(manager->uo_edit_clicked(), 1);
    ASSERT_EQ(opener.urls().size(), 2);
    EXPECT_EQ(opener.urls()[0].toLocalFile(), inWorking("a.docx"));
    EXPECT_EQ(opener.urls()[1].toLocalFile(), globals().as_dcmcpath + "/默认模板.docx");
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(documentModified());

    struct Case
    {
        const char *name;
        // Runs just before the click. Its effect lasts into the later cases: b.doc stays deleted,
        // and the changed setting stays until the next case overwrites it.
        std::function<void()> prepare;
        int row;
        QString text;
    };
    const QString dcmc = globals().as_dcmcpath;
    const Case cases[] = {
        {"held open", [] {}, 2, "打开模板模板文件出错！如果文件已经打开，请将它关闭。"},
        {"gone since the list was built", [this] { QFile::remove(inWorking("b.doc")); }, 3,
         "无法找到" + inWorking("b.doc") + "模板文件！"},
        {"setting names a file outside the template folder",
         [] { globals().ds_config->setValue(1, refcol::configvalues, "../outside.doc"); }, 1,
         "无法找到" + dcmc + "/../outside.doc模板文件！"},
        {"setting blank", [] { globals().ds_config->setValue(1, refcol::configvalues, " "); }, 1,
         "获取模板文件名出错！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.prepare();
        std::optional<configtest::HeldFile> held;
        // Only the first case uses row 2, so a.docx is held for that case alone.
        if (c.row == 2)
            held.emplace(inWorking("a.docx"));
        manager->setCurrentRow(c.row);
        EXPECT_EQ(manager->uo_edit_clicked(), -1);
        EXPECT_EQ(messages.texts(), QStringList({c.text}));
    }
    // The two addresses are those of the successful opens above; no failing case may reach the
    // opener.
    EXPECT_EQ(opener.urls().size(), 2);
}

TEST_F(TemplateManagerTest, OpeningShowsTheWaitPopUp)
{
    OpenerRecorder opener;
    PopupRecorder popups;
    manager->ue_opened();
    manager->setCurrentRow(rowOf("a.docx"));
    ASSERT_EQ(manager->uo_edit_clicked(), 1);
    EXPECT_EQ(popups.calls(), QStringList {"wait: 正在打开模板文件，请稍候……"});

    // A template that is not opened shows its message only.
    popups.clear();
    // Held only now, after the first open has succeeded, so the second click fails and the
    // opener's count stays at 1.
    configtest::HeldFile held(inWorking("a.docx"));
    EXPECT_EQ(manager->uo_edit_clicked(), -1);
    EXPECT_TRUE(popups.calls().isEmpty());
    EXPECT_EQ(opener.urls().size(), 1);
}

} // namespace
