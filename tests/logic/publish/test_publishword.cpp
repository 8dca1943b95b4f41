// Publishing a quotation into Word files: templates made by the tests, filled through the document's
// interfaces, checked in the written file (and, where LibreOffice is installed, by LibreOffice).

#include "app/orvanta.h"
#include "logic/control/controlruns.h"
#include "logic/control/refreshchain.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/publish/publishword.h"
#include "logic/publish/templaterefusal.h"
#include "logic/settings/refdata.h"
#include "runtime/docxdocument.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/officeconverter.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "runtime/wordbinaryfile.h"
#include "runtime/xmltablefile.h"
#include "support/docxfiles.h"
#include "support/guilinquotation.h"
#include "support/newdocumenttest.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>

#include <sys/file.h>

#include <cerrno>

#include <functional>
#include <tuple>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace {

using namespace orv;
using namespace testsupport::wml;

const QString kOk = QStringLiteral("已成功发布报价单！");
// The default template's line of the standard items' total.
const QString kStandardLine = QStringLiteral("标配项目费用（元/人）");
// The final message of a publication that went through names where the file is.
QString done(const QString &target)
{
    return kOk + QStringLiteral("\n文件位置：") + QDir::toNativeSeparators(target);
}

// The lines LibreOffice reads of a file, as they read: it indents the headings of its own .doc files.
QStringList officeLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

// The bookmark starts of a main story's XML that no end of their id closes, by name.
QStringList startsWithoutEnd(const QString &xml)
{
    static const QRegularExpression starts(
        QStringLiteral("<w:bookmarkStart w:id=\"([^\"]*)\" w:name=\"([^\"]*)\""));
    QStringList names;
    for (auto it = starts.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!xml.contains(QStringLiteral("<w:bookmarkEnd w:id=\"") + m.captured(1) + u'"'))
            names << m.captured(2);
    }
    return names;
}

// Takes the start (or the end) of the bookmark `name` out of a main story's XML and returns it; empty,
// after a test failure, when the story holds no such bookmark.
QString takeMarker(QString &xml, const QString &name, bool start)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("<w:bookmarkStart w:id=\"(\\d+)\" w:name=\"%1\"/>")
                                 .arg(QRegularExpression::escape(name)))
              .match(xml);
    EXPECT_TRUE(m.hasMatch()) << name.toStdString();
    if (!m.hasMatch())
        return {};
    const QString marker
        = start ? m.captured(0) : QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(m.captured(1));
    xml.remove(xml.indexOf(marker, start ? 0 : m.capturedEnd()), marker.size());
    return marker;
}

// Puts `marker` into a main story's XML right behind the first `place` behind `after` (nothing: from the
// beginning), or in front of it.
void putMarker(QString &xml, const QString &marker, const QString &place, bool behind = true,
               const QString &after = {})
{
    const qsizetype from = after.isEmpty() ? 0 : xml.indexOf(after);
    const qsizetype at = from < 0 ? -1 : xml.indexOf(place, from);
    ASSERT_GE(at, 0) << place.toStdString();
    xml.insert(behind ? at + place.size() : at, marker);
}

// The lines of `story` that differ from those of `reference` at the same place; both hold as many.
QStringList differingLines(const QStringList &story, const QStringList &reference)
{
    EXPECT_EQ(story.size(), reference.size()) << story.join(u'|').toStdString() << "\n"
                                              << reference.join(u'|').toStdString();
    QStringList differing;
    for (qsizetype i = 0; i < std::min(story.size(), reference.size()); ++i) {
        if (story.at(i) != reference.at(i))
            differing << story.at(i);
    }
    return differing;
}

