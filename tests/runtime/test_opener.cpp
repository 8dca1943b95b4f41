/*
 * Checks which files and web addresses Opener hands to the desktop, and how it reports what
 * becomes of them. Most tests install an OpenerRecorder, which collects the URLs handed over and
 * gives the answer it is told to; others run a DesktopOpenerStandIn, whose ending the test chooses
 * and releases. An outcome can come in two stages: the OpenResult returned by the call, and a
 * later failure passed to a handler or shown in an error box. PostQueue::drain() is called before
 * a test concludes that nothing more was reported.
 */
#include "runtime/opener.h"

#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/desktopopenerstandin.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// How long a stand-in of the desktop's opener is given to start or end: generous, for a loaded machine.
constexpr int kWaitMs = 30000;

// Bare lower-case extensions. The cases below also show that a leading dot and upper case in such
// a list make no difference.
const QStringList kDocumentKinds = {"docx", "doc", "dot", "dotx", "xls", "xlsx", "chm", "pdf", "html"};

// Fills a temporary folder with one example of each thing Opener has to tell apart: documents, a
// script, a folder and several links.
class OpenerFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // "Offer.DOCX" tests case, "noext" a missing extension, and "sheet.xls.sh" a document
        // extension that is not the last one.
        for (const char *name : {"plan.pdf", "Offer.DOCX", "noext", "run.sh", "sheet.xls.sh"})
            ASSERT_TRUE(testsupport::writeAll(path(name), "x"));
        // A folder whose name alone would pass the check of the extension.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("folder.pdf"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("real"));
        ASSERT_TRUE(testsupport::writeAll(path("real/inside.pdf"), "x"));
        ASSERT_TRUE(QFile::link(path("plan.pdf"), path("link.pdf")));
        // Here the link's own name ends in .pdf while its target is a script, so judging by the
        // link's name would let the script through.
        ASSERT_TRUE(QFile::link(path("run.sh"), path("disguised.pdf")));
        ASSERT_TRUE(QFile::link(path("real"), path("linkedfolder")));
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(OpenerFiles, OpensOnlyRegularFilesOfTheAllowedKinds)
{
    struct Case
    {
        const char *name;
        QStringList allowed;
        bool opens;
    };
    // Every refused row fails for a single reason against a list that is otherwise suitable, apart
    // from the two "plan.pdf" rows, where the list itself is empty or names another kind.
    const Case cases[] = {
        {"plan.pdf", kDocumentKinds, true},
        {"Offer.DOCX", kDocumentKinds, true},
        {"plan.pdf", {".PDF"}, true},
        // Only the file itself must not be a link; the folders above it may be.
        {"linkedfolder/inside.pdf", kDocumentKinds, true},
        {"plan.pdf", {}, false},
        {"plan.pdf", {"doc"}, false},
        {"noext", kDocumentKinds, false},
        {"run.sh", kDocumentKinds, false},
        {"sheet.xls.sh", kDocumentKinds, false},
        {"folder.pdf", kDocumentKinds, false},
        {"missing.pdf", kDocumentKinds, false},
        {"link.pdf", kDocumentKinds, false},
        {"disguised.pdf", kDocumentKinds, false},
        {"", kDocumentKinds, false},
    };
    for (const Case &c : cases) {
        // A new recorder for each case, so its URLs come from this case alone.
        OpenerRecorder recorder;
        // path("") would name the temporary folder, so the empty row passes a null string instead.
        const QString file = *c.name ? path(c.name) : QString();
        const OpenResult result = Opener::openFile(file, c.allowed);
        EXPECT_EQ(bool(result), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(recorder.urls(), QList<QUrl> {QUrl::fromLocalFile(file)}) << c.name;
            EXPECT_TRUE(result.errorString.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(recorder.urls().isEmpty()) << c.name;
            // A refusal explains itself in errorString and leaves message empty. The message is
            // the text that report() shows to the operator, so a refusal brings up no box.
            EXPECT_EQ(result.failure, OpenResult::Refused) << c.name;
            EXPECT_FALSE(result.errorString.isEmpty()) << c.name;
            EXPECT_TRUE(result.message.isEmpty()) << c.name;
        }
    }
}

TEST_F(OpenerFiles, ReportsWhenNoApplicationOpensTheFile)
{
    OpenerRecorder recorder;
    recorder.setOpened(false);
    const OpenResult result = Opener::openFile(path("plan.pdf"), kDocumentKinds);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, OpenResult::NotOpened);
    // The file was handed over once and then turned down. That is what separates NotOpened from
    // Refused, where the recorder sees no URL.
    EXPECT_EQ(recorder.urls().size(), 1);
    EXPECT_FALSE(result.errorString.isEmpty());
    EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(path("plan.pdf"))));
}

