#pragma once

// A document control with a scratch program folder, a scratch documents folder holding one working
// folder, a small interface dictionary and recorders for message boxes and the save dialog.

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/filedialogservice.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace storetest {

using namespace orv;

inline Table dictionary()
{
    Table t = doctables::newInterfaces();
    for (int i = 1; i <= 2; ++i) {
        const int row = t.appendRow();
        t.setValue(row, col::sqid, i);
        t.setValue(row, col::id, i);
        t.setValue(row, col::sqmc, QStringLiteral("书签%1").arg(i));
        t.setValue(row, col::sjy, i == 1 ? QStringLiteral("行程列表") : QStringLiteral("项目列表"));
        t.setValue(row, col::xt, 1);
        t.setValue(row, col::sx, i);
    }
    t.resetUpdate();
    return t;
}

// Every cell of the primary rows, as text with its kind, for comparing two tables.
inline QStringList cells(const Table &t, const QStringList &skip = {})
{
    QStringList out;
    for (int r = 1; r <= t.rowCount(); ++r) {
        for (int c = 0; c < t.columnCount(); ++c) {
            if (skip.contains(t.column(c).name, Qt::CaseInsensitive))
                continue;
            const Value v = t.value(r, c);
            out << QStringLiteral("%1:%2=%3/%4")
                       .arg(r)
                       .arg(t.column(c).name)
                       .arg(int(v.kind()))
                       .arg(v.toString());
        }
    }
    return out;
}

// Names of the entries of a flat archive.
inline QStringList archiveEntries(const QString &archive)
{
    QTemporaryDir out;
    const ZipArchive::ExtractResult r = ZipArchive::extractAll(archive, out.path());
    QStringList names = r.extracted + r.skipped;
    names.sort();
    return names;
}

// The four tables of a document, as its table files hold them.
struct Tables
{
    Table header = doctables::newHeader();
    Table days = doctables::newDays();
    Table items = doctables::newItems();
    Table interfaces = doctables::newInterfaces();

    // Writes the four table files into the folder.
    void write(const QString &folder) const
    {
        const QDir dir(folder);
        EXPECT_TRUE(XmlTableFile::write(header, dir.filePath("ORV_BJD_DATA.xml")));
        EXPECT_TRUE(XmlTableFile::write(days, dir.filePath("ORV_BJD_RC_DATA.xml")));
        EXPECT_TRUE(XmlTableFile::write(items, dir.filePath("ORV_BJD_RC_JINDIAN_DATA.xml")));
        EXPECT_TRUE(XmlTableFile::write(interfaces, dir.filePath("ORV_BJD_SQ_DATA.xml")));
    }
};

// A document file packed from the given files (name -> content).
inline void writeArchive(const QString &path, const QList<QPair<QString, QByteArray>> &files)
{
    QTemporaryDir dir;
    QStringList paths;
    for (const auto &[name, content] : files) {
        paths << QDir(dir.path()).filePath(name);
        EXPECT_TRUE(testsupport::writeAll(paths.last(), content));
    }
    EXPECT_TRUE(ZipArchive::create(path, paths));
}

// A document file holding the tables and an ini with the given data version (none when null).
inline void writeDocument(const QString &path, const Tables &tables, const QString &version = "202010")
{
    QTemporaryDir dir;
    tables.write(dir.path());
    QList<QPair<QString, QByteArray>> files;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        files.append({name, testsupport::readAll(QDir(dir.path()).filePath(name))});
    files.append({"ORVConfig.ini",
                  version.isNull() ? QByteArray("[Config]\r\n")
                                   : ("[Config]\r\nDBversion=" + version.toUtf8() + "\r\n")});
    writeArchive(path, files);
}

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousCurrent = QDir::currentPath();
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = QStringLiteral("Orvanta澜帆计调");
        g.as_apppath = app.path();
        g.as_mydocuments = docs.path();
        g.as_currentpath = docs.path();
        g.ds_dic_sq = std::make_shared<Table>(dictionary());
        useWorkingFolder(makeWorkingFolder(QStringLiteral("orv240315093012")));

        doc = std::make_unique<uo_bjd>();
    }

    void TearDown() override
    {
        PostQueue::drain();
        doc.reset();
        QDir::setCurrent(m_previousCurrent);
        resetGlobals();
    }

    // A working folder under <documents>/Orvanta/Temp with its ini.
    QString makeWorkingFolder(const QString &name, const QString &version = QStringLiteral("202010"))
    {
        const QString path = QDir(docs.path()).filePath(QStringLiteral("Orvanta/Temp/") + name);
        QDir().mkpath(path);
        EXPECT_TRUE(
            IniFile::writeString(QDir(path).filePath("ORVConfig.ini"), "Config", "DBversion", version));
        return path;
    }

    void useWorkingFolder(const QString &path)
    {
        globals().as_tempname = path;
        globals().as_orvprofile = QDir(path).filePath("ORVConfig.ini");
    }

    QString docPath(const QString &name) const { return QDir(docs.path()).filePath(name); }

    // The save dialog answers once with this file.
    void chooseFile(const QString &path) { dialogs.answer(path); }

    // A new document with its posted work done, saved as docs/<name> (through the dialog).
    QString newSavedDocument(const QString &name)
    {
        doc->ue_newfile();
        PostQueue::drain();
        chooseFile(docPath(name));
        EXPECT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();
        return docPath(name);
    }

    testsupport::ScratchAppRoot app;
    QTemporaryDir docs;
    MessageRecorder messages;
    std::unique_ptr<uo_bjd> doc;
    FileDialogRecorder dialogs;

private:
    QString m_previousCurrent;
};

} // namespace storetest