class Publish : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        ASSERT_TRUE(out.isValid());
        globals().as_mydocuments = out.path();
        target = out.filePath(QStringLiteral("报价.docx"));
        header().setValue(doc->titleRow(), col::bjdmc, QStringLiteral("华东五日游"));
        header().setValue(doc->titleRow(), col::scmb, QStringLiteral("t.docx"));
        interfaces().reset();
    }
    void TearDown() override
    {
        OfficeConverter::setProgram({});
        NewDocumentTest::TearDown();
    }

    Table &header() { return *doc->dw_orv_bjd_data(); }
    Table &days() { return *doc->dw_orv_bjd_rc_data(); }
    Table &items() { return *doc->dw_orv_bjd_rc_jindian_data(); }
    Table &interfaces() { return *doc->dw_orv_bjd_sq_data(); }

    // An interface row; `list` is the owning list interface of a field row.
    int addInterface(qint64 sqid, const QString &sqmc, const QString &sjy, const QString &zdmc = {},
                     const QString &mbsq = {}, qint64 list = 0, int xz = 1)
    {
        const int row = interfaces().appendRow();
        interfaces().setValue(row, col::sqid, sqid);
        interfaces().setValue(row, col::sssqid, list);
        interfaces().setValue(row, col::sqmc, sqmc);
        interfaces().setValue(row, col::sjy, sjy);
        interfaces().setValue(row, col::zdmc, zdmc);
        interfaces().setValue(row, col::mbsq, mbsq);
        interfaces().setValue(row, col::xz, xz);
        return row;
    }
    void addDay(const QString &name, const QString &picture = {}, const QString &marked = {})
    {
        int row = days().rowCount();
        if (row != 1 || !days().text(1, col::rcmc).isEmpty())
            row = days().appendRow();
        days().setValue(row, col::rcid, row);
        days().setValue(row, col::ssts, row);
        days().setValue(row, col::rcmc, name);
        days().setValue(row, col::rctp, picture);
        days().setValue(row, col::rcsmflag, marked);
    }
    void addItem(const QString &name, const QString &kind, int selfPaid, const QString &city = {})
    {
        const int row = items().appendRow();
        items().setValue(row, col::jdid, row);
        items().setValue(row, col::jdmc, name);
        items().setValue(row, col::lx, kind);
        items().setValue(row, col::ifzf, selfPaid);
        items().setValue(row, col::tc, 0);
        items().setValue(row, col::sscs, city);
    }
    void writeTemplate(const QString &body, const QString &name = QStringLiteral("t.docx"))
    {
        ASSERT_TRUE(testsupport::writeDocx(work.filePath(name), body));
    }
    // Publishes into `target` (the dialog's answer).
    int publishNow(const QString &answer = {})
    {
        dialogs.answer(answer.isEmpty() ? target : answer);
        return outputWord(*doc);
    }
    QString publishedText(const QString &path = {})
    {
        DocxDocument word;
        QString error;
        EXPECT_TRUE(word.load(path.isEmpty() ? target : path, &error)) << error.toStdString();
        return word.text();
    }
    QString publishedXml()
    {
        DocxDocument word;
        EXPECT_TRUE(word.load(target));
        return QString::fromUtf8(word.documentXml());
    }

    // The scenarios of the tests below: the document's data and the template.
    void valueScenario()
    {
        header().setValue(doc->titleRow(), col::renshu, 24);
        header().setValue(doc->titleRow(), col::wxts, QStringLiteral("带好\r\n雨具"));
        valueRows.name
            = addInterface(3, QStringLiteral("报价单名称"), QStringLiteral("报价单名称"), col::bjdmc);
        valueRows.count
            = addInterface(4, QStringLiteral("出团人数"), QStringLiteral("出团人数"), col::renshu);
        valueRows.tip = addInterface(14, QStringLiteral("温馨提示"), QStringLiteral("温馨提示"), col::wxts);
        valueRows.missing
            = addInterface(15, QStringLiteral("注意事项"), QStringLiteral("注意事项"), col::zysx);
        valueRows.field = addInterface(22, QStringLiteral("字段"), QStringLiteral("字段"), col::rcmc, {}, 1);
        writeTemplate(para(run("《") + marked(1, "报价单名称", run("名称", "<w:b/>")) + run("》"))
                      + table({para(run("人数：") + marked(2, "出团人数", run("0")))})
                      + para(start(3, "温馨提示") + run("旧")) + para(run("提示") + end(3))
                      + para(marked(4, "字段")));
    }

    void listScenario()
    {
        addDay(QStringLiteral("上海"));
        addDay(QStringLiteral("苏州"));
        addDay(QStringLiteral("杭州"));
        addItem(QStringLiteral("外滩"), QStringLiteral("景点"), 0, QStringLiteral("Xi'an"));
        addItem(QStringLiteral("游船"), QStringLiteral("景点"), 1, QStringLiteral("Xi'an"));
        addItem(QStringLiteral("夜游"), QStringLiteral("景点"), 1, QStringLiteral("上海"));
        addItem(QStringLiteral("午餐"), QStringLiteral("午餐"), 1, QStringLiteral("Xi'an"));
        addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {},
                     QStringLiteral("行程模板"));
        addInterface(22, QStringLiteral("天数"), QStringLiteral("所属天数"), col::ssts, {}, 1);
        addInterface(24, QStringLiteral("行程名称"), QStringLiteral("行程名称"), col::rcmc, {}, 1);
        addInterface(25, QStringLiteral("未选"), QStringLiteral("未选"), col::rcmc, {}, 1, 0);
        const int list = addInterface(2, QStringLiteral("项目清单"), QStringLiteral("项目列表"), {},
                                      QStringLiteral("项目模板"));
        interfaces().setValue(list, col::lx, QStringLiteral("景点"));
        interfaces().setValue(list, col::ifzf, 1);
        interfaces().setValue(list, col::sscs, QStringLiteral("Xi'an"));
        addInterface(37, QStringLiteral("项目名称"), QStringLiteral("项目名称"), col::jdmc, {}, 2);
        // The day list's anchor shares its paragraph with the heading: the days follow the heading.
        writeTemplate(para(run("行程") + marked(1, "行程安排", run("占位"))) + start(2, "行程模板")
                      + para(run("第") + marked(3, "天数") + run("天 ") + marked(4, "行程名称")
                             + marked(5, "未选", run("留")))
                      + end(2) + "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>" + para(run("项目"))
                      + "</w:tc><w:tc>" + para(run("说明")) + "</w:tc></w:tr><w:tr><w:tc>"
                      + para(start(7, "项目模板") + marked(8, "项目名称", run("X"))) + "</w:tc><w:tc>"
                      + para(run("—") + end(7)) + "</w:tc></w:tr><w:tr><w:tc>" + para(marked(6, "项目清单"))
                      + "</w:tc><w:tc>" + para({}) + "</w:tc></w:tr></w:tbl>" + para(run("完")));
    }

    void markedScenario()
    {
        addDay(QStringLiteral("上海"), {},
               QStringLiteral(
                   "游览<orv项目名称>外滩</orv>和<orv项目名称>豫园\r\n老街</orv>，<orv其它>留</orv>"));
        addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {},
                     QStringLiteral("行程模板"));
        addInterface(27, QStringLiteral("行程说明"), QStringLiteral("行程说明"), col::rcsmflag,
                     QStringLiteral("样式_行程说明"), 1);
        addInterface(37, QStringLiteral("项目名称_项目清单"), QStringLiteral("项目名称"), col::jdmc,
                     QStringLiteral("样式_项目名称"), 2);
        writeTemplate(para(marked(1, "行程安排")) + para(marked(2, "行程模板", marked(3, "行程说明")))
                      + start(4, "容器及样式")
                      + para(marked(5, "样式_项目名称", run("样", "<w:b/><w:u w:val=\"single\"/>")))
                      + para(run("样式区")) + end(4));
    }

    void picturesScenario()
    {
        ASSERT_TRUE(testsupport::writePng(work.filePath("day.png"), 30, 20));
        ASSERT_TRUE(testsupport::writePng(out.filePath("outside.png"), 30, 20));
        addDay(QStringLiteral("一"), QStringLiteral("day.png"));
        addDay(QStringLiteral("二"),
               QStringLiteral("../") + QFileInfo(out.path()).fileName() + QStringLiteral("/outside.png"));
        addDay(QStringLiteral("三"), QStringLiteral("day.png"));
        addItem(QStringLiteral("外滩"), QStringLiteral("景点"), 0);
        items().setValue(1, col::jdtp, QStringLiteral("day.png"));
        addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {},
                     QStringLiteral("行程模板"));
        addInterface(36, QStringLiteral("行程图片"), QStringLiteral("行程图片"), col::rctp,
                     QStringLiteral("样式_行程图片"), 1);
        addInterface(2, QStringLiteral("项目清单"), QStringLiteral("项目列表"), {},
                     QStringLiteral("项目模板"));
        addInterface(60, QStringLiteral("项目图片"), QStringLiteral("项目图片"), col::jdtp,
                     QStringLiteral("样式_项目图片"), 2);
        // The day placeholder floats (100 x 50 pt, top and bottom); the item placeholder holds no picture.
        const QString floating = QStringLiteral(
            "<w:r><w:drawing><wp:anchor behindDoc=\"0\" relativeHeight=\"3\"><wp:simplePos x=\"0\" y=\"0\"/>"
            "<wp:positionH "
            "relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV "
            "relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent "
            "cx=\"1270000\" "
            "cy=\"635000\"/><wp:wrapTopAndBottom/><wp:docPr id=\"1\" "
            "name=\"p\"/></wp:anchor></w:drawing></w:r>");
        writeTemplate(
            para(marked(1, "行程安排")) + para(marked(2, "行程模板", run("图") + marked(3, "行程图片")))
            + para(marked(4, "项目清单")) + para(marked(5, "项目模板", marked(6, "项目图片", run("X"))))
            + start(7, "容器及样式") + para(marked(8, "样式_行程图片", floating))
            + para(marked(9, "样式_项目图片")) + end(7));
    }

    void oneDayScenario()
    {
        addDay(QStringLiteral("一"));
        addItem(QStringLiteral("如家酒店"), QStringLiteral("住宿"), 0);
        items().setValue(1, col::ifsx, 1);
        items().setValue(1, col::jsff, QStringLiteral("<1>"));
        doc->uf_flash();
        addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {},
                     QStringLiteral("行程模板"));
        addInterface(90, QStringLiteral("住宿列表"), QStringLiteral("住宿列表"),
                     QStringLiteral("compute_zslb"), {}, 1);
        writeTemplate(para(marked(1, "行程安排")) + para(marked(2, "行程模板", marked(3, "住宿列表"))));
    }

    // The program's default template as the system default, and the built-in interfaces as a new
    // document has them.
    void useDefaultTemplate()
    {
        globals().as_dcmcpath = QStringLiteral(ORVANTA_SOURCE_DIR) + QStringLiteral("/data/template");
        Table config = refdata::newConfig();
        const int setting = config.appendRow();
        config.setValue(setting, refcol::CONFIGID, configid::kDMoBan);
        config.setValue(setting, refcol::configvalues, QStringLiteral("默认模板.docx"));
        globals().ds_config = std::make_shared<Table>(config);
        header().setValue(doc->titleRow(), col::scmb, QString());
        interfaces().reset();
        ASSERT_GT(
            XmlTableFile::read(interfaces(),
                               QStringLiteral(ORVANTA_SOURCE_DIR) + QStringLiteral("/data/sq/ORV_SQ.xml")),
            0);
    }

    // The program's default template with its main story changed by `edit`, written into the working
    // folder under `name` and named as the document's template.
    void useEditedDefaultTemplate(const QString &name, const std::function<void(QString &)> &edit)
    {
        const QString shipped = globals().as_dcmcpath + QStringLiteral("/默认模板.docx");
        QString story = QString::fromUtf8(testsupport::packagePart(shipped, "word/document.xml"));
        edit(story);
        QList<QPair<QString, QByteArray>> parts;
        for (const QString &part : testsupport::packageParts(shipped))
            parts.append(
                {part,
                 part == u"word/document.xml" ? story.toUtf8() : testsupport::packagePart(shipped, part)});
        ASSERT_TRUE(testsupport::writePackage(work.filePath(name), parts));
        header().setValue(doc->titleRow(), col::scmb, name);
    }

    // The program's default template as LibreOffice saves it as .doc, written into the working folder
    // under `name`; false after a test failure.
    bool defaultTemplateAsDoc(const QString &soffice, const QString &name)
    {
        const QByteArray saved = testsupport::convertWithOffice(
            soffice, globals().as_dcmcpath + QStringLiteral("/默认模板.docx"), QStringLiteral("doc"),
            QStringLiteral("doc"));
        EXPECT_FALSE(saved.isEmpty());
        return !saved.isEmpty() && testsupport::writeAll(work.filePath(name), saved);
    }

    // The reception standard 交通 as a fixed text (a template without tags).
    void setTransportStandard(const QString &text)
    {
        header().setValue(doc->titleRow(), col::rcjtbz, text);
        doc->uf_flash();
        PostQueue::drain();
    }

    // The program's default template with two days and an item, each with a picture.
    void defaultTemplateScenario()
    {
        useDefaultTemplate();
        ASSERT_TRUE(testsupport::writePng(work.filePath("day.png"), 30, 20));
        addDay(QStringLiteral("抵达上海"), QStringLiteral("day.png"),
               QStringLiteral("游览<orv项目名称>外滩</orv>"));
        addDay(QStringLiteral("苏州园林"), QStringLiteral("day.png"));
        addItem(QStringLiteral("拙政园"), QStringLiteral("景点"), 0);
        items().setValue(1, col::ifsx, 1);
        items().setValue(1, col::jdtp, QStringLiteral("day.png"));
    }
    // The days and items of the picture tests: the first day and two of three items with a picture
    // (`folder` holds the files), the third item self-paid.
    void picturedTrip(const QString &folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(testsupport::writePng(QDir(folder).filePath("day.png"), 30, 20));
        ASSERT_TRUE(testsupport::writePng(QDir(folder).filePath("item.png"), 20, 30));
        addDay(QStringLiteral("抵达上海"), QStringLiteral("day.png"));
        addDay(QStringLiteral("苏州园林"));
        days().setValue(1, col::rcsmcode, QStringLiteral("游览外滩"));
        days().setValue(2, col::rcsmcode, QStringLiteral("自由活动"));
        addItem(QStringLiteral("拙政园"), QStringLiteral("景点"), 0);
        addItem(QStringLiteral("豫园"), QStringLiteral("景点"), 0);
        addItem(QStringLiteral("夜游"), QStringLiteral("景点"), 1);
        for (int row = 1; row <= items().rowCount(); ++row)
            items().setValue(row, col::ifsx, 1);
        items().setValue(1, col::jdtp, QStringLiteral("item.png"));
        items().setValue(3, col::jdtp, QStringLiteral("item.png"));
        doc->uf_flash();
        PostQueue::drain();
    }
    // What python-docx reads of a file published from that trip: each picture under its day's heading
    // or its item's name, and no line where there is none.
    static void expectPicturedTrip(const QStringList &story)
    {
        SCOPED_TRACE(story.join(u'|').toStdString());
        const auto next = [&story](const QString &line) {
            const qsizetype at = story.indexOf(line);
            return at >= 0 && at + 1 < story.size() ? story.at(at + 1) : QStringLiteral("(none)");
        };
        QStringList days;
        for (const QString &line : story) {
            if (line.startsWith(QStringLiteral("第")) && line.contains(QStringLiteral("天")))
                days << line;
        }
        ASSERT_EQ(days.size(), 2);
        EXPECT_EQ(next(days.first()), QStringLiteral("[行程图片]"));
        EXPECT_EQ(next(QStringLiteral("[行程图片]")), QStringLiteral("游览外滩"));
        EXPECT_EQ(next(days.last()), QStringLiteral("自由活动"));
        EXPECT_EQ(next(QStringLiteral("|拙政园")), QStringLiteral("|[项目图片]"));
        EXPECT_EQ(next(QStringLiteral("|豫园")), QStringLiteral("|景点"));
        EXPECT_EQ(next(QStringLiteral("|夜游")), QStringLiteral("|[项目图片]"));
        EXPECT_EQ(story.count(QStringLiteral("[行程图片]")), 1);
        EXPECT_EQ(story.count(QStringLiteral("|[项目图片]")), 2);
    }
    // What LibreOffice reads of a file published from that scenario.
    static void expectDefaultScenario(const QString &text)
    {
        for (const char *value : {"华东五日游", "苏州园林", "游览外滩", "拙政园"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value << "\n" << text.toStdString();
    }

    // Back to a document with one empty day, no items and no interfaces.
    void clearDocument()
    {
        items().reset();
        interfaces().reset();
        while (days().rowCount() > 1)
            days().deleteRow(days().rowCount());
        for (const QString &column : {col::rcmc, col::rctp, col::rcsmflag})
            days().setValue(1, column, QString());
    }

    struct
    {
        int name = 0, count = 0, tip = 0, missing = 0, field = 0;
    } valueRows;
    QTemporaryDir out;
    QString target;
    FileDialogRecorder dialogs;
    MessageRecorder messages;
    OpenerRecorder opener;
    PopupRecorder popups;
};

TEST_F(Publish, ValueBookmarksAreFilledAndTheirPresenceRecorded)
{
    valueScenario();
    ASSERT_EQ(publishNow(), 1);
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
    // The progress pop-up, its bar moved on to the end, never past it.
    ASSERT_FALSE(popups.calls().isEmpty());
    EXPECT_EQ(popups.calls().first(), QStringLiteral("progress: 正在发布，可能需要几分钟时间，请稍候……"));
    int advanced = 0;
    for (const QString &call : popups.calls().mid(1))
        advanced += call.section(u' ', 1).toInt();
    EXPECT_EQ(advanced, 100);
    EXPECT_EQ(publishedText(), QStringLiteral("《华东五日游》\n人数：24\n带好\n雨具\n"));
    EXPECT_TRUE(publishedXml().contains(
        QStringLiteral("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">华东五日游")));
    EXPECT_EQ(interfaces().integer(valueRows.name, col::mbchk), 1);
    EXPECT_EQ(interfaces().integer(valueRows.count, col::mbchk), 1);
    EXPECT_EQ(interfaces().integer(valueRows.tip, col::mbchk), 1);
    EXPECT_EQ(interfaces().integer(valueRows.missing, col::mbchk), -1);
    EXPECT_TRUE(interfaces().value(valueRows.field, col::mbchk).isNull());
    ASSERT_EQ(opener.urls().size(), 1);
    EXPECT_EQ(opener.urls().first().toLocalFile(), target);
    // The dialog proposed the quotation's name with the template's extension, .docx filter first.
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().title, QStringLiteral("发布报价单"));
    EXPECT_EQ(dialogs.requests().first().name, QStringLiteral("华东五日游.docx"));
    EXPECT_EQ(dialogs.requests().first().filters.first(), QStringLiteral("Word 文件 (*.docx)"));
}

TEST_F(Publish, PriceValuesAreTheFiguresThePriceBlockShows)
{
    // The built-in price interfaces: standard, self-paid and cost totals, the discount, the quote.
    const QStringList names {QStringLiteral("标配费用"), QStringLiteral("自费费用"),
                             QStringLiteral("费用合计"), QStringLiteral("优惠金额"),
                             QStringLiteral("报价金额")};
    const QStringList columns {col::FTDYF, col::zkbj, col::hsbj, col::zk, col::zbj};
    QString body;
    for (qsizetype i = 0; i < names.size(); ++i) {
        addInterface(17 + i, names.at(i), names.at(i), columns.at(i));
        body += para(marked(int(i) + 1, names.at(i)) + run(QStringLiteral(" 元")));
    }
    writeTemplate(body);
    struct Case
    {
        const char *what;
        Value zk, zbj;
        const char *printed; // the five figures, one a line
    };
    // FTDYF 1800 and zkbj 200 throughout: the cost 2000.
    const Case cases[] = {
        {"nothing typed", Value(), Value(), "1800 元\n200 元\n2000 元\n0 元\n2000 元"},
        {"a rate", Value(*Decimal::fromString(u"0.95")), Value(),
         "1800 元\n200 元\n2000 元\n100 元\n1900 元"},
        {"an amount off", Value(Decimal(150)), Value(), "1800 元\n200 元\n2000 元\n150 元\n1850 元"},
        {"a typed quote", Value(*Decimal::fromString(u"0.95")), Value(Decimal(1888)),
         "1800 元\n200 元\n2000 元\n100 元\n1888 元"},
        {"a quote of 0 counts as none", Value(), Value(Decimal(0)),
         "1800 元\n200 元\n2000 元\n0 元\n2000 元"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int row = doc->titleRow();
        header().setValue(row, col::FTDYF, Decimal(1800));
        header().setValue(row, col::zkbj, Decimal(200));
        header().setValue(row, col::hsbj, Decimal(2000));
        header().setValue(row, col::zk, c.zk);
        header().setValue(row, col::zbj, c.zbj);
        ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(publishedText(), QString::fromUtf8(c.printed));
    }
}

TEST_F(Publish, ListBlocksRepeatPerDayAndPerFilteredItem)
{
    listScenario();
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    // The row of the list's bookmark goes once the copies stand in front of it.
    EXPECT_EQ(publishedText(),
              QStringLiteral("行程\n第1天 上海留\n第2天 苏州留\n第3天 杭州留\n项目\n说明\n游船\n—\n完"));
}

TEST_F(Publish, MarkedValuesTakeTheirSamplesFormatAndTheContainerGoes)
{
    markedScenario();
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    // A marker of no field goes like every leftover of the tag language; its value stays.
    EXPECT_EQ(publishedText(), QStringLiteral("游览外滩和豫园\n老街，留"));
    const QString xml = publishedXml();
    // 外滩, and 豫园 with the break and 老街: each value over its whole length.
    EXPECT_EQ(xml.count(QStringLiteral("<w:u w:val=\"single\"/>")), 2);
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<w:u w:val=\"single\"/></w:rPr><w:t xml:space=\"preserve\">豫园</w:t><w:br/>"
                       "<w:t xml:space=\"preserve\">老街</w:t></w:r>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("样式区")));
}

TEST_F(Publish, PicturesTakeTheirPlaceholdersSizeAndWrap)
{
    picturesScenario();
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    const QString xml = publishedXml();
    // Days 1 and 3 float at the placeholder's size, anchored to their paragraph; day 2's name leads out
    // of the working folder and counts as missing (a space).
    EXPECT_EQ(xml.count(QStringLiteral("<wp:anchor")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("<wp:wrapTopAndBottom/>")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("<wp:positionV relativeFrom=\"paragraph\">")), 2);
    EXPECT_EQ(xml.count(QStringLiteral("descr=\"行程图片\"")), 2);
    // The 3:2 day picture at the largest size its proportions fit into the 100 x 50 pt box.
    EXPECT_EQ(xml.count(QStringLiteral("<wp:extent cx=\"952500\" cy=\"635000\"/>")), 2);
    // The item picture keeps the default 90 x 60 pt inline, not the day placeholder's size.
    EXPECT_EQ(xml.count(QStringLiteral("<wp:inline")), 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<wp:extent cx=\"1143000\" cy=\"762000\"/>")));
    EXPECT_EQ(publishedText(), QStringLiteral("图\n图 \n图\n"));
    EXPECT_EQ(testsupport::packagePart(target, "word/media/orv_image1.png"),
              testsupport::readAll(work.filePath("day.png")));
}

TEST_F(Publish, AOneDayTripGetsItsListWideValues)
{
    oneDayScenario();
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    const QString expected
        = doc->uf_getsqdata(days(), QStringLiteral("d_orv_bjd_rc"), QStringLiteral("compute_zslb"), 1);
    EXPECT_TRUE(expected.contains(QStringLiteral("如家酒店")));
    EXPECT_EQ(publishedText(), expected);
}

TEST_F(Publish, AFileNoApplicationOpensIsStillPublishedAndSaysWhereItIs)
{
    valueScenario();
    const QString shown = QStringLiteral("“") + QDir::toNativeSeparators(target) + QStringLiteral("”");
    const QList<QPair<OpenResult::Failure, QString>> answers = {
        {OpenResult::NotOpened,
         QStringLiteral("没有程序能打开") + shown + QStringLiteral("，请为这类文件设置默认程序。")},
        {OpenResult::NoOpener, missingOpenerMessage(shown)},
    };
    for (const auto &[answer, why] : answers) {
        SCOPED_TRACE(why.toStdString());
        QFile::remove(target);
        interfaces().setValue(valueRows.name, col::mbchk, Value());
        messages.clear();
        opener.setAnswer(answer);
        EXPECT_EQ(publishNow(), 1);
        EXPECT_EQ(messages.texts(),
                  QStringList {QStringLiteral("报价单已发布到") + shown
                               + QStringLiteral("。\n无法在本机打开它：") + why});
        EXPECT_TRUE(QFileInfo(target).isFile());
        EXPECT_EQ(interfaces().integer(valueRows.name, col::mbchk), 1);
    }

    // The desktop takes the file and says only after the run that nothing opened it: the run has
    // told where the file is, and the operator hears then that it could not be opened here.
    QFile::remove(target);
    messages.clear();
    opener.setAnswer(OpenResult::None);
    EXPECT_EQ(publishNow(), 1);
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
    opener.answerLater(OpenResult::NotOpened);
    PostQueue::drain();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().at(1).title, kTitleError);
    EXPECT_EQ(messages.texts().at(1),
              QStringLiteral("报价单已发布到") + shown + QStringLiteral("。\n无法在本机打开它：")
                  + answers.first().second);
}

TEST_F(Publish, AListWithoutRowsLeavesNeitherItsPlaceholderNorItsSample)
{
    addItem(QStringLiteral("外滩"), QStringLiteral("景点"), 0);
    const int list = addInterface(2, QStringLiteral("自费项目"), QStringLiteral("项目列表"), {},
                                  QStringLiteral("项目模板"));
    interfaces().setValue(list, col::ifzf, 1); // self-paid only: no item is
    addInterface(37, QStringLiteral("项目名称"), QStringLiteral("项目名称"), col::jdmc, {}, 2);
    writeTemplate(para(run("自费项目：")) + para(marked(1, "自费项目", run("【自费插入处】")))
                  + start(2, "项目模板") + para(run("示例：") + marked(3, "项目名称", run("示例项目")))
                  + para(run("示例说明")) + end(2) + para(run("完")));
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(publishedText(), QStringLiteral("自费项目：\n完"));
}

// A section (a bookmark named "可省略_…" around a heading and what it heads) is left out when the
// interfaces inside it show nothing, a list without rows among them; it stays as drawn when one of them
// shows something, and when it holds no interface at all.
TEST_F(Publish, ASectionIsLeftOutWhenItsInterfacesShowNothing)
{
    addItem(QStringLiteral("外滩"), QStringLiteral("景点"), 0);
    addInterface(16, QStringLiteral("报价备注"), QStringLiteral("报价备注"), col::bz);
    const int list = addInterface(2, QStringLiteral("自费项目"), QStringLiteral("项目列表"), {},
                                  QStringLiteral("项目模板"));
    interfaces().setValue(list, col::ifzf, 1); // self-paid only: no item is
    addInterface(37, QStringLiteral("项目名称"), QStringLiteral("项目名称"), col::jdmc, {}, 2);
    const QString body = para(start(1, "可省略_备注") + run("备注")) + table({para(marked(2, "报价备注"))})
        + end(1) + para(start(3, "可省略_自费") + run("自费项目")) + para(marked(4, "自费项目"))
        + start(5, "项目模板") + para(marked(6, "项目名称", run("示例"))) + end(5) + end(3)
        + para(start(7, "可省略_说明") + run("说明") + marked(8, "无此接口", run("文字"))) + para(run("固定"))
        + end(7) + para(run("完"));
    const struct
    {
        const char *what;
        QString remark;
        QString text;
    } cases[] = {
        {"nothing to show", QString(), QStringLiteral("说明文字\n固定\n完")},
        {"only spaces", QStringLiteral("  "), QStringLiteral("说明文字\n固定\n完")},
        {"a remark", QStringLiteral("含税"), QStringLiteral("备注\n含税\n说明文字\n固定\n完")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        header().setValue(doc->titleRow(), col::bz, c.remark);
        writeTemplate(body);
        ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(publishedText(), c.text);
    }
}

// A section drawn from its heading to the end of the paragraph of a list's sample block, as a selection
// from the heading to the end of that paragraph makes it (the block of paragraphs or a table row): left
// out with its heading when the list has no row, as one ending behind the block; kept with the rows
// when it has. Published from the .docx and from LibreOffice's .doc of it (each in a process of its
// own), read by python-docx; no bookmark of the file is left without its end.
class PublishSectionInBlock : public Publish, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(PublishSectionInBlock, ASectionEndingInsideAListsBlockIsLeftOutWithTheList)
{
    const QString format = QString::fromLatin1(GetParam());
    const QString soffice = testsupport::sofficePath();
    if (format == u"doc" && soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const QString python = testsupport::pythonWithDocx();
    addItem(QStringLiteral("外滩"), QStringLiteral("景点"), 0);
    const int list = addInterface(2, QStringLiteral("自费项目"), QStringLiteral("项目列表"), {},
                                  QStringLiteral("项目模板"));
    interfaces().setValue(list, col::ifzf, 1); // self-paid only
    addInterface(37, QStringLiteral("项目名称"), QStringLiteral("项目名称"), col::jdmc, {}, 2);
    const QString heading = para(start(1, "可省略_自费") + run("自费项目"));
    const struct
    {
        const char *what;
        QString body;
        QString withRow; // the text published with a self-paid item
    } shapes[] = {
        {"a block of paragraphs",
         para(run("前言")) + heading + para(marked(2, "自费项目")) + start(3, "项目模板")
             + para(run("项目：") + marked(4, "项目名称", run("示例项目")) + end(1)) + end(3)
             + para(run("完")),
         QStringLiteral("前言\n自费项目\n项目：外滩\n完")},
        {"a table row",
         para(run("前言")) + heading
             + twoCellTable({cell(run("项目")) + cell(run("说明")), cell(marked(2, "自费项目")) + cell({}),
                             cell(start(3, "项目模板") + marked(4, "项目名称", run("示例项目")))
                                 + cell(run("自理") + end(1) + end(3))})
             + para(run("完")),
         QStringLiteral("前言\n自费项目\n项目\n说明\n外滩\n自理\n完")},
        {"a section starting where the block starts",
         para(run("前言")) + para(marked(2, "自费项目")) + start(3, "项目模板") + start(1, "可省略_自费")
             + para(run("项目：") + marked(4, "项目名称", run("示例项目"))) + end(3) + para(run("另付"))
             + end(1) + para(run("完")),
         QStringLiteral("前言\n项目：外滩\n另付\n完")},
        {"a section starting inside the block",
         para(run("前言")) + para(marked(2, "自费项目")) + start(3, "项目模板")
             + para(run("项目：") + start(1, "可省略_自费") + marked(4, "项目名称", run("示例项目"))) + end(3)
             + para(run("另付")) + end(1) + para(run("完")),
         QStringLiteral("前言\n项目：外滩\n另付\n完")},
    };
    QStringList templates;
    for (qsizetype i = 0; i < qsizetype(std::size(shapes)); ++i) {
        templates << work.filePath(QStringLiteral("shape%1.docx").arg(i));
        ASSERT_TRUE(testsupport::writeDocx(templates.last(), shapes[i].body));
    }
    if (format == u"doc") {
        const QStringList converted = testsupport::convertedByOffice(soffice, templates, format, format);
        ASSERT_EQ(converted.size(), templates.size());
        for (qsizetype i = 0; i < templates.size(); ++i) {
            templates[i] = work.filePath(QStringLiteral("shape%1.doc").arg(i));
            ASSERT_TRUE(QFile::copy(converted.at(i), templates.at(i)));
        }
    }
    for (qsizetype i = 0; i < qsizetype(std::size(shapes)); ++i) {
        SCOPED_TRACE(shapes[i].what);
        header().setValue(doc->titleRow(), col::scmb, QFileInfo(templates.at(i)).fileName());
        for (const bool selfPaid : {false, true}) {
            SCOPED_TRACE(selfPaid ? "a self-paid item" : "no self-paid item");
            items().setValue(1, col::ifzf, selfPaid ? 1 : 0);
            const QString published
                = out.filePath(QStringLiteral("shape%1-%2.docx").arg(i).arg(selfPaid ? "row" : "none"));
            messages.clear();
            ASSERT_EQ(publishNow(published), 1) << messages.texts().join(u'|').toStdString();
            EXPECT_EQ(messages.texts(), QStringList {done(published)});
            EXPECT_EQ(publishedText(published), selfPaid ? shapes[i].withRow : QStringLiteral("前言\n完"));
            const QString xml = QString::fromUtf8(testsupport::packagePart(published, "word/document.xml"));
            EXPECT_EQ(startsWithoutEnd(xml), QStringList {}) << xml.toStdString();
            if (!selfPaid) {
                EXPECT_FALSE(xml.contains(QStringLiteral("可省略_"))) << "the section's bookmark stayed";
            }
            if (!python.isEmpty()) {
                const QStringList paragraphs = testsupport::docxParagraphs(python, published);
                if (!selfPaid) {
                    EXPECT_EQ(paragraphs, (QStringList {QStringLiteral("前言"), QStringLiteral("完")}));
                    EXPECT_TRUE(testsupport::docxTables(python, published).isEmpty());
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PublishSectionInBlock, ::testing::Values("docx", "doc"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// A value bookmark that stands inside a list's block, as the head count pasted into the day heading: it
// is filled before the block is copied, so every row prints the value and none the template's sample,
// whatever the interfaces' order. Read by python-docx.
TEST_F(Publish, AValueInsideAListsBlockIsPrintedInEveryRow)
{
    addDay(QStringLiteral("上海"));
    addDay(QStringLiteral("苏州"));
    header().setValue(doc->titleRow(), col::renshu, 10);
    addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {}, QStringLiteral("行程模板"));
    addInterface(24, QStringLiteral("行程名称"), QStringLiteral("行程名称"), col::rcmc, {}, 1);
    const int count = addInterface(4, QStringLiteral("出团人数"), QStringLiteral("出团人数"), col::renshu);
    writeTemplate(para(run("行程")) + para(marked(1, "行程安排")) + start(2, "行程模板")
                  + para(marked(3, "行程名称", run("名称")) + run("（")
                         + marked(4, "出团人数", run("参团人数")) + run(" 人）"))
                  + end(2) + para(run("完")));
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
    EXPECT_EQ(publishedText(), QStringLiteral("行程\n上海（10 人）\n苏州（10 人）\n完"));
    EXPECT_EQ(interfaces().integer(count, col::mbchk), 1);
    const QString python = testsupport::pythonWithDocx();
    if (!python.isEmpty()) {
        EXPECT_EQ(testsupport::docxParagraphs(python, target),
                  (QStringList {QStringLiteral("行程"), QStringLiteral("上海（10 人）"),
                                QStringLiteral("苏州（10 人）"), QStringLiteral("完")}));
    }
}

TEST_F(Publish, BookmarksATemplateHoldsOnlyInPartAreNamedInTheFinalMessage)
{
    addDay(QStringLiteral("上海"));
    header().setValue(doc->titleRow(), col::renshu, 12);
    valueRows.name = addInterface(3, QStringLiteral("报价单名称"), QStringLiteral("报价单名称"), col::bjdmc);
    addInterface(4, QStringLiteral("出团人数"), QStringLiteral("出团人数"), col::renshu);
    addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {}, QStringLiteral("行程模板"));
    addInterface(24, QStringLiteral("行程名称"), QStringLiteral("行程名称"), col::rcmc, {}, 1);
    // A start without any end, a list block reduced to a point, and a container without end.
    writeTemplate(para(start(1, "报价单名称") + run("名称")) + para(marked(2, "出团人数", run("0")))
                  + para(marked(3, "行程安排"))
                  + para(run("第") + marked(4, "行程模板") + marked(5, "行程名称"))
                  + para(start(6, "容器及样式") + run("样式")));
    ASSERT_EQ(publishNow(), 1);
    EXPECT_EQ(
        messages.texts(),
        QStringList {QStringLiteral("报价单已发布到“") + QDir::toNativeSeparators(target)
                     + QStringLiteral("”。\n")
                     + publish::text::notFilled({QStringLiteral("报价单名称"), QStringLiteral("行程安排"),
                                                 QStringLiteral("容器及样式")})});
    EXPECT_EQ(interfaces().integer(valueRows.name, col::mbchk), -1);
    EXPECT_EQ(interfaces().integer(3, col::mbchk), -1) << "the list whose block is a point";
    EXPECT_TRUE(publishedText().contains(QStringLiteral("\n12\n"))); // the head count still went in
    EXPECT_FALSE(publishedText().contains(QStringLiteral("第"))) << "the sample of the list";
}

// Nothing meant for the template's author reaches the customer: an interface that cannot be filled
// loses its placeholder and its sample, is named in the final message, and its mbchk is -1, so that
// the toolbox shows it as missing.
TEST_F(Publish, WhatCannotBeFilledLeavesNoPlaceholderAndIsNamed)
{
    addItem(QStringLiteral("外滩"), QStringLiteral("景点"), 0);
    header().setValue(doc->titleRow(), col::renshu, 12);
    const QString heads = QStringLiteral("人数：");
    // The item list's sample row and its insertion row, in a table of two columns.
    const QString cell = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>");
    auto itemTable = [&](const QString &blockStart, const QString &blockEnd,
                         const QString &firstCellEnd = {}) {
        return "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
               "<w:tr>"
            + cell + para(run("项目")) + "</w:tc>" + cell + para(run("金额")) + "</w:tc></w:tr><w:tr>" + cell
            + para(blockStart + marked(11, "项目名称", run("项占位：名称")) + firstCellEnd) + "</w:tc>" + cell
            + para(marked(12, "项目金额", run("项占位：金额")) + blockEnd) + "</w:tc></w:tr><w:tr>" + cell
            + para(marked(13, "项目清单", run("【项目插入处】"))) + "</w:tc>" + cell + para({})
            + "</w:tc></w:tr></w:tbl>";
    };
    struct Case
    {
        const char *what;
        QString body;
        QString zdmc; // of the value interface
        QString message; // the final message's last line
        bool listFails = true;
    };
    const QString valueLine = para(run(heads) + marked(14, "出团人数", run("【人数】")));
    const QList<Case> cases = {
        {"a row block reduced to a point, as LibreOffice's conversion leaves it",
         itemTable(marked(10, "项目模板"), {}) + valueLine, col::renshu,
         publish::text::notFilled({QStringLiteral("项目清单")})},
        {"a list whose template block the template lacks", itemTable({}, {}) + valueLine, col::renshu,
         publish::text::notFilled({QStringLiteral("项目清单")})},
        {"a list with a field outside its block", itemTable(start(10, "项目模板"), {}, end(10)) + valueLine,
         col::renshu, publish::text::notFilled({QStringLiteral("项目清单")})},
        {"a value interface saved by an older dialog, without a column",
         itemTable(start(10, "项目模板"), end(10)) + valueLine, QString(),
         publish::text::withoutData({QStringLiteral("出团人数")}), false},
        {"a value interface whose column the header does not have",
         itemTable(start(10, "项目模板"), end(10)) + valueLine, QStringLiteral("nosuch"),
         publish::text::withoutData({QStringLiteral("出团人数")}), false},
    };
    const int list = addInterface(2, QStringLiteral("项目清单"), QStringLiteral("项目列表"), {},
                                  QStringLiteral("项目模板"));
    addInterface(37, QStringLiteral("项目名称"), QStringLiteral("项目名称"), col::jdmc, {}, 2);
    addInterface(38, QStringLiteral("项目金额"), QStringLiteral("项目金额"), QStringLiteral("compute_bjje"),
                 {}, 2);
    const int value = addInterface(4, QStringLiteral("出团人数"), QStringLiteral("出团人数"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeTemplate(c.body);
        interfaces().setValue(value, col::zdmc, c.zdmc);
        QFile::remove(target);
        messages.clear();
        ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
        ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(messages.texts().first().startsWith(
            publish::text::publishedTo(QDir::toNativeSeparators(target))));
        EXPECT_TRUE(messages.texts().first().endsWith(c.message)) << messages.texts().first().toStdString();
        EXPECT_EQ(interfaces().integer(list, col::mbchk), c.listFails ? -1 : 1);
        EXPECT_EQ(interfaces().integer(value, col::mbchk), c.listFails ? 1 : -1);
        const QString text = publishedText();
        for (const char *placeholder : {"占位", "【", "】"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(placeholder))) << placeholder << "\n"
                                                                        << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("外滩")), !c.listFails) << text.toStdString();
        EXPECT_TRUE(text.contains(c.listFails ? QStringLiteral("人数：12") : QStringLiteral("人数：")))
            << text.toStdString();
    }
}

// Templates as LibreOffice saves them: the test's own template converted to .docx and to .doc by
// LibreOffice, then published; the results read by LibreOffice and python-docx. The day list's row
// block spans two table cells and holds the day's picture. Each format in a process of its own, so
// that their conversions run side by side.
class PublishSavedByLibreOffice : public Publish, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(PublishSavedByLibreOffice, TemplatesSavedByLibreOfficeFillTheirRowsAndLoseTheirSamples)
{
    const QString format = QString::fromLatin1(GetParam());
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_TRUE(testsupport::writePng(work.filePath("sample.png"), 20, 10));
    ASSERT_TRUE(testsupport::writePng(work.filePath("day.png"), 30, 20));
    for (const QString &name : {QStringLiteral("上海"), QStringLiteral("苏州"), QStringLiteral("杭州")})
        addDay(name, QStringLiteral("day.png"),
               QStringLiteral("游览<orv项目名称>") + name + QStringLiteral("</orv><orv:执行范围>"));
    addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {}, QStringLiteral("行程模板"));
    addInterface(24, QStringLiteral("行程名称"), QStringLiteral("行程名称"), col::rcmc, {}, 1);
    addInterface(27, QStringLiteral("行程说明"), QStringLiteral("行程说明"), col::rcsmflag,
                 QStringLiteral("样式_行程说明"), 1);
    addInterface(36, QStringLiteral("行程图片"), QStringLiteral("行程图片"), col::rctp,
                 QStringLiteral("样式_行程图片"), 1);
    const QString floating = QStringLiteral(
        "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" "
        "simplePos=\"0\" relativeHeight=\"3\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
        "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
        "<wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
        "<wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx=\"1270000\" cy=\"635000\"/>"
        "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapTopAndBottom/>"
        "<wp:docPr id=\"1\" name=\"p\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
        "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
        "<pic:cNvPr id=\"1\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
        "r:embed=\"rIdSample\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
        "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"635000\"/></a:xfrm><a:prstGeom "
        "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
        "</wp:anchor></w:drawing></w:r>");
    const QString cell = QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>");
    const QString body = para(run("一、行程安排："))
        + "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol "
          "w:w=\"3000\"/></w:tblGrid><w:tr>"
        + cell + para(run("行程")) + "</w:tc>" + cell + para(run("说明")) + "</w:tc></w:tr><w:tr>" + cell
        + para(start(2, "行程模板") + marked(3, "行程名称", run("示例名称"))) + "</w:tc>" + cell
        + para(marked(4, "行程说明", run("示例说明")) + marked(8, "行程图片", run("图")) + end(2))
        + "</w:tc></w:tr><w:tr>" + cell + para(marked(1, "行程安排", run("【插入处】"))) + "</w:tc>" + cell
        + para({}) + "</w:tc></w:tr></w:tbl>" + para(run("完")) + start(5, "容器及样式")
        + para(run("样式区") + marked(6, "样式_行程图片", floating))
        + para(marked(7, "样式_行程说明", run("示例文字", "<w:b/>"))) + end(5);
    const QString source = out.filePath(QStringLiteral("office/source.docx"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(source).path()));
    ASSERT_TRUE(testsupport::writeDocx(
        source, body,
        {{"word/_rels/document.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
          "Id=\"rIdSample\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
          "Target=\"media/sample.png\"/></Relationships>"},
         {"word/media/sample.png", testsupport::readAll(work.filePath("sample.png"))}}));
    // LibreOffice's own save of the template.
    const QByteArray saved = testsupport::convertWithOffice(soffice, source, format, format);
    ASSERT_FALSE(saved.isEmpty());
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("lo.") + format), saved));

    // Saved as .docx, the container and the row block come back as a start without end and a second
    // bookmark of the same name: both are whole again. Saved as .doc, LibreOffice's reading shrinks
    // the row block to a point in its first cell; the .doc itself still says where it ends.
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("lo.") + format);
    const QString published = out.filePath(QStringLiteral("from-") + format + QStringLiteral(".docx"));
    ASSERT_EQ(publishNow(published), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(published)});
    EXPECT_EQ(interfaces().integer(1, col::mbchk), 1);
    // A picture a day, each in its own row.
    const QString xml = QString::fromUtf8(testsupport::packagePart(published, "word/document.xml"));
    EXPECT_EQ(xml.count(QStringLiteral("descr=\"行程图片\"")), 3);

    const QStringList texts = testsupport::officeTexts(soffice, {published});
    ASSERT_EQ(texts.size(), 1);
    const QString &text = texts.first();
    for (const char *sample : {"示例文字", "样式区", "<orv", "</orv>", "示例", "【插入处】", "图"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(sample))) << sample << "\n" << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("一、行程安排：\n"))) << text.toStdString();
    // Every day as a row of the template's table.
    for (const QString &line :
         {QStringLiteral("游览上海"), QStringLiteral("游览苏州"), QStringLiteral("游览杭州")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    bool available = false;
    const QList<int> rows = testsupport::pythonDocxTableRows(published, &available);
    if (available) {
        EXPECT_EQ(rows, QList<int> {4}) << "the heading row and a row per day";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PublishSavedByLibreOffice, ::testing::Values("docx", "doc"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

// A day list drawn as the one row of a two-cell table, its anchor an empty bookmark at the start of the
// row: LibreOffice's .doc of the template fills as the .docx it came from, a row per day with its
// picture, read alike by python-docx and LibreOffice.
TEST_F(Publish, ADocTemplateFillsItsRowsAsItsDocxTwin)
{
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_TRUE(testsupport::writePng(work.filePath("day.png"), 30, 20));
    for (const QString &name : {QStringLiteral("上海"), QStringLiteral("苏州"), QStringLiteral("杭州")})
        addDay(name, QStringLiteral("day.png"));
    addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {}, QStringLiteral("行程模板"));
    addInterface(22, QStringLiteral("天数"), QStringLiteral("所属天数"), col::ssts, {}, 1);
    addInterface(24, QStringLiteral("行程名称"), QStringLiteral("行程名称"), col::rcmc, {}, 1);
    addInterface(36, QStringLiteral("行程图片"), QStringLiteral("行程图片"), col::rctp, {}, 1);
    writeTemplate(testsupport::dayRowTemplate(), QStringLiteral("twin.docx"));
    const QByteArray saved = testsupport::convertWithOffice(
        soffice, work.filePath(QStringLiteral("twin.docx")), QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("twin.doc")), saved));

    QStringList published;
    for (const QString &format : {QStringLiteral("docx"), QStringLiteral("doc")}) {
        SCOPED_TRACE(format.toStdString());
        header().setValue(doc->titleRow(), col::scmb, QStringLiteral("twin.") + format);
        published << out.filePath(QStringLiteral("from-") + format + QStringLiteral(".docx"));
        messages.clear();
        ASSERT_EQ(publishNow(published.last()), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.texts(), QStringList {done(published.last())});
        EXPECT_EQ(interfaces().integer(1, col::mbchk), 1);
        const QString xml
            = QString::fromUtf8(testsupport::packagePart(published.last(), "word/document.xml"));
        EXPECT_EQ(xml.count(QStringLiteral("descr=\"行程图片\"")), 3);
        EXPECT_FALSE(xml.contains(QStringLiteral("w:name=\"行程"))) << "a bookmark of the list stayed";
    }
    const QString python = testsupport::pythonWithDocx();
    if (!python.isEmpty()) {
        const QList<QList<QStringList>> rows {{{QStringLiteral("第1天 上海"), QString()},
                                               {QStringLiteral("第2天 苏州"), QString()},
                                               {QStringLiteral("第3天 杭州"), QString()}}};
        EXPECT_EQ(testsupport::docxTables(python, published.first()), rows);
        EXPECT_EQ(testsupport::docxTables(python, published.last()), rows);
    }
    const QStringList texts = testsupport::officeTexts(soffice, published);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("第3天 杭州"))) << texts.first().toStdString();
    EXPECT_EQ(texts.last(), texts.first());
}

