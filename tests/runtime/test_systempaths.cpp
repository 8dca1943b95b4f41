/*
 * The tests change environment variables through ScopedEnv, ask SystemPaths for a folder and
 * compare the answer. The variables belong to the whole process, so each change is undone when its
 * guard goes out of scope.
 */
#include "runtime/systempaths.h"

#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Sets (or with a null value removes) an environment variable for the lifetime of the object.
class ScopedEnv
{
public:
    // The old state is read in the initialisers, before the body changes the variable. Being set
    // is kept apart from the value, so a variable that was set but empty comes back empty and is
    // not removed.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *m_name;
    bool m_had;
    QByteArray m_previous;
};

} // namespace

TEST(SystemPaths, ProgramFolderComesFromTheEnvironmentWhenSet)
{
    struct Case
    {
        QByteArray value;
        QString expected;
    };
    const Case cases[] = {
        {"/opt/orvanta", "/opt/orvanta"},
        {"/opt/orvanta/", "/opt/orvanta"},
        {"/opt/other/../orvanta/./", "/opt/orvanta"},
        // Taken against the folder the program starts in, which opening a document changes.
        {"orvanta/bin", QDir::current().filePath("orvanta/bin")},
        {QByteArray(), QCoreApplication::applicationDirPath()},
        {"", QCoreApplication::applicationDirPath()},
    };
    // The null value removes the variable and "" sets it empty; both give the program's own
    // folder.
    for (const Case &c : cases) {
        ScopedEnv env("ORVANTA_APP_ROOT", c.value);
        EXPECT_EQ(SystemPaths::appRoot(), c.expected) << c.value.constData();
    }
}

TEST(SystemPaths, DocumentsFolderOnlyWhenItExists)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    ScopedEnv configEnv("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config").toLocal8Bit());
    ASSERT_TRUE(QDir(home.path()).mkpath(".config"));
    ASSERT_TRUE(testsupport::writeAll(QDir(home.path()).filePath(".config/user-dirs.dirs"),
                                      "XDG_DOCUMENTS_DIR=\"$HOME/我的文档\"\n"));

    // The folder is configured but not yet created, which gives a null string and not a path.
    EXPECT_TRUE(SystemPaths::documentsFolder().isNull());

    ASSERT_TRUE(QDir(home.path()).mkpath("我的文档"));
    EXPECT_EQ(SystemPaths::documentsFolder(), QDir(home.path()).filePath("我的文档"));
}
