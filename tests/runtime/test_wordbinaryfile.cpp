// Word 97-2003 files read for their bookmarks, and bookmarks of a converted package given back their
// extent from that reading.

#include "runtime/docxdocument.h"
#include "runtime/officeconverter.h"
#include "runtime/wordbinaryfile.h"
#include "support/docxfiles.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace orv;

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << text.toStdString();
}

namespace {

using namespace testsupport::wml;

QString spanText(const WordBinaryFile &file, const QString &name)
{
    for (const WordBinaryFile::Bookmark &b : file.bookmarks()) {
        if (b.name == name)
            return file.mainText().mid(b.start, b.end - b.start);
    }
    return QStringLiteral("<none>");
}

// Copies the positions unchanged. They are offsets into this file's mainText(), so
// restoreBookmarkSpans has to be given that same text along with them.
QList<DocxSpan> spansOf(const WordBinaryFile &file)
{
    QList<DocxSpan> spans;
    for (const WordBinaryFile::Bookmark &b : file.bookmarks())
        spans.append({b.name, b.start, b.end});
    return spans;
}

// Gives each test a temporary directory of its own, deleted with the fixture. The fatal assertion
// in SetUp keeps the test body from running when the directory could not be made.
class WordBinary : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(WordBinary, FilesThatAreNoWordDocumentAreRefusedWithoutHarm)
{
    // Eight signature bytes and 504 zeros make 512 bytes, exactly one compound file header. The
    // cases below cut it short, use it as it is or build on it.
    QByteArray header = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
    QByteArray looping = header;
    // The field holds an exponent: 1 << 9 is 512.
    looping[30] = 9; // 512-byte sectors
    looping[44] = 1; // one allocation sector: sector 0, which says it follows itself
    // The header's list of allocation sectors has 109 slots of four bytes from byte 76, and 76 + 4
    // * 109 = 512, so the loop fills the header to its last byte. Slot 0 names sector 0; the
    // others are marked unused.
    for (int i = 0; i < 109; ++i)
        qToLittleEndian<quint32>(i == 0 ? 0u : 0xFFFFFFFFu, looping.data() + 76 + 4 * i);
    // The directory starts in sector 0 as well, so reading it means following the chain that
    // loops.
    qToLittleEndian<quint32>(0u, looping.data() + 48);
    // End-of-chain mark: the list of allocation sectors does not go on outside the header.
    qToLittleEndian<quint32>(0xFFFFFFFEu, looping.data() + 68);
    // Sector 0 itself, all zeros. Read as an allocation table, its entry 0 holds 0, so sector 0 is
    // followed by sector 0, and a reader that only waits for an end mark would not stop.
    looping += QByteArray(512, '\0');
    const QList<QPair<const char *, QByteArray>> cases = {
        {"an empty file", {}},
        {"plain text", "an old Word file"},
        {"a compound file's signature alone", header.left(8)},
        {"a header without sectors", header},
        {"an allocation table that chains to itself", looping},
    };
    for (const auto &[what, bytes] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("x.doc")), bytes));
        WordBinaryFile file;
        QString error;
        EXPECT_FALSE(file.load(path(QStringLiteral("x.doc")), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(file.bookmarks().isEmpty());
        QString fromBytes;
        // The overload taking bytes runs on the object that has just refused the file, so this
        // also covers loading again after a failure.
        EXPECT_FALSE(file.load(bytes, &fromBytes));
        EXPECT_EQ(fromBytes, error) << "the bytes are refused as the file is";
    }
    WordBinaryFile file;
    // Called without an error string, which is optional; the refusal must then show in the return
    // value alone.
    EXPECT_FALSE(file.load(path(QStringLiteral("missing.doc"))));
}