// A template that holds none of the document's interfaces (not made for it, or its bookmark table
// damaged) says so, naming them: nothing of the quotation went in.
TEST_F(Publish, ATemplateHoldingNoneOfTheInterfacesSaysSo)
{
    addDay(QStringLiteral("上海"));
    addInterface(3, QStringLiteral("报价单名称"), QStringLiteral("报价单名称"), col::bjdmc);
    addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {}, QStringLiteral("行程模板"));
    addInterface(24, QStringLiteral("行程名称"), QStringLiteral("行程名称"), col::rcmc, {}, 1);
    writeTemplate(para(run("行程")));
    ASSERT_EQ(publishNow(), 1);
    EXPECT_EQ(
        messages.texts(),
        QStringList {publish::text::publishedTo(QDir::toNativeSeparators(target)) + u'\n'
                     + publish::text::noneFound({QStringLiteral("报价单名称"), QStringLiteral("行程安排")})});
    EXPECT_EQ(interfaces().integer(1, col::mbchk), -1);
    EXPECT_EQ(interfaces().integer(2, col::mbchk), -1);
    // One found is enough for a publication as usual.
    writeTemplate(para(marked(1, "报价单名称", run("名称"))));
    QFile::remove(target);
    messages.clear();
    ASSERT_EQ(publishNow(), 1);
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
}

