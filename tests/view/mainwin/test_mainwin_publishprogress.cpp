// Publishing into a .doc file waits for LibreOffice's conversion, which takes seconds and tells nothing
// of its progress: meanwhile the progress pop-up shows a busy bar, and the event loop goes on painting it.

#include "app/orvanta.h"
#include "logic/control/controlruns.h"
#include "logic/document/doctables.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/officeconverter.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "runtime/postqueue.h"
#include "support/documentwindowtest.h"
#include "support/docxfiles.h"
#include "support/newdocumenttest.h"
#include "support/testsupport.h"
#include "view/mainwin/filedialog.h"
#include "view/mainwin/maintoolbar.h"
#include "view/mainwin/w_message.h"
#include "view/mainwin/w_msgpro.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"
#include "view/widgets/uo_icobutton.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace orv;
using namespace testsupport::wml;

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

class PublishProgress : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_TRUE(out.isValid());
        installPopupService();
    }
    void TearDown() override
    {
        OfficeConverter::setProgram({});
        PopupService::setHandler({});
        if (w_msgpro::instance())
            w_msgpro::instance()->wf_close();
        NewDocumentTest::TearDown();
    }

    QTemporaryDir out;
    FileDialogRecorder dialogs;
    MessageRecorder messages;
    OpenerRecorder opener;
};

// A document whose template names its title, for a publication into a .doc file.
void useTitleTemplate(uo_bjd &doc, const QString &folder)
{
    Table &header = *doc.dw_orv_bjd_data();
    Table &interfaces = *doc.dw_orv_bjd_sq_data();
    header.setValue(doc.titleRow(), col::bjdmc, QStringLiteral("华东五日游"));
    header.setValue(doc.titleRow(), col::scmb, QStringLiteral("t.docx"));
    interfaces.reset();
    const int row = interfaces.appendRow();
    interfaces.setValue(row, col::sqid, 3);
    interfaces.setValue(row, col::sssqid, 0);
    interfaces.setValue(row, col::sqmc, QStringLiteral("报价单名称"));
    interfaces.setValue(row, col::sjy, QStringLiteral("报价单名称"));
    interfaces.setValue(row, col::zdmc, col::bjdmc);
    ASSERT_TRUE(
        testsupport::writeDocx(QDir(folder).filePath(QStringLiteral("t.docx")),
                               para(marked(1, QStringLiteral("报价单名称"), run(QStringLiteral("x"))))));
}

// A stand-in for LibreOffice in `folder` that converts only once the file `release` is there (or gives up
// after half a minute, so that a run whose window never gets its turn ends too).
void useSlowConverter(const QString &folder, const QString &release)
{
    const QString script = QDir(folder).filePath(QStringLiteral("soffice"));
    ASSERT_TRUE(testsupport::writeAll(script,
                                      "#!/bin/sh\neval out=\\${$(($#-1))}\neval in=\\${$#}\nn=0\n"
                                      "while [ ! -e \""
                                          + QFile::encodeName(release)
                                          + "\" ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
                                            "[ -e \""
                                          + QFile::encodeName(release)
                                          + "\" ] || exit 1\n"
                                            "b=$(basename \"$in\")\ncp \"$in\" \"$out/${b%.*}.doc\"\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    OfficeConverter::setProgram(script);
}

TEST_F(PublishProgress, TheBarIsBusyAndKeepsBeingPaintedWhileLibreOfficeConverts)
{
    ASSERT_NO_FATAL_FAILURE(useTitleTemplate(*doc, work.path()));
    const QString release = out.filePath(QStringLiteral("release"));
    ASSERT_NO_FATAL_FAILURE(useSlowConverter(out.path(), release));

    // While the run waits: the pop-up is there with a busy bar, and its bar is painted again and again.
    PaintCounter counter;
    bool sawBusy = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        w_msgpro *popup = w_msgpro::instance();
        if (!popup || !popup->isBusy())
            return;
        if (!sawBusy) {
            sawBusy = true;
            const_cast<QProgressBar *>(popup->hpb_1())->installEventFilter(&counter);
        }
        if (counter.paints >= 3)
            (void)testsupport::writeAll(release, "go");
    });
    watch.start(20);

    const QString target = out.filePath(QStringLiteral("报价.doc"));
    dialogs.answer(target);
    EXPECT_EQ(outputWord(*doc), 1) << messages.texts().join(u'|').toStdString();
    watch.stop();
    EXPECT_TRUE(sawBusy);
    EXPECT_GE(counter.paints, 3);
    EXPECT_TRUE(QFile::exists(target));
    // Once the conversion is over the bar shows its position again, and the pop-up goes with the run.
    if (w_msgpro *popup = w_msgpro::instance()) {
        EXPECT_FALSE(popup->isBusy());
    }
    PostQueue::drain();
    EXPECT_EQ(w_msgpro::instance(), nullptr);
}

