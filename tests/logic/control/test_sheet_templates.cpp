// Opening a template of the document, or the program's default template, with the default
// application for Word files.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/postqueue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

using namespace orv;

namespace {

// Drives ue_openmb() and ue_editmb() of one document against two temporary folders, the working
// folder and the program's template folder, and checks which path reaches the desktop's opener,
// which boxes appear and whether the wait pop-up opens and closes. The globals name both folders
// and hold the setting for the default template, so the fixture resets them around each test.
// Recorders catch the boxes and the opener's requests, and the post queue is drained before the
// pop-up's closing is checked.
const QString kNoName = QStringLiteral("获取模板文件名出错！");

class SheetTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        ASSERT_TRUE(work.isValid() && program.isValid());
        globals().as_tempname = work.path();
        globals().as_dcmcpath = program.path();
        // The settings table starts with no rows, so a test has no default template until it calls
        // setDefault().
        globals().ds_config = std::make_shared<Table>(layout::kConfig, refdata::configColumns());
        doc = std::make_unique<uo_bjd>();
        doc->ue_newfile();
        // Work posted by the new document runs before the signals are connected, so that waits
        // holds only what a test causes.
        PostQueue::drain();
        QObject::connect(doc.get(), &uo_bjd::waitMessageOpened, [this](const QString &t) { waits << t; });
        QObject::connect(doc.get(), &uo_bjd::waitMessageClosed, [this] { waits << "closed"; });
    }

    void TearDown() override
    {
        // The signal handlers write to waits, which is declared after doc and would be destroyed
        // before it; ending the document here keeps them from touching a dead list.
        doc.reset();
        PostQueue::drain();
        resetGlobals();
    }

    // Creates name below folder and returns the path in the form opened() gives. A subfolder in
    // name must exist already, since opening a QFile for writing creates no folders.
    static QString make(const QString &folder, const QString &name)
    {
        const QString path = QDir(folder).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("word");
        return path;
    }

    void setDefault(const QString &name)
    {
        Table &config = *globals().ds_config;
        const int row = config.appendRow();
        config.setValue(row, refcol::CONFIGID, configid::kDMoBan);
        config.setValue(row, refcol::configvalues, name);
    }

    void setScmb(const QString &name) { doc->dw_orv_bjd_data()->setValue(doc->titleRow(), col::scmb, name); }

    QStringList opened() const
    {
        QStringList out;
        for (const QUrl &url : opener.urls())
            out << url.toLocalFile();
        return out;
    }

    QTemporaryDir work;
    QTemporaryDir program;
    std::unique_ptr<uo_bjd> doc;
    MessageRecorder boxes;
    OpenerRecorder opener;
    QStringList waits;
};

TEST_F(SheetTemplates, givenTemplateOpensAsGivenEvenWithADefaultSet)
{
    const QString mine = make(work.path(), QStringLiteral("我的模板.docx"));
    make(program.path(), QStringLiteral("默认模板.docx"));
    setDefault(QStringLiteral("默认模板.docx"));
    setScmb(QStringLiteral("别的.docx"));

    doc->ue_openmb(mine);
    PostQueue::drain();
    EXPECT_EQ(opened(), QStringList {mine});
    EXPECT_TRUE(boxes.messages().isEmpty());
    EXPECT_EQ(waits, QStringList({"正在打开模板文件，请稍候……", "closed"}));

    // A bare name is a file of the working folder.
    opener.clear();
    doc->ue_openmb(QStringLiteral("我的模板.docx"));
    EXPECT_EQ(opened(), QStringList {mine});
}

TEST_F(SheetTemplates, blankFallsBackOnTheSettingNeverOnTheDocumentsDefault)
{
    make(work.path(), QStringLiteral("文档模板.docx"));
    setScmb(QStringLiteral("文档模板.docx"));

    // The document's default exists in the working folder, yet a blank name passes it by; with no
    // setting either, nothing is left to open.
    doc->ue_openmb(QStringLiteral("  "));
    EXPECT_EQ(boxes.texts(), QStringList {kNoName});
    EXPECT_EQ(boxes.messages().first().title, kTitleError);
    EXPECT_TRUE(opened().isEmpty());

    const QString fallback = make(program.path(), QStringLiteral("默认模板.docx"));
    setDefault(QStringLiteral("默认模板.docx"));
    boxes.clear();
    doc->ue_openmb(QString());
    EXPECT_EQ(opened(), QStringList {fallback});
    EXPECT_TRUE(boxes.messages().isEmpty());
}

