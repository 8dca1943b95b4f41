#pragma once

// For the view suites: the program's document window in a scratch program folder, documents folder
// and runtime folder, as the program starts one. A request to end the process is recorded
// (processEnds) instead of ending the test.

#include "app/orvanta.h"
#include "runtime/postqueue.h"
#include "support/modaldialog.h"
#include "support/screenuser.h"
#include "support/testsupport.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace testsupport {

class DocumentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.isValid() && docs.isValid() && runtimeDir.isValid());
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
        m_previousEnd = orv::w_orv_bjd::setProcessEnd([this](int code) { processEnds << code; });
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

    // A new window with its new document, the work its opening posts done; not shown yet. A valid
    // `size` is given to the window before its opening places the tool windows beside it.
    orv::w_orv_bjd *startWindow(const QSize &size = QSize())
    {
        window = std::make_unique<orv::w_orv_bjd>();
        if (size.isValid())
            window->resize(size);
        window->ue_opened();
        orv::PostQueue::drain();
        return window.get();
    }

    // The window shown as the operator has it (1200×900, exposed) before its opening, its start-up work done.
    void showWindow()
    {
        window = std::make_unique<orv::w_orv_bjd>();
        window->resize(1200, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ue_opened();
        orv::PostQueue::drain();
    }

    // A click where the control stands on its window (at `at` inside it, else at its centre).
    static void clickOn(QWidget *control, QPoint at = {})
    {
        ASSERT_TRUE(clickWhereItStands(control, at.isNull() ? std::nullopt : std::optional<QPoint>(at)));
    }

    ScratchAppRoot app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    std::unique_ptr<orv::w_orv_bjd> window;
    QList<int> processEnds;

private:
    QByteArray m_previousRuntimeDir;
    orv::w_orv_bjd::ProcessEnd m_previousEnd;
};

} // namespace testsupport
