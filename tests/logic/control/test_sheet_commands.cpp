// The document control's command events: what each does itself and what it hands on.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/ststructs.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/newdocumenttest.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace orv;

namespace {

// Writes the document's signals into one trace in the order they arrive. Entries before the "--"
// came while the command was still running, entries after it from work the command had posted, so
// a test can check both what happened and when.
class SheetCommandEvents : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        // The slots keep their own copy of this lambda, which holds nothing but the fixture
        // pointer, so they stay usable after SetUp has returned.
        const auto note = [this](const QString &what) { trace << what; };
        QObject::connect(doc.get(), &uo_bjd::editSqClosed,
                         [note](int value) { note(QStringLiteral("sqclosed %1").arg(value)); });
        QObject::connect(doc.get(), &uo_bjd::flashDataRequested,
                         [note] { note(QStringLiteral("flashdata")); });
        QObject::connect(doc.get(), &uo_bjd::dropDataRequested, [note](const st_tools_drop &r) {
            note(QStringLiteral("drop %1 %2").arg(r.droptype).arg(r.dropid));
        });
    }

    // Runs a command, marks where it returned and lets what it posted run.
    void run(const std::function<void()> &command)
    {
        command();
        trace << QStringLiteral("--");
        PostQueue::drain();
    }

    // Appends a row to the interface table. With an owner above zero the row is a field belonging
    // to that interface; otherwise sssqid is not set.
    void addInterface(qint64 sqid, const QString &name, qint64 owner = 0)
    {
        Table &t = *doc->dw_orv_bjd_sq_data();
        const int row = t.appendRow();
        t.setValue(row, col::sqid, sqid);
        t.setValue(row, col::sqmc, name);
        if (owner > 0)
            t.setValue(row, col::sssqid, owner);
    }

    QString file(const QString &name, const QByteArray &content = "x")
    {
        // The file is closed when f goes out of scope, so the content is written out by the time
        // the caller uses the path.
        const QString path = QDir(work.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    MessageRecorder boxes;
    QStringList trace;
};

TEST_F(SheetCommandEvents, itemEditShowsTheWaitPointerUntilTheCommandEnds)
{
    bool waiting = false;
    // The handler runs in the middle of ue_editjd and so sees the pointer as the command has set
    // it; the check after run() then shows that it was taken back.
    QObject::connect(doc.get(), &uo_bjd::editJdRequested,
                     [&] { waiting = QGuiApplication::overrideCursor() != nullptr; });
    run([&] { doc->ue_editjd({}); });
    EXPECT_TRUE(waiting);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SheetCommandEvents, publishingRefreshesTheToolboxOnlyAfterSuccess)
{
    struct Case
    {
        int result;
        QStringList expected;
    };
    // Only 1 counts as success. Each result is handed back unchanged, but the refresh follows for
    // 1 alone, and it stands after "--" because it is posted.
    for (const Case &c : {Case {1, {"--", "flashdata"}}, Case {0, {"--"}}, Case {-1, {"--"}}}) {
        trace.clear();
        // The callback refers to the case of this pass, so the command has to run before the loop
        // moves on.
        doc->setOutputWord([&c] { return c.result; });
        // No case uses 99, so a result that never arrived would be noticed.
        int got = 99;
        run([&] { got = doc->ue_output(); });
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(trace, c.expected) << c.result;
    }

    trace.clear();
    doc->setOutputExcel([] { return 1; });
    int got = 99;
    // This output also reports success, yet it brings no refresh of the toolbox.
    run([&] { got = doc->ue_outpuths(); });
    EXPECT_EQ(got, 1);
    EXPECT_EQ(trace, QStringList {"--"});
}

TEST_F(SheetCommandEvents, interfaceEditorOpensForTheGivenOrANewInterface)
{
    // A saved interface is an edit of the document: one undo step of its own, which the toolbox follows.
    QObject::connect(doc.get(), &uo_bjd::changed, [this](const DocChange &change) {
        // Other changes are left out of the trace; only one that carries both the undo step and
        // the toolbox step counts as a saved interface.
        if (change.event == DocEvent::InterfacesEdited && change.has(RefreshStep::UndoStep)
            && change.has(RefreshStep::Toolbox))
            trace << QStringLiteral("interface step");
    });
    QList<st_editsq> opened;
    std::optional<int> closeValue;
    // Takes the place of the editor: it notes what it was opened with and closes with the value
    // the current case has put into closeValue.
    doc->setInterfaceEditor([&](const st_editsq &p) {
        opened.append(p);
        return closeValue;
    });
    struct Case
    {
        int sqid;
        std::optional<int> closed;
        qint64 id;
        QStringList expected;
    };
    // A negative id such as -5 opens the editor for a new interface, which it sees as id 0.
    // Closing with 1 or 2 makes the undo step first and then passes the value on. Closing with 0
    // or with no value makes no step, and both are reported as 0. All of this happens before the
    // command returns.
    const Case cases[] = {
        {-5, 1, 0, {"interface step", "sqclosed 1", "--"}},
        {7, 2, 7, {"interface step", "sqclosed 2", "--"}},
        {7, 0, 7, {"sqclosed 0", "--"}},
        {7, std::nullopt, 7, {"sqclosed 0", "--"}},
    };
    for (const Case &c : cases) {
        trace.clear();
        opened.clear();
        closeValue = c.closed;
        run([&] { doc->ue_editsq(c.sqid); });
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), (st_editsq {c.id, QStringLiteral("bjd")}));
        EXPECT_EQ(trace, c.expected) << c.sqid;
    }
}