// LibreOffice's own .doc of a template whose row block spans two table cells: the binary file keeps the
// block's extent, LibreOffice's reading of it does not, and the restored package copies the whole row.
// Damaged copies of the same file are refused or read without harm.
TEST_F(WordBinary, ALibreOfficeDocKeepsTheRowBlockThatItsConversionLoses)
{
    const QString soffice = testsupport::sofficePath();
    // The .doc is produced during the test by the installed soffice, so without it there is no
    // input. That is a skip and not a failure.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // Bookmark 1 opens in the first cell of the second row and closes at the end of its second
    // cell, so it crosses a cell boundary. Bookmarks 2 and 3 lie inside it, each within one cell.
    // Bookmark 4, in the row below, marks where copies of the block go.
    const QString body
        = para(run(QStringLiteral("行程")))
        + twoCellTable(
              {cell(run(QStringLiteral("名称"))) + cell(run(QStringLiteral("说明"))),
               cell(start(1, QStringLiteral("行程模板"))
                    + marked(2, QStringLiteral("行程名称"), run("示例名称")))
                   + cell(marked(3, QStringLiteral("行程说明"), run(QStringLiteral("示例说明"))) + end(1)),
               cell(marked(4, QStringLiteral("行程安排"), run(QStringLiteral("【插入处】")))) + cell({})})
        + para(run(QStringLiteral("完")));
    ASSERT_TRUE(testsupport::writeDocx(path(QStringLiteral("source.docx")), body));
    const QByteArray doc = testsupport::convertWithOffice(soffice, path(QStringLiteral("source.docx")),
                                                          QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_FALSE(doc.isEmpty());
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("t.doc")), doc));

    WordBinaryFile binary;
    QString error;
    ASSERT_TRUE(binary.load(path(QStringLiteral("t.doc")), &error)) << error.toStdString();
    // The \a is the mark that ends a table cell in Word's text. Finding it between the two cell
    // texts shows that the span runs across the boundary.
    EXPECT_EQ(spanText(binary, QStringLiteral("行程模板")), QStringLiteral("示例名称\a示例说明"));
    EXPECT_EQ(spanText(binary, QStringLiteral("行程名称")), QStringLiteral("示例名称"));
    EXPECT_EQ(spanText(binary, QStringLiteral("行程安排")), QStringLiteral("【插入处】"));
    WordBinaryFile fromBytes;
    ASSERT_TRUE(fromBytes.load(doc, &error)) << error.toStdString();
    EXPECT_EQ(fromBytes.mainText(), binary.mainText()) << "the bytes read as the file does";
    EXPECT_EQ(spanText(fromBytes, QStringLiteral("行程模板")), spanText(binary, QStringLiteral("行程模板")));

    const QString converted = OfficeConverter::convert(path(QStringLiteral("t.doc")), QStringLiteral("docx"),
                                                       path(QStringLiteral("converted")), &error);
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    DocxDocument word;
    ASSERT_TRUE(word.load(converted, &error)) << error.toStdString();
    // Checks the premise of the test. A missing bookmark, one collapsed to a point and one without
    // an end all count as a lost span; had the conversion kept it, the restore below would prove
    // nothing.
    const DocxDocument::BookmarkState before = word.bookmarkState(QStringLiteral("行程模板"));
    EXPECT_TRUE(!before.valid || before.point || !before.ended) << "LibreOffice kept the span";
    // The result names the bookmarks that were changed. A list of exactly one name also shows that
    // the three bookmarks inside single cells were left alone.
    EXPECT_EQ(word.restoreBookmarkSpans(binary.mainText(), spansOf(binary)),
              QStringList {QStringLiteral("行程模板")});
    // The order matters: the copies are taken from the sample row, so it can be removed only after
    // both are in, and finishBlockCopies comes last because both inserts still need the bookmark
    // 行程安排 as their target.
    ASSERT_TRUE(word.insertBlockCopy(QStringLiteral("行程模板"), QStringLiteral("行程安排")));
    ASSERT_TRUE(word.insertBlockCopy(QStringLiteral("行程模板"), QStringLiteral("行程安排")));
    ASSERT_TRUE(word.removeBlocks(QStringLiteral("行程模板")));
    word.finishBlockCopies(QStringLiteral("行程安排"));
    // The heading row and the two copies; the sample row and the insertion row are gone.
    EXPECT_EQ(word.text(), QStringLiteral("行程\n名称\n说明\n示例名称\n示例说明\n示例名称\n示例说明\n完"));
    // The text puts cells and paragraphs alike on lines of their own, so it cannot show whether
    // the copies are real table rows. The closing row tags can.
    EXPECT_EQ(word.documentXml().count("</w:tr>"), 3);

    // Cut short, or with a byte changed in every stretch: refused or read, never a fault.
    for (qsizetype size = 0; size < doc.size(); size += 509) {
        // A step of 509 does not divide the 512-byte sectors evenly: the cuts fall at 0, 509, 1018
        // and so on, which is 3, then 6 bytes before a sector boundary, and drift on from there.
        // The first cut is an empty file.
        ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("cut.doc")), doc.left(size)));
        WordBinaryFile cut;
        (void)cut.load(path(QStringLiteral("cut.doc")));
    }
    for (qsizetype at = 30; at < doc.size(); at += 97) {
        QByteArray changed = doc;
        // Inverting all eight bits guarantees a different byte whatever it held: 0x00 becomes
        // 0xFF, for example.
        changed[at] = char(~changed.at(at));
        ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("changed.doc")), changed));
        WordBinaryFile read;
        // Some changed files still load. Their text and spans, possibly wrong, are then applied to
        // the good conversion, so the restore step meets odd positions too. The package is loaded
        // afresh each time because a restore alters the document.
        if (read.load(path(QStringLiteral("changed.doc")))) {
            DocxDocument again;
            ASSERT_TRUE(again.load(converted));
            (void)again.restoreBookmarkSpans(read.mainText(), spansOf(read));
        }
    }
}

