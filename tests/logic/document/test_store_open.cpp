// Opening a document file, reopening a working folder and the data-version check.

#include "support/changetrace.h"
#include "test_store_support.h"

#include "common/apperror.h"
#include "logic/control/undohistory.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "logic/document/layoutregistry.h"
#include "logic/text/textmemo.h"
#include "runtime/opener.h"

#include <QFile>

#include <algorithm>
#include <functional>

using namespace orv;
using storetest::StoreTest;
using storetest::Tables;

namespace {

class StoreOpenTest : public StoreTest
{
protected:
    void TearDown() override
    {
        for (const QString &name : std::as_const(m_registered))
            LayoutRegistry::remove(name);
        StoreTest::TearDown();
    }

    // Opens the file into a fresh working folder of a fresh document control.
    int open(const QString &path, const QString &folder = QStringLiteral("orv240315093013"))
    {
        doc = std::make_unique<uo_bjd>();
        useWorkingFolder(makeWorkingFolder(folder));
        GlobalState &g = globals();
        g.as_pathfile = path;
        g.as_filename = QFileInfo(path).fileName();
        g.as_bjdmc.clear();
        return doc->ue_openfile();
    }

    void registerLayout(const QString &name, const QList<ColumnDef> &columns)
    {
        LayoutRegistry::add(name, columns);
        m_registered << name;
    }

