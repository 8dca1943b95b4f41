// What every editor's dialog does on OK, Cancel, the close box and Escape, on a dialog whose editor answers
// from a script: what is typed is stored first, a refused value or save keeps the dialog open, and the
// closing question decides the rest.

#include "runtime/postqueue.h"
#include "support/screenuser.h"
#include "view/editors/editordialog.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace orv;
using editors::CloseAnswer;

// An editor dialog with its OK and Cancel whose editor answers as the test says and records what it is
// asked.
class ScriptedDialog : public EditorDialog
{
public:
    explicit ScriptedDialog(QWidget *parent = nullptr) : EditorDialog(parent)
    {
        (new QVBoxLayout(this))->addLayout(okCancelRow(QStringLiteral("cb_ok"), QStringLiteral("cb_cancel")));
    }

    bool ue_opened(bool opens)
    {
        if (opens)
            setOpened();
        return opens;
    }

    bool typedStores = true;
    int saveResult = 1;
    CloseAnswer answer = CloseAnswer::Close;
    QStringList calls;

protected:
    bool storeTyped() override
    {
        calls << QStringLiteral("store");
        return typedStores;
    }
    int save() override
    {
        calls << QStringLiteral("save");
        return saveResult;
    }
    void saveRefused() override { calls << QStringLiteral("refused"); }
    CloseAnswer closeQuestion() override
    {
        calls << QStringLiteral("ask");
        return answer;
    }
};

class EditorDialogTest : public ::testing::Test
{
protected:
    void TearDown() override { PostQueue::drain(); }

    ScriptedDialog &openDialog()
    {
        dialog = std::make_unique<ScriptedDialog>();
        EXPECT_TRUE(dialog->ue_opened(true));
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    std::unique_ptr<ScriptedDialog> dialog;
};

TEST_F(EditorDialogTest, OkStoresTheTypedValuesThenSavesAndClosesWithTheSavesResult)
{
    const struct
    {
        const char *name;
        bool typedStores;
        int saveResult;
        QStringList calls;
        std::optional<int> closingValue;
    } cases[] = {
        {"saved", true, 7, {"store", "save"}, 7},
        {"nothing to save", true, 0, {"store", "save"}, 0},
        {"a typed value refused", false, 7, {"store"}, std::nullopt},
        {"the save refused", true, -1, {"store", "save", "refused"}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialog &d = openDialog();
        d.typedStores = c.typedStores;
        d.saveResult = c.saveResult;
        ASSERT_TRUE(testsupport::clickWhereItStands(d.cb_ok()));
        EXPECT_EQ(d.calls, c.calls);
        EXPECT_EQ(d.closingValue(), c.closingValue);
        EXPECT_EQ(d.isVisible(), !c.closingValue.has_value());
        if (c.closingValue) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
        }
    }
}

TEST_F(EditorDialogTest, CancelTheCloseBoxAndEscapeAskOnceTheTypedValuesAreStored)
{
    const struct
    {
        const char *name;
        bool typedStores;
        CloseAnswer answer;
        QStringList calls; // after the posted calls ran
        bool open;
        std::optional<int> closingValue;
    } cases[] = {
        {"no", true, CloseAnswer::Close, {"store", "ask"}, false, std::nullopt},
        {"cancel", true, CloseAnswer::KeepOpen, {"store", "ask"}, true, std::nullopt},
        {"yes", true, CloseAnswer::SaveFirst, {"store", "ask", "store", "save"}, false, 3},
        {"a typed value refused", false, CloseAnswer::Close, {"store"}, true, std::nullopt},
    };
    enum Way { Cancel, CloseBox, Escape };
    for (const Way way : {Cancel, CloseBox, Escape}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name)
                         + (way == Cancel       ? " (Cancel)"
                                : way == Escape ? " (Escape)"
                                                : " (close box)"));
            ScriptedDialog &d = openDialog();
            d.typedStores = c.typedStores;
            d.answer = c.answer;
            d.saveResult = 3;
            if (way == Cancel) {
                // The click runs what it posted, the save of Yes included.
                ASSERT_TRUE(testsupport::clickWhereItStands(d.cb_cancel()));
            } else {
                // The close box is the window manager's: what it sends is the close event close() sends.
                if (way == Escape)
                    QTest::keyClick(&d, Qt::Key_Escape);
                else
                    d.close();
                // Yes saves behind the close event, the dialog open meanwhile.
                if (c.answer == CloseAnswer::SaveFirst) {
                    EXPECT_TRUE(d.isVisible());
                }
                PostQueue::drain();
            }
            EXPECT_EQ(d.calls, c.calls);
            EXPECT_EQ(d.isVisible(), c.open);
            EXPECT_EQ(d.closingValue(), c.closingValue);
            if (!c.open) {
                EXPECT_EQ(d.result(), c.closingValue ? QDialog::Accepted : QDialog::Rejected);
            }
        }
    }
}

TEST_F(EditorDialogTest, BeforeItsSetUpTheDialogClosesWithoutAskingAndAFailedSetUpShowsNothing)
{
    ScriptedDialog d;
    d.show();
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.calls.isEmpty());

    EXPECT_EQ(EditorDialog::runModal<ScriptedDialog>(nullptr, false), std::nullopt);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EditorDialogTest, RunModalGivesTheClosingValueOfTheOkThatClosedIt)
{
    const testsupport::OnModal<EditorDialog> user([](EditorDialog &shown) {
        auto &d = static_cast<ScriptedDialog &>(shown);
        d.saveResult = 5;
        EXPECT_TRUE(testsupport::clickWhereItStands(d.cb_ok()));
    });
    EXPECT_EQ(EditorDialog::runModal<ScriptedDialog>(nullptr, true), std::optional<int> {5});
    EXPECT_TRUE(user.used());
}

} // namespace