// LibreOffice's reading of a .doc whose row block starts where an empty bookmark (the list's anchor)
// stands: the block comes back holding nothing but that bookmark. The binary's span gives it the whole
// row again, so that its copies are rows.
TEST_F(WordBinary, AnEmptyBookmarkWhereARowBlockStartsLeavesTheBlockItsRow)
{
    // Bookmarks 0 and 1 both open and close before the first character of the row, which is the
    // collapsed state to be repaired. Bookmarks 2 to 4 already enclose their texts.
    const QString converted = para(run(QStringLiteral("行程：")))
        + twoCellTable({cell(start(0, QStringLiteral("行程安排")) + start(1, QStringLiteral("行程模板"))
                             + end(0) + end(1) + run(QStringLiteral("第"))
                             + marked(2, QStringLiteral("天数"), run("1")) + run(QStringLiteral("天 "))
                             + marked(3, QStringLiteral("行程名称"), run(QStringLiteral("示例名称"))))
                        + cell(marked(4, QStringLiteral("行程图片"), run(QStringLiteral("图"))))})
        + para(run(QStringLiteral("完")));
    ASSERT_TRUE(testsupport::writeDocx(path(QStringLiteral("converted.docx")), converted));
    // The text in the binary file's form: \r ends a paragraph and \a ends a cell. At the end of
    // the row a second \a follows that of the last cell, so "\a\a" occurs only there.
    const QString text = QStringLiteral("行程：\r第1天 示例名称\a图\a\a完\r");
    // "行程：\r" takes offsets 0 to 3, so row is 4. The single \a after the first cell is at 12 and
    // the pair starts at 14, so rowEnd is 14 and the block covers 4 to 14. The digit is then at 5
    // to 6, the name at 8 to 12 and the picture text at 13 to 14.
    const qsizetype row = text.indexOf(u'第');
    const qsizetype rowEnd = text.indexOf(QStringLiteral("\a\a"));
    const QList<DocxSpan> spans = {
        {QStringLiteral("行程安排"), row, row},           {QStringLiteral("行程模板"), row, rowEnd},
        {QStringLiteral("天数"), row + 1, row + 2},       {QStringLiteral("行程名称"), row + 4, row + 8},
        {QStringLiteral("行程图片"), rowEnd - 1, rowEnd},
    };
    DocxDocument word;
    QString error;
    ASSERT_TRUE(word.load(path(QStringLiteral("converted.docx")), &error)) << error.toStdString();
    // Only the block is reported: its span is ten characters long while the document has it empty.
    // The list's anchor is empty on both sides.
    EXPECT_EQ(word.restoreBookmarkSpans(text, spans), QStringList {QStringLiteral("行程模板")});
    // An empty bookmark whose span is empty too stays as it is, and what stands right stays.
    EXPECT_TRUE(word.restoreBookmarkSpans(text, spans).isEmpty());
    // The picture bookmark is in the second cell, so this holds only if the restored block reaches
    // beyond the first.
    EXPECT_TRUE(word.blockHolds(QStringLiteral("行程模板"), QStringLiteral("行程图片")));
    ASSERT_TRUE(word.insertBlockCopy(QStringLiteral("行程模板"), QStringLiteral("行程安排")));
    ASSERT_TRUE(word.insertBlockCopy(QStringLiteral("行程模板"), QStringLiteral("行程安排")));
    ASSERT_TRUE(word.removeBlocks(QStringLiteral("行程模板")));
    word.finishBlockCopies(QStringLiteral("行程安排"));
    EXPECT_EQ(word.text(), QStringLiteral("行程：\n第1天 示例名称\n图\n第1天 示例名称\n图\n完"));
    // The anchor stands inside the sample row and has no row of its own, so removing the sample
    // leaves just the two copies.
    EXPECT_EQ(word.documentXml().count("</w:tr>"), 2);
}