// LibreOffice's .doc of a template, its bookmark table or its text's pieces damaged: nothing of the
// quotation goes where LibreOffice's reading of the damaged bookmarks would put it, and the final
// message names what was not filled. Each damage in a process of its own, so that
// their conversions run side by side.
class PublishDamagedDoc : public Publish, public ::testing::WithParamInterface<testsupport::DocDamage>
{
};

TEST_P(PublishDamagedDoc, NamesTheInterfacesItCouldNotFind)
{
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    addDay(QStringLiteral("上海"));
    addInterface(1, QStringLiteral("行程安排"), QStringLiteral("行程列表"), {}, QStringLiteral("行程模板"));
    addInterface(24, QStringLiteral("行程名称"), QStringLiteral("行程名称"), col::rcmc, {}, 1);
    writeTemplate(testsupport::dayRowTemplate(), QStringLiteral("twin.docx"));
    const QByteArray saved = testsupport::convertWithOffice(
        soffice, work.filePath(QStringLiteral("twin.docx")), QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("twin.doc")), saved));
    const QByteArray damaged = testsupport::damagedDoc(work.filePath(QStringLiteral("twin.doc")), GetParam());
    ASSERT_FALSE(damaged.isEmpty());
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("damaged.doc")), damaged));
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("damaged.doc"));
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    // Bookmarks whose positions the file gives wrongly are incomplete; a text that cannot be read
    // leaves LibreOffice's reading, which holds no bookmark.
    const bool positions = GetParam() != testsupport::DocDamage::PiecesBeyondStream;
    const QStringList names {QStringLiteral("行程安排")};
    EXPECT_EQ(
        messages.texts(),
        QStringList {publish::text::publishedTo(QDir::toNativeSeparators(target)) + u'\n'
                     + (positions ? publish::text::notFilled(names) : publish::text::noneFound(names))});
    EXPECT_EQ(interfaces().integer(1, col::mbchk), -1);
    const QString python = testsupport::pythonWithDocx();
    if (!python.isEmpty()) {
        for (const QList<QStringList> &table : testsupport::docxTables(python, target)) {
            for (const QStringList &row : table)
                EXPECT_FALSE(row.join(u'|').contains(QStringLiteral("上海"))) << row.join(u'|').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, PublishDamagedDoc,
                         ::testing::Values(testsupport::DocDamage::PositionsBeyondText,
                                           testsupport::DocDamage::StartsAfterEnds,
                                           testsupport::DocDamage::PiecesBeyondStream),
                         [](const ::testing::TestParamInfo<testsupport::DocDamage> &info) {
                             switch (info.param) {
                             case testsupport::DocDamage::PositionsBeyondText:
                                 return std::string("PositionsBeyondText");
                             case testsupport::DocDamage::StartsAfterEnds:
                                 return std::string("StartsAfterEnds");
                             case testsupport::DocDamage::PiecesBeyondStream:
                                 break;
                             }
                             return std::string("PiecesBeyondStream");
                         });

// The default template with a page header, saved as .doc by LibreOffice, one bookmark's place given
// wrongly and nothing else changed: 报价单名称 ending inside the page header or starting beyond all the
// text, 出发日期 starting behind its end or ending behind its table. LibreOffice's reading of such a file
// misplaces or loses the other bookmarks as well. The damaged
// bookmark costs its own interface only: every other fills as from the intact file, read alike by
// python-docx and LibreOffice, no character of a sample stays beside a value, and the final message
// and the interfaces' mbchk name the damaged one alone.
TEST_F(Publish, ADamagedBookmarkOfADocTemplateCostsItsOwnInterfaceOnly)
{
    const QString python = testsupport::pythonWithDocx();
    const QString soffice = testsupport::sofficePath();
    if (python.isEmpty() || soffice.isEmpty())
        GTEST_SKIP() << "python-docx or LibreOffice is not installed; the published files are not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    const QString headed = work.filePath(QStringLiteral("headed.docx"));
    ASSERT_TRUE(testsupport::withPageHeader(globals().as_dcmcpath + QStringLiteral("/默认模板.docx"), headed,
                                            QStringLiteral("桂林山水旅行社")));
    const QByteArray saved
        = testsupport::convertWithOffice(soffice, headed, QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_FALSE(saved.isEmpty());
    const QString intact = work.filePath(QStringLiteral("intact.doc"));
    ASSERT_TRUE(testsupport::writeAll(intact, saved));
    WordBinaryFile binary;
    ASSERT_TRUE(binary.load(intact));
    qsizetype dateEnd = -1;
    qsizetype daysStart = -1;
    for (const WordBinaryFile::Bookmark &b : binary.bookmarks()) {
        if (b.name == u"出发日期")
            dateEnd = b.end;
        if (b.name == u"行程安排")
            daysStart = b.start;
    }
    ASSERT_GT(dateEnd, 0);
    ASSERT_GT(daysStart, dateEnd);

    const auto checks = [this] {
        QList<int> values;
        for (int row = 1; row <= interfaces().rowCount(); ++row)
            values << int(interfaces().integer(row, col::mbchk));
        return values;
    };
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("intact.doc"));
    const QString reference = out.filePath(QStringLiteral("intact.docx"));
    ASSERT_EQ(publishNow(reference), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(reference)});
    const QList<int> referenceChecks = checks();
    const QList<QList<QStringList>> referenceTables = testsupport::docxTables(python, reference);
    const QStringList referenceParagraphs = testsupport::docxParagraphs(python, reference);
    ASSERT_FALSE(referenceTables.isEmpty());

    // The same crossing in the .docx: 出发日期's end moved in front of 行程安排's start.
    const QString crossing = work.filePath(QStringLiteral("crossing.docx"));
    {
        QString body = QString::fromUtf8(testsupport::packagePart(headed, "word/document.xml"));
        const QRegularExpressionMatch date
            = QRegularExpression(QStringLiteral("w:name=\"出发日期\"/><w:r>.*?</w:r>(<w:bookmarkEnd [^>]*>)"))
                  .match(body);
        ASSERT_TRUE(date.hasMatch());
        const QString end = date.captured(1);
        body.remove(date.capturedStart(1), end.size());
        const qsizetype days
            = body.indexOf(QRegularExpression(QStringLiteral("<w:bookmarkStart [^>]*w:name=\"行程安排\"")));
        ASSERT_GT(days, 0);
        body.insert(days, end);
        QList<QPair<QString, QByteArray>> parts;
        for (const QString &part : testsupport::packageParts(headed))
            parts.append(
                {part,
                 part == u"word/document.xml" ? body.toUtf8() : testsupport::packagePart(headed, part)});
        ASSERT_TRUE(testsupport::writePackage(crossing, parts));
    }
    const struct
    {
        const char *what;
        QString name;
        testsupport::BookmarkMarker marker;
        qsizetype position; // -1: the .docx above
    } cases[] = {
        // The page header's text follows the main story.
        {"报价单名称 ends inside the page header", QStringLiteral("报价单名称"),
         testsupport::BookmarkMarker::End, binary.mainText().size() + 2},
        {"出发日期 starts behind its end", QStringLiteral("出发日期"), testsupport::BookmarkMarker::Start,
         dateEnd + 2},
        // LibreOffice then reads none of the file's bookmarks.
        {"报价单名称 starts beyond all the text", QStringLiteral("报价单名称"),
         testsupport::BookmarkMarker::Start, binary.mainText().size() + 100000},
        {"出发日期 ends where 行程安排 begins, behind its table", QStringLiteral("出发日期"),
         testsupport::BookmarkMarker::End, daysStart},
        {"the same in a .docx", QStringLiteral("出发日期"), testsupport::BookmarkMarker::End, -1},
    };
    QStringList files {reference};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString name = QFileInfo(crossing).fileName();
        if (c.position >= 0) {
            const QByteArray damaged = testsupport::misplacedBookmark(intact, c.name, c.marker, c.position);
            ASSERT_FALSE(damaged.isEmpty());
            name = QStringLiteral("damaged%1.doc").arg(files.size());
            ASSERT_TRUE(testsupport::writeAll(work.filePath(name), damaged));
        }
        header().setValue(doc->titleRow(), col::scmb, name);
        files << out.filePath(QStringLiteral("damaged%1.docx").arg(files.size()));
        messages.clear();
        ASSERT_EQ(publishNow(files.last()), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.texts(),
                  QStringList {publish::text::publishedTo(QDir::toNativeSeparators(files.last())) + u'\n'
                               + publish::text::notFilled({c.name})});
        for (int row = 1; row <= interfaces().rowCount(); ++row) {
            const QString sqmc = interfaces().text(row, col::sqmc);
            EXPECT_EQ(interfaces().integer(row, col::mbchk),
                      sqmc == c.name ? -1 : referenceChecks.at(row - 1))
                << sqmc.toStdString();
        }
        // Every table cell and paragraph reads as from the intact file but the damaged interface's own.
        const QList<QList<QStringList>> tables = testsupport::docxTables(python, files.last());
        const QStringList paragraphs = testsupport::docxParagraphs(python, files.last());
        QStringList differing;
        ASSERT_EQ(tables.size(), referenceTables.size());
        for (qsizetype t = 0; t < tables.size(); ++t) {
            ASSERT_EQ(tables.at(t).size(), referenceTables.at(t).size()) << "table " << t;
            for (qsizetype r = 0; r < tables.at(t).size(); ++r) {
                for (qsizetype k = 0; k < tables.at(t).at(r).size(); ++k) {
                    if (tables.at(t).at(r).at(k) != referenceTables.at(t).at(r).value(k))
                        differing << tables.at(t).at(r).at(k);
                }
            }
        }
        ASSERT_EQ(paragraphs.size(), referenceParagraphs.size())
            << paragraphs.join(u'|').toStdString() << "\n"
            << referenceParagraphs.join(u'|').toStdString();
        for (qsizetype p = 0; p < paragraphs.size(); ++p) {
            if (paragraphs.at(p) != referenceParagraphs.at(p))
                differing << paragraphs.at(p);
        }
        // What stands in the damaged interface's place is the template's own text there.
        EXPECT_EQ(differing, QStringList {c.name});
    }

    const QStringList texts = testsupport::officeTexts(soffice, files);
    ASSERT_EQ(texts.size(), files.size());
    for (qsizetype i = 1; i < texts.size(); ++i) {
        const QStringList lines = officeLines(texts.at(i));
        const QStringList referenceLines = officeLines(texts.first());
        ASSERT_EQ(lines.size(), referenceLines.size()) << texts.at(i).toStdString();
        QStringList differing;
        for (qsizetype l = 0; l < lines.size(); ++l) {
            if (lines.at(l) != referenceLines.at(l))
                differing << lines.at(l);
        }
        EXPECT_EQ(differing, QStringList {cases[i - 1].name}) << texts.at(i).toStdString();
    }
}

TEST_F(Publish, CancelAndDeclineWriteNothingAndSayNothing)
{
    writeTemplate(para(run("x")));
    EXPECT_EQ(outputWord(*doc, {}), 0); // the dialog was cancelled
    ASSERT_TRUE(testsupport::writeAll(target, "earlier"));
    messages.answer(MessageAnswer::No);
    EXPECT_EQ(publishNow(), 0);
    EXPECT_EQ(messages.texts(), QStringList {target + QStringLiteral("文件已经存在，是否覆盖？")});
    EXPECT_EQ(testsupport::readAll(target), QByteArray("earlier"));
    EXPECT_TRUE(opener.urls().isEmpty());
}

// A file the system refuses to write names the cause the system gave after the run's own words, so that
// the operator knows what to change: a full disk, a read-only disk, a folder the user may not write. The
// earlier file stays whole, nothing is left beside it, and nothing is opened.
TEST_F(Publish, AWriteTheSystemRefusesSaysWhy)
{
    writeTemplate(para(marked(1, "报价单名称")));
    const int value = addInterface(3, QStringLiteral("报价单名称"), QStringLiteral("报价单名称"), col::bjdmc);
    for (const int code : {ENOSPC, EROFS, EACCES}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(testsupport::writeAll(target, "earlier"));
        messages.clear();
        messages.answer(MessageAnswer::Yes);
        {
            const testsupport::SimulatedWriteFailure failing(out.path(), code);
            EXPECT_EQ(publishNow(), -1);
        }
        EXPECT_EQ(messages.texts().last(),
                  publish::text::writeFailed(target) + u'\n' + writeErrorCause(code));
        EXPECT_FALSE(messages.texts().contains(kOk));
        EXPECT_EQ(testsupport::readAll(target), QByteArray("earlier"));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"报价.docx"});
        EXPECT_TRUE(interfaces().value(value, col::mbchk).isNull());
        EXPECT_TRUE(opener.urls().isEmpty());
    }
}

// LibreOffice holds no lock on a document it has open but marks it with a lock file beside it: the
// customer's copy open there is refused as one another program holds open, and stays as it is. What the
// lock file says (who, where, since when) does not matter: a lock left by a crash is LibreOffice's to
// clear.
TEST_F(Publish, AFileLibreOfficeHasOpenIsNotReplaced)
{
    writeTemplate(para(run("x")));
    const QString lock = out.filePath(QStringLiteral(".~lock.报价.docx#"));
    for (const QByteArray &holds :
         {QByteArray(",operator,desk,15.03.2024 09:30,file:///home/operator/.config/libreoffice/4;"),
          QByteArray()}) {
        SCOPED_TRACE(holds.toStdString());
        ASSERT_TRUE(testsupport::writeAll(target, "earlier"));
        ASSERT_TRUE(testsupport::writeAll(lock, holds));
        messages.clear();
        messages.answer(MessageAnswer::Yes);
        EXPECT_EQ(publishNow(), -1);
        EXPECT_EQ(messages.texts(),
                  QStringList({target + publish::text::kExists, publish::text::overwriteFailed(target)}));
        EXPECT_EQ(testsupport::readAll(target), QByteArray("earlier"));
        EXPECT_EQ(testsupport::readAll(lock), holds);
        EXPECT_TRUE(opener.urls().isEmpty());
    }
    // Once LibreOffice has closed it (and removed its lock file), the file is replaced.
    ASSERT_TRUE(QFile::remove(lock));
    messages.clear();
    messages.answer(MessageAnswer::Yes);
    EXPECT_EQ(publishNow(), 1);
    EXPECT_EQ(messages.texts().last(), done(target));
}

