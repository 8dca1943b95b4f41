// The working copy: the table files of the working folder follow every recorded edit, so that a crash
// loses at most the last one.

#include "test_store_support.h"

#include "logic/control/undohistory.h"
#include "logic/control/workingcopy.h"
#include "logic/document/documentfile.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <functional>
#include <optional>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// An edit writes the table files it changed (and the header, which records the undo step) and leaves the
// others as they are; each write makes a new file.
TEST_F(StoreWorkingCopyTest, AnEditWritesOnlyTheTablesItChanged)
{
    doc->ue_newfile();
    PostQueue::drain();
    doc->waitForWorkingCopy();
    const QDir folder(globals().as_tempname);
    const auto inodes = [&folder] {
        QStringList out;
        for (const char *name : {"ORV_BJD_DATA.xml", "ORV_BJD_RC_DATA.xml", "ORV_BJD_RC_JINDIAN_DATA.xml",
                                 "ORV_BJD_SQ_DATA.xml"}) {
            struct stat info = {};
            EXPECT_EQ(::stat(QFile::encodeName(folder.filePath(name)).constData(), &info), 0) << name;
            out << QString::number(info.st_ino);
        }
        return out;
    };
    const auto renameDay = [this](const QString &name) {
        doc->dw_orv_bjd_rc_data()->setValue(1, col::rcmc, name);
        doc->ue_savedo();
        doc->waitForWorkingCopy();
    };
    renameDay(QStringLiteral("一")); // the files follow every table as it is now
    const QStringList before = inodes();
    renameDay(QStringLiteral("二"));
    const QStringList after = inodes();

    EXPECT_NE(after.at(1), before.at(1)); // days
    EXPECT_EQ(after.at(2), before.at(2)); // items
    EXPECT_EQ(after.at(3), before.at(3)); // interfaces
}