// Damaged bookmark and piece tables in LibreOffice's own .doc of a template: a file whose text cannot
// be read is refused; bookmarks whose positions cannot be taken are left out, never a fault.
TEST_F(WordBinary, DamagedTablesAreRefusedOrLeaveOutWhatTheyDamage)
{
    const QString soffice = testsupport::sofficePath();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_TRUE(testsupport::writeDocx(path(QStringLiteral("day.docx")), testsupport::dayRowTemplate()));
    const QByteArray doc = testsupport::convertWithOffice(soffice, path(QStringLiteral("day.docx")),
                                                          QStringLiteral("doc"), QStringLiteral("doc"));
    ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("day.doc")), doc));
    // The undamaged reading is the yardstick: its text and its bookmark names are compared with
    // what each damaged copy yields.
    WordBinaryFile intact;
    QString error;
    ASSERT_TRUE(intact.load(path(QStringLiteral("day.doc")), &error)) << error.toStdString();
    EXPECT_EQ(spanText(intact, QStringLiteral("行程模板")), QStringLiteral("第1天 示例名称\a图"));
    EXPECT_EQ(spanText(intact, QStringLiteral("行程安排")), QString());
    EXPECT_TRUE(intact.damaged().isEmpty());
    // Kept in the order of bookmarks(), because damaged() is compared with it as a list, order
    // included.
    QStringList names;
    for (const WordBinaryFile::Bookmark &b : intact.bookmarks())
        names << b.name;

    using testsupport::DocDamage;
    const struct
    {
        const char *what;
        DocDamage damage;
        // Whether load() still succeeds. Damaged bookmark positions cost only the bookmarks; a
        // damaged piece table costs the text, and with it the whole file.
        bool read;
    } cases[] = {
        {"every bookmark's end beyond the text", DocDamage::PositionsBeyondText, true},
        {"every bookmark's start behind its end", DocDamage::StartsAfterEnds, true},
        {"the text's piece beyond the document stream", DocDamage::PiecesBeyondStream, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray damaged = testsupport::damagedDoc(path(QStringLiteral("day.doc")), c.damage);
        ASSERT_FALSE(damaged.isEmpty());
        ASSERT_TRUE(testsupport::writeAll(path(QStringLiteral("damaged.doc")), damaged));
        WordBinaryFile read;
        // The string is shared by all cases, so a message left by an earlier one would upset the
        // check that it is empty exactly when the load succeeds.
        error.clear();
        EXPECT_EQ(read.load(path(QStringLiteral("damaged.doc")), &error), c.read) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.read);
        // Holds for both outcomes: a refused file has no bookmarks, and in a file that is read
        // every one of them was damaged.
        EXPECT_TRUE(read.bookmarks().isEmpty());
        if (c.read) {
            EXPECT_EQ(read.mainText(), intact.mainText());
            EXPECT_EQ(read.damaged(), names) << "every bookmark is named as damaged";
        } else {
            EXPECT_TRUE(read.damaged().isEmpty());
        }
    }
}

} // namespace
