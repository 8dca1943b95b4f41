/*
 * Checks that the lookup of the user's documents folder follows the XDG folder settings and gives
 * a null string when the folder they name does not exist. The fixture points HOME and
 * XDG_CONFIG_HOME at a temporary folder before each test and puts the saved values back
 * afterwards. Each test writes its own user-dirs.dirs there first and only then asks for the path.
 */
#include "common/uo_getsyspath.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

// The documents folder comes from the user's folder settings; the test points them at a scratch home.
class DocumentsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME")};
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config").toUtf8());
        QDir(home.path()).mkpath(".config");
    }
    void TearDown() override
    {
        qputenv("HOME", saved.first);
        // qgetenv gives an empty array for an unset variable, so an empty saved value is put back
        // by unsetting it.
        if (saved.second.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved.second);
    }
    void pointDocumentsAt(const QString &path)
    {
        ASSERT_TRUE(testsupport::writeAll(QDir(home.path()).filePath(".config/user-dirs.dirs"),
                                          "XDG_DOCUMENTS_DIR=\"" + path.toUtf8() + "\"\n"));
    }

    QTemporaryDir home;
    QPair<QByteArray, QByteArray> saved;
};

TEST_F(DocumentsFolder, ExistingFolderIsGiven)
{
    const QString docs = QDir(home.path()).filePath(QStringLiteral("文档"));
    ASSERT_TRUE(QDir().mkpath(docs));
    pointDocumentsAt(docs);
    EXPECT_EQ(orv::uo_getsyspath().uf_getmydocuments(), QDir::cleanPath(docs));
}

TEST_F(DocumentsFolder, MissingFolderGivesNull)
{
    pointDocumentsAt(QDir(home.path()).filePath(QStringLiteral("gone")));
    EXPECT_TRUE(orv::uo_getsyspath().uf_getmydocuments().isNull());
}

} // namespace
