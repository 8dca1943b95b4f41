#pragma once

// For the view suites: the document window as the operator has it, in a scratch program folder and
// documents folder, with a runtime folder of the test's own; and the operator's clicks on it.

#include "app/orvanta.h"
#include "runtime/postqueue.h"
#include "testsupport.h"
#include "view/mainwin/w_orv_bjd.h"
#include "view/mainwin/w_recoverfile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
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

    // The window shown with a new document, its start-up work done.
    void startWindow()
    {
        window = std::make_unique<orv::w_orv_bjd>();
        window->resize(1200, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ue_opened();
        orv::PostQueue::drain();
    }

    // A press and release where the control stands on its window (at `at` inside it, else at its
    // centre), delivered to whatever lies there.
    static void clickOn(QWidget *control, QPoint at = {})
    {
        ASSERT_NE(control, nullptr);
        QWidget *top = control->window();
        const QPoint point = control->mapTo(top, at.isNull() ? control->rect().center() : at);
        QWidget *hit = top->childAt(point);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(top, point));
    }

    // Runs `user` on the modal window of type Modal once it is up, inside the call that opened it; one
    // that never comes fails the test instead of blocking it.
    template<typename Modal> static void onModal(std::function<void(Modal &)> user, int tries = 500)
    {
        QTimer::singleShot(10, [user, tries] {
            auto *open = qobject_cast<Modal *>(QApplication::activeModalWidget());
            if (!open) {
                if (tries > 0)
                    onModal<Modal>(user, tries - 1);
                else
                    ADD_FAILURE() << "no modal window";
                return;
            }
            user(*open);
        });
    }

    ScratchAppRoot app;
    QTemporaryDir docs;
    QTemporaryDir runtimeDir;
    std::unique_ptr<orv::w_orv_bjd> window;

private:
    QByteArray m_previousRuntimeDir;
    orv::w_orv_bjd::ProcessEnd m_previousEnd;
};

} // namespace testsupport