    static Tables simple(const QString &bjdmc = QStringLiteral("存的名字"))
    {
        Tables t;
        t.header.setValue(t.header.appendRow(), col::bjdmc, bjdmc);
        t.days.setValue(t.days.appendRow(), col::rcid, 1);
        return t;
    }

private:
    QStringList m_registered;
};

// Fills the document's item list with remarks (a text no other text is made from) until its texts together,
// the texts the refresh makes from them included, are `total` characters as `measure` counts them.
bool fillToBound(uo_bjd &d, qint64 total, const std::function<qint64()> &measure)
{
    Table &items = *d.dw_orv_bjd_rc_jindian_data();
    // Room for the texts the refresh makes, taken up by the last remark once they are made.
    constexpr qint64 kRoom = 10000;
    qint64 left = total - measure() - 2 * kRoom;
    int row = 0;
    for (int jdid = 1000; left > -kRoom; ++jdid) {
        row = items.appendRow();
        items.setValue(row, col::jdid, jdid);
        const qint64 length = std::min<qint64>(left > 0 ? left : kRoom, doclimits::kMaxTextLength);
        items.setValue(row, col::bz, QString(qsizetype(length), u'a'));
        left -= length;
    }
    (void)d.uf_refresh(DocEvent::Refresh);
    PostQueue::drain();
    const qint64 length = items.text(row, col::bz).size() + total - measure();
    items.setValue(row, col::bz, QString(qsizetype(length), u'a'));
    (void)d.uf_refresh(DocEvent::Refresh);
    PostQueue::drain();
    return measure() == total;
}

// Builds a document that uses every kind of column and value the tables hold. Only columns that the
// user types are filled here; the derived ones (item figures and texts, day texts, the header's cost
// figures) follow from them through the refresh.
void fillRichDocument(uo_bjd &d)
{
    Table &h = *d.dw_orv_bjd_data();
    h.setValue(1, col::bjdmc, "Rich");
    h.setValue(1, col::renshu, 16);
    h.setValue(1, col::ksrq, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    h.setValue(1, col::zk, Decimal::fromString(u"0.95").value());
    h.setValue(1, col::zbj, Decimal::fromString(u"123456.78").value());
    h.setValue(1, col::wxts, "请带好证件\r\n注意安全\r\n");
    h.setValue(1, col::zysx, "lone\nfeed");
    h.setValue(1, col::bz, "  前后有空格  ");
    h.setValue(1, col::scmb, "");
    h.setValue(1, col::rcjtbz, "<orv:城市>旅游大巴 & \"空调\" <b>");

    d.uf_addrc(0, 2);
    Table &days = *d.dw_orv_bjd_rc_data();
    days.setValue(1, col::rcmc, "桂林—阳朔");
    days.setValue(1, col::ifzs, 1);
    days.setValue(2, col::rcsmcode, "第一段\r\n\r\n第三段\rCR only");
    days.setValue(3, col::xcap, "3<sxt>1<sxt>漓江<sxt>1<sxrn>");

    Table &items = *d.dw_orv_bjd_rc_jindian_data();
    struct Item
    {
        int jdid, sx, rcid, tc;
        const char *lx;
        const char *name;
    };
    for (const Item &i : {Item {1, 1, 1, 0, "景点", "漓江"}, Item {2, 2, 1, 2, "套餐", "套餐一"},
                          Item {3, 3, 1, 1, "餐饮", "啤酒鱼"}, Item {4, 1, 2, 0, "住宿", "酒店"}}) {
        const int r = items.appendRow();
        items.setValue(r, col::jdid, i.jdid);
        items.setValue(r, col::sx, i.sx);
        items.setValue(r, col::rcid, i.rcid);
        items.setValue(r, col::tc, i.tc);
        items.setValue(r, col::lx, i.lx);
        items.setValue(r, col::jdmc, i.name);
        items.setValue(r, col::mpjg, Decimal::fromString(u"210.5").value());
        items.setValue(r, col::jsff, "<1>,<2>");
    }
    items.setValue(3, col::ssjdid, 2);
    items.setValue(3, col::tcid, 1);
    items.setValue(2, col::tcid, 1);
    items.setValue(4, col::ylsj, Decimal::fromString(u"1.5").value());
    items.setValue(1, col::mpjg, Decimal::fromString(u"-0.01").value());

    Table &interfaces = *d.dw_orv_bjd_sq_data();
    const int s = interfaces.appendRow();
    interfaces.setValue(s, col::sqid, 9);
    interfaces.setValue(s, col::sqmc, "自定义书签");
    interfaces.setValue(s, col::czdlb, "jdmc,mpjg");
}

TEST_F(StoreOpenTest, RichDocumentReadsBackExactly)
{
    doc->ue_newfile();
    PostQueue::drain();
    fillRichDocument(*doc);
    // Saved as the program leaves a document after every change: derived columns up to date. The load
    // recomputes them, so what comes back must equal what was saved in every column.
    doc->uf_flash();
    PostQueue::drain();
    ASSERT_FALSE(doc->dw_rc()->text(2, col::rcsm).isEmpty());
    ASSERT_FALSE(doc->dw_orv_bjd_data()->value(1, col::hsbj).isNull());
    chooseFile(docPath("Rich.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1);
    const Tables saved = {*doc->dw_orv_bjd_data(), *doc->dw_orv_bjd_rc_data(),
                          *doc->dw_orv_bjd_rc_jindian_data(), *doc->dw_orv_bjd_sq_data()};

    ASSERT_EQ(open(docPath("Rich.orv")), 1) << messages.texts().join('|').toStdString();
    PostQueue::drain();

    using storetest::cells;
    // The load stamps the opening time and records the next undo step.
    EXPECT_EQ(cells(*doc->dw_orv_bjd_data(), {col::SGSJ, col::doid}),
              cells(saved.header, {col::SGSJ, col::doid}));
    EXPECT_EQ(doc->dw_orv_bjd_data()->integer(1, col::doid), saved.header.integer(1, col::doid) + 1);
    EXPECT_EQ(cells(*doc->dw_orv_bjd_rc_data()), cells(saved.days));
    EXPECT_EQ(cells(*doc->dw_orv_bjd_rc_jindian_data()), cells(saved.items));
    EXPECT_EQ(cells(*doc->dw_orv_bjd_sq_data()), cells(saved.interfaces));
    EXPECT_EQ(doc->dw_rc()->text(2, col::rcsmcode), "第一段\r\n\r\n第三段\rCR only");
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StoreOpenTest, OpenedDocumentIsNamedAfterItsFileAndNotModified)
{
    storetest::writeDocument(docPath("Guilin.orv"), simple());
    QStringList trace;
    RowStatus dayAtUndoStep = RowStatus::NotModified;

    doc = std::make_unique<uo_bjd>();
    QObject::connect(doc.get(), &uo_bjd::waitMessageOpened, [&](const QString &text) { trace << text; });
    QObject::connect(doc.get(), &uo_bjd::waitMessageClosed, [&] { trace << "closed"; });
    QStringList steps;
    orvtest::traceChanges(*doc, steps, [&](const QString &step) {
        if (step == "hs" || step == "savedo")
            trace << step;
        if (step == "savedo")
            dayAtUndoStep = doc->dw_rc()->rowStatus(1);
    });
    globals().as_pathfile = docPath("Guilin.orv");
    globals().as_filename = "Guilin.orv";
    ASSERT_EQ(doc->ue_openfile(), 1);

    EXPECT_EQ(globals().as_bjdmc, "Guilin");
    EXPECT_EQ(doc->dw_title()->text(1, col::bjdmc), "Guilin");
    EXPECT_EQ(globals().as_currentpath, globals().as_tempname);
    EXPECT_EQ(QDir::currentPath(), QFileInfo(globals().as_tempname).canonicalFilePath());
    EXPECT_TRUE(doc->uf_checkmodified());

    PostQueue::drain();
    EXPECT_EQ(trace, QStringList({"正在打开文件，请稍候……", "hs", "savedo", "closed"}));
    EXPECT_EQ(dayAtUndoStep, RowStatus::NewModified);
    EXPECT_FALSE(doc->uf_checkmodified());
}

TEST_F(StoreOpenTest, DataVersions)
{
    struct Case
    {
        const char *name;
        QString version; // null: the ini has no DBversion
        MessageAnswer answer;
        int result;
        QString message;
        QString title;
        QStringList urls;
    };
    const QString newer = "无法打开较高版本的文件，是否下载最新版本的软件？";
    const Case cases[] = {
        {"current", "202010", MessageAnswer::Ok, 1, {}, {}, {}},
        {"no version", QString(), MessageAnswer::Ok, 1, {}, {}, {}},
        {"newer, declined", "202011", MessageAnswer::No, -1, newer, kTitleNotice, {}},
        {"newer, download",
         "999999",
         MessageAnswer::Yes,
         -1,
         newer,
         kTitleNotice,
         {"https://example.com/orvanta"}},
        {"older without layouts",
         "201912",
         MessageAnswer::Ok,
         -1,
         "程序无法匹配到d_orv_bjd_data201912数据模型，无法打开文件！",
         kTitleError,
         {}},
        {"not a number",
         "abc",
         MessageAnswer::Ok,
         -1,
         "程序无法匹配到d_orv_bjd_dataabc数据模型，无法打开文件！",
         kTitleError,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storetest::writeDocument(docPath("Doc.orv"), simple(), c.version);
        MessageRecorder boxes;
        if (c.answer != MessageAnswer::Ok)
            boxes.answer(c.answer);
        OpenerRecorder opener;
        globals().mrwz_web = "https://example.com/orvanta";

        EXPECT_EQ(open(docPath("Doc.orv")), c.result);
        ASSERT_EQ(boxes.messages().size(), c.message.isEmpty() ? 0 : 1);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes.messages().first().text, c.message);
            EXPECT_EQ(boxes.messages().first().title, c.title);
        }
        QStringList urls;
        for (const QUrl &url : opener.urls())
            urls << url.toString();
        EXPECT_EQ(urls, c.urls);
        QDir(globals().as_tempname).removeRecursively();
    }
}

TEST_F(StoreOpenTest, NewerVersionWithoutAddressOffersTheMakersSite)
{
    storetest::writeDocument(docPath("Doc.orv"), simple(), "202101");
    OpenerRecorder opener;
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(open(docPath("Doc.orv")), -1);
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_TRUE(opener.urls().first().scheme().startsWith("http"));
}

TEST_F(StoreOpenTest, NewerVersionSaysWhenTheMakersSiteCannotBeOpened)
{
    storetest::writeDocument(docPath("Doc.orv"), simple(), "202101");
    OpenerRecorder opener;
    opener.setAnswer(OpenResult::NoOpener);
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(open(docPath("Doc.orv")), -1);
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().at(1).contains("xdg-open"));
    EXPECT_TRUE(messages.texts().at(1).contains("xdg-utils"));
}

TEST_F(StoreOpenTest, OlderVersionIsReadThroughItsLayoutsAndSavedAsCurrent)
{
    // Version 201912 had no zysx in the header, an extra column, a column of a type that is not carried
    // and a sized text type.
    QList<ColumnDef> header;
    for (const ColumnDef &def : doctables::headerColumns()) {
        if (def.name == col::zysx)
            continue;
        header << (def.name == col::bz ? ColumnDef {col::bz, "blob"} : def);
    }
    header << ColumnDef {"oldcol", "char(10)"};
    QList<ColumnDef> days = doctables::dayColumns();
    for (ColumnDef &def : days) {
        if (def.name == col::rcmc)
            def.typeText = "varchar(20)";
    }
    registerLayout("d_orv_bjd_data201912", header);
    registerLayout("d_orv_bjd_rc_data201912", days);
    registerLayout("d_orv_bjd_rc_jindian_data201912", doctables::itemColumns());
    registerLayout("d_sq_data201912", doctables::interfaceColumns());

    Tables t = simple();
    t.header.setValue(1, col::zysx, "新列");
    t.header.setValue(1, col::bz, "不搬");
    t.header.setValue(1, col::wxts, "旧<orv:换行>文");
    t.days.setValue(1, col::rcmc, "第一天");
    storetest::writeDocument(docPath("Old.orv"), t, "201912");

    ASSERT_EQ(open(docPath("Old.orv")), 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(doc->dw_dr_bjd_data()->layout(), "d_orv_bjd_data201912");
    const Table &h = *doc->dw_orv_bjd_data();
    EXPECT_TRUE(h.value(1, col::zysx).isNull());
    EXPECT_TRUE(h.value(1, col::bz).isNull());
    EXPECT_EQ(h.text(1, col::wxts), "旧\r\n文");
    EXPECT_EQ(doc->dw_rc()->text(1, col::rcmc), "第一天");
    PostQueue::drain();

    // Saved in the current layouts and version.
    EXPECT_EQ(doc->ue_savefile(0), 1);
    EXPECT_EQ(doc->dw_dr_bjd_data()->layout(), "d_orv_bjd_data");
    QTemporaryDir out;
    ASSERT_TRUE(ZipArchive::extractAll(docPath("Old.orv"), out.path()).ok);
    EXPECT_EQ(IniFile::readString(QDir(out.path()).filePath("ORVConfig.ini"), "Config", "DBversion"),
              "202010");

    // The same control opens a current document afterwards.
    storetest::writeDocument(docPath("Current.orv"), simple("现行"));
    globals().as_pathfile = docPath("Current.orv");
    globals().as_filename = "Current.orv";
    EXPECT_EQ(doc->uf_changeversion("201912"), 0);
    EXPECT_EQ(doc->ue_openfile(), 1);
    EXPECT_EQ(doc->dw_dr_bjd_data()->layout(), "d_orv_bjd_data");
}

// A document opens however well its files pack, as long as each stays within what a document can hold; a
// picture or an ini beyond its bound is refused with its name, whatever it packs to.
TEST_F(StoreOpenTest, ArchiveBoundsFollowWhatADocumentCanHold)
{
    Tables packed = simple();
    for (int i = 1; i <= 10; ++i) {
        const int row = packed.items.appendRow();
        packed.items.setValue(row, col::jdid, i);
        packed.items.setValue(row, col::ssts, 1);
        packed.items.setValue(row, col::jdmc, QString(30000, u'a'));
    }
    storetest::writeDocument(docPath("Packed.orv"), packed);
    EXPECT_EQ(open(docPath("Packed.orv")), 1) << messages.texts().join('|').toStdString();
    PostQueue::drain();

    QTemporaryDir dir;
    simple().write(dir.path());
    QList<QPair<QString, QByteArray>> files {{"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"},
                                             {"big.png", QByteArray(21 * 1024 * 1024, '\0')}};
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        files.append({name, testsupport::readAll(QDir(dir.path()).filePath(name))});
    storetest::writeArchive(docPath("Picture.orv"), files);
    messages.clear();
    EXPECT_EQ(open(docPath("Picture.orv"), QStringLiteral("orv240315093014")), -1);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().endsWith(QStringLiteral("\n文件中的“big.png”解压后超过 20 MB。")))
        << messages.texts().first().toStdString();

    // Lines no deflate can shrink much, so that only the ini's own bound holds it.
    QByteArray ini = "[Config]\r\nDBversion=202010\r\n";
    for (int i = 0; ini.size() <= 2 * 1024 * 1024; ++i)
        ini += "k" + QByteArray::number(i) + "=" + QByteArray::number(quint64(i) * 2654435761U % 1000003)
            + "\r\n";
    files[0].second = ini;
    files.removeAt(1);
    storetest::writeArchive(docPath("Ini.orv"), files);
    messages.clear();
    EXPECT_EQ(open(docPath("Ini.orv"), QStringLiteral("orv240315093015")), -1);
    EXPECT_EQ(messages.texts(), QStringList({"打开文件出错！\n文件中的“ORVConfig.ini”解压后超过 1 MB。"}));
}

// A change that takes the document beyond what an open takes is taken back with its reason, so that no
// file is saved that could not be opened again.
TEST_F(StoreOpenTest, AChangeBeyondTheBoundsIsTakenBack)
{
    doc->ue_newfile();
    PostQueue::drain();
    const struct
    {
        const char *what;
        std::function<void(uo_bjd &)> change;
        QString reason;
    } cases[] = {
        {"items beyond their bound",
         [](uo_bjd &d) {
             Table &items = *d.dw_orv_bjd_rc_jindian_data();
             for (int i = 1; i <= doclimits::kMaxItems + 1; ++i)
                 items.setValue(items.appendRow(), col::jdid, i);
         },
         "项目有 5001 个，超过上限 5000 个。"},
        {"a text beyond its bound",
         [](uo_bjd &d) { d.dw_orv_bjd_rc_data()->setValue(1, col::rcmc, QString(40000, u'长')); },
         "第 1 天的“行程名称”有 40000 个字符，超过上限 32768 个。"},
        {"a generated text beyond its bound",
         [](uo_bjd &d) {
             Table &items = *d.dw_orv_bjd_rc_jindian_data();
             const int row = items.appendRow();
             items.setValue(row, col::jdid, 1);
             items.setValue(row, col::jdmc, QStringLiteral("漓江游船"));
             items.setValue(row, col::xmsm, QString(doclimits::kMaxGeneratedTextLength + 1, u'长'));
         },
         "项目“漓江游船”的“项目说明”有 262145 个字符，超过上限 262144 个。"},
        {"texts together beyond the document's bound",
         [](uo_bjd &d) {
             qint64 left = doclimits::kMaxTextTotal + 1
                 - doclimits::textTotal(*d.dw_orv_bjd_data(), *d.dw_orv_bjd_rc_data(),
                                        *d.dw_orv_bjd_rc_jindian_data(), *d.dw_orv_bjd_sq_data());
             Table &items = *d.dw_orv_bjd_rc_jindian_data();
             for (int jdid = 1; left > 0; ++jdid) {
                 const int row = items.appendRow();
                 items.setValue(row, col::jdid, jdid);
                 const qint64 length = std::min<qint64>(left, doclimits::kMaxTextLength);
                 items.setValue(row, col::bz, QString(qsizetype(length), u'a'));
                 left -= length;
             }
         },
         QStringLiteral("文件中的文字合计有 %1 个字符，超过上限 %2 个。")
             .arg(doclimits::kMaxTextTotal + 1)
             .arg(doclimits::kMaxTextTotal)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString dayName = doc->dw_orv_bjd_rc_data()->text(1, col::rcmc);
        const int items = doc->dw_orv_bjd_rc_jindian_data()->rowCount();
        messages.clear();
        c.change(*doc);
        doc->ue_savedo();
        PostQueue::drain();
        EXPECT_EQ(messages.texts(), QStringList {"修改后文件超出上限，此修改已撤销。\n" + c.reason});
        EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), items);
        EXPECT_EQ(doc->dw_orv_bjd_rc_data()->text(1, col::rcmc), dayName);
    }
}

TEST_F(StoreOpenTest, OpeningFailures)
{
    const QString notArchive = docPath("Broken.orv");
    testsupport::writeAll(notArchive, "not a zip archive");
    const QString noIni = docPath("NoIni.orv");
    {
        QTemporaryDir dir;
        simple().write(dir.path());
        QList<QPair<QString, QByteArray>> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            files.append({name, testsupport::readAll(QDir(dir.path()).filePath(name))});
        storetest::writeArchive(noIni, files);
    }

    EXPECT_EQ(open(notArchive), -1);
    EXPECT_EQ(messages.texts(), QStringList({"打开文件出错！\n文件不是压缩包，或已损坏。"}));

    messages.clear();
    doc = std::make_unique<uo_bjd>();
    useWorkingFolder(makeWorkingFolder("orv240315093014"));
    QFile::remove(QDir(globals().as_tempname).filePath("ORVConfig.ini"));
    globals().as_pathfile = noIni;
    globals().as_filename = "NoIni.orv";
    EXPECT_EQ(doc->ue_openfile(), -1);
    EXPECT_EQ(messages.texts(), QStringList({"获取文件配置信息出错，无法打开文件！"}));

    // No file: nothing happens, not even the wait pop-up.
    messages.clear();
    bool waited = false;
    QObject::connect(doc.get(), &uo_bjd::waitMessageOpened, [&] { waited = true; });
    globals().as_pathfile = "   ";
    EXPECT_EQ(doc->ue_openfile(), -1);
    EXPECT_FALSE(waited);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// What an archive-level refusal tells: the open's own text, its reason on a second line, and both in the
// error report together with the file and the technical detail.
TEST_F(StoreOpenTest, ArchiveRefusalsGiveTheirReason)
{
    const QByteArray table = testsupport::readAll([&] {
        QTemporaryDir dir;
        simple().write(dir.path());
        return QDir(dir.path()).filePath("ORV_BJD_DATA.xml");
    }());
    // Two megabytes of one byte pack into a few kilobytes: no template is like that.
    storetest::writeArchive(docPath("Bomb.orv"),
                            {{"ORV_BJD_DATA.xml", table}, {"t.doc", QByteArray(2 * 1024 * 1024, ' ')}});
    testsupport::writeAll(docPath("Broken.orv"), "PK\x03\x04 not really");

    struct Case
    {
        QString file;
        QString reason;
    };
    const Case cases[] = {
        {"Broken.orv", "文件不是压缩包，或已损坏。"},
        {"Bomb.orv", "文件中有条目解压后的大小与压缩大小极不相称。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        messages.clear();
        QFile::remove(appErrorFilePath());
        EXPECT_EQ(open(docPath(c.file)), -1);
        EXPECT_EQ(messages.texts(), QStringList({"打开文件出错！\n" + c.reason}));
        const QString report = QString::fromUtf8(testsupport::readAll(appErrorFilePath()));
        EXPECT_TRUE(report.contains("打开文件出错！\r\n   " + docPath(c.file) + "\r\n   " + c.reason))
            << report.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(globals().as_tempname).filePath("ORV_BJD_DATA.xml")));
    }
}

// Entries that a document does not hold are not unpacked, and so never packed again at a save; the
// document's own files are, in whatever letter case.
TEST_F(StoreOpenTest, EntriesADocumentDoesNotHoldAreNotUnpacked)
{
    QTemporaryDir dir;
    simple().write(dir.path());
    QList<QPair<QString, QByteArray>> files;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        files.append({name, testsupport::readAll(QDir(dir.path()).filePath(name))});
    const auto add = [&files](const QString &name, const QByteArray &content) {
        files.append({name, content});
    };
    add("ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n");
    add("模板.docx", "template");
    add("day.JPG", "picture");
    add("run.sh", "#!/bin/sh\n");
    add("notes", "text");
    add("huge.bin", QByteArray(3 * 1024 * 1024, 'x'));
    storetest::writeArchive(docPath("Extra.orv"), files);

    ASSERT_EQ(open(docPath("Extra.orv")), 1) << messages.texts().join('|').toStdString();
    doc->waitForWorkingCopy(); // no temporary file of its writes in the listing
    QStringList held = QDir(globals().as_tempname).entryList(QDir::Files);
    held.sort();
    EXPECT_EQ(held,
              QStringList({"ORVConfig.ini", "ORV_BJD_DATA.xml", "ORV_BJD_RC_DATA.xml",
                           "ORV_BJD_RC_JINDIAN_DATA.xml", "ORV_BJD_SQ_DATA.xml", "day.JPG", "模板.docx"}));
}

// What a document may hold is bounded: a document beyond a bound is refused with the table's own text and
// the bound it passes, the place named as the operator sees it, before anything is taken into the tables
// and before any of its files is written into the working folder; one at the bounds of days and text
// opens.
TEST_F(StoreOpenTest, ADocumentBeyondItsBoundsIsRefusedBeforeTheSheet)
{
    const auto withRows = [](Table &table, int rows, const QString &column) {
        for (int i = 1; i <= rows; ++i)
            table.setValue(table.appendRow(), column, i);
    };
    Tables atBounds = simple();
    atBounds.days.reset();
    withRows(atBounds.days, doclimits::kMaxDays, col::rcid);
    atBounds.days.setValue(1, col::rcmc, QString(doclimits::kMaxTextLength, u'长'));
    storetest::writeDocument(docPath("AtBounds.orv"), atBounds);
    ASSERT_EQ(open(docPath("AtBounds.orv")), 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(doc->dw_orv_bjd_rc_data()->rowCount(), doclimits::kMaxDays);

    struct Case
    {
        const char *what;
        std::function<void(Tables &)> grow;
        QString message;
    };
    const Case cases[] = {
        {"days", [&](Tables &t) { withRows(t.days, 1, col::rcid); },
         "获取行程数据错误！\n行程超过上限 31 天。"},
        {"items", [&](Tables &t) { withRows(t.items, doclimits::kMaxItems + 1, col::jdid); },
         "获取项目数据错误！\n项目超过上限 5000 个。"},
        {"interfaces", [&](Tables &t) { withRows(t.interfaces, doclimits::kMaxInterfaces + 1, col::sqid); },
         "获取接口数据错误！\n接口超过上限 1000 个。"},
        // One character beyond: measured exactly as it inflates, named as the window names it.
        {"text",
         [](Tables &t) { t.days.setValue(3, col::rcmc, QString(doclimits::kMaxTextLength + 1, u'长')); },
         "获取行程数据错误！\n第 3 天的“行程名称”超过上限 32768 个字符。"},
        {"generated text",
         [](Tables &t) {
             t.items.setValue(t.items.appendRow(), col::xmsm,
                              QString(doclimits::kMaxGeneratedTextLength + 1, u'长'));
         },
         "获取项目数据错误！\n第 1 个项目的“项目说明”超过上限 262144 个字符。"},
        {"named item",
         [](Tables &t) {
             const int row = t.items.appendRow();
             t.items.setValue(row, col::jdmc, QStringLiteral("故宫"));
             t.items.setValue(row, col::bz, QString(doclimits::kMaxTextLength + 1, u'长'));
         },
         "获取项目数据错误！\n项目“故宫”的“备注”超过上限 32768 个字符。"},
    };
    int folder = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tables beyond = atBounds;
        c.grow(beyond);
        storetest::writeDocument(docPath("Beyond.orv"), beyond);
        messages.clear();
        EXPECT_EQ(open(docPath("Beyond.orv"), QStringLiteral("orv2403150930%1").arg(++folder)), -1);
        EXPECT_EQ(messages.texts(), QStringList({c.message}));
        EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), 0);
        EXPECT_EQ(QDir(globals().as_tempname).entryList(QDir::Files), QStringList({"ORVConfig.ini"}));
    }

    // A number or a date is held to its own bound, and named as the window names it, with its item.
    const QByteArray beyondNumber(doclimits::kMaxNumberLength + 1, '9');
    Tables named = simple();
    named.items.setValue(named.items.appendRow(), col::jdmc, QStringLiteral("价"));
    QTemporaryDir dir;
    named.write(dir.path());
    const struct
    {
        QString file;
        QByteArray before;
        QByteArray cell;
        QString message;
    } numbers[] = {
        {"ORV_BJD_DATA.xml", "<bjdmc>", "<zk>" + beyondNumber + "</zk>",
         "获取文件数据错误！\n“折扣”超过上限 64 个字符。"},
        {"ORV_BJD_DATA.xml", "<bjdmc>", "<ksrq>" + beyondNumber + "</ksrq>",
         "获取文件数据错误！\n“出发日期”超过上限 64 个字符。"},
        {"ORV_BJD_RC_JINDIAN_DATA.xml", "</jdmc>", "</jdmc><mpjg>" + beyondNumber + "</mpjg>",
         "获取项目数据错误！\n项目“价”的“单价”超过上限 64 个字符。"},
    };
    for (const auto &number : numbers) {
        SCOPED_TRACE(number.message.toStdString());
        QList<QPair<QString, QByteArray>> files {{"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"}};
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            QByteArray content = testsupport::readAll(QDir(dir.path()).filePath(name));
            if (name == number.file) {
                EXPECT_TRUE(content.contains(number.before));
                content.replace(number.before,
                                number.before.startsWith("</") ? number.cell : number.cell + number.before);
            }
            files.append({name, content});
        }
        storetest::writeArchive(docPath("Number.orv"), files);
        messages.clear();
        EXPECT_EQ(open(docPath("Number.orv"), QStringLiteral("orv2403150930%1").arg(++folder)), -1);
        EXPECT_EQ(messages.texts(), QStringList({number.message}));
    }
}