TEST_F(SheetCommandEvents, deletingAnInterfaceAsksAndTakesItsFieldsAlong)
{
    // Interface 1 owns field 11 and interface 2 owns field 12, so deleting interface 1 has to take
    // two of the four rows.
    addInterface(1, QStringLiteral("书签1"));
    addInterface(11, QStringLiteral("字段"), 1);
    addInterface(2, QStringLiteral("书签2"));
    addInterface(12, QStringLiteral("字段2"), 2);
    Table &t = *doc->dw_orv_bjd_sq_data();

    // Ids of zero or below end the command at once, without a question and without a refresh.
    for (int id : {0, -3}) {
        run([&] { doc->ue_delsq(id); });
        EXPECT_EQ(trace, QStringList {"--"});
        trace.clear();
    }
    EXPECT_TRUE(boxes.messages().isEmpty());

    boxes.answer(MessageAnswer::No);
    // A refused question deletes nothing, but the toolbox refresh is posted all the same.
    run([&] { doc->ue_delsq(1); });
    EXPECT_EQ(boxes.texts(), QStringList {"您确定要删除“书签1”接口吗？"});
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(trace, QStringList({"--", "flashdata"}));

    boxes.clear();
    boxes.answer(MessageAnswer::Yes);
    run([&] { doc->ue_delsq(1); });
    // The rows close up: 2 and 12 stood in rows 3 and 4 and are now in rows 1 and 2.
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.integer(1, col::sqid), 2);
    EXPECT_EQ(t.integer(2, col::sqid), 12);

    boxes.clear();
    trace.clear();
    // An unknown id is reported straight away, without a question first, and the refresh still
    // follows.
    run([&] { doc->ue_delsq(99); });
    EXPECT_EQ(boxes.texts(), QStringList {"无法找到该接口！"});
    EXPECT_EQ(boxes.messages().first().title, kTitleError);
    EXPECT_EQ(trace, QStringList({"--", "flashdata"}));
}

