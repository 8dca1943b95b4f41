// Saving a document: the archive, the table files, the save dialog and every way a save can fail.

#include "test_store_support.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

using namespace orv;
using storetest::StoreTest;

namespace {

// Returns the folder's entries sorted, so tests can compare the whole list and catch a leftover
// file as well as a missing one. Hidden entries count, which means an unfinished archive under a
// dot name would show too. QStringList sorts by character code, so capitals come first: "Orvanta",
// "Trip.orv", "outside.txt".
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Holds a whole-file lock on a file, as an office program does on the document it edits.
class HeldFile
{
public:
    // A read-only descriptor is enough for a shared flock, and a shared lock already conflicts
    // with an exclusive one asked for through another descriptor. LOCK_NB turns a conflict into a
    // failed expectation instead of a hanging test. The checks are EXPECT because gtest's ASSERT
    // returns from the function, which a constructor does not allow.
    explicit HeldFile(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_SH | LOCK_NB), 0);
    }
    // Closing the only descriptor of this open file also drops the flock, so the lock lasts
    // exactly as long as the object's scope. The tests rely on this when they save again after the
    // inner block.
    ~HeldFile() { ::close(m_fd); }
    // A copy would close the same descriptor twice and release the lock early.
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

private:
    int m_fd;
};

// The entries an archive holds when the working folder has no further files to pack. The tests
// compare this list as a whole, so the order counts, and extra files are appended after it.
const QStringList kDocumentEntries = {"ORVConfig.ini", "ORV_BJD_DATA.xml", "ORV_BJD_RC_DATA.xml",
                                      "ORV_BJD_RC_JINDIAN_DATA.xml", "ORV_BJD_SQ_DATA.xml"};

// The two helpers read as_tempname on each call, so they follow a change of working folder. They
// are public because the test bodies live in derived classes, and the case table of the failure
// test calls inWorking() through a StoreSaveTest reference, which protected access would forbid.
class StoreSaveTest : public StoreTest
{
public:
    QString working() const { return globals().as_tempname; }
    QString inWorking(const QString &name) const { return QDir(working()).filePath(name); }
};

// The working folder is filled with one file of each kind before the save, and the archive's entry
// list then shows which were taken: the template is, while the unreferenced picture, the
// subfolder's file, the lock file and the link are not.
TEST_F(StoreSaveTest, ArchiveHoldsTheTopLevelFilesUnderBareNames)
{
    (void)IniFile::writeString(inWorking("ORVConfig.ini"), "Config", "DBversion", "201912");
    testsupport::writeAll(inWorking("picture.jpg"), "jpeg");
    testsupport::writeAll(inWorking("行程模板.docx"), "docx");
    QDir().mkpath(inWorking("ref"));
    testsupport::writeAll(inWorking("ref/inner.txt"), "inner");
    // An editor's lock file (of a template since taken out) is hidden, and never packed.
    testsupport::writeAll(inWorking(".~lock.旧模板.docx#"), "lock");
    // The link is made before its target, but by the time of the save it points to an existing
    // file. Its absence from the archive is therefore not just the effect of a dangling link.
    QFile::link(docPath("outside.txt"), inWorking("link.txt"));
    testsupport::writeAll(docPath("outside.txt"), "outside");

    const QString target = newSavedDocument("Trip.orv");

    // The picture no row names stays out.
    EXPECT_EQ(storetest::archiveEntries(target), QStringList(kDocumentEntries) << "行程模板.docx");
    QTemporaryDir out;
    ASSERT_TRUE(ZipArchive::extractAll(target, out.path()).ok);
    // The file was seeded with 201912, so 202010 here can only come from the save. It is checked
    // in the archive and in the working folder, since the save stamps the working copy and not
    // merely the packed one.
    EXPECT_EQ(IniFile::readString(QDir(out.path()).filePath("ORVConfig.ini"), "Config", "DBversion"),
              "202010");
    EXPECT_EQ(IniFile::readString(inWorking("ORVConfig.ini"), "Config", "DBversion"), "202010");

    const GlobalState &g = globals();
    // The four globals hold different forms of one choice: the file name with its extension, the
    // quotation's name without it, and the full path twice. A later plain save relies on
    // as_pathfile to go without a dialog.
    EXPECT_EQ(g.as_filename, "Trip.orv");
    EXPECT_EQ(g.as_bjdmc, "Trip");
    EXPECT_EQ(g.as_pathfile, target);
    EXPECT_EQ(g.as_lastpath, target);
    EXPECT_EQ(doc->dw_title()->text(1, col::bjdmc), "Trip");
    EXPECT_FALSE(doc->uf_checkmodified());
    // No archive is left behind, beside the target or in the working folder.
    EXPECT_EQ(filesIn(docs.path()), QStringList({"Orvanta", "Trip.orv", "outside.txt"}));
    for (const QString &name : filesIn(working()))
        EXPECT_FALSE(name.endsWith(".orv")) << name.toStdString();
}

