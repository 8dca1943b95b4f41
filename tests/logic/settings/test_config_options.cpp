// The options window's lists without widgets: filling from the stores, the close question, saving
// into the stores and their files, and the template import of the default-template setting.

#include "logic/settings/configoptions.h"
#include "test_config_support.h"

#include <functional>

using namespace orv;
using configtest::changes;
using configtest::column;
using configtest::ConfigFixture;

namespace {

// Drives ConfigOptions through its public calls and checks the outcome in its lists, the global
// stores, the files on disk and the recorded messages. The fixture writes the three store files
// and loads them; opening the options copies the stores into the lists, and a save carries the
// edits back to store and file in the order settings, regions, references. A save chosen in the
// close question is posted, so PostQueue has to be drained before its result can be checked.
// Answers to message boxes and file dialogs are queued before the call that asks for them.
class ConfigOptionsTest : public ConfigFixture
{
protected:
    // The lists are filled by ue_opened, not by the constructor, so the stores must be in their
    // intended state before this is called.
    std::unique_ptr<ConfigOptions> open(const QString &configid = {})
    {
        auto options = std::make_unique<ConfigOptions>(configid);
        options->ue_opened();
        return options;
    }
};

TEST_F(ConfigOptionsTest, OpensWithCopiesOfTheStoresOnTheRequestedSetting)
{
    const struct
    {
        const char *configid;
        int row;
    } cases[] = {{"", 1}, {"AZSBQ", 4}, {"AQTBQ", 1}};
    // The fixture holds four settings with AZSBQ in row 4. AQTBQ is not among them, so the cursor
    // falls back to row 1, as it does for an empty id.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configid);
        auto o = open(QString::fromUtf8(c.configid));
        EXPECT_EQ(o->cursor(ConfigList::Settings).row, c.row);
    }

