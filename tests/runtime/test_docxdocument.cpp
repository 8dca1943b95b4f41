// The package: what is no Word package is refused with a reason, and what the engine does not edit is
// written back byte for byte.

#include "docxtest.h"

#include "runtime/ziparchive.h"
#include "support/testsupport.h"

namespace {

using namespace docxtest;

class DocxPackage : public DocxTest
{
};

// Each name stands for a different failure: no archive at all, an archive cut short, an archive
// without a main story, a main story that is not well-formed, and no file.
TEST_F(DocxPackage, BadPackagesAreRefusedWithAReason)
{
    ASSERT_TRUE(testsupport::writeAll(path("text.docx"), "just some text, renamed"));
    ASSERT_TRUE(testsupport::writeDocx(path("good.docx"), para(run("x"))));
    QByteArray damaged = testsupport::readAll(path("good.docx"));
    // A zip archive keeps its directory at the end, so cutting off the second half removes the
    // list of entries.
    damaged.truncate(damaged.size() / 2);
    ASSERT_TRUE(testsupport::writeAll(path("damaged.docx"), damaged));
    ASSERT_TRUE(testsupport::writeAll(path("readme.txt"), "a zip archive, but no Word package"));
    ASSERT_TRUE(ZipArchive::create(path("nomain.docx"), {path("readme.txt")}));
    // The paragraph and the run are left open, so the story around them cannot parse.
    ASSERT_TRUE(testsupport::writeDocx(path("broken.docx"), "<w:p><w:r>"));
    for (const char *name : {"text.docx", "damaged.docx", "nomain.docx", "broken.docx", "missing.docx"}) {
        SCOPED_TRACE(name);
        DocxDocument bad;
        QString error;
        EXPECT_FALSE(bad.load(path(QString::fromLatin1(name)), &error));
        EXPECT_FALSE(error.isEmpty());
        // missing.docx was not written, so there are no bytes to try. The others are loaded again
        // into the same object, and the equal messages mean the reason cannot depend on the file's
        // name.
        if (QFile::exists(path(QString::fromLatin1(name)))) {
            QString fromBytes;
            EXPECT_FALSE(bad.load(testsupport::readAll(path(QString::fromLatin1(name))), &fromBytes));
            EXPECT_EQ(fromBytes, error) << "the bytes are refused as the file is";
        }
    }
}

// The package in memory is the file: its bytes load as the file does, and save() writes what toBytes()
// gives.
TEST_F(DocxPackage, APackageLoadsAndSavesInMemoryAsItDoesFromAFile)
{
    // Also leaves the package on disk as t.docx, which is read back below for the second document.
    // The bookmark V is empty, so setText() has a place to fill.
    open(para(start(1, "V") + end(1)), {{"word/styles.xml", "<w:styles xmlns:w=\"x\"/>"}});
    DocxDocument inMemory;
    QString error;
    ASSERT_TRUE(inMemory.load(testsupport::readAll(path("t.docx")), &error)) << error.toStdString();
    // Both documents get the same edit before their main stories are compared, so the check covers
    // editing as well as loading.
    for (DocxDocument *document : {&doc, &inMemory})
        ASSERT_TRUE(document->setText(QStringLiteral("V"), QStringLiteral("值")));
    EXPECT_EQ(inMemory.documentXml(), doc.documentXml());

    const std::optional<QByteArray> bytes = inMemory.toBytes(&error);
    ASSERT_TRUE(bytes) << error.toStdString();
    ASSERT_TRUE(inMemory.save(path("out.docx")));
    // The same parts with the same content; the archive's entry times may differ by the moment each was made.
    ASSERT_TRUE(testsupport::writeAll(path("bytes.docx"), *bytes));
    // The lists of parts are compared first; without that, a part found only in out.docx would
    // escape the loop.
    const QList<QString> parts = testsupport::packageParts(path("bytes.docx"));
    EXPECT_EQ(testsupport::packageParts(path("out.docx")), parts);
    for (const QString &part : parts) {
        EXPECT_EQ(testsupport::packagePart(path("out.docx"), part),
                  testsupport::packagePart(path("bytes.docx"), part))
            << part.toStdString();
    }
    // Closes the circle: bytes made from an edited package load again with the edit in place.
    DocxDocument again;
    ASSERT_TRUE(again.load(*bytes, &error)) << error.toStdString();
    EXPECT_EQ(again.documentXml(), doc.documentXml());
    EXPECT_EQ(testsupport::packagePart(path("out.docx"), "word/styles.xml"), "<w:styles xmlns:w=\"x\"/>");
}

// The second part is named .xml but holds 3000 letters and no markup, so saving works only if such
// parts are passed on unparsed. The runs of blanks in the styles would show up any tidying of the
// text.
TEST_F(DocxPackage, OtherPartsAreCopiedByteForByte)
{
    const QByteArray styles = "<?xml version=\"1.0\"?><w:styles xmlns:w=\"x\">  keep   this   </w:styles>";
    const QByteArray custom(3000, 'z');
    open(para(start(1, "V") + end(1)), {{"word/styles.xml", styles}, {"customXml/item1.xml", custom}});
    ASSERT_TRUE(doc.setText(QStringLiteral("V"), QStringLiteral("值")));
    ASSERT_TRUE(doc.save(path("out.docx")));
    EXPECT_EQ(testsupport::packagePart(path("out.docx"), "word/styles.xml"), styles);
    EXPECT_EQ(testsupport::packagePart(path("out.docx"), "customXml/item1.xml"), custom);
    // Filling a bookmark with text must neither add a part nor drop one.
    EXPECT_EQ(testsupport::packageParts(path("out.docx")), testsupport::packageParts(path("t.docx")));
    // Shows that the edit did reach the saved package, so the equal parts above are not those of
    // an unedited copy.
    EXPECT_TRUE(
        QString::fromUtf8(testsupport::packagePart(path("out.docx"), "word/document.xml")).contains("值"));
}

// A template or a macro document published as a document: the package says whether it carries macros,
// and its main story takes a plain document's content type.
TEST_F(DocxPackage, MacrosAreFoundAndTheMainStoryBecomesAPlainDocument)
{
    // Builds the content types of a package whose main story has the given type. Nothing here
    // declares a type for .bin, so a macro project added beside it can only be recognised by its
    // part name.
    const auto types = [](const char *mainType) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                          "<Default Extension=\"rels\" "
                          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Override PartName=\"/word/document.xml\" ContentType=\"")
            + mainType + "\"/></Types>";
    };
    const char *kTemplate
        = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
    const char *kMacroTemplate = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
    const char *kDocument
        = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
    struct Case
    {
        const char *what;
        QList<QPair<QString, QByteArray>> parts;
        bool macros;
    };
    // Either sign is enough for macros: the type of the main story, as in the second case, or a
    // part named like a macro project, as in the third. The last case puts that part in another
    // folder and in capitals, so neither place nor letter case may matter.
    const QList<Case> cases = {
        {"a template", {{"[Content_Types].xml", types(kTemplate)}}, false},
        {"a macro-enabled template", {{"[Content_Types].xml", types(kMacroTemplate)}}, true},
        {"a template with a macro project",
         {{"[Content_Types].xml", types(kTemplate)}, {"word/vbaProject.bin", "macros"}},
         true},
        {"a document with a macro project elsewhere", {{"customXml/VBAPROJECT.bin", "macros"}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(para(run("x")), c.parts);
        // Asked before the content type is replaced, because in the second case that type is the
        // only sign of macros.
        EXPECT_EQ(doc.hasMacros(), c.macros);
        doc.setDocumentContentType();
        ASSERT_TRUE(doc.save(path("out.docx")));
        const QByteArray written = testsupport::packagePart(path("out.docx"), "[Content_Types].xml");
        // The quotes on both sides make this match the whole attribute value and not just a part
        // of a longer type.
        EXPECT_TRUE(written.contains(QByteArray("ContentType=\"") + kDocument + '"'))
            << written.toStdString();
        // The old type must be gone, not merely joined by the new one. The last case passes in
        // neither template type, so there these two checks hold from the start.
        EXPECT_FALSE(written.contains(kTemplate));
        EXPECT_FALSE(written.contains(kMacroTemplate));
    }
}

} // namespace