// Every column of the four tables has the name under which a window shows it (or words of that kind for
// one that no window shows), so that no refusal names a field by its column.
TEST(DocumentFieldNames, EveryColumnHasTheNameTheOperatorKnows)
{
    const struct
    {
        QString file;
        Table layout;
    } tables[] = {
        {docfile::kHeaderFile, doctables::newHeader()},
        {docfile::kDaysFile, doctables::newDays()},
        {docfile::kItemsFile, doctables::newItems()},
        {docfile::kInterfacesFile, doctables::newInterfaces()},
    };
    for (const auto &table : tables) {
        for (int c = 0; c < table.layout.columnCount(); ++c) {
            const QString column = table.layout.column(c).name;
            const QString name = doclimits::fieldName(table.file, column.toUpper());
            EXPECT_TRUE(std::any_of(name.cbegin(), name.cend(), [](QChar ch) { return ch.unicode() > 0x7F; }))
                << table.file.toStdString() << " " << column.toStdString() << " " << name.toStdString();
        }
    }
    EXPECT_EQ(doclimits::fieldName(docfile::kItemsFile, col::mpjg), QStringLiteral("单价"));
    EXPECT_EQ(doclimits::fieldName(docfile::kHeaderFile, col::ksrq), QStringLiteral("出发日期"));
    EXPECT_EQ(doclimits::fieldName(docfile::kHeaderFile, col::zk), QStringLiteral("折扣"));
    EXPECT_EQ(doclimits::fieldName(docfile::kDaysFile, col::rq), QStringLiteral("日期"));
}