TEST_F(SheetCommandEvents, deletingATemplateFileAsksAndChecksItIsFree)
{
    const QString path = file(QStringLiteral("报价模板.docx"));
    doc->dw_orv_bjd_data()->setValue(doc->titleRow(), col::scmb, QStringLiteral("报价模板.docx"));

    // A name made of spaces only is treated as no name, so no box appears.
    run([&] { doc->ue_deletemb(QStringLiteral("  ")); });
    EXPECT_TRUE(boxes.messages().isEmpty());

    boxes.answer(MessageAnswer::No);
    run([&] { doc->ue_deletemb(path); });
    EXPECT_EQ(boxes.texts(), QStringList {"您确定要删除“" + path + "”文件吗？"});
    EXPECT_TRUE(QFile::exists(path));

    // Another program holds the file.
    boxes.clear();
    {
        // A flock lock belongs to the open file description, not to the process. A lock taken
        // through this descriptor therefore conflicts with one tried through another descriptor of
        // the same program, which lets the test play the other program. Closing the descriptor
        // releases it.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        boxes.answer(MessageAnswer::Yes);
        run([&] { doc->ue_deletemb(path); });
        ::close(fd);
    }
    // Only the last box is looked at, since the question may have been shown before it.
    EXPECT_EQ(boxes.texts().last(), "“" + path + "”文件被占用，无法删除！");
    EXPECT_TRUE(QFile::exists(path));

    boxes.clear();
    trace.clear();
    boxes.answer(MessageAnswer::Yes);
    run([&] { doc->ue_deletemb(path); });
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(trace, QStringList({"--", "flashdata"}));
    // The document goes on naming the template; deleting the file does not clear scmb.
    EXPECT_EQ(doc->dw_orv_bjd_data()->text(doc->titleRow(), col::scmb), QStringLiteral("报价模板.docx"));

    boxes.clear();
    // No answer is prepared here: a file that is already gone is reported without asking.
    run([&] { doc->ue_deletemb(path); });
    EXPECT_EQ(boxes.texts(), QStringList {"“" + path + "”文件已经不存在！"});
}

TEST_F(SheetCommandEvents, deletingNeverReachesOutsideTheWorkingFolder)
{
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("a.docx"));
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QDir(work.path()).mkdir(QStringLiteral("sub"));
    file(QStringLiteral("sub/b.docx"));
    // A bare name inside the working folder, but its target lies outside.
    ASSERT_TRUE(QFile::link(outside, QDir(work.path()).filePath(QStringLiteral("link.docx"))));

    // An absolute path elsewhere, a way up through "..", a subfolder given relative and absolute,
    // and a link that leads out. The command answers each as if there were no such file, even
    // where the file exists.
    const QString names[] = {outside, QStringLiteral("../a.docx"), QStringLiteral("sub/b.docx"),
                             QDir(work.path()).filePath(QStringLiteral("sub/b.docx")),
                             QDir(work.path()).filePath(QStringLiteral("link.docx"))};
    for (const QString &name : names) {
        boxes.clear();
        // Yes is kept ready so that a question asked by mistake would go on to delete; the single
        // box expected below also shows that no question came.
        boxes.answer(MessageAnswer::Yes);
        run([&] { doc->ue_deletemb(name); });
        ASSERT_EQ(boxes.texts().size(), 1) << name.toStdString();
        EXPECT_TRUE(boxes.texts().first().endsWith("”文件已经不存在！")) << name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(QDir(work.path()).filePath(QStringLiteral("sub/b.docx"))));
}

TEST_F(SheetCommandEvents, dropOnTheSheetHandsTheRecordOn)
{
    const st_tools_drop record {QStringLiteral("RCID"), 3, 8, 0, QStringLiteral("别的报价"), {},
                                QStringLiteral("RCID3")};
    // Without a record nothing is signalled, and the stored drop data stays at its default.
    run([&] { doc->dragdrop(std::nullopt); });
    EXPECT_EQ(trace, QStringList {"--"});
    EXPECT_EQ(doc->st_dropdata(), st_tools_drop {});

    trace.clear();
    // The record is passed on before dragdrop returns, so the signal stands ahead of the "--", and
    // the document keeps an equal copy for later reading.
    run([&] { doc->dragdrop(record); });
    EXPECT_EQ(trace, QStringList({"drop RCID 3", "--"}));
    EXPECT_EQ(doc->st_dropdata(), record);
}

TEST(SheetToolsDrop, aDropFromOutsideTheProgramCarriesNoRecord)
{
    // The data is of the program's own kind, so only the absence of a source widget can turn it
    // down.
    ToolsDropMimeData mime(st_tools_drop {QStringLiteral("XMID"), 1, 2, 0, {}, {}, {}});
    // A drop the platform delivers from another program has no source widget.
    QDropEvent outside(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(isToolsDrop(&outside));
    EXPECT_FALSE(toolsDropRecord(&outside).has_value());

    // Naming the format on plain data does not make it a record either.
    QMimeData plain;
    plain.setData(ToolsDropMimeData::kFormat, "XMID");
    QDropEvent forged(QPointF(1, 1), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(toolsDropRecord(&forged).has_value());
}

} // namespace