TEST_F(Publish, BadInputShowsItsMessageAndLeavesFileAndDocumentAlone)
{
    ASSERT_TRUE(testsupport::writeAll(work.filePath("notword.docx"), "plain text"));
    ASSERT_TRUE(testsupport::writeAll(out.filePath("outside.docx"), "x"));
    struct Case
    {
        const char *what;
        QString scmb;
        QString body;
        QString message;
        bool writesDefault = false; // no "DMoBan" either
    };
    const QList<Case> cases = {
        {"no template named", QStringLiteral(" "), {}, QStringLiteral("获取模板文件出错！"), true},
        {"a template outside the working folder",
         QStringLiteral("../") + QFileInfo(out.path()).fileName() + "/outside.docx",
         {},
         QStringLiteral("打开模板文件“../") + QFileInfo(out.path()).fileName()
             + QStringLiteral("/outside.docx”出错！\n模板名称中不能含有路径。")},
        {"a missing template",
         QStringLiteral("gone.docx"),
         {},
         QStringLiteral("打开模板文件“gone.docx”出错！\n报价单中没有这个模板文件。")},
        {"a text file named .docx",
         QStringLiteral("notword.docx"),
         {},
         publish::text::notAWordFile(QStringLiteral("notword.docx"))
             + QStringLiteral("\n文件不是Word文档（.docx）格式，或已损坏。")},
        {"a bookmark Word could not hold", QStringLiteral("t.docx"),
         para(end(1) + run("x") + start(1, "报价单名称")),
         publish::text::badBookmark(QStringLiteral("报价单名称"))},
    };
    addDay(QStringLiteral("一"));
    const int value = addInterface(3, QStringLiteral("报价单名称"), QStringLiteral("报价单名称"), col::bjdmc);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::writeAll(target, "earlier"));
        if (!c.body.isEmpty())
            writeTemplate(c.body);
        header().setValue(doc->titleRow(), col::scmb, c.scmb);
        messages.clear();
        if (c.writesDefault)
            EXPECT_EQ(outputWord(*doc, {}), -1);
        else
            EXPECT_EQ(publishNow(), -1);
        EXPECT_EQ(messages.texts().last(), c.message);
        EXPECT_FALSE(messages.texts().contains(kOk));
        EXPECT_EQ(testsupport::readAll(target), QByteArray("earlier"));
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "no temporary file stays";
        EXPECT_TRUE(interfaces().value(value, col::mbchk).isNull());
        EXPECT_TRUE(opener.urls().isEmpty());
        dialogs.clearAnswers();
    }
}

// A template that cannot be taken is named with the reason: missing where it is looked for, locked by
// another program, a macro template that a document never carries, or beyond what the program takes
// (refused before its parts cost more than a few times what they unpack to).
TEST_F(Publish, ATemplateThatCannotBeTakenIsNamedWithItsReason)
{
    const QString deep = QStringLiteral("<w:p>") + QStringLiteral("<w:r>").repeated(300)
        + QStringLiteral("</w:r>").repeated(300) + QStringLiteral("</w:p>");
    ASSERT_TRUE(testsupport::writeDocx(work.filePath("deep.docx"), deep));
    ASSERT_TRUE(testsupport::writeDocx(work.filePath("big.docx"), para(run("x")),
                                       {{"word/styles.xml", QByteArray(40 * 1024 * 1024, ' ')}}));
    writeTemplate(para(run("x")), QStringLiteral("locked.docx"));
    ASSERT_TRUE(testsupport::writeDocx(out.filePath("elsewhere.docx"), para(run("x"))));
    ASSERT_TRUE(QFile::link(out.filePath("elsewhere.docx"), work.filePath("link.docx")));
    const QString programFolder = out.filePath(QStringLiteral("templates"));
    ASSERT_TRUE(QDir().mkpath(programFolder));
    struct Case
    {
        const char *what;
        QString scmb; // blank: the default template "DMoBan"
        QString message;
    };
    const Case cases[] = {
        {"the document's own template missing", QStringLiteral("gone.docx"),
         QStringLiteral("打开模板文件“gone.docx”出错！\n报价单中没有这个模板文件。")},
        {"a macro template named by the document, never unpacked with it", QStringLiteral("宏.docm"),
         publish::text::macroTemplate(QStringLiteral("宏.docm"))},
        {"the default template missing", QString(),
         QStringLiteral("打开模板文件“默认.docx”出错！\n程序的模板文件夹“")
             + QDir::toNativeSeparators(programFolder) + QStringLiteral("”中没有这个文件。")},
        {"a link leading out of the working folder", QStringLiteral("link.docx"),
         QStringLiteral("打开模板文件“link.docx”出错！\n它是指向所在文件夹以外的链接，不能使用。")},
        {"a template held open by another program", QStringLiteral("locked.docx"),
         QStringLiteral("打开模板文件“locked.docx”出错！\n文件正被其他程序打开，请将它关闭后再发布。")},
        {"elements nested beyond the bound", QStringLiteral("deep.docx"),
         QStringLiteral("模板文件“deep.docx”超出程序能处理的上限，无法发布报价单！\n"
                        "文件中的“word/document.xml”中元素的嵌套超过 256 层。")},
        {"a part that inflates beyond the bound", QStringLiteral("big.docx"),
         QStringLiteral("模板文件“big.docx”超出程序能处理的上限，无法发布报价单！\n"
                        "文件中的“word/styles.xml”解压后超过 32 MB。")},
    };
    globals().as_dcmcpath = programFolder;
    Table config = refdata::newConfig();
    const int setting = config.appendRow();
    config.setValue(setting, refcol::CONFIGID, configid::kDMoBan);
    config.setValue(setting, refcol::configvalues, QStringLiteral("默认.docx"));
    globals().ds_config = std::make_shared<Table>(config);
    QFile locked(work.filePath("locked.docx"));
    ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(locked.handle(), LOCK_SH), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        header().setValue(doc->titleRow(), col::scmb, c.scmb);
        messages.clear();
        dialogs.clearAnswers();
        EXPECT_EQ(publishNow(), -1);
        EXPECT_EQ(messages.texts(), QStringList {c.message});
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(Publish, WithoutLibreOfficeDocFilesAreRefusedClearly)
{
    OfficeConverter::setProgram(QStringLiteral("/nonexistent/soffice"));
    writeTemplate(para(run("x")));
    ASSERT_TRUE(testsupport::writeAll(work.filePath("old.doc"), "an old Word file"));
    // A .doc target.
    EXPECT_EQ(publishNow(out.filePath(QStringLiteral("报价.doc"))), -1);
    EXPECT_EQ(messages.texts(), QStringList {publish::text::needsOffice(QStringLiteral("保存为.doc文件"))});
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("报价.doc"))));
    // A .doc template; the dialog proposes .doc first.
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("old.doc"));
    messages.clear();
    EXPECT_EQ(publishNow(), -1);
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("LibreOffice")));
    EXPECT_EQ(dialogs.requests().last().name, QStringLiteral("华东五日游.doc"));
    EXPECT_EQ(dialogs.requests().last().filters.first(), QStringLiteral("Word 97-2003文件 (*.doc)"));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A template that carries macros is refused with its reason, and nothing is published from it.
TEST_F(Publish, TemplatesWithMacrosAreRefused)
{
    const QByteArray macroTypes
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.ms-word.document.macroEnabled.main+xml\"/></Types>";
    struct Case
    {
        QString name;
        QList<QPair<QString, QByteArray>> parts;
    };
    const Case cases[] = {
        {"t.docm", {{"[Content_Types].xml", macroTypes}}},
        {"t.dotm", {}},
        {"code.docx", {{"word/vbaProject.bin", "macro code"}}},
        {"types.docx", {{"[Content_Types].xml", macroTypes}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(testsupport::writeDocx(work.filePath(c.name), para(run("x")), c.parts));
        header().setValue(doc->titleRow(), col::scmb, c.name);
        messages.clear();
        EXPECT_EQ(publishNow(), -1);
        EXPECT_EQ(messages.texts(), QStringList {publish::text::macroTemplate(c.name)});
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(Publish, ATemplatePackageIsWrittenAsADocument)
{
    ASSERT_TRUE(testsupport::writeDocx(
        work.filePath("t.dotx"), para(run("x")),
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
          "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" "
          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/"
          "></Types>"}}));
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("t.dotx"));
    // A typed name without a Word extension gets the template's document extension.
    ASSERT_EQ(publishNow(out.filePath(QStringLiteral("报价.v2"))), 1);
    const QString written = out.filePath(QStringLiteral("报价.v2.docx"));
    EXPECT_TRUE(testsupport::packagePart(written, "[Content_Types].xml").contains("document.main+xml"));
    EXPECT_FALSE(testsupport::packagePart(written, "[Content_Types].xml").contains("template.main+xml"));
}

// The program's default template tells the customer one story, read by python-docx and LibreOffice: the
// items as quoted, the self-paid ones apart and included in the quote, which says so beside the total
// of the standard items alone; every amount adds up; every heading has something under it.
TEST_F(Publish, TheDefaultTemplateGivesTheCustomerAmountsThatAddUp)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    setTransportStandard(QStringLiteral("旅游大巴，全程空调"));
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
    const QList<QList<QStringList>> tables = testsupport::docxTables(python, target);
    ASSERT_FALSE(tables.isEmpty());

    const auto number = [](const QString &text) {
        const std::optional<Decimal> value = Decimal::fromString(text.trimmed());
        EXPECT_TRUE(value.has_value()) << "not a number: " << text.toStdString();
        return value.value_or(Decimal());
    };
    const QStringList itemHeading {QStringLiteral("项目"), QStringLiteral("类别"), QStringLiteral("执行范围"),
                                   QStringLiteral("金额（元/人）")};
    QList<QList<QStringList>> itemTables;
    QMap<QString, QString> figures; // label -> printed figure
    for (const QList<QStringList> &table : tables) {
        for (const QStringList &row : table) {
            for (const QString &cell : row)
                EXPECT_NE(cell.trimmed(), QStringLiteral("0.00")) << row.join(u'|').toStdString();
            if (row.size() == 2)
                figures.insert(row.first(), row.last());
        }
        if (!table.isEmpty() && table.first() == itemHeading)
            itemTables << table;
    }
    ASSERT_EQ(itemTables.size(), 2) << "the items as quoted and the self-paid options apart";

    // The price lines: what the price block shows, per person, and the quote for the group; the
    // standard items alone beside the figures that include the self-paid ones.
    const QString standard = kStandardLine;
    const QString selfPaid = QStringLiteral("自费项目费用（元/人）");
    const QString cost = QStringLiteral("费用合计（元/人，含自费项目）");
    const QString quote = QStringLiteral("报价（元/人，含自费项目）");
    const QString group = QStringLiteral("报价总额（元，按参团人数，含自费项目）");
    EXPECT_EQ(figures.value(standard), QString::fromUtf8(testsupport::kGuilinFigures.standard));
    EXPECT_EQ(figures.value(selfPaid), QString::fromUtf8(testsupport::kGuilinFigures.selfPaid));
    EXPECT_EQ(figures.value(cost), QString::fromUtf8(testsupport::kGuilinFigures.cost));
    EXPECT_EQ(figures.value(QStringLiteral("优惠金额（元/人）")),
              QString::fromUtf8(testsupport::kGuilinFigures.discount));
    EXPECT_EQ(figures.value(quote), QString::fromUtf8(testsupport::kGuilinFigures.quote));
    EXPECT_EQ(figures.value(group), QString::fromUtf8(testsupport::kGuilinFigures.groupQuote));
    EXPECT_EQ(number(figures.value(cost)), number(figures.value(standard)) + number(figures.value(selfPaid)));
    EXPECT_EQ(number(figures.value(cost)) - number(figures.value(QStringLiteral("优惠金额（元/人）"))),
              number(figures.value(quote)));

    // Each item table: its amounts add up to its line of the quote; an included row has no amount of
    // its own.
    struct Expected
    {
        QString line;
        QStringList names;
    };
    const Expected expected[] = {
        {standard,
         {QStringLiteral("阳朔精华套餐"), QStringLiteral("　含：遇龙河竹筏"),
          QStringLiteral("　含：印象刘三姐"), QStringLiteral("桂林宾馆双人间"), QStringLiteral("旅游大巴"),
          QStringLiteral("漓江游船")}},
        {selfPaid, {QStringLiteral("银子岩")}},
    };
    for (qsizetype t = 0; t < itemTables.size(); ++t) {
        SCOPED_TRACE(expected[t].line.toStdString());
        Decimal sum;
        QStringList names;
        for (const QStringList &row : itemTables.at(t).mid(1)) {
            ASSERT_EQ(row.size(), 4) << row.join(u'|').toStdString();
            names << row.first();
            if (row.first().startsWith(QStringLiteral("　含：")))
                EXPECT_TRUE(row.last().trimmed().isEmpty()) << row.join(u'|').toStdString();
            else
                sum += number(row.last());
        }
        EXPECT_EQ(names, expected[t].names);
        EXPECT_EQ(sum, number(figures.value(expected[t].line)));
    }
    // The words of the sheet, and no internal cost column.
    bool headCount = false;
    for (const QList<QStringList> &table : tables) {
        for (const QStringList &row : table) {
            headCount = headCount || row.contains(QStringLiteral("参团人数"));
            EXPECT_FALSE(row.contains(QStringLiteral("门票单价"))) << row.join(u'|').toStdString();
        }
    }
    EXPECT_TRUE(headCount);
    // The quote's table is the last thing the customer reads, and the story still ends in a paragraph.
    EXPECT_TRUE(publishedXml().contains(QStringLiteral("</w:tbl><w:p/><w:sectPr>")));

    // As a reader shows the whole file: the self-paid section says its items are in the quote, and
    // every heading is followed by what it heads.
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the file's text is not read back";
    const QStringList texts = testsupport::officeTexts(soffice, {target});
    ASSERT_EQ(texts.size(), 1);
    const QStringList lines = texts.first().split(u'\n');
    const QString selfPaidNote = QStringLiteral("以下自费项目的费用已计入报价（含自费项目）。");
    EXPECT_TRUE(lines.contains(selfPaidNote)) << texts.first().toStdString();
    EXPECT_FALSE(texts.first().contains(QStringLiteral("另列"))) << texts.first().toStdString();
    const QStringList headings {QStringLiteral("行程安排"), QStringLiteral("接待标准"),
                                QStringLiteral("标配项目"), QStringLiteral("自费项目"),
                                QStringLiteral("报价")};
    QStringList found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (!headings.contains(line) || found.contains(line))
            continue;
        found << line;
        const QString next = i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
        EXPECT_FALSE(next.isEmpty() || headings.contains(next)) << line.toStdString() << " heads nothing";
    }
    EXPECT_EQ(found, headings) << texts.first().toStdString();
    for (const char *gone : {"温馨提示", "注意事项", "报价备注"})
        EXPECT_FALSE(texts.first().contains(QString::fromUtf8(gone))) << gone;
}