    auto o = open();
    EXPECT_EQ(column(*o->dw_1(), refcol::CONFIGID), QStringList({"DMoBan", "DateFormat", "AXCBQ", "AZSBQ"}));
    EXPECT_EQ(column(*o->dw_2(), refcol::shi), QStringList({"杭州", "宁波", "东京"}));
    EXPECT_EQ(column(*o->dw_3(), refcol::ckz), QStringList({"元", "5A", "小时"}));
    // 全部 is put in front of the two kinds that the fixture places in ds_xmlx.
    EXPECT_EQ(o->categoryChoices(), QStringList({"全部", "景点", "餐饮"}));
    EXPECT_EQ(changes(*o), 0);
    // Saving is enabled although nothing has changed: the flag depends on the lists having loaded,
    // not on edits.
    EXPECT_TRUE(o->isSaveEnabled());
    // The lists are copies: an edit does not reach the store before a save.
    o->dw_1()->setValue(2, refcol::configvalues, "mm-dd");
    EXPECT_EQ(globals().ds_config->text(2, refcol::configvalues), "yyyy-mm-dd");
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ConfigOptionsTest, CloseQuestion)
{
    const QString question = QStringLiteral("您对数据已作了修改，是否保存？");
    struct Case
    {
        const char *name;
        std::function<void(ConfigOptions &, MessageRecorder &)> edit;
        // The answer also decides what is left afterwards: No drops the edits, Cancel keeps them,
        // Yes saves them.
        std::optional<MessageAnswer> answer; // none: no question expected
        int result;
        const char *savedTime; // sjdw value in the reference file afterwards
    };
    const Case cases[] = {
        {"nothing changed", [](ConfigOptions &, MessageRecorder &) {}, std::nullopt, 0, "小时"},
        {"a row deleted and nothing else",
         [](ConfigOptions &o, MessageRecorder &m) {
             // This Yes is for the deletion's own question. The deleted row leaves no modified row
             // behind, so the close question has to take deleted rows into account as well.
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
        // Drops the deletion's question from the record, so that the texts compared below come
        // from closequery alone.
        messages.clear();
        if (c.answer)
            messages.answer(*c.answer);
        // 0 lets the window close and 1 keeps it open. Yes gives 1 too, because the save has not
        // run yet at this point.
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
            // With the edits saved, a second attempt to close goes through without a question.
            EXPECT_EQ(o->closequery(), 0);
            EXPECT_TRUE(messages.messages().isEmpty());
        }
        messages.clear();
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
    // No case gets as far as writing the reference list: either the regions fail before it or its
    // own check fails. The file must therefore keep these exact bytes throughout.
    const QByteArray references = testsupport::readAll(storeFile(RefStore::References));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto o = open();
        // The case name serves as a value that differs from case to case, so finding it in the
        // file proves that this save wrote the settings before it failed.
        o->dw_1()->setValue(3, refcol::configvalues, QString::fromUtf8(c.name));
        c.edit(*o);
        // Moves the cursor away from the expected cell, so that the position checked below can
        // only come from the failing save.
        o->setCursor(c.list, {1, refcol::guo});
        EXPECT_EQ(o->uf_save(), -1);
        EXPECT_EQ(messages.texts(), QStringList({QString::fromUtf8(c.message)}));
        EXPECT_EQ(messages.messages().first().title, kTitleError);
        EXPECT_EQ(o->cursor(c.list), c.cursor);
        // The lists before the failing one are saved, the ones after it are not touched.
        EXPECT_EQ(readStore(RefStore::Config).text(3, refcol::configvalues), QString::fromUtf8(c.name));
        EXPECT_EQ(testsupport::readAll(storeFile(RefStore::References)), references);
        // The rejected edit stays in the list as unsaved, ready to be corrected and saved again.
        EXPECT_GT(o->list(c.list)->modifiedCount(), 0);
        EXPECT_TRUE(o->isSaveEnabled());
    }
}

TEST_F(ConfigOptionsTest, UnchangedRowsAreWrittenAsTheyAre)
{
    // Row 1 has no country and rows 2 and 3 are equal. Either would be refused in a changed row,
    // but here they come from the file and count as unchanged.
    Table regions = refdata::newRegions();
    configtest::addRegion(regions, 1, "", "浙江", "杭州");
    configtest::addRegion(regions, 2, "中国", "浙江", "宁波");
    configtest::addRegion(regions, 3, "中国", "浙江", "宁波");
    writeStore(RefStore::Regions, regions);
    loadStores();

    auto o = open();
    o->dw_1()->setValue(2, refcol::configvalues, "mm-dd");
    // A successful uf_save returns 1 and shows no message itself; the success message seen in the
    // close test belongs to the save started from the close question.
    EXPECT_EQ(o->uf_save(), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(column(readStore(RefStore::Regions), refcol::guo), QStringList({"", "中国", "中国"}));

    // A changed row equal to an unchanged one is reported, the changed one being current.
    o->dw_2()->setValue(1, refcol::guo, "中国");
    // Row 1 now reads 中国, 浙江, 宁波, the same as rows 2 and 3. The cursor goes to row 1 because that
    // is the row that was edited.
    o->dw_2()->setValue(1, refcol::shi, "宁波");
    EXPECT_EQ(o->uf_save(), -1);
    EXPECT_EQ(messages.texts(), QStringList({"您输入的数据存在重复！"}));
    EXPECT_EQ(o->cursor(ConfigList::Regions).row, 1);
}

TEST_F(ConfigOptionsTest, ListThatFailedToLoadIsNeverWritten)
{
    // The root element is not closed, so the file cannot be read as XML.
    const QByteArray broken = "<d_dq_data><d_dq_data_row><id>1</id>";
    ASSERT_TRUE(testsupport::writeAll(storeFile(RefStore::Regions), broken));
    const QByteArray references = testsupport::readAll(storeFile(RefStore::References));
    loadStores();

    auto o = open();
    EXPECT_EQ(messages.texts(), QStringList({"获取地区数据出错！"}));
    EXPECT_EQ(messages.messages().first().title, kTitleError);
    EXPECT_FALSE(o->isSaveEnabled());
    EXPECT_FALSE(o->isLoaded(ConfigList::Regions));
    // The reference file is intact, but filling stops at the regions, so this list stays empty and
    // counts as not loaded. Writing it would replace the good file with no rows.
    EXPECT_FALSE(o->isLoaded(ConfigList::References));
    EXPECT_EQ(o->dw_3()->rowCount(), 0);

    o->dw_1()->setValue(2, refcol::configvalues, "mm-dd");
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    // The settings did load and have an edit, so the close question is still asked and its Yes
    // still saves them, even though isSaveEnabled is false.
    EXPECT_EQ(o->closequery(), 1);
    PostQueue::drain();
    EXPECT_EQ(readStore(RefStore::Config).text(2, refcol::configvalues), "mm-dd");
    EXPECT_EQ(testsupport::readAll(storeFile(RefStore::Regions)), broken);
    EXPECT_EQ(testsupport::readAll(storeFile(RefStore::References)), references);

    // Leave no broken store behind for the loads that follow.
    writeStore(RefStore::Regions, refdata::newRegions());
    loadStores();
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

    // The import copies the chosen file into the template folder at once, without waiting for a
    // save, and puts the bare file name into the setting.
    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    ASSERT_EQ(dialog.requests().size(), 1);
    EXPECT_EQ(dialog.requests()[0].title, "请选择模板文件");
    EXPECT_EQ(dialog.requests()[0].filters, QStringList({"Word 97-2003文件 (*.doc)", "Word 文件 (*.docx)"}));
    EXPECT_EQ(dialog.requests()[0].folder, folder);
    EXPECT_EQ(testsupport::readAll(folder + "/报价.docx"), "first");
    EXPECT_EQ(o->dw_1()->text(1, refcol::configvalues), "报价.docx");
    // The list comes from the files in the folder: 默认模板.docx, which the fixture's setting names,
    // has no file there and is absent.
    EXPECT_EQ(o->uf_getmblist(), QStringList({"报价.docx"}));
    EXPECT_TRUE(messages.messages().isEmpty());

    // The same name again: No leaves the template; Yes while it is held open copies nothing.
    ASSERT_TRUE(testsupport::writeAll(outside, "second"));
    dialog.answer(outside);
    messages.answer(MessageAnswer::No);
    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    {
        // The lock lasts until the end of this block. An flock belongs to the open file rather
        // than the process, so a second open of the same path conflicts with it even within this
        // test.
        configtest::HeldFile held(folder + "/报价.docx");
        dialog.answer(outside);
        messages.answer(MessageAnswer::Yes);
        o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    }
    const QString ask = "名称为报价.docx的模板已经存在，是否覆盖？";
    // One question comes from the No and one from the Yes, followed by the error of the failed
    // overwrite. The content stays "first" in both cases.
    EXPECT_EQ(
        messages.texts(),
        QStringList({ask, ask, "覆盖“" + folder + "/报价.docx”模板出错！如果模板已经打开，请将它关闭。"}));
    EXPECT_EQ(testsupport::readAll(folder + "/报价.docx"), "first");

    // A file of the template folder itself is taken as it is.
    messages.clear();
    ASSERT_TRUE(testsupport::writeAll(folder + "/已有.doc", "x"));
    // The file already exists under this name, but since source and target are the same there is
    // nothing to copy and no overwrite question.
    dialog.answer(folder + "/已有.doc");
    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    EXPECT_EQ(o->dw_1()->text(1, refcol::configvalues), "已有.doc");
    EXPECT_TRUE(messages.messages().isEmpty());

    // A missing or held source is refused; p_openfile of another row is a plain click.
    dialog.answer(appFile("elsewhere/无.docx"));
    o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    dialog.answer(outside);
    {
        // The template folder still has a 报价.docx, yet no overwrite question is recorded below:
        // the source is checked before the target name.
        configtest::HeldFile held(outside);
        o->dw_1_clicked(1, ConfigOptions::kOpenFileObject);
    }
    EXPECT_EQ(messages.texts(),
              QStringList({"无法找到" + appFile("elsewhere/无.docx") + " 文件！",
                           "“" + outside + "”文件被占用无法访问！"}));
    const qsizetype asked = dialog.requests().size();
    // Row 2 is DateFormat, so the click opens no dialog and simply makes that setting the current
    // one.
    o->dw_1_clicked(2, ConfigOptions::kOpenFileObject);
    EXPECT_EQ(dialog.requests().size(), asked);
    EXPECT_EQ(o->configid(), "DateFormat");
}

} // namespace