// Three rules meet here: a CR LF pair becomes the marker in the file, a lone CR or LF is written
// as it is, and the tables in memory keep their real line breaks.
TEST_F(StoreSaveTest, LineBreaksOfTextColumnsAreMarkedInTheTableFilesOnly)
{
    doc->ue_newfile();
    PostQueue::drain();
    doc->dw_title()->setValue(1, col::wxts, "第一\r\n第二\r\n第三");
    doc->dw_rc()->setValue(1, col::rcsm, "lone\nfeed and lone\rreturn");
    Table &items = *doc->dw_orv_bjd_jdbz();
    const int item = items.appendRow();
    items.setValue(item, col::jdid, 1);
    items.setValue(item, col::jdsm, "a\r\nb");
    items.setValue(item, col::bz, "");
    items.setValue(item, col::mpjg, Decimal::fromString(u"12.5").value());
    // Queues the answer for the save dialog. A new document has no file yet, so without a queued
    // answer the dialog counts as cancelled and ue_savefile() returns 0.
    chooseFile(docPath("Marks.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1);

    Table header = doctables::newHeader(), days = doctables::newDays(), stored = doctables::newItems();
    ASSERT_EQ(XmlTableFile::read(header, inWorking("ORV_BJD_DATA.xml")), 1);
    ASSERT_EQ(XmlTableFile::read(days, inWorking("ORV_BJD_RC_DATA.xml")), 1);
    ASSERT_EQ(XmlTableFile::read(stored, inWorking("ORV_BJD_RC_JINDIAN_DATA.xml")), 1);
    EXPECT_EQ(header.text(1, col::wxts), "第一<orv:换行>第二<orv:换行>第三");
    EXPECT_EQ(days.text(1, col::rcsm), "lone\nfeed and lone\rreturn");
    EXPECT_EQ(stored.text(1, col::jdsm), "a<orv:换行>b");
    // An empty text and a null must stay distinct through the file: bz was set to "" and comes
    // back as "", while sscs was never set and comes back null.
    EXPECT_EQ(stored.value(1, col::bz), Value(QStringLiteral("")));
    EXPECT_TRUE(stored.value(1, col::sscs).isNull());
    EXPECT_EQ(stored.decimal(1, col::mpjg), Decimal::fromString(u"12.5").value());

    // The live tables are read after the save, because marking the breaks in place would put the
    // marker text into the open document.
    EXPECT_EQ(doc->dw_title()->text(1, col::wxts), "第一\r\n第二\r\n第三");
    EXPECT_EQ(items.text(item, col::jdsm), "a\r\nb");
}

// No answer is queued in any case, so each save ends as cancelled and only the request put to the
// dialog is examined. A name of blanks counts as no name: "   " gives an empty initial name, not "
// .orv".
TEST_F(StoreSaveTest, DialogTitleAndInitialName)
{
    struct Case
    {
        const char *name;
        Value bjdmc;
        int savetype;
        const char *title;
        const char *initial;
    };
    const Case cases[] = {
        {"named", Value("桂林三日"), 0, "保存文件", "桂林三日.orv"},
        {"unnamed", Value(), 0, "保存文件", ""},
        {"blank name", Value("   "), 0, "保存文件", ""},
        {"save as", Value("桂林"), 1, "文件另存为", "桂林.orv"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc->ue_newfile();
        PostQueue::drain();
        doc->dw_title()->setValue(1, col::bjdmc, c.bjdmc);
        // Requests pile up over the cases, so the list is emptied to let the count below apply to
        // this case alone.
        dialogs.clear();
        EXPECT_EQ(doc->ue_savefile(c.savetype), 0); // cancelled
        ASSERT_EQ(dialogs.requests().size(), 1);
        const FileDialogRequest &asked = dialogs.requests().first();
        EXPECT_EQ(asked.mode, FileDialogRequest::Mode::Save);
        EXPECT_EQ(asked.title, c.title);
        EXPECT_EQ(asked.name, c.initial);
        EXPECT_EQ(asked.filters, QStringList {"Orvanta澜帆计调 (*.orv)"});
        EXPECT_EQ(asked.defaultExtension, "orv");
    }
    // A cancelled dialog leaves no trace: no path is remembered, either as the last one chosen or
    // as the document's file, and no message is shown.
    EXPECT_TRUE(globals().as_lastpath.isEmpty());
    EXPECT_TRUE(globals().as_pathfile.isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StoreSaveTest, DocumentWithAFileIsSavedWithoutDialogUnlessSavedAs)
{
    const QString target = newSavedDocument("Trip.orv");
    const QByteArray first = testsupport::readAll(target);
    dialogs.clear();

    // The views are told of the name a save writes, as of any change of the header, and of nothing
    // when the name stays.
    QList<DocChange> told;
    QObject::connect(doc.get(), &uo_bjd::changed, [&told](const DocChange &change) { told << change; });
    doc->dw_rc()->setValue(1, col::rcmc, "第一天");
    EXPECT_EQ(doc->ue_savefile(0), 1);
    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
    // The bytes must differ from the first save, which proves that the archive was written again
    // and that the result 1 did not come from skipping the work.
    EXPECT_NE(testsupport::readAll(target), first);
    EXPECT_TRUE(told.isEmpty());

    chooseFile(docPath("Copy.orv"));
    EXPECT_EQ(doc->ue_savefile(1), 1);
    EXPECT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(globals().as_bjdmc, "Copy");
    // The new name is also read through dw_orv_bjd_data(), so both ways to the header row have to
    // agree after the save.
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(1, col::bjdmc), "Copy");
    // Exactly one notice covers both saves: the plain one kept the name "Trip" and sent nothing,
    // the second changed it to "Copy".
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().event, DocEvent::Renamed);
    EXPECT_TRUE(told.first().touches(DocTable::Header));
    EXPECT_TRUE(told.first().steps.isEmpty()) << "a save's name is no undo step of its own";
    EXPECT_FALSE(doc->uf_checkmodified());
    EXPECT_TRUE(QFileInfo::exists(docPath("Copy.orv")));
}

// The quotation's name follows its file's name, as the manual says (5.4): a name typed on the sheet
// goes back to the file's name at the next save, without a message (the window's tests look at the
// sheet showing it at once).
TEST_F(StoreSaveTest, ATypedNameGoesBackToTheFilesNameAtTheNextSave)
{
    newSavedDocument("Trip.orv");
    messages.clear();
    doc->dw_title()->setValue(1, col::bjdmc, "桂林五日游");
    EXPECT_EQ(doc->ue_savefile(0), 1);
    EXPECT_EQ(doc->dw_title()->text(1, col::bjdmc), "Trip");
    EXPECT_TRUE(messages.messages().isEmpty());
    // The manual is read from the source tree, so changing its sentence or moving the file fails
    // this test. The rule and its description have to be changed together.
    const QString manual = QString::fromUtf8(
        testsupport::readAll(QStringLiteral(ORVANTA_SOURCE_DIR "/doc/manual/05-texts.md")));
    EXPECT_TRUE(manual.contains(QStringLiteral("在表格顶部改过的名称，保存时改回文件名")));
}

// The dialog's answer: a dot inside the typed name gets the document's extension added, and a file
// that could not be written is not taken: the operator chooses again, starting at the refused file.
TEST_F(StoreSaveTest, DialogAnswerIsAWritableDocumentFile)
{
    doc->ue_newfile();
    PostQueue::drain();
    const QString readOnly = docPath("locked.orv");
    ASSERT_TRUE(testsupport::writeAll(readOnly, "x"));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const QString gone = docPath("gone/Trip.orv");
    chooseFile(readOnly);
    chooseFile(gone);
    chooseFile(docPath("2024.05 trip"));
    EXPECT_EQ(doc->ue_savefile(0), 1);

    EXPECT_EQ(messages.texts(),
              QStringList({"“" + readOnly + "”是只读文件，请另选文件名。",
                           "不能在“" + docPath("gone") + "”中保存文件，请另选位置。"}));
    ASSERT_EQ(dialogs.requests().size(), 3);
    EXPECT_EQ(dialogs.requests().at(1).folder, docs.path());
    EXPECT_EQ(dialogs.requests().at(1).name, "locked.orv");
    // After a refusal the dialog starts in the refused file's folder even though that folder does
    // not exist, so the operator sees the path that was turned down.
    EXPECT_EQ(dialogs.requests().at(2).folder, docPath("gone"));
    EXPECT_EQ(dialogs.requests().at(2).name, "Trip.orv");
    // The text after the dot in "2024.05 trip" is not taken for an extension, so ".orv" is added.
    // The quotation's name then loses only that last part and keeps "2024.05".
    EXPECT_TRUE(QFileInfo(docPath("2024.05 trip.orv")).isFile());
    EXPECT_EQ(globals().as_bjdmc, "2024.05 trip");
    EXPECT_EQ(testsupport::readAll(readOnly), "x");
}

// The current folder is offered unless it is the working folder, the program folder or missing. In
// those three cases the dialog falls back to the documents folder, for which docs.path() stands
// here.
TEST_F(StoreSaveTest, DialogStartFolder)
{
    const QString other = docPath("other");
    QDir().mkpath(other);
    struct Case
    {
        const char *name;
        QString currentPath;
        QString expected;
    };
    const QString documents = docs.path();
    const Case cases[] = {
        {"current folder", other, other},
        {"working folder", globals().as_tempname, documents},
        {"program folder", app.path(), documents},
        {"missing folder", docPath("gone"), documents},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        doc->ue_newfile();
        PostQueue::drain();
        // Set after ue_newfile() and its posted work have run, so that neither can replace the
        // folder under test before the dialog opens.
        globals().as_currentpath = c.currentPath;
        dialogs.clear();
        doc->ue_savefile(0);
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_EQ(dialogs.requests().first().folder, c.expected);
    }
}

// These names end the save with -1, whereas a read-only file or a missing folder makes the dialog
// open again.
TEST_F(StoreSaveTest, DialogRefusals)
{
    doc->ue_newfile();
    PostQueue::drain();

    chooseFile("   ");
    EXPECT_EQ(doc->ue_savefile(0), -1);
    chooseFile(docPath("a?b.orv"));
    EXPECT_EQ(doc->ue_savefile(0), -1);
    // The working folders, the document's own and their root: closing would delete what is kept there.
    for (const QString &folder : {working(), QFileInfo(working()).absolutePath()}) {
        chooseFile(QDir(folder).filePath("Trip.orv"));
        EXPECT_EQ(doc->ue_savefile(0), -1);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("Trip.orv")));
    }
    const QString refused = "不能将文件保存到文件缓存目录中，请选择其他位置！";
    EXPECT_EQ(messages.texts(),
              QStringList({"文件名无效！", "文件名含有非法字符，无法保存文件！", refused, refused}));
    // The refusal comes before the choice is remembered. A declined overwrite differs: it does
    // keep the path in as_lastpath.
    EXPECT_TRUE(globals().as_lastpath.isEmpty());
    EXPECT_TRUE(globals().as_filename.isEmpty());
    EXPECT_EQ(filesIn(docs.path()), QStringList({"Orvanta"}));
}

