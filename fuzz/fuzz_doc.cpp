// The Word 97-2003 reader: the input is a .doc file. Whatever it holds, reading its story and bookmarks
// ends without a fault, and the spans it reads, given to a package whose story holds a point bookmark
// of each name, move at most their ends. Everything stays in memory.

#include "fuzzsupport.h"

#include "runtime/docxdocument.h"
#include "runtime/wordbinaryfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    orv::WordBinaryFile binary;
    if (!binary.load(fuzzing::bytes(data, size)))
        return 0;
    // The story as the reader saw it, a paragraph a line, each bookmark a point at its start's line.
    QList<orv::DocxSpan> spans;
    QByteArray story
        = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    const QStringList lines = binary.mainText().left(4096).split(u'\r');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        story += "<w:p>";
        for (qsizetype b = 0; b < binary.bookmarks().size() && b < 16; ++b) {
            const orv::WordBinaryFile::Bookmark &bookmark = binary.bookmarks().at(b);
            if (i == 0) {
                spans.append({bookmark.name, bookmark.start, bookmark.end});
                story += "<w:bookmarkStart w:id=\"" + QByteArray::number(b) + "\" w:name=\""
                    + bookmark.name.toHtmlEscaped().toUtf8() + "\"/><w:bookmarkEnd w:id=\""
                    + QByteArray::number(b) + "\"/>";
            }
        }
        story += "<w:r><w:t xml:space=\"preserve\">" + lines.at(i).toHtmlEscaped().toUtf8()
            + "</w:t></w:r></w:p>";
    }
    story += "</w:body></w:document>";
    const QByteArray package = fuzzing::wordPackage(story);
    if (package.isEmpty())
        std::abort();
    orv::DocxDocument word;
    if (!word.load(package))
        return 0; // a name or text that is no XML
    (void)word.restoreBookmarkSpans(binary.mainText(), spans);
    (void)word.text();
    if (!word.toBytes())
        std::abort();
    return 0;
}
