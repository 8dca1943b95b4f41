// The node commands of the toolbox: the pop-up menu per code, and what edit, delete, cancel-package,
// publish and default-template do for each node code.
#include "logic/control/controlruns.h"
#include "logic/editing/test_editing_support.h"
#include "logic/toolbox/nodecodes.h"
#include "logic/toolbox/nodecommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace editingtest {
namespace {

using toolbox::NodeCommands;
using toolbox::NodeMenu;

// Gives each test a document with a few known days, items and interfaces, and a NodeCommands whose
// hooks, like the document's own edit requests, only add a line of text to one list. A test hands
// the commands a node's data, reads that list through taken(), and reads the questions and notices
// shown from messages. Answers to questions have to be set before the command runs, because the
// box is answered within the call.
class NodeCommandsTest : public EditingTest
{
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        addDays(3);
        // Item 5 runs on day 1 by its "<1>" and item 6 hangs under it through ssjdid. The tests
        // rely on both: taking 5 off day 1 empties jsff, and deleting 5 takes 6 with it.
        addItem({.jdid = 5, .jdmc = "漓江", .jsff = "<1>"});
        addItem({.jdid = 6, .ssjdid = 5});
        // Row 7 is the package itself, with tc 2 and its own id as tcid. Row 8 is its member, with
        // tc 1 and the package's id.
        addItem({.jdid = 7, .jdmc = "套餐甲", .tc = 2, .tcid = 7});
        addItem({.jdid = 8, .tc = 1, .tcid = 7});
        // Interface 4 has xt 0 and no parent set, so it can be deleted. The test of refused
        // deletions adds the built-in and field rows it needs.
        const int sq = interfaces().appendRow();
        interfaces().setValue(sq, col::sqid, 4);
        interfaces().setValue(sq, col::xt, 0);
        interfaces().setValue(sq, col::sqmc, QStringLiteral("书签"));
        // Takes the rows just added as the unmodified state, so uf_checkmodified() later answers
        // for the commands alone.
        doc->ue_resetupdate();

        QObject::connect(doc.get(), &uo_bjd::editJdRequested,
                         [this](const st_rcxm &xm) { calls << QStringLiteral("editjd %1").arg(xm.id); });
        QObject::connect(doc.get(), &uo_bjd::editTcRequested,
                         [this](qint64 id) { calls << QStringLiteral("edittc %1").arg(id); });
        QObject::connect(doc.get(), &uo_bjd::scrollToRcRequested,
                         [this](qint64 id) { calls << QStringLiteral("scroll %1").arg(id); });
        // The editor hands back an empty optional, so an interface edit is recorded but yields no
        // value to apply.
        doc->setInterfaceEditor([this](const st_editsq &p) {
            calls << QStringLiteral("editsq %1").arg(p.id);
            return std::optional<int>();
        });
        NodeCommands::Hooks hooks;
        hooks.focusHeadCount = [this] { calls << "focus renshu"; };
        hooks.focusFigure = [this](const QString &column) { calls << "focus " + column; };
        // The flag is read when the hook is called, not when it is set, so a test can open the
        // manager halfway through.
        hooks.interfaceManagerOpen = [this] { return managerOpen; };
        hooks.focusInterfaceManager = [this] { calls << "focus manager"; };
        hooks.templateManager = [this] { calls << "template manager"; };
        hooks.interfaceManager = [this] { calls << "interface manager"; };
        hooks.publish = [this] { calls << "publish"; };
        hooks.costSheet = [this] { calls << "cost sheet"; };
        hooks.referenceFile = [this] { calls << "reference file"; };
        hooks.openReference = [this](qint64 id) { calls << QStringLiteral("open reference %1").arg(id); };
        hooks.closeReference = [this](qint64 id) { calls << QStringLiteral("close reference %1").arg(id); };
        hooks.rebuild = [this] { calls << "rebuild"; };
        commands = std::make_unique<NodeCommands>(nodeOperations(*doc), hooks);
    }

    // Gives the calls made since the last look and empties the list, so each case in a table is
    // compared with its own calls only.
    QStringList taken()
    {
        // Drained before the list is copied, so that a call posted for later is counted with the
        // command that caused it.
        PostQueue::drain();
        const QStringList out = calls;
        calls.clear();
        return out;
    }