// The default template's labels hold for every document: a bamboo raft marked self-paid (40 元) under
// the standard Li River cruise is costed inside the cruise's amount, so the standard items' line claims
// no more than their listed amounts and the raft is listed as self-paid inside its item; the quote stays
// the sheet's quote. A section with nothing to show (no reception standard, no self-paid item) is left
// out, heading and all. Read by python-docx and LibreOffice.
TEST_F(Publish, TheDefaultTemplatesLabelsHoldAndEmptySectionsAreLeftOut)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    const auto rowNamed = [this](const QString &name) {
        for (int row = 1; row <= items().rowCount(); ++row) {
            if (items().text(row, col::jdmc) == name)
                return row;
        }
        return 0;
    };
    const int cruise = rowNamed(QStringLiteral("漓江游船"));
    ASSERT_GT(cruise, 0);
    items().setValue(cruise, col::dw, QStringLiteral("元"));
    const int raft = items().appendRow();
    for (const auto &[column, value] :
         QList<QPair<QString, Value>> {{col::jdid, 100},
                                       {col::ssjdid, items().integer(cruise, col::jdid)},
                                       {col::jdmc, QStringLiteral("竹筏")},
                                       {col::lx, QStringLiteral("景点")},
                                       {col::mpjg, 40},
                                       {col::sl, 1},
                                       {col::jsfs, 0},
                                       {col::jsff, QStringLiteral("<2>")},
                                       {col::tc, 0},
                                       {col::ifzf, 1},
                                       {col::ifsx, 1}})
        items().setValue(raft, column, value);
    doc->uf_flash();
    PostQueue::drain();
    const Decimal sheetStandard = header().value(doc->titleRow(), col::FTDYF).toDecimal();
    EXPECT_EQ(sheetStandard, Decimal(1913)); // 1873 and the raft's 40

    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    const QList<QList<QStringList>> tables = testsupport::docxTables(python, target);
    QMap<QString, QString> lines;
    QList<QStringList> standardRows;
    bool standards = false;
    for (const QList<QStringList> &table : tables) {
        for (const QStringList &row : table) {
            if (row.size() == 2)
                lines.insert(row.first(), row.last());
            standards = standards || row.first() == QStringLiteral("交通");
        }
        if (!table.isEmpty() && table.first().first() == QStringLiteral("项目") && standardRows.isEmpty())
            standardRows = table.mid(1);
    }
    // No line says it leaves out self-paid items while the raft is inside it.
    for (auto line = lines.cbegin(); line != lines.cend(); ++line)
        EXPECT_FALSE(line.key().contains(QStringLiteral("不含自费"))) << line.key().toStdString();
    ASSERT_TRUE(lines.contains(kStandardLine));
    EXPECT_EQ(Decimal::fromString(lines.value(kStandardLine)), sheetStandard);
    Decimal listed;
    QStringList names;
    for (const QStringList &row : std::as_const(standardRows)) {
        names << row.first();
        if (!row.last().trimmed().isEmpty())
            listed += *Decimal::fromString(row.last().trimmed());
    }
    EXPECT_EQ(listed, sheetStandard);
    const qsizetype at = names.indexOf(QStringLiteral("漓江游船"));
    ASSERT_GE(at, 0) << names.join(u'|').toStdString();
    ASSERT_LT(at + 1, names.size());
    EXPECT_EQ(names.at(at + 1), QStringLiteral("　含：竹筏(自费40元)"));
    EXPECT_EQ(standardRows.at(at).last(), QStringLiteral("255"));
    EXPECT_TRUE(standardRows.at(at + 1).last().trimmed().isEmpty());
    // No reception standard: no heading, no table of empty labelled rows.
    EXPECT_FALSE(standards);

    // One standard with a text and no self-paid item: the standards are back, the self-paid section goes.
    setTransportStandard(QStringLiteral("旅游大巴，全程空调"));
    items().setValue(rowNamed(QStringLiteral("银子岩")), col::ifzf, 0);
    doc->uf_flash();
    PostQueue::drain();
    const QString second = out.filePath(QStringLiteral("second.docx"));
    ASSERT_EQ(publishNow(second), 1) << messages.texts().join(u'|').toStdString();
    const QList<QList<QStringList>> secondTables = testsupport::docxTables(python, second);
    int itemTables = 0;
    standards = false;
    for (const QList<QStringList> &table : secondTables) {
        itemTables += !table.isEmpty() && table.first().first() == QStringLiteral("项目");
        for (const QStringList &row : table)
            standards = standards
                || row == QStringList {QStringLiteral("交通"), QStringLiteral("旅游大巴，全程空调")};
    }
    EXPECT_TRUE(standards);
    EXPECT_EQ(itemTables, 1);

    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the files' texts are not read back";
    const QStringList texts = testsupport::officeTexts(soffice, {target, second});
    ASSERT_EQ(texts.size(), 2);
    const QStringList first = texts.first().split(u'\n');
    const QStringList then = texts.last().split(u'\n');
    const auto has = [](const QStringList &lines, const QString &line) {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString &l) { return l.trimmed() == line; });
    };
    EXPECT_FALSE(has(first, QStringLiteral("接待标准"))) << texts.first().toStdString();
    EXPECT_TRUE(has(first, QStringLiteral("自费项目")));
    EXPECT_TRUE(has(then, QStringLiteral("接待标准"))) << texts.last().toStdString();
    EXPECT_FALSE(has(then, QStringLiteral("自费项目"))) << texts.last().toStdString();
    EXPECT_FALSE(texts.last().contains(QStringLiteral("以下自费项目")));
    EXPECT_TRUE(has(then, QStringLiteral("标配项目")));
}

// The default template holds the bookmark of every built-in interface a customer reads and of every
// field those lists choose: all but the full item list with its costs.
TEST_F(Publish, TheDefaultTemplateHoldsTheBookmarksOfTheBuiltInInterfaces)
{
    useDefaultTemplate();
    DocxDocument word;
    ASSERT_TRUE(word.load(globals().as_dcmcpath + QStringLiteral("/默认模板.docx")));
    const Table &sq = interfaces();
    const qint64 itemList = 2;
    int checked = 0;
    for (int row = 1; row <= sq.rowCount(); ++row) {
        const qint64 owner = sq.integer(row, col::sssqid);
        const QString name = sq.text(row, col::sqmc);
        if (sq.integer(row, col::sqid) == itemList || owner == itemList
            || (owner > 0 && sq.integer(row, col::xz) != 1))
            continue;
        EXPECT_TRUE(word.hasBookmark(name)) << name.toStdString();
        if (owner <= 0 && !sq.text(row, col::mbsq).isEmpty()) {
            EXPECT_TRUE(word.hasBookmark(sq.text(row, col::mbsq))) << sq.text(row, col::mbsq).toStdString();
        }
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

// A new document publishes through the default template the pictures its days and items have, each
// where the template draws it: under its day's heading, under the item's name in the items' tables; a
// day or an item without a picture leaves no empty line in its place. Read by python-docx.
TEST_F(Publish, TheDefaultTemplatePrintsThePicturesOfDaysAndItems)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    picturedTrip(work.path());
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
    expectPicturedTrip(testsupport::docxStory(python, target));
}

// A document saved before, its built-in lists' picture fields unchosen or missing as the interface
// dictionary of its time had them, takes the program's choice when it opens: the interfaces show the
// fields chosen and the default template prints the pictures. The operator's own list keeps its choice,
// and the open is no edit. A remark saved with a line break prints as two lines.
TEST_F(Publish, ADocumentSavedBeforeGetsThePicturesItsBuiltInListsNowChoose)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    globals().ds_dic_sq = std::make_shared<Table>(interfaces());
    for (int row = interfaces().rowCount(); row >= 1; --row) {
        const QString column = interfaces().text(row, col::zdmc);
        if (column != col::rctp && column != col::jdtp)
            continue;
        if (interfaces().integer(row, col::sssqid) > 2)
            interfaces().deleteRow(row);
        else
            interfaces().setValue(row, col::xz, 0);
    }
    const int own = addInterface(200, QStringLiteral("我的行程"), QStringLiteral("行程列表"), {},
                                 QStringLiteral("我的行程模板"));
    interfaces().setValue(own, col::xt, 0);
    const int ownPicture = addInterface(201, QStringLiteral("行程图片_我的行程"), QStringLiteral("行程图片"),
                                        col::rctp, QStringLiteral("样式_行程图片"), 200, 0);
    interfaces().setValue(ownPicture, col::xt, 0);
    header().setValue(doc->titleRow(), col::wxts, QStringLiteral("带好雨具\r\n注意防晒"));
    // The save packs the working folder it makes, the pictures with it.
    picturedTrip(QDir(work.path()).filePath(QStringLiteral("Orvanta/Temp/orv240315093012")));
    ASSERT_TRUE(saveAndReadBack({}));

    doc = std::make_unique<uo_bjd>();
    const QString folder = QDir(work.path()).filePath(QStringLiteral("Orvanta/Temp/orv240315093013"));
    ASSERT_TRUE(QDir().mkpath(folder));
    GlobalState &g = globals();
    g.as_tempname = folder;
    g.as_pathfile = QDir(saved.path()).filePath(QStringLiteral("saved.orv"));
    g.as_filename = QFileInfo(g.as_pathfile).fileName();
    g.as_bjdmc.clear();
    ASSERT_EQ(doc->ue_openfile(), 1) << messages.texts().join(u'|').toStdString();
    PostQueue::drain();
    EXPECT_FALSE(doc->hasChanges());
    const auto chosen = [this](const QString &bookmark) {
        for (int row = 1; row <= interfaces().rowCount(); ++row) {
            if (interfaces().text(row, col::sqmc) == bookmark)
                return interfaces().integer(row, col::xz);
        }
        return qint64(-1);
    };
    for (const char *field :
         {"行程图片_行程安排", "项目图片_项目清单", "项目图片_标配项目", "项目图片_自费项目"})
        EXPECT_EQ(chosen(QString::fromUtf8(field)), 1) << field;
    EXPECT_EQ(chosen(QStringLiteral("行程图片_我的行程")), 0);

    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(target)});
    const QStringList story = testsupport::docxStory(python, target);
    expectPicturedTrip(story);
    const qsizetype tips = story.indexOf(QStringLiteral("温馨提示"));
    ASSERT_GE(tips, 0) << story.join(u'|').toStdString();
    EXPECT_EQ(story.value(tips + 1), QStringLiteral("带好雨具\n注意防晒"));
}

// The document's remark, tips and notes reach the customer through the default template, each under
// its heading, a line break in it a line of its own; an empty one leaves its heading out. Read by
// python-docx and LibreOffice.
TEST_F(Publish, TheDefaultTemplatePrintsTheRemarkTipsAndNotesThatHoldText)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    addDay(QStringLiteral("抵达上海"));
    const struct
    {
        QString remark, tips, notes;
        QStringList shown; // heading, then its paragraph, for each text shown
        QStringList left; // headings left out
    } cases[] = {
        {QStringLiteral("报价有效期七天"),
         QStringLiteral("带好雨具\r\n注意防晒"),
         QString(),
         {QStringLiteral("报价备注"), QStringLiteral("报价有效期七天"), QStringLiteral("温馨提示"),
          QStringLiteral("带好雨具\n注意防晒")},
         {QStringLiteral("注意事项")}},
        {QStringLiteral("  "),
         QString(),
         QStringLiteral("老人须有家属陪同"),
         {QStringLiteral("注意事项"), QStringLiteral("老人须有家属陪同")},
         {QStringLiteral("报价备注"), QStringLiteral("温馨提示")}},
    };
    QStringList files;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.first().toStdString());
        header().setValue(doc->titleRow(), col::bz, c.remark);
        header().setValue(doc->titleRow(), col::wxts, c.tips);
        header().setValue(doc->titleRow(), col::zysx, c.notes);
        files << out.filePath(QStringLiteral("texts%1.docx").arg(files.size() + 1));
        ASSERT_EQ(publishNow(files.last()), 1) << messages.texts().join(u'|').toStdString();
        const QStringList story = testsupport::docxStory(python, files.last());
        const qsizetype at = story.indexOf(c.shown.first());
        ASSERT_GE(at, 0) << story.join(u'|').toStdString();
        EXPECT_EQ(story.mid(at, c.shown.size()), c.shown);
        for (const QString &heading : c.left)
            EXPECT_FALSE(story.contains(heading)) << heading.toStdString();
    }

    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the files' texts are not read back";
    const QStringList texts = testsupport::officeTexts(soffice, files);
    ASSERT_EQ(texts.size(), 2);
    const QStringList lines = texts.first().split(u'\n');
    const qsizetype tips = lines.indexOf(QStringLiteral("温馨提示"));
    ASSERT_GE(tips, 0) << texts.first().toStdString();
    EXPECT_EQ(lines.mid(tips + 1, 2), (QStringList {QStringLiteral("带好雨具"), QStringLiteral("注意防晒")}));
    EXPECT_FALSE(texts.first().contains(QStringLiteral("注意事项")));
    EXPECT_TRUE(texts.last().split(u'\n').contains(QStringLiteral("老人须有家属陪同")));
    EXPECT_FALSE(texts.last().contains(QStringLiteral("温馨提示")));
}

// "<orv:换行>" typed into a day's 行程安排 template is a line break on the sheet and in the published
// file, and reads the same after a save and a reopen (the file stores every line break as that tag).
TEST_F(Publish, ALineBreakTagReadsTheSameBeforeASaveAndAfterAReopen)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    ASSERT_EQ(doc->uf_setvalue(RefreshChain::Part::Days, 1, col::rcsmcode,
                               QStringLiteral("<orv:行程名称><orv:换行>下午自由活动")),
              1);
    PostQueue::drain();
    const QString expected = QStringLiteral("抵达桂林\r\n下午自由活动");
    EXPECT_EQ(days().text(1, col::rcsm), expected);
    const auto published = [&](const QString &file) {
        for (const QString &paragraph : testsupport::docxParagraphs(python, file)) {
            if (paragraph.contains(QStringLiteral("下午自由活动")))
                return paragraph;
        }
        return QString();
    };
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    const QString before = published(target);
    EXPECT_EQ(before, QStringLiteral("抵达桂林\n下午自由活动"));

    ASSERT_TRUE(saveAndReadBack({}));
    const QString file = QDir(saved.path()).filePath(QStringLiteral("saved.orv"));
    doc = std::make_unique<uo_bjd>();
    const QString folder = QDir(work.path()).filePath(QStringLiteral("Orvanta/Temp/orv240315093013"));
    ASSERT_TRUE(QDir().mkpath(folder));
    GlobalState &g = globals();
    g.as_tempname = folder;
    g.as_pathfile = file;
    g.as_filename = QFileInfo(file).fileName();
    g.as_bjdmc.clear();
    ASSERT_EQ(doc->ue_openfile(), 1) << messages.texts().join(u'|').toStdString();
    PostQueue::drain();
    EXPECT_EQ(days().text(1, col::rcsm), expected);
    const QString after = out.filePath(QStringLiteral("reopened.docx"));
    ASSERT_EQ(publishNow(after), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(published(after), before);
}

// The default template saved as .doc by LibreOffice, as an operator may keep it: its item lists' row
// blocks span four table cells, and the customer gets the same tables as from the .docx.
TEST_F(Publish, TheDefaultTemplateSavedAsDocGivesTheSameTables)
{
    const QString python = testsupport::pythonWithDocx();
    const QString soffice = testsupport::sofficePath();
    if (python.isEmpty() || soffice.isEmpty())
        GTEST_SKIP() << "python-docx or LibreOffice is not installed; the published files are not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    const QList<QList<QStringList>> fromDocx = testsupport::docxTables(python, target);

    ASSERT_TRUE(defaultTemplateAsDoc(soffice, QStringLiteral("own.doc")));
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("own.doc"));
    const QString fromDoc = out.filePath(QStringLiteral("from-doc.docx"));
    messages.clear();
    ASSERT_EQ(publishNow(fromDoc), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(fromDoc)});
    EXPECT_EQ(testsupport::docxTables(python, fromDoc), fromDocx);
    const QStringList texts = testsupport::officeTexts(soffice, {fromDoc});
    ASSERT_EQ(texts.size(), 1);
    for (const char *sample : {"项目名称", "样式", "<orv"})
        EXPECT_FALSE(texts.first().contains(QString::fromUtf8(sample))) << sample;
    EXPECT_TRUE(texts.first().contains(QStringLiteral("银子岩")));
}

