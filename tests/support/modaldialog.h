#pragma once

// For the view suites that drive a modal dialog: the test arranges what the user does in it before the
// click that opens it, since that click returns only once the dialog has closed.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Runs `user` on the modal dialog of type T once it is up, inside the call that opens it; a dialog that
// never comes fails the test instead of blocking it, and one that `user` leaves open is closed.
template<typename T> void onModalDialog(std::function<void(T &)> user, int tries = 500)
{
    QTimer::singleShot(10, [user, tries] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0)
                onModalDialog<T>(user, tries - 1);
            else
                ADD_FAILURE() << "no dialog";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        user(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->done(QDialog::Rejected);
        }
    });
}

} // namespace testsupport