// Three attempts on one document and one target. The first two leave the document without a saved
// file, so each attempt queues its own dialog answer and its own answer to the overwrite question.
TEST_F(StoreSaveTest, OverwritingAnExistingFile)
{
    const QString target = docPath("Trip.orv");
    testsupport::writeAll(target, "previous");
    doc->ue_newfile();
    PostQueue::drain();

    // Declined: only the chosen path is remembered.
    chooseFile(target);
    messages.answer(MessageAnswer::No);
    // Declining counts as a cancel, 0, and not as a failure, -1. as_pathfile stays empty, so the
    // document still has no file of its own.
    EXPECT_EQ(doc->ue_savefile(0), 0);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, "    “" + target + "”  已经存在，是否覆盖？");
    EXPECT_EQ(messages.messages().first().title, kTitleNotice);
    EXPECT_EQ(messages.messages().first().buttons, MessageButtons::YesNo);
    EXPECT_EQ(globals().as_lastpath, target);
    EXPECT_TRUE(globals().as_pathfile.isEmpty());
    EXPECT_EQ(testsupport::readAll(target), "previous");

    // Held open by another program.
    messages.clear();
    // Moved away from the documents folder so that the check after the failed save means
    // something: as_currentpath must follow the chosen file's folder even when writing fails.
    globals().as_currentpath = app.path();
    {
        HeldFile held(target);
        chooseFile(target);
        messages.answer(MessageAnswer::Yes);
        EXPECT_EQ(doc->ue_savefile(0), -1);
    }
    // Only the last text is compared, because the overwrite question comes before the error in the
    // same list.
    EXPECT_EQ(messages.texts().last(), "覆盖“" + target + "”文件出错！如果文件已经打开，请将它关闭。");
    EXPECT_EQ(globals().as_currentpath, docs.path());
    EXPECT_EQ(testsupport::readAll(target), "previous");

    // Accepted.
    chooseFile(target);
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(doc->ue_savefile(0), 1);
    EXPECT_EQ(storetest::archiveEntries(target), kDocumentEntries);
}

