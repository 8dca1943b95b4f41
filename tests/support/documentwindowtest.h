#pragma once

// For the view suites that drive the program's document window as it starts: a scratch program folder
// (with its data), documents folder and runtime folder of the instance registry, and a window that has
// run its start-up with a new document. The process end the window would ask for is recorded instead.

#include "app/orvanta.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/testsupport.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class DocumentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(docs.isValid() && runtimeDir.isValid());
        m_previousRuntimeDir = qgetenv("ORVANTA_RUNTIME_DIR");
        qputenv("ORVANTA_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        orv::resetGlobals();
        orv::GlobalState &g = orv::globals();
        g.as_appname = orv::kAppName;
        g.as_apppath = app.path();
        g.as_profile = QDir(app.path()).filePath(QStringLiteral("Orvanta.ini"));
        g.as_mydocuments = docs.path();
        g.as_currentpath = docs.path();
        ASSERT_TRUE(QDir().mkpath(QDir(app.path()).filePath("data/log")));
        m_previousEnd = orv::w_orv_bjd::setProcessEnd([](int) {});
    }

    void TearDown() override
    {
        window.reset();
        orv::PostQueue::drain();
        orv::w_orv_bjd::setProcessEnd(m_previousEnd);
        orv::resetGlobals();
        if (m_previousRuntimeDir.isEmpty())
            qunsetenv("ORVANTA_RUNTIME_DIR");
        else
            qputenv("ORVANTA_RUNTIME_DIR", m_previousRuntimeDir);
    }

    // The window with its start-up and posted work done, at the size it opens with unless one is given.
    void startWindow(QSize size = {})
    {
        window = std::make_unique<orv::w_orv_bjd>();
        if (size.isValid())
            window->resize(size);
        window->ue_opened();
        orv::PostQueue::drain();
    }

    ScratchAppRoot app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    orv::MessageRecorder messages;
    orv::FileDialogRecorder dialogs;
    std::unique_ptr<orv::w_orv_bjd> window;

private:
    QByteArray m_previousRuntimeDir;
    orv::w_orv_bjd::ProcessEnd m_previousEnd;
};

} // namespace testsupport