// The texts of a document together have a bound of their own, far above any real quotation and within
// what this program opens in about a second: a document whose texts stand at it opens; one character more,
// or every text at its own bound three to an item, is refused while it inflates, with nothing of it written
// into the working folder; such a working folder is refused on a reopen too.
TEST_F(StoreOpenTest, TheTextsOfADocumentTogetherHaveABoundOfTheirOwn)
{
    // The open names the document after its file: "Total".
    const auto filled = [](qint64 total, int textsPerItem) {
        Tables t = simple(QStringLiteral("Total"));
        qint64 left = total - doclimits::textTotal(t.header, t.days, t.items, t.interfaces);
        for (int jdid = 1; left > 0; ++jdid) {
            const int row = t.items.appendRow();
            t.items.setValue(row, col::jdid, jdid);
            for (const QString &column : QList<QString> {col::bz, col::sscs, col::xh1}.first(textsPerItem)) {
                const qint64 length = std::min<qint64>(left, doclimits::kMaxTextLength);
                t.items.setValue(row, column, QString(qsizetype(length), u'a'));
                left -= length;
            }
        }
        return t;
    };
    // A document at the bound as this program saves it, with the texts it makes: it opens again.
    doc->ue_newfile();
    PostQueue::drain();
    const auto liveTotal = [this] {
        return doclimits::textTotal(*doc->dw_orv_bjd_data(), *doc->dw_orv_bjd_rc_data(),
                                    *doc->dw_orv_bjd_rc_jindian_data(), *doc->dw_orv_bjd_sq_data());
    };
    doc->dw_orv_bjd_data()->setValue(1, col::bjdmc, QStringLiteral("Total"));
    ASSERT_TRUE(fillToBound(*doc, doclimits::kMaxTextTotal, liveTotal));
    EXPECT_EQ(messages.texts(), QStringList());
    chooseFile(docPath("Total.orv"));
    ASSERT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();
    ASSERT_EQ(open(docPath("Total.orv")), 1) << messages.texts().join('|').toStdString();
    PostQueue::drain();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(liveTotal(), doclimits::kMaxTextTotal);

    const QString refusal = QStringLiteral("打开文件出错！\n文件中的文字合计超过上限 %1 个字符。")
                                .arg(doclimits::kMaxTextTotal);
    const struct
    {
        const char *what;
        Tables tables;
    } cases[] = {
        {"one character beyond", filled(doclimits::kMaxTextTotal + 1, 1)},
        {"every text at its own bound", filled(doclimits::kMaxTextTotal + 3 * doclimits::kMaxTextLength, 3)},
    };
    int folder = 50;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        storetest::writeDocument(docPath("Total.orv"), c.tables);
        messages.clear();
        EXPECT_EQ(open(docPath("Total.orv"), QStringLiteral("orv2403150930%1").arg(++folder)), -1);
        EXPECT_EQ(messages.texts(), QStringList {refusal});
        EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), 0);
        EXPECT_EQ(QDir(globals().as_tempname).entryList(QDir::Files), QStringList({"ORVConfig.ini"}));

        // The same files in a working folder, as a crash could leave them.
        QTemporaryDir dir;
        c.tables.write(dir.path());
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            ASSERT_TRUE(
                QFile::copy(QDir(dir.path()).filePath(name), QDir(globals().as_tempname).filePath(name)));
        doc = std::make_unique<uo_bjd>();
        messages.clear();
        EXPECT_EQ(doc->ue_opentemp(), -1);
        EXPECT_EQ(messages.texts(), QStringList {refusal});
    }
}

