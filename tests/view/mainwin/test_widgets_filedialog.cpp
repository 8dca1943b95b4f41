// The program's file dialog behind the file-dialog service: what it shows for each request and what
// it answers.

#include "runtime/filedialogservice.h"
#include "runtime/postqueue.h"
#include "support/testsupport.h"
#include "view/mainwin/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace orv;

namespace {

// What the open dialog showed.
struct Shown
{
    QString title;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool confirmsOverwrite = true;
    QStringList filters;
    QString defaultSuffix;
    QString folder;
    QStringList selected;
};

class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = FileDialogService::setHandler({});
        installFileDialogService();
    }
    void TearDown() override
    {
        FileDialogService::setHandler(std::move(m_previous));
        PostQueue::drain();
    }

    // Runs the request; once the dialog is up, notes what it shows, then `act` answers it.
    QString run(const FileDialogRequest &request, const std::function<void(QFileDialog &)> &act)
    {
        QTimer answering;
        answering.setInterval(10);
        bool noted = false;
        QObject::connect(&answering, &QTimer::timeout, [&] {
            // Any other window raised over the dialog (a box refusing the answer) would wait for
            // ever: it fails the test and goes.
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<QFileDialog *>(modal)) {
                ADD_FAILURE() << "the file dialog answered with " << modal->metaObject()->className() << ": "
                              << modal->windowTitle().toStdString();
                if (auto *box = qobject_cast<QMessageBox *>(modal))
                    ADD_FAILURE() << box->text().toStdString();
                modal->close();
                return;
            }
            // The modal one, else a shown one the window system has not yet made modal.
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<QFileDialog *>(widget); !dialog && shown && shown->isVisible())
                    dialog = shown;
            }
            if (!dialog)
                return;
            if (!noted) {
                noted = true;
                shown = {dialog->windowTitle(),
                         dialog->acceptMode(),
                         dialog->fileMode(),
                         !dialog->testOption(QFileDialog::DontConfirmOverwrite),
                         dialog->nameFilters(),
                         dialog->defaultSuffix(),
                         dialog->directory().absolutePath(),
                         dialog->selectedFiles()};
                postedRanMeanwhile = postedRan;
            }
            // Answered again while the dialog stays up: on a busy machine its file list may still be
            // loading when the first answer comes, and a dialog that ignores it must not hang the test.
            act(*dialog);
        });
        answering.start();
        PostQueue::post(nullptr, [this] { postedRan = true; });
        return FileDialogService::choose(request);
    }

    QTemporaryDir dir;
    Shown shown;
    bool postedRan = false;
    bool postedRanMeanwhile = false;

private:
    FileDialogService::Handler m_previous;
};

void choose(QFileDialog &dialog, const QString &path)
{
    dialog.selectFile(path);
    // While its name field has the focus the dialog takes a chosen file only from its file list, which
    // may still be loading: the name then goes into the field as a user types it.
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name && !dialog.selectedFiles().contains(path))
        name->setText(QFileInfo(path).fileName());
    static_cast<QDialog &>(dialog).accept(); // the dialog's own accept is protected
}

TEST_F(FileDialogTest, SaveDialogNamesAFileWithoutAskingToReplaceIt)
{
    const QString existing = dir.filePath("Trip.orv");
    ASSERT_TRUE(testsupport::writeAll(existing, "x"));
    const FileDialogRequest request {FileDialogRequest::Mode::Save, "保存文件", dir.path(), "桂林.orv",
                                     {"Orvanta澜帆计调 (*.orv)"},   "orv"};

    EXPECT_EQ(run(request, [&](QFileDialog &dialog) { choose(dialog, existing); }), existing);
    EXPECT_EQ(shown.title, "保存文件");
    EXPECT_EQ(shown.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(shown.fileMode, QFileDialog::AnyFile);
    EXPECT_FALSE(shown.confirmsOverwrite);
    EXPECT_EQ(shown.filters, request.filters);
    EXPECT_EQ(shown.defaultSuffix, "orv");
    EXPECT_EQ(shown.folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(shown.selected, QStringList {dir.filePath("桂林.orv")});
    // Calls posted before the dialog wait until it is answered.
    EXPECT_FALSE(postedRanMeanwhile);
}

TEST_F(FileDialogTest, OpenDialogTakesAnExistingFileAndCancelGivesNothing)
{
    const QString existing = dir.filePath("a.doc");
    ASSERT_TRUE(testsupport::writeAll(existing, "x"));
    const FileDialogRequest request {FileDialogRequest::Mode::Open,
                                     "请选择模板文件",
                                     dir.path(),
                                     {},
                                     {"Word 97-2003文件 (*.doc)", "Word 文件 (*.docx)"},
                                     "doc"};

    EXPECT_EQ(run(request, [&](QFileDialog &dialog) { choose(dialog, existing); }), existing);
    EXPECT_EQ(shown.title, "请选择模板文件");
    EXPECT_EQ(shown.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(shown.fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(shown.filters, request.filters);
    EXPECT_EQ(shown.folder, QDir(dir.path()).absolutePath());

    EXPECT_TRUE(run(request, [](QFileDialog &dialog) { dialog.reject(); }).isEmpty());
}

} // namespace
