#pragma once

// For the view suites, which link the document control: a new document in a scratch working folder,
// as the program starts one. A fixture that adds members holding on to the document resets them
// before calling TearDown() here.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/postqueue.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace testsupport {

class NewDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orv::resetGlobals();
        ASSERT_TRUE(work.isValid());
        orv::globals().as_tempname = work.path();
        doc = std::make_unique<orv::uo_bjd>();
        doc->ue_newfile();
        orv::PostQueue::drain();
    }

    void TearDown() override
    {
        doc.reset();
        orv::PostQueue::drain();
        orv::resetGlobals();
    }

    // Saves the document through the save dialog and reads each table file of `tables` back into its
    // table, which has the table's columns. A save needs a working folder in its place among the
    // documents; this makes one.
    ::testing::AssertionResult saveAndReadBack(std::initializer_list<std::pair<QString, orv::Table *>> tables)
    {
        orv::globals().as_mydocuments = work.path();
        const QString folder = QDir(work.path()).filePath(QStringLiteral("Orvanta/Temp/orv240315093012"));
        if (!QDir().mkpath(folder)
            || !orv::IniFile::writeString(QDir(folder).filePath("ORVConfig.ini"), "Config", "DBversion",
                                          "202010"))
            return ::testing::AssertionFailure() << "no working folder";
        orv::globals().as_tempname = folder;
        const QString path = QDir(saved.path()).filePath(QStringLiteral("saved.orv"));
        orv::FileDialogRecorder dialogs;
        dialogs.answer(path);
        if (doc->ue_savefile(1) != 1)
            return ::testing::AssertionFailure() << "not saved";
        QTemporaryDir unpacked;
        (void)orv::ZipArchive::extractAll(path, unpacked.path());
        for (const auto &[tableFile, table] : tables) {
            if (orv::XmlTableFile::read(*table, QDir(unpacked.path()).filePath(tableFile)) < 0)
                return ::testing::AssertionFailure() << "unreadable " << tableFile.toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // What a save writes of the header, the days and the items: one line per row, its values joined by
    // tabs; empty after a failed save.
    std::string savedRows()
    {
        orv::Table header = orv::doctables::newHeader();
        orv::Table days = orv::doctables::newDays();
        orv::Table items = orv::doctables::newItems();
        QStringList lines;
        if (!saveAndReadBack({{orv::docfile::kHeaderFile, &header},
                              {orv::docfile::kDaysFile, &days},
                              {orv::docfile::kItemsFile, &items}}))
            return {};
        for (const orv::Table *table : {&header, &days, &items}) {
            for (int row = 1; row <= table->rowCount(); ++row) {
                QStringList values;
                for (const orv::Value &value : table->rowValues(row))
                    values.append(value.toString());
                lines.append(values.join(QLatin1Char('\t')));
            }
        }
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir work;
    QTemporaryDir saved;
    std::unique_ptr<orv::uo_bjd> doc;
};

} // namespace testsupport