TEST_F(SheetTemplates, documentDefaultComesFromTheWorkingFolder)
{
    const QString own = make(work.path(), QStringLiteral("文档模板.docx"));
    const QString fallback = make(program.path(), QStringLiteral("默认模板.docx"));
    setDefault(QStringLiteral("默认模板.docx"));

    setScmb(QStringLiteral("文档模板.docx"));
    doc->ue_editmb();
    // Blanks count as no default, so this call goes to the setting: opened() lists own from the
    // first call, then fallback from the second.
    setScmb(QStringLiteral("   "));
    doc->ue_editmb();
    EXPECT_EQ(opened(), QStringList({own, fallback}));

    // A default that was deleted does not fall back.
    opener.clear();
    setScmb(QStringLiteral("没了.docx"));
    doc->ue_editmb();
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_EQ(boxes.texts(),
              QStringList {"无法找到" + QDir(work.path()).filePath("没了.docx") + "模板文件！"});
    EXPECT_EQ(boxes.messages().first().title, kTitleNotice);
}

TEST_F(SheetTemplates, namesThatLeaveTheirFolderCountAsMissing)
{
    QTemporaryDir elsewhere;
    make(elsewhere.path(), QStringLiteral("外面.docx"));
    QDir(work.path()).mkdir(QStringLiteral("sub"));
    make(work.path(), QStringLiteral("sub/里面.docx"));
    make(program.path(), QStringLiteral("默认模板.docx"));

    // The absolute path and sub/里面.docx name files that exist, so a bare existence check would
    // open them. An absolute path as such is no obstacle: the first test opens one that lies
    // directly in the working folder.
    const QString given[] = {QStringLiteral("../外面.docx"), QStringLiteral("sub/里面.docx"),
                             QStringLiteral("sub\\里面.docx"), QDir(elsewhere.path()).filePath("外面.docx")};
    for (const QString &name : given) {
        boxes.clear();
        doc->ue_openmb(name);
        EXPECT_EQ(boxes.texts(), QStringList {"无法找到" + name + "模板文件！"}) << name.toStdString();
    }
    for (const QString &scmb : {QStringLiteral("../外面.docx"), QStringLiteral("sub/里面.docx")}) {
        boxes.clear();
        setScmb(scmb);
        doc->ue_editmb();
        EXPECT_EQ(boxes.texts().size(), 1);
    }
    // The setting is a name inside the program's template folder too.
    setScmb({});
    setDefault(QStringLiteral("../默认模板.docx"));
    boxes.clear();
    doc->ue_editmb();
    EXPECT_EQ(boxes.texts().size(), 1);
    // The opener's record is not cleared in this test, so this covers every call above.
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(SheetTemplates, aTemplateHeldOpenIsNotOpenedAgain)
{
    const QString mine = make(work.path(), QStringLiteral("打开着.docx"));
    const int fd = ::open(QFile::encodeName(mine).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, so it also stands against a second open in the
    // same process. Being shared, it conflicts only with a request for an exclusive lock.
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    doc->ue_openmb(mine);
    ::close(fd);
    EXPECT_EQ(boxes.texts(), QStringList {"打开模板模板文件出错！如果文件已经打开，请将它关闭。"});
    EXPECT_TRUE(opened().isEmpty());
    // The lock is noticed before the wait pop-up opens, so there is no closing to wait for.
    EXPECT_TRUE(waits.isEmpty());
}

TEST_F(SheetTemplates, onlyWordFilesReachTheDesktop)
{
    const QString text = make(work.path(), QStringLiteral("说明.txt"));
    doc->ue_openmb(text);
    PostQueue::drain();
    EXPECT_TRUE(opened().isEmpty());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith("连接到Word失败！"));
    // The wait pop-up still closes.
    EXPECT_EQ(waits.last(), QStringLiteral("closed"));
}

TEST_F(SheetTemplates, withoutTheDesktopsOpenerTheMessageNamesIt)
{
    const QString mine = make(work.path(), QStringLiteral("我的模板.docx"));
    opener.setAnswer(OpenResult::NoOpener);
    doc->ue_openmb(mine);
    PostQueue::drain();
    // The request is recorded even when the answer is a failure, so the path is listed although
    // nothing opened.
    EXPECT_EQ(opened(), QStringList {mine});
    EXPECT_EQ(boxes.texts(), QStringList {missingOpenerMessage("“" + mine + "”")});
    EXPECT_TRUE(boxes.texts().first().contains("xdg-utils"));

    // Any other failure of the desktop keeps the template's own message.
    opener.setOpened(false);
    boxes.clear();
    doc->ue_openmb(mine);
    PostQueue::drain();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith("连接到Word失败！"));
}

} // namespace
