// How long a document beyond its bounds takes to be refused, opened and referenced: a small document whose
// items table is padded with 500 MiB of blanks or with a comment of that size, 100,000 items, a day name
// of 50 MB, 100,000 days, 3,900 item names of 131,000 characters each (just under four times a text's
// bound), 5,000 items with three texts at their bound each (490 MB, every text within its own bound), an
// item remark of 400 MiB of a byte that begins no UTF-8 character, 495 remarks of 32,000 times a "&" that
// begins no reference (190 MB).
// Goal: each refused within a second of CPU time, with nothing of it written to the disk first (the
// counter written_MB: what the working folder, or the reference's folder, holds after the refusal). The
// counter refused is 1 when the file was refused with a message.
//
// And how long a document takes to open whose texts together stand at the document's bound, or at a half
// or a quarter of it (text_total_*): it opens (refused 0), the working copy it writes included, well within
// a second, leaving the rest of the second to the program's start and its window. The largest files the
// bounds admit: 5,000 items with ten short texts each at the bound (text_total_short_*: plain letters,
// Chinese, line breaks as this program writes them, references of eleven bytes each) and 5,000 items with
// the blanks between their elements up to the markup bound (items_padded_to_markup_bound). The counter
// text_total_M is what the document holds once opened.
//
// And a small file within every bound whose texts would pass the document's bound once the open made them
// (package_texts_537M: a package named with 32,000 characters and 1,200 members whose description names
// it seven times, 537,863,853 characters made in full): the open refuses it as it makes them, within a
// second; as a reference it is taken as it is (refused 0), as a reference makes no texts.
//
// The files are made once before the benchmarks (the padded ones take a few seconds to pack).
//
// Run: <build>/bench/bin/bench_refusals [--benchmark_repetitions=3 ...]

#include "benchprocess.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/document/documentfile.h"
#include "logic/document/documentlimits.h"
#include "logic/document/workingfoldercheck.h"
#include "logic/references/referencefiles.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using namespace orv;

// One archive entry: `prefix`, then `unit` `count` times, then `suffix`; made as libzip reads it, so
// that hundreds of megabytes never lie in memory.
struct Pattern
{
    QByteArray prefix;
    QByteArray unit;
    qint64 count = 0;
    QByteArray suffix;

    qint64 size() const { return prefix.size() + unit.size() * count + suffix.size(); }
};

struct PatternSource
{
    Pattern pattern;
    qint64 at = 0;
    zip_error_t error;
};

// Copies the bytes of the pattern from `from` on into `out`.
void copyPattern(const Pattern &p, qint64 from, char *out, qint64 length)
{
    while (length > 0) {
        const char *source;
        qint64 available;
        const qint64 unitsEnd = p.prefix.size() + p.unit.size() * p.count;
        if (from < p.prefix.size()) {
            source = p.prefix.constData() + from;
            available = p.prefix.size() - from;
        } else if (from < unitsEnd) {
            const qint64 inUnit = (from - p.prefix.size()) % p.unit.size();
            source = p.unit.constData() + inUnit;
            available = p.unit.size() - inUnit;
        } else {
            source = p.suffix.constData() + (from - unitsEnd);
            available = p.suffix.size() - (from - unitsEnd);
        }
        const qint64 n = std::min(available, length);
        std::memcpy(out, source, size_t(n));
        out += n;
        from += n;
        length -= n;
    }
}

zip_int64_t patternCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<PatternSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 n = std::min<qint64>(qint64(length), source->pattern.size() - source->at);
        copyPattern(source->pattern, source->at, static_cast<char *>(data), n);
        source->at += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->size = zip_uint64_t(source->pattern.size());
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

