// The toolbox and the files: the default template chosen in the tree is saved with the document, the
// template nodes follow the working folder of the moment, and the toolbox's width and place are kept
// in the program's ini file.
#include "logic/control/controlruns.h"
#include "logic/document/test_store_support.h"
#include "logic/toolbox/nodecodes.h"
#include "logic/toolbox/nodecommands.h"
#include "logic/toolbox/structuretree.h"
#include "logic/toolbox/toolboxplace.h"

#include <QFile>

namespace storetest {
namespace {

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

toolbox::TreeBuild treeOf(const uo_bjd &doc)
{
    toolbox::TreeSource s;
    s.header = doc.dw_orv_bjd_data().get();
    s.days = doc.dw_orv_bjd_rc_data().get();
    s.items = doc.dw_orv_bjd_rc_jindian_data().get();
    s.interfaces = doc.dw_orv_bjd_sq_data().get();
    s.folder = globals().as_tempname;
    s.templateFiles = toolbox::templateFilesOf(s.folder);
    return toolbox::documentTree(s);
}

std::optional<toolbox::TreeRow> templateRow(const toolbox::TreeBuild &build, const QString &file)
{
    for (const toolbox::TreeRow &r : build.rows)
        if (r.data.startsWith(nodecode::MBWJ) && r.label == file)
            return r;
    return std::nullopt;
}

using ToolboxStoreTest = StoreTest;

TEST_F(ToolboxStoreTest, TheDefaultTemplateChosenInTheTreeIsSaved)
{
    doc->ue_newfile();
    PostQueue::drain();
    const QString name = QStringLiteral("Tom's 报价.docx");
    touch(QDir(globals().as_tempname).filePath(name));
    const std::optional<toolbox::TreeRow> node = templateRow(treeOf(*doc), name);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->picture, treepicture::Template);

    int rebuilt = 0;
    toolbox::NodeCommands::Hooks hooks;
    hooks.rebuild = [&rebuilt] { ++rebuilt; };
    toolbox::NodeCommands commands(nodeOperations(*doc), hooks);
    commands.ue_setdefault(node->data);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(templateRow(treeOf(*doc), name)->picture, treepicture::DefaultTemplate);
    EXPECT_TRUE(doc->uf_checkmodified());

    chooseFile(docPath(QStringLiteral("trip.orv")));
    ASSERT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();

    // Opened again elsewhere, the document names the template as its default.
    globals().as_pathfile = docPath(QStringLiteral("trip.orv"));
    useWorkingFolder(makeWorkingFolder(QStringLiteral("orv240316100000")));
    uo_bjd reopened;
    ASSERT_EQ(reopened.ue_openfile(), 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(reopened.dw_orv_bjd_data()->text(1, col::scmb), name);
    const std::optional<toolbox::TreeRow> again = templateRow(treeOf(reopened), name);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->picture, treepicture::DefaultTemplate);
    // The template node names the file in the working folder of the moment.
    EXPECT_EQ(again->data, nodecode::MBWJ + QDir(globals().as_tempname).filePath(name));
}

TEST_F(ToolboxStoreTest, WidthAndPlaceInTheIni)
{
    const QString ini = QDir(app.path()).filePath(QStringLiteral("Orvanta.ini"));
    globals().as_profile = ini;
    EXPECT_EQ(toolbox::toolboxIni(), ini);

    // Unset: 1980 wide at the right edge, as high as the sheet less 90.
    toolbox::StoredPlace stored = toolbox::readPlace(ini);
    EXPECT_FALSE(stored.width);
    EXPECT_EQ(toolbox::toolboxPlace(stored, 10000, 4000), (toolbox::ToolboxPlace {7860, 380, 1980, 3910}));
    EXPECT_EQ(toolbox::toolboxPlace(stored, 10000, 90).height, 3568);

    // Set: what the last close wrote.
    ASSERT_TRUE(toolbox::writePlace(ini, {500, 600, 2400, 3000}));
    stored = toolbox::readPlace(ini);
    EXPECT_EQ(stored.width, 2400);
    EXPECT_EQ(toolbox::toolboxPlace(stored, 10000, 4000), (toolbox::ToolboxPlace {500, 600, 2400, 3910}));
    EXPECT_EQ(IniFile::readString(ini, QStringLiteral("config"), QStringLiteral("toolwinwidth")),
              QStringLiteral("2400"));

    // A width alone: the place follows it.
    ASSERT_TRUE(
        IniFile::writeString(ini, QStringLiteral("Config"), QStringLiteral("TOOLWinX"), QStringLiteral("x")));
    stored = toolbox::readPlace(ini);
    EXPECT_FALSE(stored.x);
    EXPECT_EQ(toolbox::toolboxPlace(stored, 10000, 4000).x, 10000 - 2400 - 160);

    // gs_profile, when set, names the file.
    globals().gs_profile = QDir(app.path()).filePath(QStringLiteral("tools.ini"));
    EXPECT_EQ(toolbox::toolboxIni(), globals().gs_profile);
}

} // namespace
} // namespace storetest
