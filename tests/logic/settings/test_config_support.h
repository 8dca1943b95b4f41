#pragma once

// A scratch program folder whose reference-data files are written by the test and loaded by the
// program's loaders, message boxes and file dialogs answered by the test, and a file lock that
// stands for a template held open in Word.

#include "app/orvanta.h"
#include "logic/settings/configoptions.h"
#include "logic/settings/refdata.h"
#include "logic/settings/refdataloader.h"
#include "logic/settings/templatefiles.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace configtest {

using namespace orv;

// Holds an exclusive lock on a file, as an office program does on a document it edits.
class HeldFile
{
public:
    explicit HeldFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~HeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

private:
    int m_fd;
};

inline void addSetting(Table &t, const QString &id, const QString &value)
{
    const int row = t.appendRow();
    t.setValue(row, refcol::CONFIGID, id);
    t.setValue(row, refcol::configvalues, value);
}

inline void addRegion(Table &t, int id, const QString &guo, const QString &sheng, const QString &shi,
                      int sys = 0)
{
    const int row = t.appendRow();
    t.setValue(row, refcol::id, id);
    t.setValue(row, refcol::guo, guo);
    t.setValue(row, refcol::sheng, sheng);
    t.setValue(row, refcol::shi, shi);
    t.setValue(row, refcol::sys, sys);
}

inline void addReference(Table &t, int id, const QString &cktype, const QString &xmtype, const QString &ckz,
                         int sys = 0)
{
    const int row = t.appendRow();
    t.setValue(row, refcol::id, id);
    t.setValue(row, refcol::cktype, cktype);
    t.setValue(row, refcol::xmtype, xmtype);
    t.setValue(row, refcol::ckz, ckz);
    t.setValue(row, refcol::sys, sys);
}

// One column of a table's primary rows, as text.
inline QStringList column(const Table &t, const QString &name)
{
    QStringList out;
    for (int row = 1; row <= t.rowCount(); ++row)
        out << t.text(row, name);
    return out;
}

// The rows changed, added or deleted in the options' three lists since they were filled or saved.
inline int changes(const ConfigOptions &o)
{
    int n = 0;
    for (ConfigList which : {ConfigList::Settings, ConfigList::Regions, ConfigList::References})
        n += o.list(which)->modifiedCount() + o.list(which)->deletedCount();
    return n;
}

// The program folder with settings, regions and reference values in their current-version files,
// loaded into the global stores by the program's loaders.
class ConfigFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        GlobalState &g = globals();
        g.as_apppath = root.path();
        g.as_dcmcpath = appFile("data/template");
        QDir().mkpath(g.as_dcmcpath);

        Table config = refdata::newConfig();
        addSetting(config, configid::kDMoBan, QStringLiteral("默认模板.docx"));
        addSetting(config, configid::kDateFormat, QStringLiteral("yyyy-mm-dd"));
        addSetting(config, configid::kAXCBQ, QStringLiteral(" "));
        addSetting(config, configid::kAZSBQ, QStringLiteral("<orv:住宿>"));
        writeStore(RefStore::Config, config);

        Table regions = refdata::newRegions();
        addRegion(regions, 1, QStringLiteral("中国"), QStringLiteral("浙江"), QStringLiteral("杭州"), 1);
        addRegion(regions, 2, QStringLiteral("中国"), QStringLiteral("浙江"), QStringLiteral("宁波"));
        addRegion(regions, 7, QStringLiteral("日本"), QStringLiteral("东京都"), QStringLiteral("东京"));
        writeStore(RefStore::Regions, regions);

        Table references = refdata::newReferences();
        addReference(references, 1, refdata::kFieldPriceUnit, refdata::kAllKinds, QStringLiteral("元"), 1);
        addReference(references, 2, refdata::kFieldGrade, QStringLiteral("景点"), QStringLiteral("5A"));
        addReference(references, 3, refdata::kFieldTimeUnit, refdata::kAllKinds, QStringLiteral("小时"));
        writeStore(RefStore::References, references);

        loadStores();
        Table kinds = refdata::newItemKinds();
        for (const char *name : {"景点", "餐饮"})
            kinds.setValue(kinds.appendRow(), refcol::xuanxiang, QString::fromUtf8(name));
        g.ds_xmlx = std::make_shared<Table>(kinds);
    }

    void TearDown() override
    {
        PostQueue::drain();
        resetGlobals();
    }

    QString appFile(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    QString storeFile(RefStore which) const { return RefDataLoader::currentFile(which, root.path()); }

    void writeStore(RefStore which, const Table &rows)
    {
        QDir().mkpath(QFileInfo(storeFile(which)).absolutePath());
        ASSERT_TRUE(XmlTableFile::write(rows, storeFile(which)));
    }

    // The start-up load of the three stores from their files.
    void loadStores()
    {
        wf_config();
        wf_dq();
        wf_ck();
    }

    // The rows of a store's file, read without touching it.
    Table readStore(RefStore which) const
    {
        Table rows = which == RefStore::Config ? refdata::newConfig()
            : which == RefStore::Regions       ? refdata::newRegions()
                                               : refdata::newReferences();
        EXPECT_GE(XmlTableFile::read(rows, storeFile(which)), 0);
        return rows;
    }

    QTemporaryDir root;
    MessageRecorder messages;
};

} // namespace configtest