// The default template kept as LibreOffice's .doc prints what the .docx prints, section by section: with
// no reception standard, one or all; each note, or notes of spaces only; self-paid items or none. A
// section with nothing to show
// is left out with its heading, and so is a standard's row whose standard is empty. Read by python-docx
// and LibreOffice.
TEST_F(Publish, TheDefaultTemplateSavedAsDocPrintsEverySectionAsTheDocx)
{
    const QString python = testsupport::pythonWithDocx();
    const QString soffice = testsupport::sofficePath();
    if (python.isEmpty() || soffice.isEmpty())
        GTEST_SKIP() << "python-docx or LibreOffice is not installed; the published files are not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    ASSERT_TRUE(defaultTemplateAsDoc(soffice, QStringLiteral("own.doc")));
    int selfPaidRow = 0;
    for (int row = 1; row <= items().rowCount(); ++row) {
        if (items().integer(row, col::ifzf) == 1)
            selfPaidRow = row;
    }
    ASSERT_GT(selfPaidRow, 0);

    // The standards' tag templates, in the template's order of rows, and their labels there.
    const QStringList standardColumns {col::rcjtbz, col::zsbz, col::cybz,  col::mpbz,
                                       col::dybz,   col::bxbz, col::qtfybz};
    const QStringList labels {QStringLiteral("交通"), QStringLiteral("住宿"), QStringLiteral("用餐"),
                              QStringLiteral("门票"), QStringLiteral("服务"), QStringLiteral("保险"),
                              QStringLiteral("其它")};
    const struct
    {
        const char *what;
        QList<int> standards; // indexes of the standards with a text
        QString remark, tips, notes;
        bool selfPaid;
    } cases[] = {
        {"nothing optional", {}, {}, {}, {}, false},
        {"其它 alone, the tips, a self-paid item", {6}, {}, QStringLiteral("请携带身份证"), {}, true},
        {"every standard, the remark and the notes",
         {0, 1, 2, 3, 4, 5, 6},
         QStringLiteral("报价七日内有效"),
         {},
         QStringLiteral("未成年人须由家长陪同"),
         false},
        {"交通 alone, every note, a self-paid item",
         {0},
         QStringLiteral("报价七日内有效"),
         QStringLiteral("请携带身份证"),
         QStringLiteral("未成年人须由家长陪同"),
         true},
        {"notes of spaces only", {}, QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("   "), false},
    };
    QStringList files;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (qsizetype i = 0; i < standardColumns.size(); ++i)
            header().setValue(doc->titleRow(), standardColumns.at(i),
                              c.standards.contains(int(i)) ? labels.at(i) + QStringLiteral("标准说明")
                                                           : QString());
        header().setValue(doc->titleRow(), col::bz, c.remark);
        header().setValue(doc->titleRow(), col::wxts, c.tips);
        header().setValue(doc->titleRow(), col::zysx, c.notes);
        items().setValue(selfPaidRow, col::ifzf, c.selfPaid ? 1 : 0);
        doc->uf_flash();
        PostQueue::drain();
        QList<QStringList> stories;
        for (const QString &scmb : {QString(), QStringLiteral("own.doc")}) {
            header().setValue(doc->titleRow(), col::scmb, scmb);
            files << out.filePath(QStringLiteral("case%1.docx").arg(files.size()));
            messages.clear();
            ASSERT_EQ(publishNow(files.last()), 1) << messages.texts().join(u'|').toStdString();
            EXPECT_EQ(messages.texts(), QStringList {done(files.last())}) << scmb.toStdString();
            stories << testsupport::docxStory(python, files.last());
        }
        ASSERT_FALSE(stories.first().isEmpty());
        const QStringList &story = stories.first();
        SCOPED_TRACE(story.join(u'|').toStdString());
        EXPECT_EQ(stories.last().join(u'|').toStdString(), story.join(u'|').toStdString());
        EXPECT_EQ(story.contains(QStringLiteral("接待标准")), !c.standards.isEmpty());
        QList<QStringList> rows;
        for (const int i : c.standards)
            rows << QStringList {labels.at(i), labels.at(i) + QStringLiteral("标准说明")};
        QList<QStringList> printed;
        for (const QList<QStringList> &table : testsupport::docxTables(python, files.at(files.size() - 2))) {
            if (!table.isEmpty() && labels.contains(table.first().first()))
                printed = table;
        }
        EXPECT_EQ(printed, rows);
        EXPECT_EQ(story.contains(QStringLiteral("自费项目")), c.selfPaid);
        EXPECT_EQ(story.contains(QStringLiteral("以下自费项目的费用已计入报价（含自费项目）。")), c.selfPaid);
        for (const auto &[heading, text] : {std::pair {QStringLiteral("报价备注"), c.remark},
                                            std::pair {QStringLiteral("温馨提示"), c.tips},
                                            std::pair {QStringLiteral("注意事项"), c.notes}}) {
            const qsizetype at = story.indexOf(heading);
            EXPECT_EQ(at >= 0, !text.trimmed().isEmpty()) << heading.toStdString();
            if (at >= 0) {
                EXPECT_EQ(story.value(at + 1), text);
            }
        }
    }
    const QStringList texts = testsupport::officeTexts(soffice, files);
    ASSERT_EQ(texts.size(), files.size());
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        EXPECT_EQ(officeLines(texts.at(i + 1)).join(u'\n').toStdString(),
                  officeLines(texts.at(i)).join(u'\n').toStdString())
            << cases[i / 2].what;
}

// A section whose bookmark a .doc template gives at wrong places cannot be judged: it stays as drawn, and
// the final message names it.
TEST_F(Publish, ASectionADocTemplateGivesWronglyIsKeptAndNamed)
{
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    ASSERT_TRUE(defaultTemplateAsDoc(soffice, QStringLiteral("intact.doc")));
    const QString intact = work.filePath(QStringLiteral("intact.doc"));
    WordBinaryFile binary;
    ASSERT_TRUE(binary.load(intact));
    const QString section = QStringLiteral("可省略_温馨提示");
    const QByteArray damaged = testsupport::misplacedBookmark(
        intact, section, testsupport::BookmarkMarker::Start, binary.mainText().size() + 100000);
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("damaged.doc")), damaged));
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("damaged.doc"));
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(),
              QStringList {publish::text::publishedTo(QDir::toNativeSeparators(target)) + u'\n'
                           + publish::text::sectionsKept({section})});
    const QStringList lines = publishedText().split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("温馨提示"))) << "kept as drawn";
    EXPECT_FALSE(lines.contains(QStringLiteral("注意事项"))) << "the sections it can judge go";
}

// Every kind of produced file, read back by LibreOffice in one start: the files of the scenarios above,
// a .docx from the program's own default template and a .doc target.
TEST_F(Publish, LibreOfficeReadsThePublishedFiles)
{
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the published files are not read back";
    QStringList files;
    QList<QStringList> expectedLines;
    const QList<std::function<void()>> scenarios = {
        [this] { valueScenario(); },    [this] { listScenario(); },   [this] { markedScenario(); },
        [this] { picturesScenario(); }, [this] { oneDayScenario(); },
    };
    for (qsizetype i = 0; i < scenarios.size(); ++i) {
        clearDocument();
        header().setValue(doc->titleRow(), col::scmb, QStringLiteral("t.docx"));
        scenarios.at(i)();
        files << out.filePath(QStringLiteral("scenario%1.docx").arg(i + 1));
        ASSERT_EQ(publishNow(files.last()), 1) << messages.texts().join(u'|').toStdString();
        expectedLines << publishedText(files.last()).split(u'\n', Qt::SkipEmptyParts);
    }
    clearDocument();
    defaultTemplateScenario();
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    const QString fromDefault = publishedText();
    for (const QString &value :
         {QStringLiteral("华东五日游"), QStringLiteral("抵达上海"), QStringLiteral("苏州园林"),
          QStringLiteral("游览外滩"), QStringLiteral("拙政园")})
        EXPECT_TRUE(fromDefault.contains(value)) << value.toStdString();
    EXPECT_FALSE(fromDefault.contains(QStringLiteral("<orv")));
    EXPECT_FALSE(fromDefault.contains(QStringLiteral("样式_")));

    const QString asDoc = out.filePath(QStringLiteral("报价97.doc"));
    ASSERT_EQ(publishNow(asDoc), 1) << messages.texts().join(u'|').toStdString();
    // An old Word file: the compound-file signature.
    EXPECT_TRUE(testsupport::readAll(asDoc).startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));

    const QStringList texts = testsupport::officeTexts(soffice, files + QStringList {target, asDoc});
    ASSERT_EQ(texts.size(), files.size() + 2);
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files.at(i).toStdString());
        for (const QString &line : expectedLines.at(i)) {
            if (!line.trimmed().isEmpty()) {
                EXPECT_TRUE(texts.at(i).contains(line.trimmed())) << line.toStdString();
            }
        }
    }
    // No tag or marker of the tag language reaches the customer, whichever template carried it.
    for (const QString &text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("orv>")) || text.contains(QStringLiteral("<orv")))
            << text.toStdString();
    // The list scenario's days come right behind their heading, and its item table holds the heading
    // row and the one item the filter keeps.
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("行程\n第1天 上海留\n"))) << texts.at(1).toStdString();
    bool available = false;
    const QList<int> rows = testsupport::pythonDocxTableRows(files.at(1), &available);
    if (available) {
        EXPECT_EQ(rows, QList<int> {2});
    }
    for (const QString &text : texts.mid(files.size()))
        expectDefaultScenario(text);
}

// A file published from a .doc template that LibreOffice made of a published file: the values it
// carried and the lists filled again, as LibreOffice reads the result.
TEST_F(Publish, LibreOfficeReadsAFilePublishedFromADocTemplate)
{
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the published file is not read back";
    defaultTemplateScenario();
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    const QByteArray asDoc
        = testsupport::convertWithOffice(soffice, target, QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("再模板.doc")), asDoc));
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("再模板.doc"));
    const QString fromDoc = out.filePath(QStringLiteral("再发布.docx"));
    ASSERT_EQ(publishNow(fromDoc), 1) << messages.texts().join(u'|').toStdString();
    const QStringList texts = testsupport::officeTexts(soffice, {fromDoc});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_FALSE(texts.first().contains(QStringLiteral("orv>"))
                 || texts.first().contains(QStringLiteral("<orv")))
        << texts.first().toStdString();
    expectDefaultScenario(texts.first());
}

// Through the default template portrait and wide landscape pictures keep their proportions at the
// largest size that fits the template's boxes: a day's 160 x 110 pt, an item's 90 x 60 (the three item
// lists share that placeholder, whose own picture is drawn in other proportions); a square one as a
// square. The same through LibreOffice's .doc of the template. Read by python-docx.
TEST_F(Publish, TheDefaultTemplatesPicturesKeepTheirProportionsInItsBoxes)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    picturedTrip(work.path());
    ASSERT_TRUE(testsupport::writePng(work.filePath("day.png"), 300, 400));
    ASSERT_TRUE(testsupport::writePng(work.filePath("item.png"), 300, 400));
    ASSERT_TRUE(testsupport::writePng(work.filePath("wide.png"), 900, 300));
    ASSERT_TRUE(testsupport::writePng(work.filePath("square.png"), 200, 200));
    items().setValue(3, col::jdtp, QStringLiteral("wide.png"));
    days().setValue(2, col::rctp, QStringLiteral("square.png"));
    const QList<std::tuple<QString, double, double>> expected = {
        {QStringLiteral("行程图片"), 82.5, 110}, // portrait day
        {QStringLiteral("行程图片"), 110, 110}, // square day
        {QStringLiteral("项目图片"), 45, 60}, // portrait item
        {QStringLiteral("项目图片"), 90, 30}, // wide self-paid item
    };
    // `points`: how far a size may be from the expected one; the proportions hold exactly.
    const auto expectPictures = [&](const QString &file, double points) {
        SCOPED_TRACE(file.toStdString());
        const QList<testsupport::DocxPicture> pictures = testsupport::docxInlinePictures(python, file);
        ASSERT_EQ(pictures.size(), expected.size());
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            const auto &[alt, width, height] = expected.at(i);
            SCOPED_TRACE(i);
            EXPECT_EQ(pictures.at(i).alt, alt);
            EXPECT_NEAR(pictures.at(i).width, width, points);
            EXPECT_NEAR(pictures.at(i).height, height, points);
            EXPECT_NEAR(pictures.at(i).width / pictures.at(i).height, width / height, 0.001);
        }
    };
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    expectPictures(target, 0.01);

    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the .doc template is not published";
    ASSERT_TRUE(defaultTemplateAsDoc(soffice, QStringLiteral("own.doc")));
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("own.doc"));
    const QString fromDoc = out.filePath(QStringLiteral("from-doc.docx"));
    messages.clear();
    ASSERT_EQ(publishNow(fromDoc), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(fromDoc)});
    // LibreOffice keeps the item placeholder's 60 pt as 59.95.
    expectPictures(fromDoc, 0.1);
}

// A template whose markers a fill would take away, or that stand where Word holds no bookmark: the day
// list's breakfast field ending inside a run of a sample line behind the cost table and the standard
// items' total starting inside a run's properties behind its own end; the tips ending in the notes' value
// paragraph, so that they take the notes' heading and the notes section's start with them. The
// publication goes through: what lost a marker is not filled and is named, everything else prints as
// from the shipped template. Under the address sanitizer nothing reads what a fill freed.
TEST_F(Publish, WhatLostAMarkerIsNamedAndNothingReadsWhatAFillRemoved)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published files are not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    header().setValue(doc->titleRow(), col::wxts, QStringLiteral("请携带身份证"));
    doc->uf_flash();
    PostQueue::drain();
    const QString reference = out.filePath(QStringLiteral("reference.docx"));
    ASSERT_EQ(publishNow(reference), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(reference)});
    const QStringList referenceStory = testsupport::docxStory(python, reference);
    QList<qint64> referenceChecks;
    for (int row = 1; row <= interfaces().rowCount(); ++row)
        referenceChecks << interfaces().integer(row, col::mbchk);
    const struct
    {
        const char *what;
        std::function<void(QString &)> edit;
        QString problem; // the final message's last line
        QStringList lost; // the interfaces whose mbchk is -1
        QStringList differing; // what the lines that differ from the shipped template's begin with
    } cases[] = {
        {"markers inside a run and a run's properties",
         [](QString &xml) {
             putMarker(xml, takeMarker(xml, QStringLiteral("行程早餐_行程安排"), false),
                       QStringLiteral("<w:r>"), true, QStringLiteral("w:name=\"样式_执行方式\"/>"));
             putMarker(xml, takeMarker(xml, QStringLiteral("标配费用"), true),
                       QStringLiteral("</w:rPr><w:t xml:space=\"preserve\">附加算法："), false);
         },
         publish::text::notFilled({QStringLiteral("行程早餐_行程安排"), QStringLiteral("标配费用")}),
         {QStringLiteral("行程安排"), QStringLiteral("标配费用")},
         {QStringLiteral("早餐："), QStringLiteral("|0")}},
        {"a value taking a section's start",
         [](QString &xml) {
             putMarker(xml, takeMarker(xml, QStringLiteral("温馨提示"), false), QStringLiteral("</w:p>"),
                       false, QStringLiteral("w:name=\"注意事项\"/>"));
         },
         publish::text::sectionsKept({QStringLiteral("可省略_注意事项")}),
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        useEditedDefaultTemplate(QStringLiteral("moved.docx"), c.edit);
        const QString published = out.filePath(QStringLiteral("moved-%1.docx").arg(&c - cases));
        messages.clear();
        ASSERT_EQ(publishNow(published), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.texts(),
                  QStringList {publish::text::publishedTo(QDir::toNativeSeparators(published)) + u'\n'
                               + c.problem});
        for (int row = 1; row <= interfaces().rowCount(); ++row) {
            const QString sqmc = interfaces().text(row, col::sqmc);
            EXPECT_EQ(interfaces().integer(row, col::mbchk),
                      c.lost.contains(sqmc) ? -1 : referenceChecks.at(row - 1))
                << sqmc.toStdString();
        }
        const QStringList differing
            = differingLines(testsupport::docxStory(python, published), referenceStory);
        for (const QString &line : differing) {
            EXPECT_TRUE(std::any_of(c.differing.cbegin(), c.differing.cend(), [&](const QString &begin) {
                return line.startsWith(begin);
            })) << line.toStdString();
        }
        const QString xml = QString::fromUtf8(testsupport::packagePart(published, "word/document.xml"));
        static const QRegularExpression inRun(QStringLiteral("<w:r>(?:(?!</w:r>).)*<w:bookmark"));
        EXPECT_FALSE(xml.contains(inRun)) << "a marker where Word holds none stays";
    }
    header().setValue(doc->titleRow(), col::scmb, QString());
}

// A value or a list's field whose bookmark spans tables, a cell's edge or another interface's bookmark
// cannot take a value without taking them with it: 报价单名称's end moved to the end of the story (as
// Word moves a bookmark given again to a selection from the title to the end), a day field's end moved
// there too. It is not filled, its template text stays, it is named, and everything else prints as from
// the shipped template, an older file of the name replaced by a whole one; the same through
// LibreOffice's .doc of such a template.
TEST_F(Publish, ABookmarkHoldingTablesOrOtherInterfacesIsNotFilled)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published files are not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    const QString reference = out.filePath(QStringLiteral("reference.docx"));
    ASSERT_EQ(publishNow(reference), 1) << messages.texts().join(u'|').toStdString();
    const QStringList referenceStory = testsupport::docxStory(python, reference);
    QList<qint64> referenceChecks;
    for (int row = 1; row <= interfaces().rowCount(); ++row)
        referenceChecks << interfaces().integer(row, col::mbchk);
    const auto toTheEnd = [](const QString &name) {
        return [name](QString &xml) {
            putMarker(xml, takeMarker(xml, name, false), QStringLiteral("<w:sectPr"), false);
        };
    };
    const struct
    {
        const char *what;
        QString name;
        QString sample; // the template's text it keeps
        QString interface; // the interface whose mbchk is -1
    } cases[] = {
        {"a value's end at the end of the story", QStringLiteral("报价单名称"), QStringLiteral("报价单名称"),
         QStringLiteral("报价单名称")},
        {"a day field's end at the end of the story", QStringLiteral("行程名称_行程安排"),
         QStringLiteral("行程名称"), QStringLiteral("行程安排")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        useEditedDefaultTemplate(QStringLiteral("moved.docx"), toTheEnd(c.name));
        ASSERT_TRUE(testsupport::writeAll(target, "an older file"));
        messages.answer(MessageAnswer::Yes);
        messages.clear();
        ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.texts().last().toStdString(),
                  (publish::text::publishedTo(QDir::toNativeSeparators(target)) + u'\n'
                   + publish::text::notFilled({c.name}))
                      .toStdString());
        for (int row = 1; row <= interfaces().rowCount(); ++row) {
            const QString sqmc = interfaces().text(row, col::sqmc);
            EXPECT_EQ(interfaces().integer(row, col::mbchk),
                      sqmc == c.interface ? -1 : referenceChecks.at(row - 1))
                << sqmc.toStdString();
        }
        const QStringList differing = differingLines(testsupport::docxStory(python, target), referenceStory);
        EXPECT_FALSE(differing.isEmpty());
        for (const QString &line : differing)
            EXPECT_TRUE(line.contains(c.sample)) << line.toStdString();
    }

    // LibreOffice's .doc of the first: the same as from LibreOffice's .doc of the shipped template.
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; the .doc route is not published";
    ASSERT_TRUE(defaultTemplateAsDoc(soffice, QStringLiteral("intact.doc")));
    useEditedDefaultTemplate(QStringLiteral("moved.docx"), toTheEnd(QStringLiteral("报价单名称")));
    const QByteArray moved = testsupport::convertWithOffice(
        soffice, work.filePath(QStringLiteral("moved.docx")), QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("moved.doc")), moved));
    QList<QStringList> stories;
    for (const QString &name : {QStringLiteral("intact.doc"), QStringLiteral("moved.doc")}) {
        header().setValue(doc->titleRow(), col::scmb, name);
        const QString published = out.filePath(name + QStringLiteral(".docx"));
        messages.clear();
        ASSERT_EQ(publishNow(published), 1) << messages.texts().join(u'|').toStdString();
        stories << testsupport::docxStory(python, published);
    }
    EXPECT_EQ(differingLines(stories.last(), stories.first()), QStringList {QStringLiteral("报价单名称")});
    EXPECT_EQ(messages.texts().last().section(u'\n', 1).toStdString(),
              publish::text::notFilled({QStringLiteral("报价单名称")}).toStdString());
}

