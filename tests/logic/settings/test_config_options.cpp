// The options window's lists without widgets: filling from the stores, the close question, saving
// into the stores and their files, and the template import of the default-template setting.

#include "logic/settings/configoptions.h"
#include "test_config_support.h"

#include <functional>

using namespace orv;
using configtest::column;
using configtest::ConfigFixture;

namespace {

class ConfigOptionsTest : public ConfigFixture
{
protected:
    std::unique_ptr<ConfigOptions> open(const QString &configid = {})
    {
        auto options = std::make_unique<ConfigOptions>(configid);
        options->ue_opened();
        return options;
    }

    static int changes(const ConfigOptions &o)
    {
        int n = 0;
        for (ConfigList which : {ConfigList::Settings, ConfigList::Regions, ConfigList::References})
            n += o.list(which)->modifiedCount() + o.list(which)->deletedCount();
        return n;
    }
};

TEST_F(ConfigOptionsTest, OpensWithCopiesOfTheStoresOnTheRequestedSetting)
{
    const struct
    {
        const char *configid;
        int row;
    } cases[] = {{"", 1}, {"AZSBQ", 4}, {"AQTBQ", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configid);
        auto o = open(QString::fromUtf8(c.configid));
        EXPECT_EQ(o->cursor(ConfigList::Settings).row, c.row);
    }

    auto o = open();
    EXPECT_EQ(column(*o->dw_1(), refcol::CONFIGID), QStringList({"DMoBan", "DateFormat", "AXCBQ", "AZSBQ"}));
    EXPECT_EQ(column(*o->dw_2(), refcol::shi), QStringList({"杭州", "宁波", "东京"}));
    EXPECT_EQ(column(*o->dw_3(), refcol::ckz), QStringList({"元", "5A", "小时"}));
    EXPECT_EQ(o->categoryChoices(), QStringList({"全部", "景点", "餐饮"}));
    EXPECT_EQ(changes(*o), 0);
    EXPECT_TRUE(o->isSaveEnabled());
    // The lists are copies: an edit does not reach the store before a save.
    o->dw_1()->setValue(2, refcol::configvalues, "mm-dd");
    EXPECT_EQ(globals().ds_config->text(2, refcol::configvalues), "yyyy-mm-dd");
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ConfigOptionsTest, EditsAreSavedToTheFilesAndSeenAfterTheNextStart)
{
    auto o = open();
    o->dw_1()->setValue(2, refcol::configvalues, "mm-dd");

    // New ids follow the largest one, whatever gaps lie below it.
    const int added = o->addRow(ConfigList::Regions);
    ASSERT_EQ(added, 4);
    EXPECT_EQ(o->dw_2()->integer(added, refcol::id), 8);
    EXPECT_EQ(o->cursor(ConfigList::Regions), (ListCursor {4, refcol::guo}));
    o->dw_2()->setValue(added, refcol::guo, "中国");
    o->dw_2()->setValue(added, refcol::sheng, "四川");
    o->dw_2()->setValue(added, refcol::shi, "成都");

    messages.answer(MessageAnswer::Yes);
    o->dw_3_clicked(2, ConfigOptions::kDeleteObject);
    o->dw_3()->setValue(2, refcol::ckz, "分钟");

    o->cb_1_clicked();
    EXPECT_EQ(messages.texts(), QStringList({"您确定要删除该项数据吗？", "您已成功保存数据！"}));
    EXPECT_EQ(changes(*o), 0);
    EXPECT_EQ(o->closequery(), 0);

    // Every reader of the stores sees the saved rows at once, and the files hold them.
    EXPECT_EQ(globals().ds_config->text(2, refcol::configvalues), "mm-dd");
    EXPECT_EQ(column(*globals().ds_dic_dq, refcol::shi), QStringList({"杭州", "宁波", "东京", "成都"}));
    EXPECT_EQ(column(readStore(RefStore::Config), refcol::configvalues),
              QStringList({"默认模板.docx", "mm-dd", " ", "<orv:住宿>"}));
    EXPECT_EQ(column(readStore(RefStore::Regions), refcol::id), QStringList({"1", "2", "7", "8"}));
    EXPECT_EQ(column(readStore(RefStore::References), refcol::ckz), QStringList({"元", "分钟"}));

    loadStores();
    auto again = open();
    EXPECT_EQ(again->dw_1()->text(2, refcol::configvalues), "mm-dd");
    EXPECT_EQ(column(*again->dw_2(), refcol::shi), QStringList({"杭州", "宁波", "东京", "成都"}));
    EXPECT_EQ(column(*again->dw_3(), refcol::ckz), QStringList({"元", "分钟"}));
}

TEST_F(ConfigOptionsTest, CloseQuestion)
{
    const QString question = QStringLiteral("您对数据已作了修改，是否保存？");
    struct Case
    {
        const char *name;
        std::function<void(ConfigOptions &, MessageRecorder &)> edit;
        std::optional<MessageAnswer> answer; // none: no question expected
        int result;
        const char *savedTime; // sjdw value in the reference file afterwards
    };
    const Case cases[] = {
        {"nothing changed", [](ConfigOptions &, MessageRecorder &) {}, std::nullopt, 0, "小时"},
        {"a row deleted and nothing else",
         [](ConfigOptions &o, MessageRecorder &m) {
             m.answer(MessageAnswer::Yes);
             o.dw_2_clicked(3, ConfigOptions::kDeleteObject);
         },
         MessageAnswer::No, 0, "小时"},
        {"changed, Cancel",
         [](ConfigOptions &o, MessageRecorder &) { o.dw_3()->setValue(3, refcol::ckz, "天"); },
         MessageAnswer::Cancel, 1, "小时"},
        {"changed, No", [](ConfigOptions &o, MessageRecorder &) { o.dw_3()->setValue(3, refcol::ckz, "天"); },
         MessageAnswer::No, 0, "小时"},
        {"changed, Yes",
         [](ConfigOptions &o, MessageRecorder &) { o.dw_3()->setValue(3, refcol::ckz, "天"); },
         MessageAnswer::Yes, 1, "天"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto o = open();
        c.edit(*o, messages);
        messages.clear();
        if (c.answer)
            messages.answer(*c.answer);
        EXPECT_EQ(o->closequery(), c.result);
        EXPECT_EQ(messages.texts(), c.answer ? QStringList({question}) : QStringList());
        // The save chosen by Yes runs once the question has returned.
        EXPECT_TRUE(PostQueue::drain());
        EXPECT_EQ(readStore(RefStore::References).text(3, refcol::ckz), QString::fromUtf8(c.savedTime));
        EXPECT_EQ(globals().ds_dic_ck->text(3, refcol::ckz), QString::fromUtf8(c.savedTime));
        if (c.answer == MessageAnswer::Cancel)
            EXPECT_GT(changes(*o), 0);
        else
            EXPECT_EQ(changes(*o), 0);
        if (c.answer == MessageAnswer::Yes) {
            EXPECT_EQ(messages.texts().last(), "您已成功保存数据！");
            messages.clear();
            EXPECT_EQ(o->closequery(), 0);
            EXPECT_TRUE(messages.messages().isEmpty());
        }
        messages.clear();
    }
}

TEST_F(ConfigOptionsTest, RowAddedAndDeletedAgainIsNoChange)
{
    const struct
    {
        const char *name;
        ConfigList list;
        QString column; // the column typed into, if any
    } cases[] = {
        {"region left empty", ConfigList::Regions, {}},
        {"region filled in", ConfigList::Regions, refcol::shi},
        {"reference value filled in", ConfigList::References, refcol::ckz},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto o = open();
        const int row = o->addRow(c.list);
        ASSERT_GT(row, 0);
        if (!c.column.isEmpty())
            o->list(c.list)->setValue(row, c.column, QStringLiteral("成都"));
        messages.answer(MessageAnswer::Yes);
        if (c.list == ConfigList::Regions)
            o->dw_2_clicked(row, ConfigOptions::kDeleteObject);
        else
            o->dw_3_clicked(row, ConfigOptions::kDeleteObject);
        messages.clear();
        EXPECT_EQ(o->closequery(), 0);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST_F(ConfigOptionsTest, ChangedRowsMustBeCompleteAndUnique)
{
    struct Case
    {
        const char *name;
        ConfigList list;
        std::function<void(ConfigOptions &)> edit;
        const char *message;
        ListCursor cursor;
    };
    const Case cases[] = {
        {"new region left empty",
         ConfigList::Regions,
         [](ConfigOptions &o) { o.addRow(ConfigList::Regions); },
         "国家不能为空！",
         {4, refcol::guo}},
        {"province of blanks only",
         ConfigList::Regions,
         [](ConfigOptions &o) { o.dw_2()->setValue(2, refcol::sheng, "  "); },
         "省份不能为空！",
         {2, refcol::sheng}},
        {"changed region equal to an unchanged one",
         ConfigList::Regions,
         [](ConfigOptions &o) {
             o.dw_2()->setValue(3, refcol::guo, "中国");
             o.dw_2()->setValue(3, refcol::sheng, "浙江");
             o.dw_2()->setValue(3, refcol::shi, "杭州");
         },
         "您输入的数据存在重复！",
         {3, refcol::guo}},
        {"new reference value left empty",
         ConfigList::References,
         [](ConfigOptions &o) { o.addRow(ConfigList::References); },
         "参考字段不能为空！",
         {4, refcol::cktype}},
        {"reference value of blanks only",
         ConfigList::References,
         [](ConfigOptions &o) { o.dw_3()->setValue(1, refcol::ckz, " "); },
         "参考值不能为空！",
         {1, refcol::ckz}},
    };
    const QByteArray references = testsupport::readAll(storeFile(RefStore::References));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto o = open();
        o->dw_1()->setValue(3, refcol::configvalues, QString::fromUtf8(c.name));
        c.edit(*o);
        o->setCursor(c.list, {1, refcol::guo});
        EXPECT_EQ(o->uf_save(), -1);
        EXPECT_EQ(messages.texts(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(messages.messages().first().title, kTitleError);
        EXPECT_EQ(o->cursor(c.list), c.cursor);
        // The lists before the failing one are saved, the ones after it are not touched.
        EXPECT_EQ(readStore(RefStore::Config).text(3, refcol::configvalues), QString::fromUtf8(c.name));
        EXPECT_EQ(testsupport::readAll(storeFile(RefStore::References)), references);
        EXPECT_GT(o->list(c.list)->modifiedCount(), 0);
        EXPECT_TRUE(o->isSaveEnabled());
    }
}

TEST_F(ConfigOptionsTest, UnchangedRowsAreWrittenAsTheyAre)
{
    Table regions = refdata::newRegions();
    configtest::addRegion(regions, 1, "", "浙江", "杭州");
    configtest::addRegion(regions, 2, "中国", "浙江", "宁波");
    configtest::addRegion(regions, 3, "中国", "浙江", "宁波");
    writeStore(RefStore::Regions, regions);
    loadStores();

    auto o = open();
    o->dw_1()->setValue(2, refcol::configvalues, "mm-dd");
    EXPECT_EQ(o->uf_save(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(column(readStore(RefStore::Regions), refcol::guo), QStringList({"", "中国", "中国"}));

    // A changed row equal to an unchanged one is reported, the changed one being current.
    o->dw_2()->setValue(1, refcol::guo, "中国");
    o->dw_2()->setValue(1, refcol::shi, "宁波");
    EXPECT_EQ(o->uf_save(), -1);
    EXPECT_EQ(messages.texts(), QStringList({"您输入的数据存在重复！"}));
    EXPECT_EQ(o->cursor(ConfigList::Regions).row, 1);
}

TEST_F(ConfigOptionsTest, FailedWriteLeavesTheStoreAndTheListAsTheyWere)
{
    auto o = open();
    o->dw_2()->setValue(2, refcol::shi, "温州");
    o->dw_3()->setValue(3, refcol::ckz, "分钟");
    // A folder in the place of the reference-value file: it cannot be replaced.
    const QString file = storeFile(RefStore::References);
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + "/keep"));

    o->cb_1_clicked();
    EXPECT_EQ(messages.texts(), QStringList({"保存参考数据出错！"}));
    EXPECT_FALSE(o->isSaveEnabled());
    EXPECT_EQ(column(*globals().ds_dic_ck, refcol::ckz), QStringList({"元", "5A", "小时"}));
    EXPECT_EQ(o->dw_3()->modifiedCount(), 1);
    EXPECT_TRUE(QFileInfo(file + "/keep").isDir());
    // The lists before it were saved.
    EXPECT_EQ(column(*globals().ds_dic_dq, refcol::shi), QStringList({"杭州", "温州", "东京"}));
    EXPECT_EQ(o->dw_2()->modifiedCount(), 0);

    // Once the file can be written again, the close question's Yes still saves.
    ASSERT_TRUE(QDir(file).removeRecursively());
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(o->closequery(), 1);
    PostQueue::drain();
    EXPECT_EQ(messages.texts(), QStringList({"您对数据已作了修改，是否保存？", "您已成功保存数据！"}));
    EXPECT_EQ(column(readStore(RefStore::References), refcol::ckz), QStringList({"元", "5A", "分钟"}));
    EXPECT_EQ(column(*globals().ds_dic_ck, refcol::ckz), QStringList({"元", "5A", "分钟"}));
}

TEST_F(ConfigOptionsTest, ListThatFailedToLoadIsNeverWritten)
{
    const QByteArray broken = "<d_dq_data><d_dq_data_row><id>1</id>";
    ASSERT_TRUE(testsupport::writeAll(storeFile(RefStore::Regions), broken));
    const QByteArray references = testsupport::readAll(storeFile(RefStore::References));
    loadStores();

    auto o = open();
    EXPECT_EQ(messages.texts(), QStringList({"获取地区数据出错！"}));
    EXPECT_EQ(messages.messages().first().title, kTitleError);
    EXPECT_FALSE(o->isSaveEnabled());
    EXPECT_FALSE(o->isLoaded(ConfigList::Regions));
    EXPECT_FALSE(o->isLoaded(ConfigList::References));
    EXPECT_EQ(o->dw_3()->rowCount(), 0);

    o->dw_1()->setValue(2, refcol::configvalues, "mm-dd");
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(o->closequery(), 1);
    PostQueue::drain();
    EXPECT_EQ(readStore(RefStore::Config).text(2, refcol::configvalues), "mm-dd");
    EXPECT_EQ(testsupport::readAll(storeFile(RefStore::Regions)), broken);
    EXPECT_EQ(testsupport::readAll(storeFile(RefStore::References)), references);

    // Leave no broken store behind for the loads that follow.
    writeStore(RefStore::Regions, refdata::newRegions());
    loadStores();
}

TEST_F(ConfigOptionsTest, ClicksOnTheListsMoveTheCurrentCell)
{
    auto o = open();
    o->dw_1_clicked(2, refcol::configvalues);
    EXPECT_EQ(o->configid(), "DateFormat");
    o->dw_1_clicked(0, refcol::configvalues);
    EXPECT_EQ(o->configid(), "DateFormat");

    // A built-in region opens on its id; a built-in reference value keeps the clicked column.
    o->dw_2_clicked(1, refcol::shi);
    EXPECT_EQ(o->cursor(ConfigList::Regions), (ListCursor {1, refcol::id}));
    o->dw_2_clicked(2, refcol::shi);
    EXPECT_EQ(o->cursor(ConfigList::Regions), (ListCursor {2, refcol::shi}));
    o->dw_3_clicked(1, refcol::ckz);
    EXPECT_EQ(o->cursor(ConfigList::References), (ListCursor {1, refcol::ckz}));

    // Deleting asks first; No keeps the row, and a click outside the rows asks nothing.
    messages.answer(MessageAnswer::No);
    o->dw_2_clicked(3, ConfigOptions::kDeleteObject);
    o->dw_2_clicked(0, ConfigOptions::kDeleteObject);
    EXPECT_EQ(messages.texts(), QStringList({"您确定要删除该项数据吗？"}));
    EXPECT_EQ(o->dw_2()->rowCount(), 3);

    // The largest id freed by a delete is given again; an empty list starts at 1.
    messages.answer(MessageAnswer::Yes);
    o->dw_2_clicked(3, ConfigOptions::kDeleteObject);
    EXPECT_EQ(o->dw_2()->integer(o->addRow(ConfigList::Regions), refcol::id), 3);
    for (int i = 0; i < 3; ++i) {
        messages.answer(MessageAnswer::Yes);
        o->dw_3_clicked(1, ConfigOptions::kDeleteObject);
    }
    o->dw_3_clicked(0, ConfigOptions::kAddObject);
    ASSERT_EQ(o->dw_3()->rowCount(), 1);
    EXPECT_EQ(o->dw_3()->integer(1, refcol::id), 1);
    EXPECT_EQ(o->cursor(ConfigList::References), (ListCursor {1, refcol::cktype}));
}

TEST_F(ConfigOptionsTest, TemplateImportOfTheDefaultTemplateSetting)
{
    auto o = open();
    FileDialogRecorder dialog;
    const QString folder = globals().as_dcmcpath;
    const QString outside = appFile("elsewhere/报价.docx");
    QDir().mkpath(appFile("elsewhere"));
    ASSERT_TRUE(testsupport::writeAll(outside, "first"));
    dialog.answer(outside);

    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    ASSERT_EQ(dialog.requests().size(), 1);
    EXPECT_EQ(dialog.requests()[0].title, "请选择模板文件");
    EXPECT_EQ(dialog.requests()[0].filters, QStringList({"Word 97-2003文件 (*.doc)", "Word 文件 (*.docx)"}));
    EXPECT_EQ(dialog.requests()[0].folder, folder);
    EXPECT_EQ(testsupport::readAll(folder + "/报价.docx"), "first");
    EXPECT_EQ(o->dw_1()->text(1, refcol::configvalues), "报价.docx");
    EXPECT_EQ(o->uf_getmblist(), QStringList({"报价.docx"}));
    EXPECT_TRUE(messages.messages().isEmpty());

    // The same name again: No leaves the template; Yes while it is held open copies nothing.
    ASSERT_TRUE(testsupport::writeAll(outside, "second"));
    dialog.answer(outside);
    messages.answer(MessageAnswer::No);
    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    {
        configtest::HeldFile held(folder + "/报价.docx");
        dialog.answer(outside);
        messages.answer(MessageAnswer::Yes);
        o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    }
    const QString ask = "名称为报价.docx的模板已经存在，是否覆盖？";
    EXPECT_EQ(
        messages.texts(),
        QStringList({ask, ask, "覆盖“" + folder + "/报价.docx”模板出错！如果模板已经打开，请将它关闭。"}));
    EXPECT_EQ(testsupport::readAll(folder + "/报价.docx"), "first");

    // A file of the template folder itself is taken as it is.
    messages.clear();
    ASSERT_TRUE(testsupport::writeAll(folder + "/已有.doc", "x"));
    dialog.answer(folder + "/已有.doc");
    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    EXPECT_EQ(o->dw_1()->text(1, refcol::configvalues), "已有.doc");
    EXPECT_TRUE(messages.messages().isEmpty());

    // A missing or held source is refused; p_openfile of another row is a plain click.
    dialog.answer(appFile("elsewhere/无.docx"));
    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    dialog.answer(outside);
    {
        configtest::HeldFile held(outside);
        o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    }
    EXPECT_EQ(messages.texts(),
              QStringList({"无法找到" + appFile("elsewhere/无.docx") + " 文件！",
                           "“" + outside + "”文件被占用无法访问！"}));
    const qsizetype asked = dialog.requests().size();
    o->dw_1_clicked(2, ConfigOptions::kOpenFileObject);
    EXPECT_EQ(dialog.requests().size(), asked);
    EXPECT_EQ(o->configid(), "DateFormat");
}

} // namespace