// A package named with `name` and `members` members whose description names the package seven times, on the
// last of three days: every member's two texts hold the name fourteen times once the open has made them.
Tables packageOfManyMembers(const QString &name, int members)
{
    Tables t;
    t.header.setValue(t.header.appendRow(), col::bjdmc, QStringLiteral("Package"));
    for (int day = 1; day <= 3; ++day) {
        const int row = t.days.appendRow();
        t.days.setValue(row, col::rcid, day);
        t.days.setValue(row, col::ssts, day);
    }
    const auto item = [&t](int jdid, int tc, const QString &itemName, const QString &templ) {
        const int row = t.items.appendRow();
        t.items.setValue(row, col::jdid, jdid);
        t.items.setValue(row, col::sx, jdid);
        t.items.setValue(row, col::rcid, 3);
        t.items.setValue(row, col::jsff, QStringLiteral("<3>"));
        t.items.setValue(row, col::ssjdid, 0);
        t.items.setValue(row, col::tc, tc);
        t.items.setValue(row, col::tcid, 1);
        t.items.setValue(row, col::ifsx, 1);
        t.items.setValue(row, col::lx, kind::kSight);
        t.items.setValue(row, col::jdmc, itemName);
        t.items.setValue(row, col::jdsm, templ);
    };
    item(1, 2, name, QStringLiteral("<orv:自动>"));
    for (int member = 1; member <= members; ++member)
        item(1 + member, 1, QStringLiteral("成员%1").arg(member),
             QStringLiteral("<orv:套餐名称>").repeated(7));
    return t;
}

// What the working folder holds beyond the files the open unpacked, as they were packed: "" when nothing.
QString writtenBeyond(const Tables &tables)
{
    QTemporaryDir dir;
    tables.write(dir.path());
    const QDir folder(globals().as_tempname);
    const QStringList packed = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    const QStringList held = folder.entryList(QDir::Files, QDir::Name);
    QStringList unpacked = QStringList(packed) << "ORVConfig.ini";
    unpacked.sort();
    if (held != unpacked)
        return held.join(u',');
    for (const QString &name : packed) {
        if (testsupport::readAll(folder.filePath(name))
            != testsupport::readAll(QDir(dir.path()).filePath(name)))
            return name;
    }
    return {};
}

