// The save-name request: the extension a chosen name takes, and the dialog asked again for a file that
// could not be written.

#include "runtime/savefiledialog.h"

#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(SaveFileDialog, WithExtensionAddsItUnlessTheNameEndsInIt)
{
    // A dot inside the name does not make an extension: "2024.05 trip" still gets ".orv". A
    // trailing dot is used up instead of doubled, and ".ORV" counts as the extension and keeps its
    // case.
    const std::pair<QString, QString> cases[] = {
        {"/a/trip", "/a/trip.orv"},           {"/a/2024.05 trip", "/a/2024.05 trip.orv"},
        {"/a/trip.", "/a/trip.orv"},          {"/a/trip.ORV", "/a/trip.ORV"},
        {"/v1.2/trip.orv", "/v1.2/trip.orv"},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(withExtension(path, QStringLiteral("orv")), expected) << path.toStdString();
    // An empty extension leaves the path as it is.
    EXPECT_EQ(withExtension(QStringLiteral("/a/trip"), QString()), QStringLiteral("/a/trip"));
}

TEST(SaveFileDialog, CancelAndBlankNamesGiveNoFile)
{
    const SaveFileDialogRequest request {"保存", "a.orv", QDir::tempPath(), "orv", "(*.orv)"};
    MessageRecorder messages;
    FileDialogRecorder dialogs;
    // No answer is queued yet, so the dialog counts as cancelled: result 0. The blank name below
    // gives -1 instead, and neither shows a message.
    EXPECT_EQ(runSaveFileDialog(request).result, 0);
    dialogs.answer(QStringLiteral("   "));
    EXPECT_EQ(runSaveFileDialog(request).result, -1);
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests().first().mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(dialogs.requests().first().name, QStringLiteral("a.orv"));
    EXPECT_EQ(dialogs.requests().first().filters, QStringList {"(*.orv)"});
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A file that cannot be written is refused with its reason and the dialog opens again at it; the
// writable choice comes back with the request's extension.
TEST(SaveFileDialog, AsksAgainUntilTheFileCanBeWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString locked = folder.filePath(QStringLiteral("locked.orv"));
    {
        // The inner block closes the file before its permissions are taken away.
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    // The folder "gone" is never created, so this choice fails for its folder and not for the
    // file.
    const QString gone = folder.filePath(QStringLiteral("gone/Trip.orv"));

    MessageRecorder messages;
    FileDialogRecorder dialogs;
    // The answers are used up in this order, one for each time the dialog opens: read-only file,
    // missing folder, writable name.
    dialogs.answer(locked);
    dialogs.answer(gone);
    dialogs.answer(folder.filePath(QStringLiteral("2024.05 trip")));
    const SaveFileDialogAnswer answer
        = runSaveFileDialog({"保存", QString(), folder.path(), "orv", "(*.orv)"});

    EXPECT_EQ(answer.result, 1);
    EXPECT_EQ(answer.path, folder.filePath(QStringLiteral("2024.05 trip.orv")));
    EXPECT_EQ(answer.fileName, QStringLiteral("2024.05 trip.orv"));
    // One message for each refused choice, in order; the third choice adds none.
    EXPECT_EQ(messages.texts(),
              QStringList({"“" + locked + "”是只读文件，请另选文件名。",
                           "不能在“" + folder.filePath("gone") + "”中保存文件，请另选位置。"}));
    ASSERT_EQ(dialogs.requests().size(), 3);
    // The second dialog opens at the refused file, and the third at the missing folder with the
    // name typed there, not at the folder of the request.
    EXPECT_EQ(dialogs.requests().at(1).folder, folder.path());
    EXPECT_EQ(dialogs.requests().at(1).name, QStringLiteral("locked.orv"));
    EXPECT_EQ(dialogs.requests().at(2).folder, folder.filePath(QStringLiteral("gone")));
    EXPECT_EQ(dialogs.requests().at(2).name, QStringLiteral("Trip.orv"));
}

} // namespace
