// The bounds a Word package is held to before it is taken: hostile templates that unpack or parse into
// far more than they weigh are refused with the bound they pass, before the memory is spent.

#include "runtime/docxdocument.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orv;

namespace {

using F = DocxDocument::Failure;
using L = DocxLimits;

constexpr char kChildVariable[] = "ORVANTA_DOCX_BOUNDS_CHILD";

// A main story around `body`, as Word writes one.
QByteArray story(const QByteArray &body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document ")
        + testsupport::kWordNamespaces + "><w:body>" + body + "<w:sectPr/></w:body></w:document>";
}

QByteArray repeated(const QByteArray &piece, qint64 times)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(piece.size() * times));
    for (qint64 i = 0; i < times; ++i)
        bytes += piece;
    return bytes;
}

// A header part as Word writes one, holding `text` in a paragraph.
QByteArray header(const QByteArray &text)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr ") + testsupport::kWordNamespaces
        + "><w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:hdr>";
}

struct Hostile
{
    const char *what;
    // The parts that differ from a small well-formed template.
    std::function<QList<QPair<QString, QByteArray>>()> parts;
    F failure;
    QString part; // the part named by the refusal
};

// The templates of the refusals, each a few kilobytes to a few hundred on disk.
QList<Hostile> hostileTemplates()
{
    const QString main = QStringLiteral("word/document.xml");
    return {
        {"elements nested beyond the depth bound",
         [] {
             return QList<QPair<QString, QByteArray>> {
                 {"word/document.xml",
                  story("<w:p>" + repeated("<w:r>", L::kMaxDepth) + repeated("</w:r>", L::kMaxDepth)
                        + "</w:p>")}};
         },
         F::TooDeep, main},
        {"more elements than the bound",
         [] {
             return QList<QPair<QString, QByteArray>> {
                 {"word/document.xml", story(repeated("<w:p/>", L::kMaxElements))}};
         },
         F::TooManyElements, main},
        {"more attributes than the bound",
         [] {
             return QList<QPair<QString, QByteArray>> {
                 {"word/document.xml",
                  story(repeated("<w:p a=\"1\" b=\"2\" c=\"3\"/>", L::kMaxAttributes / 3 + 1))}};
         },
         F::TooManyAttributes, main},
        {"more bookmarks than the bound",
         [] {
             return QList<QPair<QString, QByteArray>> {
                 {"word/document.xml",
                  story("<w:p>" + repeated("<w:bookmarkStart w:id=\"1\" w:name=\"b\"/>", L::kMaxBookmarks + 1)
                        + "</w:p>")}};
         },
         F::TooManyBookmarks, main},
        {"a main story that inflates beyond the part bound",
         [] {
             return QList<QPair<QString, QByteArray>> {
                 {"word/document.xml",
                  story("<w:p><w:r><w:t>" + QByteArray(qsizetype(L::kMaxXmlPartBytes), ' ')
                        + "</w:t></w:r></w:p>")}};
         },
         F::PartTooLarge, main},
        {"a part copied through that inflates beyond the part bound",
         [] {
             return QList<QPair<QString, QByteArray>> {
                 {"word/styles.xml", QByteArray(qsizetype(L::kMaxXmlPartBytes) + 1, ' ')}};
         },
         F::PartTooLarge, QStringLiteral("word/styles.xml")},
        {"headers that together inflate beyond what is read",
         [] {
             const QByteArray big = header(QByteArray(qsizetype(L::kMaxReadBytes / 3), 'x'));
             return QList<QPair<QString, QByteArray>> {
                 {"word/header1.xml", big}, {"word/header2.xml", big}, {"word/header3.xml", big}};
         },
         F::ReadTooLarge, QString()},
        {"a document type declaration with entities that expand",
         [] {
             return QList<QPair<QString, QByteArray>> {
                 {"word/document.xml",
                  QByteArray("<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><w:document ")
                      + testsupport::kWordNamespaces
                      + "><w:body><w:p><w:r><w:t>&b;</w:t></w:r></w:p></w:body></w:document>"}};
         },
         F::Doctype, main},
    };
}

// The growth of this process's resident memory at its peak over `work`, in bytes; -1 when it cannot
// be read. Meaningful in a fresh process, whose heap holds no freed memory to reuse.
qint64 peakGrowth(const std::function<void()> &work)
{
    const auto read = [](const char *key) -> qint64 {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
    };
    const qint64 before = read("VmRSS");
    work();
    const qint64 peak = read("VmHWM");
    return before < 0 || peak < 0 ? -1 : peak - before;
}

// The hostile templates, written once for the suite, with what each unpacks to.
class DocxBounds : public ::testing::Test
{
protected:
    struct Written
    {
        Hostile hostile;
        QString path;
        qint64 unpacked = 0;
    };