    // Answers No to each question among the boxes a call is expected to show.
    void answerNo(const QStringList &boxes)
    {
        // Only texts ending in 吗？ are questions. "您确定要清除参团人数吗？" gets one No, while a notice such
        // as "获取行程数据出错！" gets none, as it has nothing to decide.
        for (const QString &text : boxes)
            if (text.endsWith(QStringLiteral("吗？")))
                messages.answer(MessageAnswer::No);
    }

    bool managerOpen = false;
    QStringList calls;
    std::unique_ptr<NodeCommands> commands;
};

// Runs every node code through ue_jgedit and compares the requests and hooks it sets off. A code
// is four letters followed by its argument, so "XMID5" asks to edit item 5.
TEST_F(NodeCommandsTest, EditByNodeCode)
{
    // An empty list means the node is passed over. Ids of 0, below 0 or not a number are ignored
    // for days, items, packages and interfaces, whereas YYFF hands even 0 on to its hook.
    const QList<std::pair<const char *, QStringList>> cases {
        {"CTRS25", {"focus renshu"}},
        {"RCID3", {"scroll 3"}},
        {"RCID0", {}},
        {"RCIDabc", {}},
        {"XMID5", {"editjd 5"}},
        {"ZXID6", {"editjd 6"}},
        {"TCXM8", {"editjd 8"}},
        {"TCFJ6", {"editjd 6"}},
        {"RCXM5", {"editjd 5"}},
        {"XMID-1", {}},
        // Ids beyond 16 bits are read whole.
        {"XMID70000", {"editjd 70000"}},
        {"XTSQ4", {"editsq 4"}},
        {"ZDID4", {"editsq 4"}},
        {"ZDSQ4", {"editsq 4"}},
        {"ZDSQ0", {}},
        // An id beyond the interfaces' whole numbers names none, not the one it would wrap to.
        {"ZDSQ4294967300", {}},
        {"HSBJ12345.6", {"focus hsbj"}},
        {"ZKYH0.85", {"focus zk"}},
        {"ZBJE23800", {"focus zbj"}},
        // The referenced document's cost parts are not the cost price.
        {"HSBJ_FZF100", {}},
        {"TCID7", {"edittc 7"}},
        {"TCID0", {}},
        {"MBLB", {"template manager"}},
        {"SJLB", {"interface manager"}},
        {"YYWJ", {"reference file"}},
        {"YYFF2", {"open reference 2"}},
        {"YYFF0", {"open reference 0"}},
        {"ORVF", {}},
        {"XMLB", {}},
        {"XMOP5", {}},
        {"JGBJ", {}},
        {"FZBJ100", {}},
        {"ZFBJ100", {}},
        {"XTMK", {}},
        {"DCLB", {}},
        {"HSBB", {}},
        {"ABC", {}},
    };
    for (const auto &[data, expected] : cases) {
        commands->ue_jgedit(QString::fromUtf8(data));
        EXPECT_EQ(taken(), expected) << data;
    }
    // Without node data there is nothing to edit, and the call must do nothing.
    commands->ue_jgedit(std::nullopt);
    EXPECT_TRUE(taken().isEmpty());

    // While the interface manager is open an interface node only brings it forward.
    managerOpen = true;
    // The same three nodes led to "editsq 4" above. Now the focus call has to be the only one, so
    // the editor must not open as well.
    for (const char *data : {"XTSQ4", "ZDID4", "ZDSQ4"}) {
        commands->ue_jgedit(QString::fromUtf8(data));
        EXPECT_EQ(taken(), QStringList {"focus manager"}) << data;
    }
    // Checked once for the whole test: no node, not even one with a bad id, may bring up a message
    // box when edited.
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Checks which operation a deletion reaches by the question it asks, and that a No leaves the
// document as it was.
TEST_F(NodeCommandsTest, DeleteByNodeCodeAsksThroughTheOperation)
{
    // Every question answered No: the dispatch shows in the question the operation asks.
    struct Case
    {
        const char *data;
        // The data of the node above. RCXM needs it because the item's id alone does not tell
        // which day to take it off; without it, or with an id that is no number, a notice appears
        // instead of the question.
        std::optional<QString> parent;
        // Every box expected, in order, notices included. answerNo() picks the questions out of
        // it.
        QStringList questions;
        // Hooks expected to run. Closing a reference goes straight to its hook without a question.
        QStringList calls;
    };
    // 4294967300 is 2^32 + 4. Cut to 32 bits it would name interface 4, which exists, and its
    // question would appear, so the empty list proves the id is not wrapped.
    const QList<Case> cases {
        {"CTRS12", {}, {"您确定要清除参团人数吗？"}, {}},
        {"RCID2", {}, {"您确定要删除该行程及与之相关的数据吗？"}, {}},
        {"RCID0", {}, {}, {}},
        {"RCXM5", QStringLiteral("RCID1"), {"您确定要取消“漓江”项目在当前行程的应用吗？"}, {}},
        {"RCXM5", std::nullopt, {"获取行程数据出错！"}, {}},
        {"RCXM5", QStringLiteral("RCIDx"), {"获取行程ID出错！"}, {}},
        {"XMID5", {}, {"您确定要删除“漓江”项目吗？"}, {}},
        {"TCID7", {}, {"删除套餐将同时删除套餐所含项目，您确定要删除“套餐甲”项目吗？"}, {}},
        {"XMID0", {}, {}, {}},
        {"ZDSQ4", {}, {"您确定要删除“书签”接口吗？"}, {}},
        {"ZDSQ4294967300", {}, {}, {}},
        // Nothing to clear: no question, nothing changes.
        {"ZKYH", {}, {}, {}},
        {"ZBJE0", {}, {}, {}},
        {"YYFF3", {}, {}, {"close reference 3"}},
        {"YYFF0", {}, {}, {"close reference 0"}},
        {"XTSQ1", {}, {}, {}},
        {"ZDID1", {}, {}, {}},
        {"XMLB", {}, {}, {}},
        {"HSBJ_ZF10", {}, {}, {}},
    };
    for (const Case &c : cases) {
        // Boxes of the case before are dropped first, and the answers are set before the command
        // runs, since its question takes one during the call.
        messages.clear();
        answerNo(c.questions);
        commands->ue_jgdel(QString::fromUtf8(c.data), c.parent);
        EXPECT_EQ(messages.texts(), c.questions) << c.data;
        EXPECT_EQ(taken(), c.calls) << c.data;
    }
    // No case may have removed an item or a day, including those that asked no question at all.
    EXPECT_EQ(itemIds(), (QList<qint64> {5, 6, 7, 8}));
    EXPECT_EQ(dayIds(), (QList<qint64> {1, 2, 3}));
    // Also covers ZKYH and ZBJE0, where there is nothing to clear and so nothing may be written.
    EXPECT_FALSE(doc->uf_checkmodified());

    // With the interface manager open the interface is not deleted.
    managerOpen = true;
    messages.clear();
    // No answer is set here because no question may come: the command turns to the open manager
    // before asking.
    commands->ue_jgdel(QStringLiteral("ZDSQ4"), std::nullopt);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(taken(), QStringList {"focus manager"});
}

// The toolbox deletes interfaces by the interface manager's rules: a field row of a list interface and
// a built-in interface are refused with the manager's notices and stay in the document.
TEST_F(NodeCommandsTest, DeleteRefusesFieldRowsAndBuiltInInterfacesAsTheManagerDoes)
{
    struct Row
    {
        // An interface's id, the id of the interface it belongs to (0 for none), and xt, which is
        // 1 for a built-in one.
        qint64 sqid, sssqid, xt;
    };
    // Rows 24 and 71 both have xt 0, so it is their parent that gets them refused. One parent is
    // built-in and the other, 70, is not, which shows that the parent's kind makes no difference.
    for (const Row &r : {Row {1, 0, 1}, Row {24, 1, 0}, Row {70, 0, 0}, Row {71, 70, 0}}) {
        const int row = interfaces().appendRow();
        interfaces().setValue(row, col::sqid, r.sqid);
        interfaces().setValue(row, col::sssqid, r.sssqid);
        interfaces().setValue(row, col::xt, r.xt);
    }
    // The rows added above must not count as changes, or the last check of the test would fail
    // whatever the commands do.
    doc->ue_resetupdate();
    const int before = interfaces().rowCount();
    const QString fieldRow = QStringLiteral("不能删除数据集中的数据，请在数据集中取消选择该字段。");
    const QString builtIn = QStringLiteral("不能删除系统内置接口。");
    for (const auto &[data, notice] :
         QList<std::pair<QString, QString>> {{QStringLiteral("ZDSQ24"), fieldRow},
                                             {QStringLiteral("ZDSQ71"), fieldRow},
                                             {QStringLiteral("ZDSQ1"), builtIn}}) {
        // No answer is set, as a refusal shows a notice and asks nothing.
        messages.clear();
        commands->ue_jgdel(data, std::nullopt);
        EXPECT_EQ(messages.texts(), QStringList {notice}) << data.toStdString();
    }
    // A removal posted for later would otherwise escape the row count below.
    PostQueue::drain();
    EXPECT_EQ(interfaces().rowCount(), before);
    EXPECT_FALSE(doc->uf_checkmodified());
}

// Clearing the head count has to write 0, move the focus to the field and add exactly one step to
// the history.
TEST_F(NodeCommandsTest, ClearingTheHeadCountIsOneUndoStep)
{
    header().setValue(1, col::renshu, 12);
    doc->ue_resetupdate();
    // Counted after the setup's own write, so that only the command's step makes the difference.
    const int steps = history().stepCount();
    messages.answer(MessageAnswer::Yes);
    commands->ue_jgdel(QStringLiteral("CTRS12"), std::nullopt);
    EXPECT_EQ(taken(), QStringList {"focus renshu"});
    EXPECT_EQ(header().integer(1, col::renshu), 0);
    // The comparison above looks at the number only; this makes sure that the cleared field holds
    // a real 0 and not null.
    EXPECT_FALSE(header().value(1, col::renshu).isNull());
    EXPECT_EQ(history().stepCount(), steps + 1);
}

// The two removals build on each other: item 5 first leaves day 1, then is deleted altogether.
TEST_F(NodeCommandsTest, RemovalsOnYes)
{
    messages.answer(MessageAnswer::Yes);
    commands->ue_jgdel(QStringLiteral("RCXM5"), QStringLiteral("RCID1"));
    // Taking day 1 out of "<1>" leaves no day. The item's row itself stays, which itemRow(5)
    // relies on.
    EXPECT_EQ(items().text(itemRow(5), col::jsff), QString());
    messages.answer(MessageAnswer::Yes);
    commands->ue_jgdel(QStringLiteral("XMID5"), std::nullopt);
    // Item 6 goes with 5, its parent. The package 7 and its member 8 are not touched.
    EXPECT_EQ(itemIds(), (QList<qint64> {7, 8}));
}

// The node's picture decides along with its data whether a package can be cancelled, so the same
// "TCID7" asks with a package picture and does nothing with that of a sight.
TEST_F(NodeCommandsTest, CancelPackageGoesByThePicture)
{
    // Missing data brings a notice here, where ue_jgedit stays silent.
    commands->ue_jgcanceltc(std::nullopt, 0);
    EXPECT_EQ(messages.texts(), QStringList {"获取项目数据出错！"});
    const QList<std::tuple<const char *, int, QStringList>> cases {
        {"TCID7", treepicture::Package, {"您确定要取消“套餐甲”套餐吗？"}},
        {"TCID7", treepicture::PackageNotSelected, {"您确定要取消“套餐甲”套餐吗？"}},
        {"TCID7", treepicture::SightItem, {}},
        {"XMID5", treepicture::SightItem, {}},
        {"TCID0", treepicture::Package, {}},
        {"XMLB", treepicture::ItemList, {}},
        // A stale package node: its row is no package.
        {"TCID5", treepicture::Package, {"当前项目并非套餐，无法取消！"}},
    };
    for (const auto &[data, picture, expected] : cases) {
        messages.clear();
        answerNo(expected);
        commands->ue_jgcanceltc(QString::fromUtf8(data), picture);
        EXPECT_EQ(messages.texts(), expected) << data << " " << picture;
    }
    messages.answer(MessageAnswer::Yes);
    commands->ue_jgcanceltc(QStringLiteral("TCID7"), treepicture::Package);
    // Cancelling removes only the package row 7. Member 8 stays and becomes an ordinary item, its
    // tc going from 1 to 0.
    EXPECT_EQ(itemIds(), (QList<qint64> {5, 6, 8}));
    EXPECT_EQ(items().integer(itemRow(8), col::tc), 0);
}

TEST_F(NodeCommandsTest, PublishCostSheetAndDefaultTemplate)
{
    // ue_sc acts on DCLB and HSBB; the template nodes MBLB and XTMK must set off nothing.
    for (const auto &[data, expected] : QList<std::pair<const char *, QStringList>> {
             {"DCLB", {"publish"}}, {"HSBB", {"cost sheet"}}, {"MBLB", {}}, {"XTMK", {}}}) {
        commands->ue_sc(QString::fromUtf8(data));
        EXPECT_EQ(taken(), expected) << data;
    }
    commands->ue_sc(std::nullopt);
    commands->ue_setdefault(std::nullopt);
    EXPECT_TRUE(taken().isEmpty());

    // Only the file name is stored, not the folder: "/work/orv1/Tom's 报价.docx" becomes "Tom's
    // 报价.docx", with its apostrophe and space kept. The rebuild lets the tree show the new choice.
    commands->ue_setdefault(QStringLiteral("MBWJ/work/orv1/Tom's 报价.docx"));
    EXPECT_EQ(header().text(1, col::scmb), QStringLiteral("Tom's 报价.docx"));
    EXPECT_EQ(taken(), QStringList {"rebuild"});
    EXPECT_TRUE(doc->uf_checkmodified());
    // XTMB carries no path. Choosing it replaces the stored name with an empty text and asks for a
    // rebuild just the same.
    commands->ue_setdefault(QStringLiteral("XTMB"));
    EXPECT_EQ(header().value(1, col::scmb), Value(QString()));
    EXPECT_EQ(taken(), QStringList {"rebuild"});
}

// 设为默认 is an undo step of its own: an undo of a later edit leaves the template chosen, the next undo
// brings back the one chosen before; choosing the template the document names already is no step.
TEST_F(NodeCommandsTest, TheDefaultTemplateChosenIsAnUndoStepOfItsOwn)
{
    commands->ue_setdefault(QStringLiteral("MBWJ/work/orv1/a.docx"));
    commands->ue_setdefault(QStringLiteral("MBWJ/work/orv1/b.docx"));
    PostQueue::drain();
    // Read after the queue is drained, so that work still posted by the two choices cannot move
    // the step later.
    const qint64 step = doc->undoHistory().doid();
    // b.docx is already chosen, so the step id must stay the same.
    commands->ue_setdefault(QStringLiteral("MBWJ/work/orv1/b.docx"));
    EXPECT_EQ(doc->undoHistory().doid(), step);
    const QString heads = header().text(1, col::renshu);
    // A later edit of another kind. The first undo should take back this one and leave b.docx; the
    // second should bring back a.docx.
    ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Title, 1, col::renshu, Value(28)), 1);
    PostQueue::drain();

    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(header().text(1, col::renshu).toStdString(), heads.toStdString());
    EXPECT_EQ(header().text(1, col::scmb).toStdString(), "b.docx");
    ASSERT_EQ(doc->ue_undo(), 0);
    PostQueue::drain();
    EXPECT_EQ(header().text(1, col::scmb).toStdString(), "a.docx");
}