// 出团人数 moved to the very start of the day heading ("参团人数 人第1天…"), its start written in front of
// the day block's start or behind it, with nothing between, and LibreOffice's .doc of the first: every
// day prints the head count, no value stands alone behind the days, and the three files read alike.
TEST_F(Publish, MarkersAtOnePlaceDecideNothingByTheirOrder)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published files are not read back";
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    const auto moved = [](bool inFront) {
        return [inFront](QString &xml) {
            const QString end = takeMarker(xml, QStringLiteral("出团人数"), false);
            const QString start = takeMarker(xml, QStringLiteral("出团人数"), true);
            putMarker(xml, start, QStringLiteral("<w:bookmarkStart w:id=\"6\" w:name=\"行程模板\"/>"),
                      !inFront);
            putMarker(xml,
                      QStringLiteral("<w:r><w:t xml:space=\"preserve\">参团人数</w:t></w:r>") + end
                          + QStringLiteral("<w:r><w:t xml:space=\"preserve\"> 人</w:t></w:r>"),
                      QStringLiteral("<w:pStyle w:val=\"Heading2\"/></w:pPr>"));
        };
    };
    const QString soffice = testsupport::sofficePath();
    QStringList files;
    for (const bool inFront : {true, false}) {
        SCOPED_TRACE(inFront ? "in front of the block's start" : "behind the block's start");
        useEditedDefaultTemplate(QStringLiteral("heading.docx"), moved(inFront));
        files << out.filePath(QStringLiteral("heading%1.docx").arg(files.size()));
        messages.clear();
        ASSERT_EQ(publishNow(files.last()), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.texts(), QStringList {done(files.last())});
        if (inFront && !soffice.isEmpty()) {
            const QByteArray asDoc
                = testsupport::convertWithOffice(soffice, work.filePath(QStringLiteral("heading.docx")),
                                                 QStringLiteral("doc"), QStringLiteral("doc"));
            ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("heading.doc")), asDoc));
        }
    }
    if (!soffice.isEmpty()) {
        header().setValue(doc->titleRow(), col::scmb, QStringLiteral("heading.doc"));
        files << out.filePath(QStringLiteral("heading-doc.docx"));
        messages.clear();
        ASSERT_EQ(publishNow(files.last()), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.texts(), QStringList {done(files.last())});
    }
    const QStringList story = testsupport::docxStory(python, files.first());
    SCOPED_TRACE(story.join(u'|').toStdString());
    QStringList headings;
    for (const QString &line : story) {
        if (line.contains(QStringLiteral("天　")))
            headings << line;
    }
    ASSERT_EQ(headings.size(), 5);
    for (const QString &heading : std::as_const(headings))
        EXPECT_TRUE(heading.startsWith(QStringLiteral("12 人第"))) << heading.toStdString();
    EXPECT_FALSE(story.contains(QStringLiteral("12")));
    EXPECT_FALSE(story.join(u'|').contains(QStringLiteral("参团人数 人第")));
    for (const QString &file : files.mid(1))
        EXPECT_EQ(testsupport::docxStory(python, file), story) << file.toStdString();
}

// The default template as LibreOffice leaves it when it saves again a .doc made from its own .doc: every
// section reduced to a point, with a second point "<name>_Copy_1" where its end was, and the item lists'
// row blocks reduced to points. No section marks anything to leave out: the final message names them as
// left as drawn, beside the lists it could not fill.
TEST_F(Publish, SectionsThatSpanNothingAreNamedAsLeftAsDrawn)
{
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    QStringList sections;
    useEditedDefaultTemplate(QStringLiteral("points.docx"), [&sections](QString &xml) {
        static const QRegularExpression named(
            QStringLiteral("<w:bookmarkStart w:id=\"(\\d+)\" w:name=\"([^\"]*)\"/>"));
        QList<std::pair<QString, QString>> points; // id, name
        for (auto it = named.globalMatch(xml); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(2).startsWith(QStringLiteral("可省略_")))
                sections << m.captured(2);
            if (m.captured(2).startsWith(QStringLiteral("可省略_"))
                || m.captured(2).endsWith(QStringLiteral("项目模板")))
                points.append({m.captured(1), m.captured(2)});
        }
        for (const auto &[id, name] : std::as_const(points)) {
            const QString end = QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id);
            const QString copy = name.startsWith(QStringLiteral("可省略_"))
                ? QStringLiteral(
                      "<w:bookmarkStart w:id=\"%1\" w:name=\"%2_Copy_1\"/><w:bookmarkEnd w:id=\"%1\"/>")
                      .arg(id.toInt() + 1000)
                      .arg(name)
                : QString();
            xml.replace(end, copy);
            putMarker(xml, end, QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id, name));
        }
    });
    ASSERT_EQ(sections.size(), 13);
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(
        messages.texts(),
        QStringList {publish::text::publishedTo(QDir::toNativeSeparators(target)) + u'\n'
                     + publish::text::notFilled({QStringLiteral("标配项目"), QStringLiteral("自费项目")})
                     + u'\n' + publish::text::sectionsKept(sections)});
    // As drawn: the headings stay, with what they head.
    const QStringList lines = publishedText().split(u'\n');
    for (const char *heading : {"接待标准", "报价备注", "温馨提示", "注意事项"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(heading))) << heading;
}
// The sections and the bookmarks a template may hold are bounded, as its elements are: one beyond is
// refused with its reason before any work (a .doc before its conversion), nothing written. At the bound,
// sections nested around a value all go when it shows nothing and all stay when it shows something.
TEST_F(Publish, SectionsAndBookmarksAreBoundedAndEachSectionDoesWhatItMarks)
{
    addInterface(16, QStringLiteral("报价备注"), QStringLiteral("报价备注"), col::bz);
    const auto nested = [](int count) {
        QString opening;
        QString closing;
        for (int i = 0; i < count; ++i) {
            opening += start(100 + i, QStringLiteral("可省略_%1").arg(i));
            closing.prepend(end(100 + i));
        }
        return opening + para(run("备注") + marked(1, "报价备注")) + closing + para(run("完"));
    };
    for (const auto &[remark, text] : {std::pair {QString(), QStringLiteral("完")},
                                       std::pair {QStringLiteral("含税"), QStringLiteral("备注含税\n完")}}) {
        SCOPED_TRACE(text.toStdString());
        header().setValue(doc->titleRow(), col::bz, remark);
        writeTemplate(nested(int(publish::kMaxSections)));
        QFile::remove(target);
        messages.clear();
        ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(messages.texts(), QStringList {done(target)});
        EXPECT_EQ(publishedText(), text);
    }
    const struct
    {
        const char *what;
        QString body;
        QString reason;
    } beyond[] = {
        {"a section more", nested(int(publish::kMaxSections) + 1),
         QStringLiteral("模板中名称以“可省略_”开头的书签（可省略部分）超过 1000 个。")},
        {"a bookmark more", para(start(1, "x").repeated(int(DocxLimits::kMaxBookmarks) + 1) + run("x")),
         QStringLiteral("文件的正文中书签超过 10000 个。")},
    };
    for (const auto &c : beyond) {
        SCOPED_TRACE(c.what);
        writeTemplate(c.body);
        QFile::remove(target);
        messages.clear();
        dialogs.clearAnswers();
        EXPECT_EQ(publishNow(), -1);
        EXPECT_EQ(messages.texts(),
                  QStringList {QStringLiteral("模板文件“t.docx”超出程序能处理的上限，无法发布报价单！\n")
                               + c.reason});
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // A .doc template is refused from its own bookmark table, before its conversion.
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; no .doc template is made";
    writeTemplate(nested(int(publish::kMaxSections) + 1), QStringLiteral("many.docx"));
    const QByteArray asDoc = testsupport::convertWithOffice(
        soffice, work.filePath(QStringLiteral("many.docx")), QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_TRUE(testsupport::writeAll(work.filePath(QStringLiteral("many.doc")), asDoc));
    OfficeConverter::setProgram(QStringLiteral("/nonexistent/soffice"));
    header().setValue(doc->titleRow(), col::scmb, QStringLiteral("many.doc"));
    messages.clear();
    dialogs.clearAnswers();
    EXPECT_EQ(publishNow(out.filePath(QStringLiteral("报价.doc"))), -1);
    EXPECT_EQ(messages.texts(),
              QStringList {QStringLiteral("模板文件“many.doc”超出程序能处理的上限，无法发布报价单！\n")
                           + beyond[0].reason});
}

// A list copies its block once for every day or item: a template within its own bounds whose day block
// is large enough to make the published story go beyond what a publication may write is refused before
// the copies are made, with the list, its block's size and the rows it would take named; nothing is
// written, and an older file of the name stays.
TEST_F(Publish, AListWhoseCopiesWouldGoBeyondTheBoundIsRefusedBeforeTheyAreMade)
{
    useDefaultTemplate();
    testsupport::fillGuilinQuotation(*doc);
    doc->uf_flash();
    PostQueue::drain();
    const qint64 perDay = publish::kMaxPublishedElements / days().rowCount() + 1;
    useEditedDefaultTemplate(QStringLiteral("large.docx"), [perDay](QString &xml) {
        const qsizetype block = xml.indexOf(QStringLiteral("w:name=\"行程模板\""));
        ASSERT_GE(block, 0);
        const qsizetype paragraphEnd = xml.indexOf(QStringLiteral("</w:p>"), block);
        ASSERT_GE(paragraphEnd, 0);
        xml.insert(paragraphEnd + 6, QStringLiteral("<w:p/>").repeated(perDay));
    });
    ASSERT_TRUE(testsupport::writeAll(target, "an older file"));
    messages.answer(MessageAnswer::Yes);
    messages.clear();
    EXPECT_EQ(publishNow(), -1);
    ASSERT_EQ(messages.messages().size(), 2) << messages.texts().join(u'|').toStdString();
    const QString refusal = messages.texts().last();
    EXPECT_TRUE(
        refusal.startsWith(QStringLiteral("模板文件“large.docx”超出程序能处理的上限，无法发布报价单！\n"
                                          "列表“行程安排”的模板部分有 ")))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("要为 5 行各复制一次，发布的文件将超过 2000000 个元素。")))
        << refusal.toStdString();
    EXPECT_EQ(testsupport::readAll(target), "an older file");
    header().setValue(doc->titleRow(), col::scmb, QString());
}

// What a phone and a camera give reaches the customer as taken, at the size it prints: a portrait
// photo stored as landscape pixels with an EXIF orientation goes in upright, with no orientation but
// that one, in a portrait box; a large photo goes in at 300 pixels an inch of its box; a small picture as
// it is. The working folder keeps every original. Read by python-docx.
TEST_F(Publish, PhotosReachTheCustomerUprightAtTheSizeTheyPrint)
{
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    useDefaultTemplate();
    picturedTrip(work.path());
    const QByteArray phone = testsupport::orientedJpeg(testsupport::quadrantPicture(1600, 1200), 6);
    const QByteArray camera = testsupport::orientedJpeg(testsupport::quadrantPicture(4000, 3000), 1);
    ASSERT_TRUE(testsupport::writeAll(work.filePath("phone.jpg"), phone));
    ASSERT_TRUE(testsupport::writeAll(work.filePath("camera.jpg"), camera));
    days().setValue(1, col::rctp, QStringLiteral("phone.jpg"));
    items().setValue(1, col::jdtp, QStringLiteral("camera.jpg"));
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(), QStringList {done(target)});

    struct Expected
    {
        const char *what;
        QString alt;
        double width; // points
        double height;
        const char *corners;
    };
    const Expected expected[] = {
        {"the phone's portrait photo of the first day", QStringLiteral("行程图片"), 82.5, 110, "BRYG"},
        {"the camera's photo of 拙政园", QStringLiteral("项目图片"), 80, 60, "RGBY"},
        {"the small picture of 夜游", QStringLiteral("项目图片"), 40, 60, nullptr},
    };
    const QList<testsupport::DocxPicture> pictures = testsupport::docxInlinePictures(python, target);
    ASSERT_EQ(pictures.size(), 3);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.what);
        const testsupport::DocxPicture &picture = pictures.at(i);
        EXPECT_EQ(picture.alt, e.alt);
        EXPECT_NEAR(picture.width, e.width, 0.01);
        EXPECT_NEAR(picture.height, e.height, 0.01);
        if (!e.corners) {
            EXPECT_EQ(picture.image, testsupport::readAll(work.filePath("item.png")));
            continue;
        }
        // Its pixels as the file stores them, without any orientation applied.
        QBuffer buffer;
        buffer.setData(picture.image);
        buffer.open(QIODevice::ReadOnly);
        QImageReader stored(&buffer);
        stored.setAutoTransform(false);
        EXPECT_EQ(stored.transformation(), QImageIOHandler::TransformationNone);
        const QImage pixels = stored.read();
        EXPECT_EQ(testsupport::cornerColours(pixels), QString::fromLatin1(e.corners));
        // 300 pixels an inch of the box, by a pixel.
        EXPECT_NEAR(pixels.width(), e.width / 72 * 300, 1.5);
        EXPECT_NEAR(pixels.height(), e.height / 72 * 300, 1.5);
    }
    EXPECT_LT(QFileInfo(target).size(), camera.size() / 5);
    EXPECT_EQ(testsupport::readAll(work.filePath("phone.jpg")), phone);
    EXPECT_EQ(testsupport::readAll(work.filePath("camera.jpg")), camera);
}

// A day's or an item's picture that no longer reads as a picture (an SVG drawing, a damaged file, a
// file gone from the document) is left out like a missing one, and the final message names it with its
// day or item. Read by python-docx.
TEST_F(Publish, APictureThatCannotBeReadIsLeftOutAndNamed)
{
    useDefaultTemplate();
    picturedTrip(work.path());
    ASSERT_TRUE(testsupport::writeAll(
        work.filePath("plan.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"40\" "
        "height=\"30\"/></svg>"));
    ASSERT_TRUE(testsupport::writeAll(work.filePath("broken.jpg"), "no longer a picture"));
    days().setValue(1, col::rctp, QStringLiteral("plan.svg"));
    items().setValue(1, col::jdtp, QStringLiteral("broken.jpg"));
    items().setValue(3, col::jdtp, QStringLiteral("gone.png"));
    ASSERT_EQ(publishNow(), 1) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(messages.texts(),
              QStringList {publish::text::publishedTo(QDir::toNativeSeparators(target)) + u'\n'
                           + publish::text::picturesLeftOut({QStringLiteral("第1天的图片“plan.svg”"),
                                                             QStringLiteral("项目“拙政园”的图片“broken.jpg”"),
                                                             QStringLiteral("项目“夜游”的图片“gone.png”")})});
    EXPECT_TRUE(QFileInfo::exists(target));
    const QString python = testsupport::pythonWithDocx();
    if (python.isEmpty())
        GTEST_SKIP() << "python-docx is not installed; the published file is not read back";
    const QStringList story = testsupport::docxStory(python, target);
    EXPECT_FALSE(story.contains(QStringLiteral("[行程图片]"))) << story.join(u'|').toStdString();
    EXPECT_FALSE(story.contains(QStringLiteral("|[项目图片]"))) << story.join(u'|').toStdString();
    EXPECT_TRUE(story.contains(QStringLiteral("游览外滩")));
}

} // namespace