// The templates are added after the first save, so the archive kept in "saved" lacks them and any
// write that got through would change its bytes.
TEST_F(StoreSaveTest, TemplateHeldOpenStopsTheSave)
{
    const QString target = newSavedDocument("Trip.orv");
    const QByteArray saved = testsupport::readAll(target);
    testsupport::writeAll(inWorking("行程模板.docx"), "docx");
    testsupport::writeAll(inWorking("报价.DOCX"), "docx");
    doc->dw_rc()->setValue(1, col::rcmc, "改过");

    {
        HeldFile template_(inWorking("行程模板.docx"));
        EXPECT_EQ(doc->ue_savefile(0), -1);
    }
    EXPECT_EQ(messages.texts(), QStringList({"行程模板.docx模板文件已经打开，请将它关闭。"}));
    EXPECT_EQ(testsupport::readAll(target), saved);
    EXPECT_TRUE(doc->uf_checkmodified());
    // The table files were already rewritten.
    Table days = doctables::newDays();
    ASSERT_EQ(XmlTableFile::read(days, inWorking("ORV_BJD_RC_DATA.xml")), 1);
    EXPECT_EQ(days.text(1, col::rcmc), "改过");

    // LibreOffice holds no lock on a document it has open: its lock file beside it says so.
    messages.clear();
    // The lock file's name is the template's name between ".~lock." and "#". It is hidden and is
    // never packed, but its presence alone blocks the save, with no flock held.
    const QString officeLock = inWorking(".~lock.行程模板.docx#");
    ASSERT_TRUE(testsupport::writeAll(
        officeLock, ",operator,desk,15.03.2024 09:30,file:///home/operator/.config/libreoffice/4;"));
    EXPECT_EQ(doc->ue_savefile(0), -1);
    EXPECT_EQ(messages.texts(), QStringList({"行程模板.docx模板文件已经打开，请将它关闭。"}));
    EXPECT_EQ(testsupport::readAll(target), saved);
    // Without this the next save would be stopped by the same template and the upper-case file
    // would never be put to the test.
    ASSERT_TRUE(QFile::remove(officeLock));

    // Only the lower-case extensions count as Word templates.
    messages.clear();
    {
        HeldFile other(inWorking("报价.DOCX"));
        // The held file is still packed. Its shared lock does not hinder reading, and the check
        // for open templates passes over ".DOCX".
        EXPECT_EQ(doc->ue_savefile(0), 1);
    }
    EXPECT_TRUE(storetest::archiveEntries(target).contains("报价.DOCX"));
}