TEST(Opener, OpensOnlyHttpAndHttpsAddresses)
{
    struct Case
    {
        QString address;
        QString opened; // empty: refused
    };
    const Case cases[] = {
        {"http://www.example.com", "http://www.example.com"},
        {"https://www.example.com/download?v=2020.02", "https://www.example.com/download?v=2020.02"},
        {"  https://example.com/  ", "https://example.com/"},
        {"HTTPS://Example.com/x", "https://example.com/x"},
        {"file:///etc/passwd", {}},
        {"javascript:alert(1)", {}},
        {"ftp://example.com/f", {}},
        {"mailto:someone@example.com", {}},
        {"www.example.com", {}},
        {"http:///nohost", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        OpenerRecorder recorder;
        const OpenResult result = Opener::openWebAddress(c.address);
        const bool opened = bool(result);
        // The expected URL doubles as the verdict: an empty one means that the address must be
        // refused.
        EXPECT_EQ(opened, !c.opened.isEmpty()) << c.address.toStdString();
        if (opened) {
            EXPECT_EQ(recorder.urls(), QList<QUrl> {QUrl(c.opened)}) << c.address.toStdString();
        } else {
            EXPECT_TRUE(recorder.urls().isEmpty()) << c.address.toStdString();
            EXPECT_EQ(result.failure, OpenResult::Refused) << c.address.toStdString();
            EXPECT_FALSE(result.errorString.isEmpty()) << c.address.toStdString();
        }
    }
}

TEST(Opener, ReportsWhenNoApplicationOpensTheAddress)
{
    OpenerRecorder recorder;
    recorder.setOpened(false);
    const OpenResult result = Opener::openWebAddress("https://example.com");
    EXPECT_EQ(result.failure, OpenResult::NotOpened);
    EXPECT_FALSE(result.errorString.isEmpty());
    EXPECT_TRUE(result.message.contains("https://example.com"));
}

TEST(Opener, AMissingDesktopOpenerIsNamedWithItsPackage)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("plan.pdf");
    ASSERT_TRUE(testsupport::writeAll(file, "x"));
    OpenerRecorder recorder;
    // Must be set before the array below is filled, because both openings run in its initializer.
    recorder.setAnswer(OpenResult::NoOpener);
    const OpenResult results[]
        = {Opener::openFile(file, {"pdf"}), Opener::openWebAddress("https://example.com")};
    for (const OpenResult &result : results) {
        EXPECT_FALSE(result);
        EXPECT_EQ(result.failure, OpenResult::NoOpener);
        EXPECT_TRUE(result.message.contains("xdg-open")) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains("xdg-utils")) << result.message.toStdString();
    }
    // The results keep the order of the initializer: the file first, then the address. Each
    // message has to name its own target.
    EXPECT_TRUE(results[0].message.contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(results[1].message.contains("https://example.com"));
}