    static void SetUpTestSuite()
    {
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        int n = 0;
        for (const Hostile &h : hostileTemplates()) {
            Written w {h, folder->filePath(QStringLiteral("t%1.docx").arg(++n)), 0};
            const QList<QPair<QString, QByteArray>> parts = h.parts();
            for (const auto &part : parts)
                w.unpacked += part.second.size();
            ASSERT_TRUE(
                testsupport::writeDocx(w.path, testsupport::wml::para(testsupport::wml::run("x")), parts));
            written.append(w);
        }
    }
    static void TearDownTestSuite()
    {
        written.clear();
        folder.reset();
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QList<Written> written;
};

TEST_F(DocxBounds, HostileTemplatesAreRefusedWithTheBoundTheyPass)
{
    for (const Written &w : std::as_const(written)) {
        SCOPED_TRACE(w.hostile.what);
        DocxDocument word;
        QString error;
        EXPECT_FALSE(word.load(w.path, &error));
        EXPECT_EQ(word.loadError().failure, w.hostile.failure) << error.toStdString();
        if (!w.hostile.part.isEmpty()) {
            EXPECT_EQ(word.loadError().part, w.hostile.part);
        }
        EXPECT_FALSE(error.isEmpty());
    }
}

// What a refusal costs: the memory a refused template takes while it is refused stays within a few
// times its unpacked size (a tree built first took some twelve times it for small elements).
TEST_F(DocxBounds, ARefusalTakesAtMostAFewTimesTheTemplatesUnpackedSize)
{
    for (const Written &w : std::as_const(written)) {
        SCOPED_TRACE(w.hostile.what);
        // Measured in a fresh process of this program, whose heap has no freed memory to hide a peak in.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), w.path);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=DocxBoundsChild.DISABLED_LoadInAFreshProcess")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        const QRegularExpressionMatch grown
            = QRegularExpression(QStringLiteral("grown=(-?\\d+)")).match(output);
        ASSERT_TRUE(grown.hasMatch() && output.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << output.toStdString();
        const qint64 growth = grown.captured(1).toLongLong();
        ASSERT_GE(growth, 0) << output.toStdString();
        // The package file itself is read whole; what it unpacks to may be held once more while it is
        // measured, and a little besides.
        EXPECT_LE(growth, 3 * w.unpacked + 16 * 1024 * 1024)
            << "grew " << growth / 1024 << " KiB for " << w.unpacked / 1024 << " KiB unpacked";
    }
}

// Run by the test above in a child process: loads the template named by the environment and prints
// how far the process's memory grew.
TEST(DocxBoundsChild, DISABLED_LoadInAFreshProcess)
{
    const QString path = qEnvironmentVariable(kChildVariable);
    ASSERT_FALSE(path.isEmpty());
    const qint64 growth = peakGrowth([&] {
        DocxDocument word;
        (void)word.load(path);
    });
    std::printf("grown=%lld\n", static_cast<long long>(growth));
    std::fflush(stdout);
}

TEST_F(DocxBounds, TemplatesWithinTheBoundsLoadWhateverTheirEncoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.docx"));
    const QByteArray nested = repeated("<w:sdt><w:sdtContent>", 40) + "<w:p><w:r><w:t>深处</w:t></w:r></w:p>"
        + repeated("</w:sdtContent></w:sdt>", 40);
    const QByteArray utf8 = story("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"名称\"/><w:r><w:t>旧</w:t></w:r>"
                                  "<w:bookmarkEnd w:id=\"1\"/></w:p>"
                                  + nested);
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16 = toUtf16(QString::fromUtf8(utf8).replace(QStringLiteral("encoding=\"UTF-8\""),
                                                                     QStringLiteral("encoding=\"UTF-16\"")));
    for (const QByteArray &main : {utf8, utf16}) {
        ASSERT_TRUE(testsupport::writeDocx(path, {}, {{QStringLiteral("word/document.xml"), main}}));
        DocxDocument word;
        QString error;
        ASSERT_TRUE(word.load(path, &error)) << error.toStdString();
        EXPECT_EQ(word.loadError().failure, F::None);
        ASSERT_TRUE(word.setText(QStringLiteral("名称"), QStringLiteral("新")));
        EXPECT_EQ(word.text(), QStringLiteral("新\n深处"));
        const QString out = dir.filePath(QStringLiteral("out.docx"));
        WriteError notSaved;
        ASSERT_TRUE(word.save(out, &notSaved)) << notSaved.text.toStdString();
        const QByteArray written = testsupport::packagePart(out, QStringLiteral("word/document.xml"));
        EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\""))
            << written.left(80).toStdString();
        DocxDocument again;
        ASSERT_TRUE(again.load(out, &error)) << error.toStdString();
        EXPECT_EQ(again.text(), QStringLiteral("新\n深处"));
    }
}

} // namespace