TEST_F(StoreSaveTest, FailuresLeaveThePreviousFileAndTheModifiedState)
{
    // Each case damages the working folder, expects one message, then undoes the damage so the
    // same document can be saved again. A new case needs a repair that removes everything its
    // breakIt made, or the following case starts from a broken folder.
    struct Case
    {
        const char *name;
        std::function<void(StoreSaveTest &)> breakIt;
        std::function<void(StoreSaveTest &)> repair;
        QString message;
    };
    const Case cases[] = {
        {"table file cannot be written",
         [](StoreSaveTest &t) {
             QFile::remove(t.inWorking("ORV_BJD_RC_JINDIAN_DATA.xml"));
             // A folder that is not empty takes the table file's place, so it can neither be
             // opened for writing nor be replaced by a file. That is where the EISDIR in the
             // expected message comes from.
             QDir().mkpath(t.inWorking("ORV_BJD_RC_JINDIAN_DATA.xml/x"));
         },
         [](StoreSaveTest &t) { QDir(t.inWorking("ORV_BJD_RC_JINDIAN_DATA.xml")).removeRecursively(); },
         "保存文件出错！\n" + writeErrorCause(EISDIR)},
        // Not the system's failure: nothing to add.
        {"file that no archive can hold",
         [](StoreSaveTest &t) { testsupport::writeAll(t.inWorking("a\\b.txt"), "x"); },
         [](StoreSaveTest &t) { QFile::remove(t.inWorking("a\\b.txt")); }, "保存文件出错！"},
    };
    const QString target = newSavedDocument("Trip.orv");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, because the successful save at the end of the previous one
        // rewrote the target.
        const QByteArray saved = testsupport::readAll(target);
        messages.clear();
        doc->dw_rc()->setValue(1, col::rcmc, "改过");
        c.breakIt(*this);
        EXPECT_EQ(doc->ue_savefile(0), -1);
        EXPECT_EQ(messages.texts(), QStringList {c.message});
        EXPECT_EQ(messages.messages().first().title, kTitleError);
        EXPECT_EQ(testsupport::readAll(target), saved);
        EXPECT_TRUE(doc->uf_checkmodified());
        // Also shows that no half-built archive stays beside the target.
        EXPECT_EQ(filesIn(docs.path()), QStringList({"Orvanta", "Trip.orv"}));

        c.repair(*this);
        // A failed save must not leave the document in a state that blocks the next one, so the
        // plain save works as soon as the cause is gone.
        EXPECT_EQ(doc->ue_savefile(0), 1);
        EXPECT_FALSE(doc->uf_checkmodified());
    }
}