TEST(Opener, ReportShowsWhatTheDesktopCouldNotOpenAndOnlyLogsARefusal)
{
    MessageRecorder messages;
    OpenerRecorder recorder;
    // The recorder has not been told to fail yet, so this opening succeeds. Neither it nor the
    // refused address after it may show a box.
    Opener::report(Opener::openWebAddress("https://example.com"));
    Opener::report(Opener::openWebAddress("file:///etc/passwd"));
    EXPECT_TRUE(messages.messages().isEmpty());

    for (const OpenResult::Failure answer : {OpenResult::NoOpener, OpenResult::NotOpened}) {
        recorder.setAnswer(answer);
        // Drops the box of the previous round, so that the comparison below sees just this round's
        // message.
        messages.clear();
        const OpenResult result = Opener::openWebAddress("https://example.com");
        Opener::report(result);
        EXPECT_EQ(messages.texts(), QStringList {result.message});
        EXPECT_EQ(messages.messages().first().title, kTitleError);
    }
}

TEST(Opener, SetupInstallsThePackageOfTheDesktopOpener)
{
    const QString script = QString::fromUtf8(testsupport::readAll(ORVANTA_SOURCE_DIR "/scripts/setup"));
    const qsizetype start = script.indexOf("packages=(");
    // indexOf() gives -1 when the text is missing, and the arithmetic below would then cut out an
    // unrelated piece of the script.
    ASSERT_GE(start, 0);
    const qsizetype end = script.indexOf(')', start);
    ASSERT_GT(end, start);
    // "packages=(" has ten characters. For "packages=(a b)" start is 0 and end is 13, so mid(10,
    // 3) gives "a b", which splits into two names. The list is taken to end at the first closing
    // parenthesis.
    const QStringList packages
        = script.mid(start + 10, end - start - 10).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    EXPECT_TRUE(packages.contains(kDesktopOpenerPackage)) << packages.join(' ').toStdString();
}

// The opener hands the file on and returns while the desktop's opener is still at work; its verdict
// counts whenever it comes: an exit other than 0, or a crash, tells the caller's handler with the
// file's place, and an exit with 0 tells nobody.
TEST_F(OpenerFiles, TheDesktopOpenersVerdictComesWheneverItEndsWithoutHoldingTheCaller)
{
    struct Case
    {
        const char *what;
        const char *ending;
        bool opened;
    };
    // The endings are shell commands. In the last one the shell kills itself with a signal, so
    // there is a crash to report rather than an exit code.
    const Case cases[] = {
        {"opened", "exit 0", true},
        {"no application for the type", "exit 3", false},
        {"failed", "exit 4", false},
        {"killed", "kill -9 $$", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::DesktopOpenerStandIn standIn(c.ending);
        ASSERT_TRUE(standIn.isValid());
        // The handler keeps a reference to this list, so it has to be there until the verdict has
        // come; each case waits for that before it ends.
        QList<OpenResult> late;
        const OpenResult result = Opener::openFile(path("plan.pdf"), kDocumentKinds,
                                                   [&late](const OpenResult &failure) { late << failure; });
        // At this point the result says only that the file was handed on. Even the cases that fail
        // later start with None and no message.
        EXPECT_EQ(result.failure, OpenResult::None);
        EXPECT_TRUE(result.message.isEmpty());
        // Returned, and the stand-in is still waiting to be released: nobody waited for it.
        ASSERT_TRUE(QTest::qWaitFor([&standIn] { return !standIn.asked().isEmpty(); }, kWaitMs));
        // The opener received the plain local path, in the local encoding, not a file URL.
        EXPECT_EQ(standIn.asked(), path("plan.pdf").toLocal8Bit());
        EXPECT_FALSE(standIn.gone());
        // Runs whatever is queued, so the empty list shows that no verdict was given early, not
        // merely that one was still waiting.
        PostQueue::drain();
        EXPECT_TRUE(late.isEmpty());

        standIn.release();
        if (c.opened) {
            // Success calls no handler, so the end of the process is the one event to wait for.
            // The drain after it would bring out a handler call queued by mistake.
            ASSERT_TRUE(QTest::qWaitFor([&standIn] { return standIn.gone(); }, kWaitMs));
            PostQueue::drain();
            EXPECT_TRUE(late.isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&late] { return !late.isEmpty(); }, kWaitMs));
            EXPECT_EQ(late.first().failure, OpenResult::NotOpened);
            EXPECT_EQ(late.first().message,
                      QStringLiteral("没有程序能打开“") + QDir::toNativeSeparators(path("plan.pdf"))
                          + QStringLiteral("”，请为这类文件设置默认程序。"));
            // A second report of the same failure would be delivered here and raise the count to
            // 2.
            PostQueue::drain();
            EXPECT_EQ(late.size(), 1) << "told once";
        }
    }
}

