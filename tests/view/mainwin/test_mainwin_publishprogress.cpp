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
#include "support/docxfiles.h"
#include "support/newdocumenttest.h"
#include "support/testsupport.h"
#include "view/mainwin/w_message.h"
#include "view/mainwin/w_msgpro.h"

#include <QEvent>
#include <QFile>
#include <QProgressBar>
#include <QTimer>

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

TEST_F(PublishProgress, TheBarIsBusyAndKeepsBeingPaintedWhileLibreOfficeConverts)
{
    Table &header = *doc->dw_orv_bjd_data();
    Table &interfaces = *doc->dw_orv_bjd_sq_data();
    header.setValue(doc->titleRow(), col::bjdmc, QStringLiteral("华东五日游"));
    header.setValue(doc->titleRow(), col::scmb, QStringLiteral("t.docx"));
    interfaces.reset();
    const int row = interfaces.appendRow();
    interfaces.setValue(row, col::sqid, 3);
    interfaces.setValue(row, col::sssqid, 0);
    interfaces.setValue(row, col::sqmc, QStringLiteral("报价单名称"));
    interfaces.setValue(row, col::sjy, QStringLiteral("报价单名称"));
    interfaces.setValue(row, col::zdmc, col::bjdmc);
    ASSERT_TRUE(
        testsupport::writeDocx(work.filePath(QStringLiteral("t.docx")),
                               para(marked(1, QStringLiteral("报价单名称"), run(QStringLiteral("x"))))));

    // A stand-in for LibreOffice that converts only once the test lets it (or gives up after half a
    // minute, so that a run whose window never gets its turn ends too).
    const QString release = out.filePath(QStringLiteral("release"));
    const QString script = out.filePath(QStringLiteral("soffice"));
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

} // namespace