// A file within every bound whose texts would pass the document's bound once the open made them (a long
// package name that its members' descriptions repeat) is refused with the reason of the texts together, as
// the texts are made: the open stops making them where they pass the bound, keeps nothing of the document
// and writes nothing; so does an open that leaves those texts for after its first paint, once it comes to
// them.
TEST_F(StoreOpenTest, AnOpenWhoseTextsWouldPassTheBoundIsRefusedAsTheyAreMade)
{
    // Each member's texts take 448,105 characters: the bound is passed at the thirty-sixth of sixty.
    constexpr int kMembers = 60;
    const qint64 perMember = 14 * 32000 + 7 * 15;
    const Tables tables = packageOfManyMembers(QString(32000, u'套'), kMembers);
    storetest::writeDocument(docPath("Package.orv"), tables);
    const QString refusal = "打开文件出错！\n" + doclimits::textTotalReason();

    EXPECT_EQ(open(docPath("Package.orv")), -1);
    EXPECT_EQ(messages.texts(), QStringList {refusal});
    EXPECT_LE(doc->textMemo().items.expanded(), doclimits::kMaxTextTotal / perMember + 1);
    EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), 0);
    EXPECT_EQ(doc->dw_orv_bjd_data()->rowCount(), 0);
    EXPECT_EQ(doc->undoHistory().stepCount(), 0);
    PostQueue::drain();
    doc->waitForWorkingCopy();
    EXPECT_EQ(writtenBeyond(tables).toStdString(), "");

    // The first screen shows the first day: the package's texts are made after its paint.
    messages.clear();
    doc = std::make_unique<uo_bjd>();
    std::function<void()> afterPaint;
    doc->setFirstScreen(
        {[] { return 1; }, [&](std::function<void()> call) { afterPaint = std::move(call); }});
    int refused = 0;
    QObject::connect(doc.get(), &uo_bjd::openRefused, [&refused] { ++refused; });
    useWorkingFolder(makeWorkingFolder(QStringLiteral("orv240315093070")));
    globals().as_pathfile = docPath("Package.orv");
    globals().as_filename = QStringLiteral("Package.orv");
    globals().as_bjdmc.clear();
    ASSERT_EQ(doc->ue_openfile(), 1) << messages.texts().join('|').toStdString();
    ASSERT_TRUE(doc->openPending());
    EXPECT_EQ(messages.texts(), QStringList());
    ASSERT_TRUE(afterPaint);
    afterPaint();
    EXPECT_EQ(messages.texts(), QStringList {refusal});
    EXPECT_EQ(refused, 1);
    EXPECT_LE(doc->textMemo().items.expanded(), doclimits::kMaxTextTotal / perMember + 1);
    EXPECT_EQ(doc->dw_orv_bjd_rc_jindian_data()->rowCount(), 0);
    EXPECT_EQ(doc->undoHistory().stepCount(), 0);
    PostQueue::drain();
    doc->waitForWorkingCopy();
    EXPECT_EQ(writtenBeyond(tables).toStdString(), "");
}

// A change whose texts would pass the document's bound (a long package name typed over many members whose
// descriptions repeat it) is taken back, the texts stopped where they passed it, with the reason of the
// texts together; the document is as it was.
TEST_F(StoreOpenTest, AChangeWhoseTextsWouldPassTheBoundIsTakenBackAsTheyAreMade)
{
    constexpr int kMembers = 40;
    storetest::writeDocument(docPath("Package.orv"), packageOfManyMembers(QStringLiteral("套餐"), kMembers));
    ASSERT_EQ(open(docPath("Package.orv")), 1) << messages.texts().join('|').toStdString();
    PostQueue::drain();
    Table &items = *doc->dw_orv_bjd_rc_jindian_data();
    const int package = items.find([](const Record &r) { return r.integer(col::jdid) == 1; });
    ASSERT_GT(package, 0);
    const QStringList before = storetest::cells(items);
    const qint64 steps = doc->undoHistory().stepCount();
    const qint64 step = doc->undoHistory().doid();

    ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Items, package, col::jdmc, QString(32000, u'套')), 1);
    PostQueue::drain();
    // The texts together would hold 17.9 million characters: they were not all made.
    EXPECT_EQ(messages.texts().join(u'|').toStdString(),
              ("修改后文件超出上限，此修改已撤销。\n" + doclimits::textTotalReason()).toStdString());
    EXPECT_EQ(storetest::cells(items), before);
    EXPECT_EQ(doc->undoHistory().stepCount(), steps);
    EXPECT_EQ(doc->undoHistory().doid(), step);

    // The refresh command over such a name, which takes nothing back: its texts stay unfinished, and the
    // document is not saved until they are all made.
    const QByteArray file = testsupport::readAll(docPath("Package.orv"));
    items.setValue(package, col::jdmc, QString(32000, u'套'));
    doc->uf_flash();
    PostQueue::drain();
    messages.clear();
    EXPECT_EQ(doc->ue_savefile(0), -1);
    EXPECT_EQ(messages.texts().join(u'|').toStdString(),
              ("文件超出上限，无法保存，请减少内容。\n" + doclimits::textTotalReason()).toStdString());
    EXPECT_EQ(testsupport::readAll(docPath("Package.orv")), file);
}

// A table file holds little but its values: one padded with blanks or a comment far beyond the markup a
// writer puts around them is refused with its reason while it inflates, and nothing of the document is
// written into the working folder. A working folder holding such a file is refused on a reopen too.
TEST_F(StoreOpenTest, ATablePaddedBeyondItsMarkupIsRefusedBeforeItIsUnpacked)
{
    QTemporaryDir dir;
    simple().write(dir.path());
    const QByteArray items = testsupport::readAll(QDir(dir.path()).filePath("ORV_BJD_RC_JINDIAN_DATA.xml"));
    const qsizetype end = items.lastIndexOf("</");
    const QByteArray padding(8 * 1024 * 1024, ' ');
    const struct
    {
        const char *what;
        QByteArray table;
    } cases[] = {
        {"blanks", items.left(end) + padding + items.mid(end)},
        {"comment", items.left(end) + "<!--" + padding + "-->" + items.mid(end)},
    };
    int folder = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QPair<QString, QByteArray>> files {{"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"}};
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            files.append({name,
                          name == u"ORV_BJD_RC_JINDIAN_DATA.xml"
                              ? c.table
                              : testsupport::readAll(QDir(dir.path()).filePath(name))});
        }
        storetest::writeArchive(docPath("Padded.orv"), files);
        messages.clear();
        EXPECT_EQ(open(docPath("Padded.orv"), QStringLiteral("orv2403150930%1").arg(++folder)), -1);
        EXPECT_EQ(messages.texts(),
                  QStringList(
                      {"获取项目数据错误！\n表 ORV_BJD_RC_JINDIAN_DATA.xml 中数据以外的空白、注释等超过上限，"
                       "不是有效的表文件。"}));
        EXPECT_EQ(QDir(globals().as_tempname).entryList(QDir::Files), QStringList({"ORVConfig.ini"}));

        // The same file in a working folder, as a crash could leave it.
        for (const auto &[name, content] : std::as_const(files))
            ASSERT_TRUE(testsupport::writeAll(QDir(globals().as_tempname).filePath(name), content));
        doc = std::make_unique<uo_bjd>();
        messages.clear();
        EXPECT_EQ(doc->ue_opentemp(), -1);
        EXPECT_EQ(messages.texts(),
                  QStringList(
                      {"获取项目数据错误！\n表 ORV_BJD_RC_JINDIAN_DATA.xml 中数据以外的空白、注释等超过上限，"
                       "不是有效的表文件。"}));
    }
}