// A caller with no handler of its own: the late failure shows its message in an error box.
TEST_F(OpenerFiles, ALateFailureWithoutAHandlerIsShownInAnErrorBox)
{
    // In place before the file is opened, so the late error box is recorded instead of waiting for
    // someone to click it.
    MessageRecorder messages;
    testsupport::DesktopOpenerStandIn standIn("exit 3");
    ASSERT_TRUE(standIn.isValid());
    ASSERT_TRUE(Opener::openFile(path("plan.pdf"), kDocumentKinds));
    EXPECT_TRUE(messages.messages().isEmpty());
    standIn.release();
    ASSERT_TRUE(QTest::qWaitFor([&messages] { return !messages.messages().isEmpty(); }, kWaitMs));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().title, kTitleError);
    EXPECT_TRUE(messages.texts().first().contains(QDir::toNativeSeparators(path("plan.pdf"))));
}

// A verdict given at once, inside the call that hands the file on, still reaches the handler only
// after the caller has had its answer, from the event loop, and after a box the caller opened next.
TEST_F(OpenerFiles, ALateFailureReachesItsHandlerOnlyAfterTheCallerHasHadItsAnswer)
{
    OpenerRecorder recorder;
    MessageRecorder messages;
    QStringList order;
    const OpenResult result
        = Opener::openFile(path("plan.pdf"), kDocumentKinds, [&order](const OpenResult &late) {
              order << QStringLiteral("late: ") + late.message;
          });
    ASSERT_TRUE(result);
    // The recorder holds one opening whose verdict is still open; answerLater() settles it and
    // brings the count back to 0.
    EXPECT_EQ(recorder.waitingCount(), 1);
    recorder.answerLater(OpenResult::NotOpened);
    EXPECT_EQ(recorder.waitingCount(), 0);
    // The verdict is already in, yet the handler has not run: it is queued, not called from inside
    // answerLater().
    EXPECT_TRUE(order.isEmpty());
    // Notes each box's text in the same list as the handler, so the list shows which of the two
    // came first.
    messages.setDuringBox([&order](const MessageRequest &r) { order << r.text; });
    MessageService::notice(QStringLiteral("已发布"));
    PostQueue::drain();
    // The notice was raised after the failure was known and still comes first. Running the handler
    // straight from the verdict, or while the box is open, would reverse the two entries.
    EXPECT_EQ(
        order,
        (QStringList {QStringLiteral("已发布"),
                      QStringLiteral("late: 没有程序能打开“") + QDir::toNativeSeparators(path("plan.pdf"))
                          + QStringLiteral("”，请为这类文件设置默认程序。")}));

    // An opening the desktop took tells nobody.
    order.clear();
    // The handler would add an entry on any call, whatever result it was given, so an empty list
    // after the drain proves that it was not called.
    ASSERT_TRUE(Opener::openFile(path("plan.pdf"), kDocumentKinds,
                                 [&order](const OpenResult &) { order << "late"; }));
    recorder.answerLater(OpenResult::None);
    PostQueue::drain();
    EXPECT_TRUE(order.isEmpty());
}