// The document window as the operator has it, publishing through the program's own file dialog.
class PublishOverTheWindow : public testsupport::DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        ASSERT_TRUE(out.isValid());
        startWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // As the program's start does: the document window holds the boxes and pop-ups that no other
        // window of it takes.
        MessageService::setParentWindow(window.get());
        installPopupService();
        m_dialogs = FileDialogService::setHandler({});
        installFileDialogService();
        doc = window->uo_bjdview();
    }
    void TearDown() override
    {
        OfficeConverter::setProgram({});
        FileDialogService::setHandler(std::move(m_dialogs));
        PopupService::setHandler({});
        MessageService::setParentWindow(nullptr);
        if (w_msgpro::instance())
            w_msgpro::instance()->wf_close();
        DocumentWindowTest::TearDown();
    }

    QTemporaryDir out;
    MessageRecorder messages;
    OpenerRecorder opener;
    uo_bjd *doc = nullptr;

private:
    FileDialogService::Handler m_dialogs;
};

// A click on the document window while a .doc publication waits for LibreOffice leaves the busy bar in
// sight above it: the pop-up is a window of the document window (which the window manager keeps it
// over, although the file dialog just closed left no window active) and blocks it until the run ends.
TEST_F(PublishOverTheWindow, AClickOnTheWindowDuringTheWaitLeavesTheBarAboveIt)
{
    ASSERT_NO_FATAL_FAILURE(useTitleTemplate(*doc, globals().as_tempname));
    const QString release = out.filePath(QStringLiteral("release"));
    ASSERT_NO_FATAL_FAILURE(useSlowConverter(out.path(), release));
    auto *title = qobject_cast<SheetView *>(window->sheet()->part(QuotationSheet::PartKind::dw_title));
    ASSERT_TRUE(title);
    const QPoint name = title->mapTo(window.get(), title->objectRect(1, col::bjdmc).center());

    // The operator names the file in the dialog and presses Enter.
    const QString target = out.filePath(QStringLiteral("报价.doc"));
    testsupport::OnModal<QFileDialog> answer([&](QFileDialog &dialog) {
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(field);
        field->setText(target);
        QTest::keyClick(field, Qt::Key_Return);
    });

    struct During
    {
        bool seen = false;
        bool overTheWindow = false; // its transient parent, which the window manager keeps it above
        bool blocksBefore = false;
        bool visibleAfterClick = false;
        bool blocksAfterClick = false;
        bool clickTaken = false;
    } during;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        w_msgpro *popup = w_msgpro::instance();
        if (during.seen || !popup || !popup->isBusy())
            return;
        during.seen = true;
        QWindow *shown = popup->windowHandle();
        during.overTheWindow = shown && shown->transientParent() == window->windowHandle();
        during.blocksBefore = shown && QGuiApplication::modalWindow() == shown;
        // The click: the window system makes the document window active and hands it the press and
        // release on the name at the top of the sheet.
        window->activateWindow();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, name);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        during.visibleAfterClick = w_msgpro::instance() == popup && popup->isVisible();
        during.blocksAfterClick = shown && QGuiApplication::modalWindow() == shown;
        during.clickTaken = title->isEditing();
        (void)testsupport::writeAll(release, "go");
    });
    watch.start(20);

    ASSERT_TRUE(testsupport::clickWhereItStands(window->toolbar()->button(tb::uo_word)));
    watch.stop();
    EXPECT_TRUE(answer.used());
    EXPECT_TRUE(QFile::exists(target)) << messages.texts().join(u'|').toStdString();
    ASSERT_TRUE(during.seen) << "the busy bar never showed";
    EXPECT_TRUE(during.overTheWindow);
    EXPECT_TRUE(during.blocksBefore);
    EXPECT_TRUE(during.visibleAfterClick);
    EXPECT_TRUE(during.blocksAfterClick);
    EXPECT_FALSE(during.clickTaken) << "the window took a click while the run read the document";

    // Once the run has ended the pop-up is gone and the window takes clicks again.
    PostQueue::drain();
    EXPECT_EQ(w_msgpro::instance(), nullptr);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    EXPECT_FALSE(title->isEditing());
    ASSERT_TRUE(testsupport::clickWhereItStands(title, title->objectRect(1, col::bjdmc).center()));
    EXPECT_TRUE(title->isEditing());
}

} // namespace