// The open holds each text to the bound a change and a save hold it to, measured as the document holds
// it: a generated text to the generated texts' bound, a line break as one, however its file writes it.
TEST_F(StoreOpenTest, TheOpenMeasuresEachTextAgainstItsOwnBoundAsTheDocumentHoldsIt)
{
    struct Case
    {
        const char *what;
        QString column;
        QString text;
        QString refusal; // empty: opens
    };
    const Case cases[] = {
        {"a generated text at its bound",
         col::rcsmflag,
         QString(doclimits::kMaxGeneratedTextLength, u'长'),
         {}},
        {"a generated text beyond its bound", col::rcsmflag,
         QString(doclimits::kMaxGeneratedTextLength + 1, u'长'),
         "获取行程数据错误！\n第 1 天的“行程安排”超过上限 262144 个字符。"},
        {"lines written with their markers", col::tbts, QStringLiteral("行<orv:换行>").repeated(10000), {}},
        // Each line break two characters, as the document holds it: at the bound exactly, and one beyond.
        {"lines at the bound",
         col::tbts,
         QStringLiteral("行<orv:换行>").repeated(10922) + QStringLiteral("行行"),
         {}},
        {"lines beyond the bound", col::tbts,
         QStringLiteral("行<orv:换行>").repeated(10922) + QStringLiteral("行行行"),
         "获取行程数据错误！\n第 1 天的“特别提示”超过上限 32768 个字符。"},
        {"a typed text beyond its bound", col::tbts, QString(doclimits::kMaxTextLength + 1, u'长'),
         "获取行程数据错误！\n第 1 天的“特别提示”超过上限 32768 个字符。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Tables t = simple();
        t.days.setValue(1, c.column, c.text);
        storetest::writeDocument(docPath("Texts.orv"), t);
        messages.clear();
        EXPECT_EQ(open(docPath("Texts.orv")), c.refusal.isEmpty() ? 1 : -1);
        EXPECT_EQ(messages.texts(), c.refusal.isEmpty() ? QStringList() : QStringList {c.refusal});
        PostQueue::drain();
    }
}

// A save that was stopped leaves its archive beside the document. At the next open a complete one newer
// than the document is offered: taken, it replaces the document; declined, it goes. Partial ones, older
// ones and ones that are no document go without a question; another document's are left alone.
TEST_F(StoreOpenTest, AStoppedSaveIsOfferedInPlaceOfTheDocumentOrRemoved)
{
    const auto named = [](const QString &day) {
        Tables t = simple();
        t.days.setValue(1, col::rcmc, day);
        return t;
    };
    const auto setTime = [](const QString &path, int secondsAgo) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
    };
    const QString document = docPath("Doc.orv");
    const QString complete = docPath(".Doc.orv.0123abcd.saving");
    const QString older = docPath(".Doc.orv.00000001.saving");
    const QString partial = docPath(".Doc.orv.89abcdef.saving.Xy12Zw");
    const QString broken = docPath(".Doc.orv.fedcba98.saving");
    const QString others = docPath(".Other.orv.0123abcd.saving");
    struct Case
    {
        const char *what;
        bool newer; // a complete, newer archive is there
        MessageAnswer answer;
        QString day; // the day name opened
        QString kept; // where the newer archive stays, when it does
    };
    const Case cases[] = {
        {"taken", true, MessageAnswer::Yes, "新", {}},
        {"declined", true, MessageAnswer::No, "旧", docPath("Doc（中断保存的较新版本）.orv")},
        {"declined again", true, MessageAnswer::No, "旧", docPath("Doc（中断保存的较新版本 2）.orv")},
        {"only partial, older and broken ones", false, MessageAnswer::Yes, "旧", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        storetest::writeDocument(document, named("旧"));
        setTime(document, 100);
        storetest::writeDocument(older, named("更旧"));
        setTime(older, 200);
        testsupport::writeAll(partial, "PK\x03\x04 cut");
        testsupport::writeAll(broken, "not an archive");
        storetest::writeDocument(others, named("别的"));
        if (c.newer)
            storetest::writeDocument(complete, named("新"));
        messages.clear();
        messages.answer(c.answer);

        ASSERT_EQ(open(document), 1) << messages.texts().join('|').toStdString();
        EXPECT_EQ(doc->dw_orv_bjd_rc_data()->text(1, col::rcmc), c.day);
        EXPECT_EQ(messages.texts().size(), (c.newer ? 1 : 0) + (c.kept.isEmpty() ? 0 : 1));
        if (c.newer) {
            EXPECT_TRUE(messages.texts().first().startsWith("“Doc.orv”上次保存时被中断"));
        }
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(messages.texts().last(), "较新的文件已保留为“" + c.kept + "”。");
            EXPECT_TRUE(QFileInfo::exists(c.kept));
        }
        for (const QString &left : {complete, older, partial, broken})
            EXPECT_FALSE(QFileInfo::exists(left)) << left.toStdString();
        EXPECT_TRUE(QFileInfo::exists(others));
    }

    // A save removes what stopped saves left, with no question.
    testsupport::writeAll(partial, "cut");
    storetest::writeDocument(complete, named("新"));
    messages.clear();
    globals().as_pathfile = document;
    EXPECT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_FALSE(QFileInfo::exists(complete));
    EXPECT_TRUE(QFileInfo::exists(others));
}

// A value that does not fit its column: a fraction in a whole-number column keeps its whole part (and the
// next save keeps it too); text that is no number, or no date, fails the open and names where it is in the
// operator's words: the field as the window calls it, the item or day that holds it.
TEST_F(StoreOpenTest, AValueThatDoesNotFitItsColumnIsNeverDroppedSilently)
{
    struct Case
    {
        QString file;
        QByteArray stored; // as the table file holds it
        QByteArray edited; // as the document to open holds it
        int opened;
        QStringList messages;
    };
    const QList<Case> cases {
        {"ORV_BJD_DATA.xml", "<renshu>8</renshu>", "<renshu>7.9</renshu>", 1, {}},
        {"ORV_BJD_DATA.xml",
         "<renshu>8</renshu>",
         "<renshu>七人</renshu>",
         -1,
         {"获取文件数据错误！\n“参团人数”不是有效的数字：“七人”。"}},
        {"ORV_BJD_DATA.xml",
         "<renshu>8</renshu>",
         "<renshu>8</renshu><zk>-1e308</zk>",
         -1,
         {"获取文件数据错误！\n“折扣”不是有效的数字：“-1e308”。"}},
        {"ORV_BJD_DATA.xml",
         "<renshu>8</renshu>",
         "<renshu>8</renshu><ksrq>下周一</ksrq>",
         -1,
         {"获取文件数据错误！\n“出发日期”不是有效的日期：“下周一”。"}},
        {"ORV_BJD_RC_DATA.xml",
         "<rq>2024-03-15T00:00:00</rq>",
         "<rq>下周一</rq>",
         -1,
         {"获取行程数据错误！\n第 2 天的“日期”不是有效的日期：“下周一”。"}},
        {"ORV_BJD_RC_JINDIAN_DATA.xml",
         "<mpjg>120</mpjg>",
         "<mpjg>价</mpjg>",
         -1,
         {"获取项目数据错误！\n项目“故宫”的“单价”不是有效的数字：“价”。"}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases.at(i);
        SCOPED_TRACE(c.edited.toStdString());
        Tables tables = simple();
        tables.header.setValue(1, col::renshu, 8);
        tables.days.setValue(1, col::ssts, 2);
        tables.days.setValue(1, col::rq, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        const int item = tables.items.appendRow();
        tables.items.setValue(item, col::jdid, 1);
        tables.items.setValue(item, col::jdmc, QStringLiteral("故宫"));
        tables.items.setValue(item, col::mpjg, 120);
        QTemporaryDir dir;
        tables.write(dir.path());
        QList<QPair<QString, QByteArray>> files {{"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"}};
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            QByteArray content = testsupport::readAll(QDir(dir.path()).filePath(name));
            if (name == c.file) {
                ASSERT_TRUE(content.contains(c.stored));
                content.replace(c.stored, c.edited);
            }
            files.append({name, content});
        }
        const QString path = docPath(QStringLiteral("Fit%1.orv").arg(i));
        storetest::writeArchive(path, files);

        messages.clear();
        EXPECT_EQ(open(path, QStringLiteral("orv24031509302%1").arg(i)), c.opened);
        EXPECT_EQ(messages.texts(), c.messages);
        if (c.opened < 0)
            continue;
        PostQueue::drain();
        EXPECT_EQ(doc->dw_orv_bjd_data()->value(doc->titleRow(), col::renshu), Value(7));
        chooseFile(docPath("Fit.orv"));
        ASSERT_EQ(doc->ue_savefile(0), 1) << messages.texts().join('|').toStdString();
        const QByteArray saved
            = testsupport::readAll(QDir(globals().as_tempname).filePath("ORV_BJD_DATA.xml"));
        EXPECT_TRUE(saved.contains("<renshu>7</renshu>")) << saved.constData();
    }
}

// A table file that is no table at all is told so in the operator's words, whatever the stream or the
// reader found wrong, in an open and in a reopen of the working folder; what the stream finds as the file
// inflates (bytes that its encoding does not allow, a "&" that begins no reference) is refused before
// anything of the document is written.
TEST_F(StoreOpenTest, ATableFileThatIsNoTableIsToldSo)
{
    QTemporaryDir dir;
    simple().write(dir.path());
    const QString notTable
        = QStringLiteral("获取项目数据错误！\n表 ORV_BJD_RC_JINDIAN_DATA.xml 不是有效的表文件：");
    const QString badBytes
        = notTable + QStringLiteral("其中有不能按文件的编码读出的字节，或 XML 不允许的字符。");
    const struct
    {
        const char *what;
        QByteArray items;
        QString message;
        bool whileInflating;
    } cases[] = {
        {"bytes",
         "<t><r><jdid>1</jdid><bz>a\x80"
         "b</bz></r></t>",
         badBytes, true},
        {"control character",
         "<t><r><jdid>1</jdid><bz>a\x01"
         "b</bz></r></t>",
         badBytes, true},
        {"cut sequence", "<t><r><jdid>1</jdid><bz>\xE6\x8D</bz></r></t>", badBytes, true},
        {"reference", "<t><r><jdid>1</jdid><bz>a&bbbb</bz></r></t>", notTable + "其中的 XML 有误。", true},
        {"encoding", "<?xml version=\"1.0\" encoding=\"no-such\"?><t/>", badBytes, true},
        {"not closed", "<t>\n<r><jdid>1</jdid></t>", notTable + "第 2 行第 20 个字符处的 XML 有误。", false},
        {"no XML", "no table", notTable + "第 1 行第 1 个字符处的 XML 有误。", false},
    };
    int folder = 50;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QPair<QString, QByteArray>> files {{"ORVConfig.ini", "[Config]\r\nDBversion=202010\r\n"}};
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            files.append({name,
                          name == u"ORV_BJD_RC_JINDIAN_DATA.xml"
                              ? c.items
                              : testsupport::readAll(QDir(dir.path()).filePath(name))});
        }
        storetest::writeArchive(docPath("NoTable.orv"), files);
        messages.clear();
        EXPECT_EQ(open(docPath("NoTable.orv"), QStringLiteral("orv2403150930%1").arg(++folder)), -1);
        EXPECT_EQ(messages.texts(), QStringList({c.message}));
        if (c.whileInflating) {
            EXPECT_EQ(QDir(globals().as_tempname).entryList(QDir::Files), QStringList({"ORVConfig.ini"}));
        }

        // The same file in a working folder, as a crash could leave it.
        for (const auto &[name, content] : std::as_const(files))
            ASSERT_TRUE(testsupport::writeAll(QDir(globals().as_tempname).filePath(name), content));
        doc = std::make_unique<uo_bjd>();
        messages.clear();
        EXPECT_EQ(doc->ue_opentemp(), -1);
        EXPECT_EQ(messages.texts(), QStringList({c.message}));
    }
}

