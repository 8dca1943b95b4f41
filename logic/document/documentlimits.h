#pragma once

#include "runtime/xmltablefile.h"
#include "runtime/ziparchive.h"

#include <QString>

#include <atomic>

namespace orv {

class Table;
struct DocWrites;

// What one document may hold. A real quotation stays far below every bound; a document beyond one is
// refused before anything is built from it, so that a small file cannot make the program spend minutes
// and gigabytes on rows and texts that no trip has.
namespace doclimits {

inline constexpr int kMaxDays = 31; // a trip has 1 to 31 days
// The notice of an addition of days that would pass kMaxDays.
inline const QString kTooManyDaysText = QStringLiteral("行程最大天数不能超过31天！");
inline constexpr int kMaxItems = 5000; // items, sub-items, packages and members together
inline constexpr int kMaxInterfaces = 1000;
inline constexpr int kMaxHeaderRows = 100; // one is used; older tools left a few more
inline constexpr qsizetype kMaxTextLength = 32768; // characters of one value of one cell
// Characters of one text the document generates from others (doctables::generated*Columns): room for a
// value at kMaxTextLength with what its template and tags add, and for the texts of a day's items in the
// day's text.
inline constexpr qsizetype kMaxGeneratedTextLength = 8 * kMaxTextLength;

// Characters of all the texts of a document together (every text value of its four tables, generated ones
// included, a line break counting as the two characters it is in the document). The per-text and per-row
// bounds multiply into hundreds of megabytes no trip has; this bound holds the whole to what this program
// opens within a second, however the file spells the texts. What an open costs follows the bytes of the
// table files, which it unpacks, parses, checks and writes again, and a character can take eleven of them
// ("&#00000090;"; this program itself writes a line break as eighteen bytes for two characters).
// Measured with bench_refusals on a quiet 8-core machine, the whole program from its start until its
// window was idle, 5,000 items with ten short texts each at this bound: line breaks 0.76 s of CPU,
// references 0.57 s, Chinese 0.51 s (the program's start alone takes 0.31 s); at twice this bound line
// breaks took 1.45 s, at sixteen times 5 s. The 31-day, 499-item sample holds 181,000 characters, the
// benchmarks' document at four times its items 589,000.
inline constexpr qint64 kMaxTextTotal = 1000000;
// Characters of a number or a date as a table file writes it (this program writes fewer than 30): such a
// value is held to this instead of a text's bound, and does not count in kMaxTextTotal.
inline constexpr qsizetype kMaxNumberLength = 64;

inline constexpr qint64 kMaxPictureBytes = 20 * 1024 * 1024; // one picture file
// The document's ini: a few lines of settings (this program writes one key).
inline constexpr qint64 kMaxConfigBytes = 1024 * 1024;

// The bound of the rows of each table file, by table: header, days, items, interfaces.
inline constexpr int kMaxRows[] = {kMaxHeaderRows, kMaxDays, kMaxItems, kMaxInterfaces};

// The markup a table file may hold around its values (XmlTableBounds): this program writes 18 to 40 bytes
// around each row and cell (its tags, indentation and line end) and fewer than a hundred before the first
// row; other writers of the format indent and break lines their own way (tabs, CR LF, a deeper indent),
// which these leave room for twice over. Every byte of markup is read, unpacked, written and parsed at open:
// 256 bytes an element let 5,000 items of blanks take several seconds (bench_refusals,
// items_padded_to_markup_bound).
inline constexpr qint64 kTableMarkupPerDocument = 64 * 1024;
inline constexpr qint64 kTableMarkupPerElement = 64;

// The table of a table file's name (any letter case): 0 header, 1 days, 2 items, 3 interfaces; -1 for
// any other name.
int tableIndex(const QString &name);
// The bounds the table file of that table is read within, as it arrives: its rows, its texts (each at its
// textBound(), a number or date at kMaxNumberLength), a row's elements (one per column of its layout, and
// as many again), the markup around its values, and the texts of the document together (kMaxTextTotal),
// counted in *documentTotal when given: the four table files of one document share one count.
XmlTableBounds tableBounds(int table, std::atomic<qint64> *documentTotal = nullptr);
// Why a table file read within tableBounds() was refused for a bound (error.beyond), in the user's words.
QString beyondReason(const QString &fileName, const XmlTableFile::ReadError &error);
// Why the table file `fileName` was refused as it was read into `table` (or unpacked), in the user's words:
// a bound it passed (beyondReason), a value that its column cannot take (the field and its place named as
// the windows name them), or that it is no table file at all.
QString readRefusal(const QString &fileName, const Table &table, const XmlTableFile::ReadError &error);
// Why a document whose texts together pass kMaxTextTotal is refused, in the user's words, when the count
// stopped there: as a table file's (beyondReason) and the texts the document makes from them.
QString textTotalReason();

// The largest unpacked size of a document entry whose size follows from the bounds above: a table file
// at its row bound with every text at its length bound (what this program can write, whatever it packs
// to), a picture at kMaxPictureBytes, the ini at kMaxConfigBytes. -1 for any other entry, which the
// archive's ratio rule holds.
qint64 entryBound(const QString &name);
// The bounds an archive of a document (opened or referenced) is unpacked within: its table files are
// held to tableBounds() while they inflate, before anything is written (ZipLimits::entryCheck), their
// texts together counted across the table files of the one archive.
ZipArchive::Limits archiveLimits();
// Why an archive of a document could not be unpacked, in the user's words.
QString extractionReason(const ZipArchive::ExtractResult &result);
// Why a picture file cannot go into a document (too large), or an empty text when it can.
QString pictureRefusal(const QString &path);

// The bound of one value of `column` in the table stored as `fileName` (a document table file, in any
// letter case): kMaxGeneratedTextLength for a generated text, kMaxTextLength for any other. The open, a
// change and the save hold every text to it, measured as the document holds the text (a line break
// counts once, however a table file writes it).
qsizetype textBound(const QString &fileName, const QString &column);
// The name under which the user sees `column` of the table stored as `fileName` ("行程安排", "项目说明",
// "单价"); every column of the four layouts has one. The column's own name for any other column.
QString fieldName(const QString &fileName, const QString &column);

// Why a table of `rows` rows read from `fileName` cannot be taken into a document whose bound is maxRows.
QString tooManyRows(const QString &fileName, int rows, int maxRows);
// Why the table read from `fileName` cannot be taken into a document, or an empty text when it can.
// `maxRows` is the bound of the table's rows; every text value is held to its textBound(), its line-break
// markers counting as the line breaks they stand for.
QString exceeded(const Table &table, const QString &fileName, int maxRows);

// Characters of the texts of `table` as kMaxTextTotal counts them.
qint64 textTotal(const Table &table);
// Characters of the texts of a document's four tables together: what kMaxTextTotal bounds.
qint64 textTotal(const Table &header, const Table &days, const Table &items, const Table &interfaces);

// Why the four tables of a document, as they are, could not be opened once saved, or an empty text: in
// the user's words, naming the day, item or interface and the field as the user sees them; the texts
// together held to kMaxTextTotal.
QString exceededAny(const Table &header, const Table &days, const Table &items, const Table &interfaces);
// The same for tables that were within every bound before `written` was written to them: only the rows
// inserted and the values written are held to their bounds (the rows of a replaced table all), the row
// counts, and the texts together when anything was written. Gives what exceededAny gives for such tables.
QString exceededIn(const Table &header, const Table &days, const Table &items, const Table &interfaces,
                   const DocWrites &written);

} // namespace doclimits

} // namespace orv
