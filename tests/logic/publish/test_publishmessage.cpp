// The publishing run's final message: whatever number of interfaces or sections it names, it lists
// those that fit and counts the rest.

#include "app/orvanta.h"
#include "logic/control/controlruns.h"
#include "logic/document/doctables.h"
#include "logic/publish/publishword.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "support/docxfiles.h"
#include "support/newdocumenttest.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace orv;
using namespace testsupport::wml;

// Interface names of five characters: 接口001, 接口002, ...
QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("接口%1").arg(i, 3, 10, QLatin1Char('0'));
    return names;
}

// A list stands in its message whole while its names and their "、" stay within 100 characters; beyond,
// the names that fit (the first always) are followed by how many there are and how many are left out.
TEST(PublishMessage, AListNamesWhatFitsAndCountsTheRest)
{
    const QString longName(120, u'长');
    const struct
    {
        const char *name;
        QStringList names;
        QString listed;
    } cases[] = {
        {"one", {QStringLiteral("报价单名称")}, QStringLiteral("报价单名称")},
        // 16 names take 5 + 15 × 6 = 95 characters; "、行程安排" brings them to 100, a 17th such name to 101.
        {"at the bound", numberedNames(16) << QStringLiteral("行程安排"),
         numberedNames(16).join(QStringLiteral("、")) + QStringLiteral("、行程安排")},
        {"one beyond", numberedNames(17),
         numberedNames(16).join(QStringLiteral("、")) + QStringLiteral("等 17 个（其余 1 个未列出）")},
        {"a long first name",
         {longName, QStringLiteral("行程安排")},
         longName + QStringLiteral("等 2 个（其余 1 个未列出）")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(publish::text::listed(c.names), c.listed);
    }
}

class PublishMessageRun : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_TRUE(out.isValid());
        globals().as_mydocuments = out.path();
        target = out.filePath(QStringLiteral("报价.docx"));
        doc->dw_orv_bjd_data()->setValue(doc->titleRow(), col::scmb, QStringLiteral("t.docx"));
        doc->dw_orv_bjd_sq_data()->reset();
    }

    QTemporaryDir out;
    QString target;
    FileDialogRecorder dialogs;
    MessageRecorder messages;
    OpenerRecorder opener;
};

// A template that holds the bookmarks of 300 interfaces, each without its end (a template saved over by
// a program that lost them): the file is published, and the final message names the first 16 and counts
// the rest instead of running off the screen with all 300.
TEST_F(PublishMessageRun, HundredsOfInterfacesNotFilledAreCounted)
{
    Table &interfaces = *doc->dw_orv_bjd_sq_data();
    const QStringList names = numberedNames(300);
    QString body;
    for (int i = 0; i < names.size(); ++i) {
        const int row = interfaces.appendRow();
        interfaces.setValue(row, col::sqid, 1000 + i);
        interfaces.setValue(row, col::sssqid, 0);
        interfaces.setValue(row, col::sqmc, names.at(i));
        interfaces.setValue(row, col::sjy, QStringLiteral("报价单名称"));
        interfaces.setValue(row, col::zdmc, col::bjdmc);
        body += para(start(i + 1, names.at(i)) + run(QStringLiteral("名称")));
    }
    ASSERT_TRUE(testsupport::writeDocx(QDir(work.path()).filePath(QStringLiteral("t.docx")), body));
    dialogs.answer(target);
    ASSERT_EQ(outputWord(*doc), 1);
    EXPECT_EQ(
        messages.texts(),
        QStringList {QStringLiteral("报价单已发布到“") + QDir::toNativeSeparators(target)
                     + QStringLiteral("”。\n模板中以下接口的书签不完整（可能是另存模板时被改动），没有填写：")
                     + names.first(16).join(QStringLiteral("、"))
                     + QStringLiteral("等 300 个（其余 284 个未列出）")});
    EXPECT_EQ(interfaces.integer(300, col::mbchk), -1);
}

} // namespace