TEST_F(StoreOpenTest, OpensOnlyIntoAWorkingFolderOfOurs)
{
    storetest::writeDocument(docPath("Doc.orv"), simple());
    QTemporaryDir elsewhere;
    const QString stray = QDir(elsewhere.path()).filePath("orv240315093012");
    QDir().mkpath(stray);

    for (const QString &folder : {docPath("Orvanta/Temp/orv111111111111"), stray}) {
        SCOPED_TRACE(folder.toStdString());
        messages.clear();
        useWorkingFolder(folder);
        globals().as_pathfile = docPath("Doc.orv");
        globals().as_filename = "Doc.orv";
        EXPECT_EQ(doc->ue_openfile(), -1);
        EXPECT_EQ(messages.texts(), QStringList({"获取文件缓存目录出错！"}));
    }
    EXPECT_TRUE(QDir(stray).isEmpty());
}

TEST_F(StoreOpenTest, NamesInAnotherLetterCaseAreTheDocumentsOwn)
{
    // Packed elsewhere in lower case; the archive's ini (of a newer version) replaces the folder's own.
    QTemporaryDir dir;
    simple().write(dir.path());
    QList<QPair<QString, QByteArray>> files;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        files.append({name.toLower(), testsupport::readAll(QDir(dir.path()).filePath(name))});
    files.append({QStringLiteral("orvconfig.ini"), QByteArray("[config]\r\ndbversion=202010\r\n")});
    storetest::writeArchive(docPath("Lower.orv"), files);

    ASSERT_EQ(open(docPath("Lower.orv")), 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(doc->dw_rc()->rowCount(), 1);
    QStringList names = QDir(globals().as_tempname).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names,
              QStringList({"ORVConfig.ini", "ORV_BJD_DATA.xml", "ORV_BJD_RC_DATA.xml",
                           "ORV_BJD_RC_JINDIAN_DATA.xml", "ORV_BJD_SQ_DATA.xml"}));

    files.last() = {"orvconfig.ini", "[Config]\r\nDBversion=202105\r\n"};
    storetest::writeArchive(docPath("Lower.orv"), files);
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(open(docPath("Lower.orv"), "orv240315093014"), -1);
    EXPECT_EQ(messages.texts().last(), "无法打开较高版本的文件，是否下载最新版本的软件？");
}

TEST_F(StoreOpenTest, ReopenedWorkingFolderCountsAsModified)
{
    const QString target = newSavedDocument("Trip.orv");
    const QString folder = globals().as_tempname;

    // The program ended without closing: a new instance reopens the folder as it stands.
    doc = std::make_unique<uo_bjd>();
    globals().as_bjdmc.clear();
    globals().as_currentpath = docs.path();
    ASSERT_EQ(doc->ue_opentemp(), 1);
    PostQueue::drain();
    EXPECT_EQ(globals().as_bjdmc, "Trip");
    EXPECT_EQ(globals().as_orvprofile, QDir(folder).filePath("ORVConfig.ini"));
    EXPECT_EQ(globals().as_currentpath, folder);
    EXPECT_TRUE(doc->uf_checkmodified());

    globals().as_pathfile = target;
    EXPECT_EQ(doc->ue_savefile(0), 1);
    EXPECT_FALSE(doc->uf_checkmodified());
}

TEST_F(StoreOpenTest, ReopenRefusesFoldersThatAreNotOurs)
{
    const QString valid = globals().as_tempname;
    Tables t = simple();
    t.write(valid);
    const QString unnamed = makeWorkingFolder("orvabc");
    const QString noIni = makeWorkingFolder("orv240315093099");
    QFile::remove(QDir(noIni).filePath("ORVConfig.ini"));
    const QString link = docPath("Orvanta/Temp/orv240315093088");
    QFile::link(valid, link);
    QTemporaryDir elsewhere;
    const QString stray = QDir(elsewhere.path()).filePath("orv240315093012");
    QDir().mkpath(stray);
    t.write(stray);
    (void)IniFile::writeString(QDir(stray).filePath("ORVConfig.ini"), "Config", "DBversion", "202010");

    struct Case
    {
        QString folder;
        QString message;
    };
    const Case cases[] = {
        {"  ", "文件缓存目录不存在！"},
        {docPath("Orvanta/Temp/orv000000000000"), "获取文件缓存目录出错！"},
        {unnamed, "文件缓存目录不存在！"},
        {link, "文件缓存目录不存在！"},
        {stray, "文件缓存目录不存在！"},
        {noIni, "获取文件配置信息出错，无法打开文件！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        messages.clear();
        globals().as_tempname = c.folder;
        EXPECT_EQ(doc->ue_opentemp(), -1);
        EXPECT_EQ(messages.texts(), QStringList({c.message}));
    }
    EXPECT_EQ(QDir(stray).entryList(QDir::Files).size(), 5);
}

} // namespace
