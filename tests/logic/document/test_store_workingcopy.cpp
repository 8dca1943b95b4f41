// The working copy: the table files of the working folder follow every recorded edit, so that a crash
// loses at most the last one.

#include "test_store_support.h"

#include "logic/control/undohistory.h"

using namespace orv;
using storetest::StoreTest;

namespace {

class StoreWorkingCopyTest : public StoreTest
{
protected:
    // What a new instance reopening the working folder after a crash would show.
    std::unique_ptr<uo_bjd> reopenAfterCrash()
    {
        doc->waitForWorkingCopy();
        auto reopened = std::make_unique<uo_bjd>();
        EXPECT_EQ(reopened->ue_opentemp(), 1) << messages.texts().join('|').toStdString();
        PostQueue::drain();
        return reopened;
    }
};

// For a document never saved and for one saved and then edited: the edits since the save come back.
TEST_F(StoreWorkingCopyTest, ACrashAfterAnEditKeepsTheEdit)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "never saved");
        doc = std::make_unique<uo_bjd>();
        if (saved) {
            (void)newSavedDocument(QStringLiteral("Saved.orv"));
        } else {
            doc->ue_newfile();
            PostQueue::drain();
        }
        ASSERT_GT(doc->uf_addrc(0, 2), 0);
        PostQueue::drain();
        doc->dw_orv_bjd_rc_data()->setValue(3, col::rcmc, QStringLiteral("第三天\r\n换行"));
        doc->ue_savedo();
        ASSERT_EQ(doc->dw_orv_bjd_rc_data()->rowCount(), 3);

        {
            // Gone before the next edit, as a second control on one folder never lives.
            const std::unique_ptr<uo_bjd> reopened = reopenAfterCrash();
            EXPECT_EQ(reopened->dw_orv_bjd_rc_data()->rowCount(), 3);
            EXPECT_EQ(reopened->dw_orv_bjd_rc_data()->text(3, col::rcmc), QStringLiteral("第三天\r\n换行"));
        }

        // Undo goes into the working folder as well.
        ASSERT_EQ(doc->ue_undo(), 0);
        PostQueue::drain();
        const std::unique_ptr<uo_bjd> undone = reopenAfterCrash();
        EXPECT_EQ(undone->dw_orv_bjd_rc_data()->text(3, col::rcmc), QString());
    }
}

// The working copy writes what a save writes: the saved archive holds the same table files.
TEST_F(StoreWorkingCopyTest, WhatTheWorkingCopyWritesIsWhatASaveWrites)
{
    const QString path = newSavedDocument(QStringLiteral("Same.orv"));
    ASSERT_GT(doc->uf_addrc(0, 1), 0);
    PostQueue::drain();
    doc->waitForWorkingCopy();
    const QByteArray copied
        = testsupport::readAll(QDir(globals().as_tempname).filePath("ORV_BJD_RC_DATA.xml"));
    ASSERT_EQ(doc->ue_savefile(0), 1);
    EXPECT_EQ(testsupport::readAll(QDir(globals().as_tempname).filePath("ORV_BJD_RC_DATA.xml")), copied);
    EXPECT_TRUE(copied.contains("<rcid>2</rcid>")) << copied.toStdString();
}

} // namespace