// An interface added, changed or deleted (through the interface dialog or the toolbox's delete) is in the
// working folder once its write has run: a process killed before the next change keeps it.
TEST_F(StoreWorkingCopyTest, AnInterfaceEditSurvivesAKillBeforeTheNextChange)
{
    doc->ue_newfile();
    PostQueue::drain();
    Table &interfaces = *doc->dw_orv_bjd_sq_data();
    const int mine = interfaces.appendRow();
    interfaces.setValue(mine, col::sqid, 700);
    interfaces.setValue(mine, col::sqmc, QStringLiteral("我的接口"));
    doc->ue_savedo();
    doc->waitForWorkingCopy();
    messages.answer(MessageAnswer::Yes); // the delete's question, asked in the child

    // Each edit gives the names the interfaces then carry.
    const auto named = [](qint64 sqid, const QString &name) {
        return [sqid, name](uo_bjd &edited) -> std::optional<int> {
            Table &t = *edited.dw_orv_bjd_sq_data();
            int row = t.find([sqid](const Record &r) { return r.integer(col::sqid) == sqid; });
            if (row < 1) {
                row = t.appendRow();
                t.setValue(row, col::sqid, sqid);
            }
            t.setValue(row, col::sqmc, name);
            return int(sqid);
        };
    };
    struct Case
    {
        const char *name;
        std::function<void(uo_bjd &)> edit;
        QStringList
            expected; // the user interfaces (sqid 700 and up) after the reopen, one edit after another
    };
    const QList<Case> cases {
        {"added",
         [&](uo_bjd &edited) {
             edited.setInterfaceEditor([&](const st_editsq &) { return named(701, "新接口")(edited); });
             edited.ue_editsq(-1);
         },
         {"我的接口", "新接口"}},
        {"changed",
         [&](uo_bjd &edited) {
             edited.setInterfaceEditor([&](const st_editsq &) { return named(700, "改名")(edited); });
             edited.ue_editsq(700);
         },
         {"改名", "新接口"}},
        {"deleted", [](uo_bjd &edited) { edited.ue_delsq(700); }, {"新接口"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The crashed program: it reopens the folder, makes the edit and nothing after it.
            ::close(ready[0]);
            uo_bjd edited;
            if (edited.ue_opentemp() != 1)
                ::_exit(2);
            c.edit(edited);
            edited.waitForWorkingCopy();
            (void)!::write(ready[1], "r", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char done = 0;
        const bool editDone = ::read(ready[0], &done, 1) == 1;
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(editDone) << "the child ended before its edit";

        uo_bjd reopened;
        ASSERT_EQ(reopened.ue_opentemp(), 1) << messages.texts().join('|').toStdString();
        PostQueue::drain();
        const Table &kept = *reopened.dw_orv_bjd_sq_data();
        QStringList names;
        for (int row = 1; row <= kept.rowCount(); ++row) {
            if (kept.integer(row, col::sqid) >= 700)
                names << kept.text(row, col::sqmc);
        }
        EXPECT_EQ(names.join('|').toStdString(), c.expected.join('|').toStdString());
    }
}

// A process killed while its working copy writes leaves one edit's tables, never files of two edits:
// a child writes edit after edit, each edit marking every table, and is killed at a random moment.
TEST_F(StoreWorkingCopyTest, AKillDuringAWriteLeavesTheTablesOfOneEdit)
{
    doc->ue_newfile();
    PostQueue::drain();
    doc->waitForWorkingCopy();
    const QString folder = globals().as_tempname;
    WorkingCopy::Tables marked {folder, *doc->dw_orv_bjd_data(), *doc->dw_orv_bjd_rc_data(),
                                *doc->dw_orv_bjd_rc_jindian_data(), *doc->dw_orv_bjd_sq_data()};
    // Tables large enough that a write takes a while, the last one largest.
    for (int i = 1; i <= 300; ++i) {
        const int row = marked.items.appendRow();
        marked.items.setValue(row, col::jdid, i);
        marked.items.setValue(row, col::ssts, 1);
    }
    for (int i = 1; i <= 900; ++i)
        marked.interfaces.setValue(marked.interfaces.appendRow(), col::sqid, i);
    const auto mark = [](Table &t, const QString &column, const QString &text) {
        for (int row = 1; row <= t.rowCount(); ++row)
            t.setValue(row, column, text);
    };

    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WorkingCopy writer;
            for (int edit = 1;; ++edit) {
                const QString text = QStringLiteral("edit%1-%2").arg(kill).arg(edit);
                mark(marked.header, col::bjdmc, text);
                mark(marked.days, col::rcmc, text);
                mark(marked.items, col::jdmc, text);
                mark(marked.interfaces, col::sqmc, text);
                writer.write(marked);
                writer.wait();
            }
        }
        // The child's first write is in place once the last table file of a generation, the interfaces,
        // holds this round's mark; a slow machine gets there later, not never.
        const QString lastFile = docfile::findFile(folder, docfile::kInterfacesFile);
        const QByteArray roundMark = QStringLiteral("edit%1-").arg(kill).toUtf8();
        const QDeadlineTimer deadline(std::chrono::minutes(2));
        bool written = false;
        while (!written && !deadline.hasExpired()) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the writer ended by itself";
            written = testsupport::readAll(lastFile).contains(roundMark);
            if (!written)
                QThread::msleep(2);
        }
        if (!written)
            ::kill(child, SIGKILL);
        ASSERT_TRUE(written) << "no write of the child within two minutes";
        // The child writes one edit after the other from then on: a pause of a random length puts the
        // kill anywhere in one of those writes.
        QThread::usleep(QRandomGenerator::global()->bounded(150000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        globals().as_bjdmc.clear(); // the reopen takes the name the header holds
        uo_bjd reopened;
        ASSERT_EQ(reopened.ue_opentemp(), 1) << messages.texts().join('|').toStdString();
        PostQueue::drain();
        QStringList texts {reopened.dw_orv_bjd_data()->text(1, col::bjdmc)};
        const struct
        {
            const Table &table;
            const QString &column;
        } tables[] = {{*reopened.dw_orv_bjd_rc_data(), col::rcmc},
                      {*reopened.dw_orv_bjd_rc_jindian_data(), col::jdmc},
                      {*reopened.dw_orv_bjd_sq_data(), col::sqmc}};
        for (const auto &t : tables) {
            for (int row = 1; row <= t.table.rowCount(); ++row)
                texts.append(t.table.text(row, t.column));
        }
        texts.removeDuplicates();
        EXPECT_EQ(texts.size(), 1) << texts.join('|').left(200).toStdString();
    }
}

} // namespace