// Template paths from node data are opened or deleted only when their file lies directly in the
// working folder of the moment.
TEST_F(NodeCommandsTest, TemplateFilesOnlyInTheWorkingFolder)
{
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("orv1"));
    const QString other = QDir(root.path()).filePath(QStringLiteral("other"));
    QDir().mkpath(folder);
    QDir().mkpath(other);
    // Both folders get a file of the same name, so only its folder can decide whether a path is
    // accepted.
    for (const QString &dir : {folder, other}) {
        QFile f(QDir(dir).filePath(QStringLiteral("a'b.docx")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    globals().as_tempname = folder;
    // The second path begins with the working folder's own text but leads out of it through "..",
    // so comparing the beginnings of the paths would not be enough.
    for (const QString &path :
         {QDir(other).filePath(QStringLiteral("a'b.docx")), folder + QStringLiteral("/../other/a'b.docx")}) {
        // With a Yes waiting, a file that survives was kept by the check of its folder and not by
        // the answer.
        messages.answer(MessageAnswer::Yes);
        commands->ue_jgdel(QStringLiteral("MBWJ") + path, std::nullopt);
        EXPECT_TRUE(QFile::exists(QDir(other).filePath(QStringLiteral("a'b.docx")))) << path.toStdString();
    }
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    commands->ue_jgdel(QStringLiteral("MBWJ") + QDir(folder).filePath(QStringLiteral("a'b.docx")),
                       std::nullopt);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("a'b.docx"))));
    // Exactly one box: the question, with no notice of a failure after it.
    EXPECT_EQ(messages.texts().size(), 1);
}

