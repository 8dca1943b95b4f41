// The publishing run: the input is the main story (word/document.xml) of a template that is otherwise
// the program's default template. A small quotation (two days, three items, the interfaces a new
// document has, every field chosen) is published through it: the run loads the template, leaves out
// its sections, fills its values and lists, formats the marked texts and places the pictures, whatever
// the story holds, and the filled package is built in memory as publishing would write it.
//
// Whatever the story holds, the run either fills the template, and the package it makes reads again,
// or ends with one error box that names what of the template it cannot take.

#include "fuzzsupport.h"

#include "app/orvanta.h"
#include "common/apperror.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/publish/publishword.h"
#include "runtime/docxdocument.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/xmltablefile.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdlib>
#include <memory>

namespace {

using namespace orv;

const QString kTemplateName = QStringLiteral("模板.docx");
const QByteArray kStory = "word/document.xml";

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

struct Scene
{
    // The default template's files, its story among them.
    QList<QPair<QByteArray, QByteArray>> templateFiles;
    std::unique_ptr<uo_bjd> doc;
    QString workingFolder;
};

void addDay(Table &days, int day, const QString &name, const QString &picture)
{
    const int row = day == 1 && days.rowCount() >= 1 ? 1 : days.appendRow();
    days.setValue(row, col::rcid, day);
    days.setValue(row, col::ssts, day);
    days.setValue(row, col::rcmc, name);
    days.setValue(row, col::rctp, picture);
    days.setValue(row, col::zcsm, QStringLiteral("酒店自助早餐"));
    days.setValue(row, col::zs, QStringLiteral("如家酒店"));
}

void addItem(Table &items, int id, int day, const QString &name, const QString &kind, int selfPaid,
             const QString &picture)
{
    const int row = items.appendRow();
    items.setValue(row, col::jdid, id);
    items.setValue(row, col::rcid, day);
    items.setValue(row, col::jdmc, name);
    items.setValue(row, col::lx, kind);
    items.setValue(row, col::ifzf, selfPaid);
    items.setValue(row, col::ifsx, 1);
    items.setValue(row, col::tc, 0);
    items.setValue(row, col::tcid, id);
    items.setValue(row, col::jdtp, picture);
}

// The quotation and the template's other files, made once per process.
Scene &scene()
{
    static Scene s;
    if (s.doc)
        return s;
    const QString source = QStringLiteral(ORVANTA_SOURCE_DIR);
    QFile defaultTemplate(source + QStringLiteral("/data/template/默认模板.docx"));
    if (!defaultTemplate.open(QIODevice::ReadOnly))
        std::abort();
    s.templateFiles = fuzzing::archiveFiles(defaultTemplate.readAll());
    if (s.templateFiles.isEmpty())
        std::abort();

    s.workingFolder
        = QDir(fuzzing::documentsFolder()).filePath(QStringLiteral("Orvanta/Temp/orv240101000000"));
    if (!QDir().mkpath(s.workingFolder))
        std::abort();
    GlobalState &g = globals();
    g.as_tempname = s.workingFolder;
    s.doc = std::make_unique<uo_bjd>();
    s.doc->setKeepsWorkingCopy(false);
    s.doc->ue_newfile();
    PostQueue::drain();

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    if (!picture.save(QDir(s.workingFolder).filePath(QStringLiteral("day.png")), "PNG"))
        std::abort();

    uo_bjd &doc = *s.doc;
    Table &header = *doc.dw_orv_bjd_data();
    const int h = doc.titleRow();
    header.setValue(h, col::bjdmc, QStringLiteral("华东五日游"));
    header.setValue(h, col::renshu, 10);
    header.setValue(h, col::scmb, kTemplateName);
    header.setValue(h, col::rcjtbz, QStringLiteral("空调旅游车"));
    header.setValue(h, col::wxts, QStringLiteral("带好\r\n雨具"));
    Table &days = *doc.dw_orv_bjd_rc_data();
    addDay(days, 1, QStringLiteral("抵达上海"), QStringLiteral("day.png"));
    addDay(days, 2, QStringLiteral("苏州园林"), {});
    Table &items = *doc.dw_orv_bjd_rc_jindian_data();
    addItem(items, 1, 1, QStringLiteral("外滩"), QStringLiteral("景点"), 0, QStringLiteral("day.png"));
    addItem(items, 2, 1, QStringLiteral("游船"), QStringLiteral("景点"), 1, {});
    addItem(items, 3, 2, QStringLiteral("拙政园"), QStringLiteral("景点"), 0, {});
    // The interfaces a new document has, every field chosen.
    Table &interfaces = *doc.dw_orv_bjd_sq_data();
    interfaces.reset();
    if (XmlTableFile::read(interfaces, source + QStringLiteral("/data/sq/ORV_SQ.xml")) <= 0)
        std::abort();
    for (int row = 1; row <= interfaces.rowCount(); ++row) {
        if (interfaces.integer(row, col::sssqid) > 0)
            interfaces.setValue(row, col::xz, 1);
    }
    doc.uf_flash();
    PostQueue::drain();
    // The first day's description with marked texts, which take their samples' formats.
    days.setValue(1, col::rcsmflag, QStringLiteral("游览<orv项目名称>外滩</orv>和<orv项目名称>老街</orv>"));

    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    Scene &s = scene();
    fuzzing::beginInput();
    MessageRecorder messages;

    QList<QPair<QByteArray, QByteArray>> files = s.templateFiles;
    for (auto &[name, content] : files) {
        if (name == kStory)
            content = fuzzing::bytes(data, size);
    }
    const QByteArray package = fuzzing::storedArchive(files);
    if (package.isEmpty() || !writeFile(QDir(s.workingFolder).filePath(kTemplateName), package))
        std::abort();

    const uo_bjd &doc = *s.doc;
    DocxDocument word;
    publish::FilledTemplate filled;
    const QString templatePath = QDir(s.workingFolder).filePath(kTemplateName);
    if (publish::fillTemplate({doc.bundle(), doc.titleRow(), doc.headCount()}, templatePath, kTemplateName,
                              fuzzing::scratchFile(QStringLiteral("conversion")), {}, word, &filled)) {
        // Filled: no box, and the package it makes is one a reader takes.
        if (!messages.messages().isEmpty())
            std::abort();
        const std::optional<QByteArray> published = word.toBytes();
        DocxDocument again;
        if (!published || !again.load(*published))
            std::abort();
    } else if (messages.messages().size() != 1 || messages.messages().first().title != kTitleError) {
        std::abort();
    }
    // The error log keeps what the run could not load; it would grow with every such input.
    QFile::remove(appErrorFilePath());
    return 0;
}