bool writeArchive(const QString &path, const QList<QPair<QString, Pattern>> &entries)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const auto &[name, pattern] : entries) {
        auto *state = new PatternSource {pattern, 0, {}};
        zip_error_init(&state->error);
        zip_source_t *source = zip_source_function(za, patternCallback, state);
        if (!source || zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// The table file of `table`, cut where its rows end: what comes before the closing root tag, and the tag.
QPair<QByteArray, QByteArray> splitAtEnd(const Table &table)
{
    const QByteArray xml = XmlTableFile::toXml(table);
    const qsizetype close = xml.lastIndexOf("</");
    return {xml.left(close), xml.mid(close)};
}

// A small trip: one header row, three days, twelve items.
struct SmallDocument
{
    Table header = doctables::newHeader();
    Table days = doctables::newDays();
    Table items = doctables::newItems();
    Table interfaces = doctables::newInterfaces();

    SmallDocument()
    {
        const int h = header.appendRow();
        header.setValue(h, col::bjdmc, QStringLiteral("三日游"));
        header.setValue(h, col::renshu, 10);
        for (int d = 1; d <= 3; ++d) {
            const int row = days.appendRow();
            days.setValue(row, col::rcid, d);
            days.setValue(row, col::ssts, d);
            days.setValue(row, col::rcmc, QStringLiteral("第%1天").arg(d));
        }
        for (int i = 1; i <= 12; ++i) {
            const int row = items.appendRow();
            items.setValue(row, col::jdid, i);
            items.setValue(row, col::rcid, 1 + i % 3);
            items.setValue(row, col::sx, i);
            items.setValue(row, col::jdmc, QStringLiteral("项目%1").arg(i));
            items.setValue(row, col::lx, kind::kSight);
        }
    }
};

Pattern whole(const Table &table)
{
    return {XmlTableFile::toXml(table), {}, 0, {}};
}

// The document with one table file in place of its own.
bool writeDocument(const QString &path, const QString &tableFile, const Pattern &replacement)
{
    const SmallDocument doc;
    QList<QPair<QString, Pattern>> entries {
        {docfile::kConfigFile, {"[Config]\r\nDBversion=202010\r\n", {}, 0, {}}},
        {docfile::kHeaderFile, whole(doc.header)},
        {docfile::kDaysFile, whole(doc.days)},
        {docfile::kItemsFile, whole(doc.items)},
        {docfile::kInterfacesFile, whole(doc.interfaces)},
    };
    for (auto &[name, pattern] : entries) {
        if (name == tableFile)
            pattern = replacement;
    }
    return writeArchive(path, entries);
}

// A table of `count` rows like `row` fills them in.
Pattern manyRows(Table empty, int count, const std::function<void(Table &, int)> &fill)
{
    Table one = empty;
    fill(one, one.appendRow());
    const QByteArray xml = XmlTableFile::toXml(one);
    const qsizetype rowStart = xml.indexOf(" <");
    const qsizetype rowEnd = xml.lastIndexOf("</");
    return {xml.left(rowStart), xml.mid(rowStart, rowEnd - rowStart), count, xml.mid(rowEnd)};
}

constexpr qint64 kPadding = 500LL * 1024 * 1024;

// A remark as the bytes stand, no character of it escaped: `count` items whose remark is `text`, or (with
// `repeat`) the small document's items and one more whose remark is `text` `repeat` times.
Pattern rawRemarks(int count, const QByteArray &text, qint64 repeat = 0)
{
    Table items = repeat > 0 ? SmallDocument().items : doctables::newItems();
    Pattern pattern = manyRows(items, repeat > 0 ? 1 : count, [](Table &t, int row) {
        t.setValue(row, col::jdid, 100 + row);
        t.setValue(row, col::rcid, 1);
        t.setValue(row, col::lx, kind::kSight);
        t.setValue(row, col::bz, QStringLiteral("@"));
    });
    if (repeat == 0) {
        pattern.unit.replace("@", text);
        return pattern;
    }
    const qsizetype at = pattern.unit.indexOf('@');
    return {pattern.prefix + pattern.unit.left(at), text, repeat, pattern.unit.mid(at + 1) + pattern.suffix};
}

struct Case
{
    const char *name;
    QString tableFile;
    Pattern table;
    QString path; // made by prepare()
};

// The small document's items with `total` characters of texts in the whole document opened as `name`
// (the open names the document after its file): items of its days whose `column` fills them up, 32,768
// characters at most each: their remarks (a text no other text is made from) or their names (which the
// item, day and package texts repeat). The open makes a short text for each item (three characters for a
// remark's item): room is left for eight.
Pattern itemsForTextTotal(qint64 total, const char *name, const QString &column = col::bz)
{
    SmallDocument doc;
    doc.header.setValue(1, col::bjdmc, QString::fromLatin1(name));
    Table items = doc.items;
    qint64 left = total - doclimits::textTotal(doc.header, doc.days, doc.items, doc.interfaces);
    constexpr qint64 kMadeAtOpen = 8;
    for (int i = 1; left > kMadeAtOpen; ++i) {
        const int row = items.appendRow();
        left -= kMadeAtOpen;
        const qint64 length = std::min<qint64>(left, doclimits::kMaxTextLength);
        items.setValue(row, col::jdid, 100 + i);
        items.setValue(row, col::rcid, 1 + i % 3);
        items.setValue(row, col::sx, 100 + i);
        items.setValue(row, col::lx, kind::kSight);
        items.setValue(row, column, QString(qsizetype(length), u'a'));
        left -= length;
    }
    return whole(items);
}

// The small document's items filled up to the item bound, each with ten short texts that together
// stand at the document's bound of all texts: many texts rather than long ones. Each character of them is
// `character`, spelled in the file as `spelled` when that is given (a reference that names it, or the
// marker of a line break, which stands for `standsFor` characters).
Pattern shortTextItems(QChar character = u'a', const QByteArray &spelled = {}, int standsFor = 1)
{
    const SmallDocument doc;
    const int count = doclimits::kMaxItems - doc.items.rowCount();
    constexpr int kTexts = 10;
    // Each row's kind is a text too.
    const qint64 room = doclimits::kMaxTextTotal
        - doclimits::textTotal(doc.header, doc.days, doc.items, doc.interfaces)
        - qint64(count) * kind::kSight.size();
    const qsizetype length = qsizetype(room / (qint64(kTexts) * count * standsFor));
    Pattern rows = manyRows(doctables::newItems(), count, [length, character](Table &t, int row) {
        t.setValue(row, col::jdid, 101);
        t.setValue(row, col::rcid, 1);
        t.setValue(row, col::sx, 101);
        t.setValue(row, col::lx, kind::kSight);
        for (const QString &column : {col::jdmc, col::guo, col::sheng, col::sscs, col::jdjb, col::xh1,
                                      col::xh2, col::xh3, col::zxfw, col::bz})
            t.setValue(row, column, QString(length, character));
    });
    if (!spelled.isEmpty())
        rows.unit.replace(QString(character).toUtf8(), spelled);
    return rows;
}

// The small document's items filled up to the item bound, every column of each written and the blanks
// between its elements up to the markup a table file may hold around them.
Pattern paddedItems()
{
    const int count = doclimits::kMaxItems - SmallDocument().items.rowCount();
    Table one = doctables::newItems();
    const int row = one.appendRow();
    for (int c = 0; c < one.columnCount(); ++c)
        one.setValue(row, c, one.column(c).type == ColumnType::Text ? Value(QStringLiteral("a")) : Value(1));
    const QByteArray xml = XmlTableFile::toXml(one);
    const qsizetype rowStart = xml.indexOf(" <");
    const qsizetype rowEnd = xml.lastIndexOf("</");
    QByteArray rowXml = xml.mid(rowStart, rowEnd - rowStart);
    // Every value is one byte; the rest of the row is its markup, and the row with its cells may have
    // kTableMarkupPerElement bytes for each of its elements.
    const qint64 allowed = doclimits::kTableMarkupPerElement * (one.columnCount() + 1);
    const qint64 markup = rowXml.size() - one.columnCount();
    const qsizetype lines = rowXml.count('\n');
    const qint64 pad = (allowed - markup) / lines;
    rowXml.replace("\n", "\n" + QByteArray(pad, ' '));
    return {xml.left(rowStart), rowXml, count, xml.mid(rowEnd)};
}

// The small document's items with a package named with 32,000 characters and 1,200 members whose
// description names the package seven times.
Table packageOfManyMembers()
{
    Table items = SmallDocument().items;
    const auto add = [&items](int jdid, int tc, const QString &name, const QString &templ) {
        const int row = items.appendRow();
        items.setValue(row, col::jdid, jdid);
        items.setValue(row, col::rcid, 1);
        items.setValue(row, col::sx, jdid);
        items.setValue(row, col::ssjdid, 0);
        items.setValue(row, col::tc, tc);
        items.setValue(row, col::tcid, 100);
        items.setValue(row, col::ifsx, 1);
        items.setValue(row, col::lx, kind::kSight);
        items.setValue(row, col::jdmc, name);
        if (!templ.isEmpty())
            items.setValue(row, col::jdsm, templ);
    };
    add(100, 2, QString(32000, u'套'), QString());
    for (int member = 1; member <= 1200; ++member)
        add(100 + member, 1, QStringLiteral("成员%1").arg(member),
            QStringLiteral("<orv:套餐名称>").repeated(7));
    return items;
}

QList<Case> &cases()
{
    static QList<Case> all = [] {
        const SmallDocument doc;
        const auto [itemsHead, itemsEnd] = splitAtEnd(doc.items);
        QList<Case> made;
        made.append({"padded_blanks", docfile::kItemsFile, {itemsHead, " ", kPadding, itemsEnd}, {}});
        made.append({"padded_comment",
                     docfile::kItemsFile,
                     {itemsHead + "<!--", "x", kPadding, "-->" + itemsEnd},
                     {}});
        made.append({"items_100000",
                     docfile::kItemsFile,
                     manyRows(doctables::newItems(), 100000,
                              [](Table &t, int row) {
                                  t.setValue(row, col::jdid, 1);
                                  t.setValue(row, col::rcid, 1);
                                  t.setValue(row, col::jdmc, QStringLiteral("门票"));
                                  t.setValue(row, col::lx, kind::kSight);
                                  t.setValue(row, col::dw, QStringLiteral("人"));
                                  t.setValue(row, col::sl, 1);
                                  t.setValue(row, col::jdsm, QString(60, u'景'));
                                  t.setValue(row, col::xmsm, QString(60, u'景'));
                              }),
                     {}});
        const auto [daysHead, daysEnd] = splitAtEnd(doc.days);
        made.append({"day_name_50MB",
                     docfile::kDaysFile,
                     {daysHead + " <d_orv_bjd_rc_data_row>\n  <rcid>4</rcid>\n  <ssts>4</ssts>\n  <rcmc>",
                      "长", 50LL * 1024 * 1024 / 3, "</rcmc>\n </d_orv_bjd_rc_data_row>\n" + daysEnd},
                     {}});
        made.append({"days_100000",
                     docfile::kDaysFile,
                     manyRows(doctables::newDays(), 100000,
                              [](Table &t, int row) {
                                  t.setValue(row, col::rcid, 1);
                                  t.setValue(row, col::ssts, 1);
                                  t.setValue(row, col::rcmc, QStringLiteral("一天"));
                                  t.setValue(row, col::rcsm, QString(60, u'游'));
                              }),
                     {}});
        made.append({"names_131000",
                     docfile::kItemsFile,
                     manyRows(doctables::newItems(), 3900,
                              [](Table &t, int row) {
                                  t.setValue(row, col::jdid, 1);
                                  t.setValue(row, col::rcid, 1);
                                  t.setValue(row, col::jdmc, QString(131000, u'a'));
                              }),
                     {}});
        made.append({"texts_at_bound_490MB",
                     docfile::kItemsFile,
                     manyRows(doctables::newItems(), 5000,
                              [](Table &t, int row) {
                                  t.setValue(row, col::jdid, 1);
                                  t.setValue(row, col::rcid, 1);
                                  for (const QString &column : {col::jdmc, col::sscs, col::bz})
                                      t.setValue(row, column, QString(doclimits::kMaxTextLength, u'a'));
                              }),
                     {}});
        made.append(
            {"remark_0x80_400MiB", docfile::kItemsFile, rawRemarks(1, "\x80", 400LL * 1024 * 1024), {}});
        made.append({"remarks_ampersand_495",
                     docfile::kItemsFile,
                     rawRemarks(495, QByteArray("&bbbbbbbbbbb").repeated(32000)),
                     {}});
        made.append({"text_total_quarter",
                     docfile::kItemsFile,
                     itemsForTextTotal(doclimits::kMaxTextTotal / 4, "text_total_quarter"),
                     {}});
        made.append({"text_total_half",
                     docfile::kItemsFile,
                     itemsForTextTotal(doclimits::kMaxTextTotal / 2, "text_total_half"),
                     {}});
        made.append({"text_total_at_bound",
                     docfile::kItemsFile,
                     itemsForTextTotal(doclimits::kMaxTextTotal, "text_total_at_bound"),
                     {}});
        made.append({"text_total_names_quarter",
                     docfile::kItemsFile,
                     itemsForTextTotal(doclimits::kMaxTextTotal / 4, "text_total_names_quarter", col::jdmc),
                     {}});
        // At the document's bound of all texts together, counting the texts the open makes of them.
        made.append({"text_total_short_texts", docfile::kItemsFile, shortTextItems(), {}});
        made.append({"text_total_short_chinese", docfile::kItemsFile, shortTextItems(u'景'), {}});
        // Line breaks as this program writes them: eighteen bytes for two characters.
        made.append({"text_total_short_line_breaks",
                     docfile::kItemsFile,
                     shortTextItems(u'Z', "&lt;orv:\xE6\x8D\xA2\xE8\xA1\x8C&gt;", 2),
                     {}});
        // The longest spelling of a character the reader takes: eleven bytes for one.
        made.append(
            {"text_total_short_references", docfile::kItemsFile, shortTextItems(u'Z', "&#00000090;"), {}});
        made.append({"items_padded_to_markup_bound", docfile::kItemsFile, paddedItems(), {}});
        made.append({"text_total_names_at_bound",
                     docfile::kItemsFile,
                     itemsForTextTotal(doclimits::kMaxTextTotal, "text_total_names_at_bound", col::jdmc),
                     {}});
        made.append({"package_texts_537M", docfile::kItemsFile, whole(packageOfManyMembers()), {}});
        return made;
    }();
    return all;
}

qint64 bytesUnder(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

class Scene
{
public:
    bool prepare(QString *error)
    {
        if (!m_root.isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        resetGlobals();
        GlobalState &g = globals();
        g.as_appname = QStringLiteral("Orvanta澜帆计调");
        g.as_apppath = QDir(m_root.path()).filePath(QStringLiteral("program"));
        g.as_mydocuments = QDir(m_root.path()).filePath(QStringLiteral("documents"));
        g.as_currentpath = g.as_mydocuments;
        QDir().mkpath(g.as_apppath);
        QDir().mkpath(workingFoldersRoot());
        for (Case &c : cases()) {
            c.path = QDir(g.as_mydocuments).filePath(QString::fromLatin1(c.name) + docfile::kExtension);
            if (!writeDocument(c.path, c.tableFile, c.table)) {
                *error = QStringLiteral("cannot write ") + c.path;
                return false;
            }
            std::printf("%s: %.2f MB\n", c.name, double(QFileInfo(c.path).size()) / 1e6);
            // Kept for a look at the program itself opening them.
            if (const QString keep = qEnvironmentVariable("ORVANTA_BENCH_KEEP"); !keep.isEmpty())
                QFile::copy(c.path, QDir(keep).filePath(QFileInfo(c.path).fileName()));
        }
        return true;
    }

    QString nextWorkingFolder()
    {
        const QString path
            = QDir(workingFoldersRoot())
                  .filePath(QStringLiteral("orv%1").arg(++m_folderNumber, 12, 10, QChar(u'0')));
        QDir().mkpath(path);
        return path;
    }
    void dropFolder(const QString &path)
    {
        QDir::setCurrent(m_root.path());
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
    MessageRecorder &messages() { return m_messages; }

private:
    QTemporaryDir m_root;
    MessageRecorder m_messages;
    int m_folderNumber = 0;
};

Scene *scene = nullptr;

void BM_Open(benchmark::State &state, const Case *c)
{
    GlobalState &g = globals();
    qint64 written = 0;
    qint64 total = 0;
    bool refused = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<uo_bjd>();
        PostQueue::drain();
        const QString folder = scene->nextWorkingFolder();
        g.as_tempname = folder;
        g.as_pathfile = c->path;
        g.as_filename = QFileInfo(c->path).fileName();
        g.as_bjdmc.clear();
        scene->messages().clear();
        state.ResumeTiming();

        const int result = doc->ue_openfile();
        PostQueue::drain();
        // The working copy the open writes is its work too, on another thread.
        doc->waitForWorkingCopy();

        state.PauseTiming();
        refused = refused && result == -1 && !scene->messages().messages().isEmpty();
        written = std::max(written, bytesUnder(folder));
        if (result != -1) {
            const DocumentBundle bundle = doc->bundle();
            total = doclimits::textTotal(*bundle.header, *bundle.days, *bundle.items, *bundle.interfaces);
        }
        doc.reset();
        scene->dropFolder(folder);
        state.ResumeTiming();
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["written_MB"] = double(written) / 1e6;
    state.counters["text_total_M"] = double(total) / 1e6;
}

void BM_Reference(benchmark::State &state, const Case *c)
{
    GlobalState &g = globals();
    const QString folder = scene->nextWorkingFolder();
    g.as_tempname = folder;
    g.as_pathfile.clear();
    uo_bjd doc;
    doc.ue_newfile();
    PostQueue::drain();
    qint64 written = 0;
    bool refused = true;
    for (auto _ : state) {
        state.PauseTiming();
        ReferenceFiles references(doc.bundle(), folder);
        scene->messages().clear();
        state.ResumeTiming();

        const qint64 id = references.uf_yyorvfile(c->path);

        state.PauseTiming();
        refused = refused && id == -1 && !scene->messages().messages().isEmpty();
        const QString referenceFolder = references.folderOf(ReferenceFiles::referenceName(c->path));
        written = std::max(written, QFileInfo(referenceFolder).isDir() ? bytesUnder(referenceFolder) : 0);
        // Gone again, as a cancel leaves it: the next run references the file afresh.
        ReferenceCaches caches = doc.referenceCaches(); // shares the document's caches
        caches.clear();
        scene->dropFolder(referenceFolder);
        state.ResumeTiming();
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["written_MB"] = double(written) / 1e6;
    scene->dropFolder(folder);
}

} // namespace

int main(int argc, char **argv)
{
    benchdoc::prepareProcess(&argc, argv);
    QApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    Scene theScene;
    QString error;
    if (!theScene.prepare(&error)) {
        std::fprintf(stderr, "cannot prepare the documents: %s\n", qPrintable(error));
        return 1;
    }
    scene = &theScene;
    for (const Case &c : cases()) {
        for (const bool reference : {false, true}) {
            const std::string name = std::string(reference ? "BM_Reference/" : "BM_Open/") + c.name;
            const Case *one = &c;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [one, reference](benchmark::State &state) {
                                             if (reference)
                                                 BM_Reference(state, one);
                                             else
                                                 BM_Open(state, one);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scene = nullptr;
    resetGlobals();
    return 0;
}