// Asks for the menu by the bare code, without an id, and checks each entry both where it should
// appear and where it should not.
TEST(ToolboxMenu, MenuByNodeCode)
{
    struct Case
    {
        const char *code;
        const char *shown; // e: edit, d: delete, c: cancel package, p: publish, s: set default, r: references
        // The caption of the delete entry, which tells what deletion means for the node: 取消 takes
        // an item off a day, 删除 removes a row or file, 清除 empties a figure.
        const char *del;
        const char *publish;
    };
    const QList<Case> cases {
        {"RCXM", "ed", "取消", ""},  {"RCID", "ed", "删除", ""}, {"XMID", "ed", "删除", ""},
        {"ZDSQ", "ed", "删除", ""},  {"CTRS", "ed", "清除", ""}, {"XTSQ", "e", "", ""},
        {"ZDID", "e", "", ""},       {"HSBJ", "d", "清除", ""},  {"ZKYH", "d", "清除", ""},
        {"FZBJ", "d", "清除", ""},   {"ZFBJ", "d", "清除", ""},  {"ZBJE", "ed", "清除", ""},
        {"TCID", "edc", "删除", ""}, {"ZXID", "e", "", ""},      {"TCXM", "e", "", ""},
        {"TCFJ", "e", "", ""},       {"XTMB", "es", "", ""},     {"MBWJ", "eds", "删除", ""},
        {"MBLB", "e", "", ""},       {"SJLB", "e", "", ""},      {"DCLB", "p", "", "发布"},
        {"HSBB", "p", "", "导出"},   {"YYFF", "r", "", ""},
    };
    for (const Case &c : cases) {
        const NodeMenu m = toolbox::nodeMenu(QString::fromUtf8(c.code), false);
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_TRUE(m.show) << c.code;
        // Each flag is compared with the presence of its letter, so a missing letter is checked
        // too: "ed" for RCXM also demands that cancelPackage, publish, setDefault and references
        // are false.
        EXPECT_EQ(m.edit, shown.contains('e')) << c.code;
        EXPECT_EQ(m.del, shown.contains('d')) << c.code;
        EXPECT_EQ(m.cancelPackage, shown.contains('c')) << c.code;
        EXPECT_EQ(m.publish, shown.contains('p')) << c.code;
        EXPECT_EQ(m.setDefault, shown.contains('s')) << c.code;
        EXPECT_EQ(m.references, shown.contains('r')) << c.code;
        // A caption is compared only if its entry is shown; what it holds otherwise is left open.
        if (m.del) {
            EXPECT_EQ(m.delCaption, QString::fromUtf8(c.del)) << c.code;
        }
        if (m.publish) {
            EXPECT_EQ(m.publishCaption, QString::fromUtf8(c.publish)) << c.code;
        }
        EXPECT_TRUE(m.delEnabled) << c.code;
    }
    // HSBJ has a menu but "HSBJ_FZF" has none, so the whole code has to be matched, not just its
    // first four letters.
    for (const char *code : {"ORVF", "XMLB", "XMOP", "JGBJ", "XTMK", "YYWJ", "", "HSBJ_FZF"})
        EXPECT_FALSE(toolbox::nodeMenu(QString::fromUtf8(code), false).show) << code;
    // The second argument disables deletion for an interface node but must leave it enabled for a
    // day.
    EXPECT_FALSE(toolbox::nodeMenu(QStringLiteral("ZDSQ"), true).delEnabled);
    EXPECT_TRUE(toolbox::nodeMenu(QStringLiteral("RCID"), true).delEnabled);
}

} // namespace
} // namespace editingtest
