#include "docxfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>
#include <zip.h>

namespace testsupport {

const char kWordNamespaces[]
    = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

bool writeDocx(const QString &path, const QString &body, const QList<QPair<QString, QByteArray>> &parts)
{
    QList<QPair<QString, QByteArray>> all = {
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "</Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/document.xml"),
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ")
             + kWordNamespaces + "><w:body>" + body.toUtf8() + "<w:sectPr/></w:body></w:document>"},
        {QStringLiteral("word/_rels/document.xml.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>"},
    };
    for (const auto &part : parts) {
        bool replaced = false;
        for (auto &existing : all) {
            if (existing.first == part.first) {
                existing.second = part.second;
                replaced = true;
            }
        }
        if (!replaced)
            all.append(part);
    }
    QFile::remove(path);
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const auto &[name, bytes] : std::as_const(all)) {
        zip_source_t *s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!s || zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

QByteArray packagePart(const QString &path, const QString &name)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return {};
    QByteArray bytes;
    zip_stat_t st;
    if (zip_stat(za, name.toUtf8().constData(), 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(za, name.toUtf8().constData(), 0)) {
            bytes.resize(qsizetype(st.size));
            if (zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size))
                bytes.clear();
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return bytes;
}

QList<QString> packageParts(const QString &path)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return {};
    QList<QString> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
    zip_discard(za);
    return names;
}

bool writePng(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "PNG");
}

QString sofficePath()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QByteArray convertWithOffice(const QString &soffice, const QString &file, const QString &format,
                             const QString &extension, const QString &scratch)
{
    const QDir folder(scratch);
    EXPECT_TRUE(folder.mkpath(QStringLiteral("home")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    QProcess office;
    office.setProcessEnvironment(environment);
    const QString out = folder.filePath(QStringLiteral("out"));
    office.start(soffice,
                 {QStringLiteral("-env:UserInstallation=")
                      + QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                  QStringLiteral("--outdir"), out, file});
    EXPECT_TRUE(office.waitForFinished(300000)) << "LibreOffice did not finish";
    QFile converted(QDir(out).filePath(QFileInfo(file).completeBaseName() + u'.' + extension));
    QByteArray bytes;
    if (converted.open(QIODevice::ReadOnly))
        bytes = converted.readAll();
    EXPECT_FALSE(bytes.isEmpty()) << office.readAllStandardError().constData();
    return bytes;
}

QStringList officeTexts(const QString &soffice, const QStringList &files, const QString &scratch)
{
    const QDir folder(scratch);
    EXPECT_TRUE(folder.mkpath(QStringLiteral("home")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    QProcess office;
    office.setProcessEnvironment(environment);
    const QString out = folder.filePath(QStringLiteral("texts"));
    office.start(
        soffice,
        QStringList {QStringLiteral("-env:UserInstallation=")
                         + QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                     QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), out}
            + files);
    EXPECT_TRUE(office.waitForFinished(300000)) << "LibreOffice did not finish";
    QStringList texts;
    for (const QString &file : files) {
        QFile converted(QDir(out).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".txt")));
        QString text;
        if (converted.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(converted.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        texts.append(text.remove(u'\r'));
    }
    return texts;
}

QString pythonWithDocx()
{
    QStringList candidates {QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString &python : std::as_const(candidates)) {
        if (!QFileInfo(python).isExecutable())
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import docx")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0)
            return python;
    }
    return {};
}

QList<QList<QStringList>> docxTables(const QString &python, const QString &file)
{
    // Cells that a merge spans come back once per grid column; a row keeps each cell once.
    static const char script[] = R"(
import docx, json, sys
tables = []
for table in docx.Document(sys.argv[1]).tables:
    rows = []
    for row in table.rows:
        cells, seen = [], set()
        for cell in row.cells:
            if id(cell._tc) in seen:
                continue
            seen.add(id(cell._tc))
            cells.append(cell.text)
        rows.append(cells)
    tables.append(rows)
sys.stdout.write(json.dumps(tables, ensure_ascii=False))
)";
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << reader.readAllStandardError().toStdString();
        return {};
    }
    QList<QList<QStringList>> tables;
    const QJsonArray all = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    for (const QJsonValue &table : all) {
        QList<QStringList> rows;
        for (const QJsonValue &row : table.toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toString();
            rows << cells;
        }
        tables << rows;
    }
    return tables;
}

QStringList docxParagraphs(const QString &python, const QString &file)
{
    static const char script[] = R"(
import docx, json, sys
sys.stdout.write(json.dumps([p.text for p in docx.Document(sys.argv[1]).paragraphs], ensure_ascii=False))
)";
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << reader.readAllStandardError().toStdString();
        return {};
    }
    QStringList paragraphs;
    for (const QJsonValue &paragraph : QJsonDocument::fromJson(reader.readAllStandardOutput()).array())
        paragraphs << paragraph.toString();
    return paragraphs;
}

QList<int> pythonDocxTableRows(const QString &file, bool *available)
{
    const QString python = pythonWithDocx();
    if (available)
        *available = !python.isEmpty();
    QList<int> rows;
    if (python.isEmpty())
        return rows;
    for (const QList<QStringList> &table : docxTables(python, file))
        rows.append(int(table.size()));
    return rows;
}

} // namespace testsupport