TEST_F(StoreSaveTest, TargetThatCannotBeReplaced)
{
    doc->ue_newfile();
    PostQueue::drain();

    // The document's folder has gone since it was saved there.
    QDir().mkpath(docPath("gone"));
    chooseFile(docPath("gone/Trip.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1);
    ASSERT_TRUE(QDir(docPath("gone")).removeRecursively());
    doc->dw_rc()->setValue(1, col::rcmc, "改过");
    // The document already has a file, so this plain save opens no dialog. The refusal of the
    // folder is then joined to the general error text, where a pick in the dialog would show it
    // alone and ask again.
    EXPECT_EQ(doc->ue_savefile(0), -1);
    EXPECT_EQ(messages.texts(),
              QStringList({"保存文件出错！\n不能在“" + docPath("gone") + "”中保存文件，请另选位置。"}));
    EXPECT_TRUE(doc->uf_checkmodified());

    // A folder in the target's place: the archive built beside it is removed again. The next plain
    // save goes to the chosen file without a dialog.
    QDir().mkpath(docPath("Busy.orv/inside"));
    chooseFile(docPath("Busy.orv"));
    messages.clear();
    // No overwrite question is expected for a folder: the single message is the error of the final
    // replacement.
    EXPECT_EQ(doc->ue_savefile(1), -1);
    EXPECT_EQ(messages.texts(), QStringList {"保存文件出错！\n" + writeErrorCause(EISDIR)});
    // The chosen path becomes the document's file although writing failed, unlike after a declined
    // overwrite, where as_pathfile stays empty.
    EXPECT_EQ(globals().as_pathfile, docPath("Busy.orv"));
    EXPECT_EQ(filesIn(docs.path()), QStringList({"Busy.orv", "Orvanta"}));
    EXPECT_EQ(filesIn(docPath("Busy.orv")), QStringList({"inside"}));
}

// A save the system refuses says why, as the system said it, after its own words: a full disk where the
// document goes or where its working folder is, a read-only disk, a folder the user may not write. The
// document keeps its earlier file and its unsaved state, and nothing is left beside it.
TEST_F(StoreSaveTest, AFailedSaveSaysWhy)
{
    doc->ue_newfile();
    PostQueue::drain();
    // The document gets a folder of its own because the working folders lie below the documents
    // folder, under "Orvanta". This way neither of the two simulated places contains the other.
    ASSERT_TRUE(QDir().mkpath(docPath("客户")));
    const QString target = docPath("客户/Trip.orv");
    chooseFile(target);
    ASSERT_EQ(doc->ue_savefile(0), 1);
    const QByteArray saved = testsupport::readAll(target);

    struct Case
    {
        const char *what;
        QString folder;
        int code;
    };
    const Case cases[] = {
        {"the document's disk is full", docPath("客户"), ENOSPC},
        {"the document's disk is read-only", docPath("客户"), EROFS},
        {"the document's folder may not be written", docPath("客户"), EACCES},
        {"the working folder's disk is full", working(), ENOSPC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The case's description serves as the cell's text, so each round makes a real change that
        // has to stay unsaved.
        doc->dw_rc()->setValue(1, col::rcmc, c.what);
        {
            // The failure lasts only for this block. Leaving it before the checks lets the final
            // save after the loop succeed.
            const testsupport::SimulatedWriteFailure failing(c.folder, c.code);
            EXPECT_EQ(doc->ue_savefile(0), -1);
        }
        EXPECT_EQ(messages.texts(), QStringList {"保存文件出错！\n" + writeErrorCause(c.code)});
        // value(0) gives a default message when the list is empty, so a missing message fails the
        // comparison instead of reading past the end as first() would.
        EXPECT_EQ(messages.messages().value(0).title, kTitleError);
        EXPECT_EQ(testsupport::readAll(target), saved);
        EXPECT_TRUE(doc->uf_checkmodified());
        EXPECT_EQ(filesIn(docPath("客户")), QStringList {"Trip.orv"});
    }
    EXPECT_EQ(doc->ue_savefile(0), 1);
    EXPECT_FALSE(doc->uf_checkmodified());
}

// A write-protected document is never replaced, by a plain save or by saving over it under its name.
TEST_F(StoreSaveTest, WriteProtectedTargetIsNotReplaced)
{
    const QString target = newSavedDocument("Trip.orv");
    const QByteArray saved = testsupport::readAll(target);
    const QFileDevice::Permissions readOnly
        = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(target, readOnly));
    // One edit serves both rounds, since neither may save it: the document must still be modified
    // after the second refusal.
    doc->dw_rc()->setValue(1, col::rcmc, "改过");

    for (const int savetype : {0, 1}) {
        SCOPED_TRACE(savetype);
        messages.clear();
        // The dialog refuses the file and is then cancelled; the plain save fails.
        if (savetype == 1)
            chooseFile(target);
        // With 0 there is no dialog, so the refusal is a failure, -1. With 1 the first answer is
        // refused, the dialog opens again with no answer queued, and the save ends as cancelled,
        // 0.
        EXPECT_EQ(doc->ue_savefile(savetype), savetype == 1 ? 0 : -1);
        const QStringList expected = savetype == 1
            ? QStringList {"“" + target + "”是只读文件，请另选文件名。"}
            : QStringList {"保存文件出错！\n“" + target + "”是只读文件，请另选文件名。"};
        EXPECT_EQ(messages.texts(), expected);
        EXPECT_EQ(testsupport::readAll(target), saved);
        EXPECT_TRUE(doc->uf_checkmodified());
        EXPECT_EQ(filesIn(docs.path()), QStringList({"Orvanta", "Trip.orv"}));
    }

    // Write permission is added for both owner and user, which Qt keeps as separate flags. The
    // plain save then succeeds, so the refused attempts did not make the document lose its file.
    ASSERT_TRUE(QFile::setPermissions(target, readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser));
    EXPECT_EQ(doc->ue_savefile(0), 1);
    EXPECT_FALSE(doc->uf_checkmodified());
}

// Two wrong folders fail for different reasons: the first lies in the expected place but was not
// created here, the second exists and has a well-formed name but lies elsewhere. Neither the place
// nor the name is enough alone.
TEST_F(StoreSaveTest, WorkingFolderMustBeOneOfOurs)
{
    doc->ue_newfile();
    PostQueue::drain();
    QTemporaryDir elsewhere;
    const QString stray = QDir(elsewhere.path()).filePath("orv240315093012");
    QDir().mkpath(stray);
    testsupport::writeAll(QDir(stray).filePath("private.txt"), "secret");

    for (const QString &folder : {docPath("Orvanta/Temp/orv999999999999"), stray}) {
        SCOPED_TRACE(folder.toStdString());
        messages.clear();
        // Has to come after ue_newfile(), so the document is complete and only its working folder
        // is wrong when the save starts.
        useWorkingFolder(folder);
        chooseFile(docPath("Trip.orv"));
        EXPECT_EQ(doc->ue_savefile(0), -1);
        EXPECT_EQ(messages.texts(), QStringList({"文件缓存目录无效，无法保存文件！"}));
        EXPECT_FALSE(QFileInfo::exists(docPath("Trip.orv")));
    }
    // The check comes before anything is written: no table file or archive was put into the stray
    // folder, and the file already there was left alone.
    EXPECT_EQ(filesIn(stray), QStringList({"private.txt"}));
}

} // namespace
