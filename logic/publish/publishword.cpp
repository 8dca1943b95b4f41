#include "publishword.h"

#include "app/orvanta.h"
#include "common/apperror.h"
#include "logic/costing/costsheet.h"
#include "logic/document/calc_order.h"
#include "logic/document/calcregistry.h"
#include "logic/document/doctables.h"
#include "logic/document/exclusiveopen.h"
#include "logic/publish/publishedvalue.h"
#include "logic/publish/sqfilter.h"
#include "logic/publish/templaterefusal.h"
#include "logic/settings/templatefiles.h"
#include "logic/text/tagtext.h"
#include "runtime/atomicsave.h"
#include "runtime/docxdocument.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/officeconverter.h"
#include "runtime/opener.h"
#include "runtime/popupservice.h"
#include "runtime/savefiledialog.h"
#include "runtime/wordbinaryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace orv::publish {

namespace {

// The size every list picture is inserted with, and that a field keeps when its placeholder holds no
// picture, in points.
const DocxSize kDefaultPictureSize {90, 60};

struct Field
{
    QString bookmark; // sqmc
    QString column; // zdmc
    QString marker; // sjy: the marker name and the pictures' alternative text
    QString sample; // mbsq: format sample or picture placeholder
    qint64 list = 0; // sssqid
};

Field fieldAt(const Table &interfaces, int row)
{
    return {interfaces.text(row, col::sqmc), interfaces.text(row, col::zdmc), interfaces.text(row, col::sjy),
            interfaces.text(row, col::mbsq), interfaces.integer(row, col::sssqid)};
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// An interface of its own, not a list's field row, that names its bookmark and its data.
bool isInterface(const Field &field)
{
    return field.list <= 0 && !isBlank(field.bookmark) && !isBlank(field.marker);
}

// An interface that lists the days or the items.
bool isList(const Field &field)
{
    return field.list <= 0 && (field.marker == sqsource::kDays || field.marker == sqsource::kItems);
}

// The name the save dialog proposes: the quotation's name with "/", "\" and control characters as "_".
QString proposedName(const QString &bjdmc, const QString &extension)
{
    if (isBlank(bjdmc))
        return {};
    QString name = bjdmc;
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return name + extension;
}

bool endsWith(const QString &name, const char *extension)
{
    return name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// One run of the filling: the interfaces of the document into the Word package. Every method that
// returns false has shown its message.
class Filler
{
public:
    // `damaged`: bookmarks the template file holds at places it gives wrongly, which count as held
    // but cannot be filled.
    // `templateName`: the template's name as the refusals give it.
    Filler(const PublishSource &source, DocxDocument &word, const PublishUi &ui, const QStringList &damaged,
           const QString &templateName)
        : m_doc(source.document), m_word(word), m_ui(ui), m_interfaces(*source.document.interfaces),
          m_ctx(*source.document.items, *source.document.days, *source.document.header, source.headCount),
          m_damaged(damaged), m_templateName(templateName)
    { }

    bool run();
    // The mbchk values the run found, by interface row: 1 for a bookmark the template holds and that
    // was filled, -1 for one it lacks or that could not be filled.
    QList<QPair<int, int>> checks() const;
    // The interfaces whose bookmarks the template holds in a form that cannot be filled, in order.
    const QStringList &unfilled() const { return m_unfilled; }
    // The interfaces that name no data to publish, in order.
    const QStringList &withoutData() const { return m_withoutData; }
    // The sections whose bookmarks the template holds incomplete or damaged, kept as drawn, in order.
    const QStringList &sectionsKept() const { return m_sectionsKept; }
    // The day and item pictures left out because they could not be read, each with its owner, in order.
    const QStringList &picturesLeftOut() const { return m_picturesLeftOut; }
    // The interfaces looked for when the template holds none of them, in order, but for those named
    // as not filled; empty when it holds one at least.
    QStringList noneFound() const;

private:
    // False (after its message) for a bookmark that exists but that Word could not hold. A start
    // without any end, or a bookmark that lost a marker, counts as missing and is listed as not filled
    // for the interface in `row`, and so does a bookmark that is to take a value (`takesValue`) but
    // cannot (see takesNoValue).
    bool usable(const QString &bookmark, bool *exists, int row, const QString &interfaceName,
                bool takesValue);
    // True for a bookmark that cannot take a value without taking its neighbours with it: it spans a
    // table, a cell's edge or the edge of anything that holds paragraphs or runs, or holds a marker of
    // another interface's whole bookmark (a list's block and fields among them) but those in `own`. As
    // the template was before anything was filled.
    bool takesNoValue(const QString &bookmark, const QSet<QString> &own = {}) const;
    // Fills the top-level interface in `row`; false after a message that ends the run.
    bool fill(int row, const QSet<QString> &heldAtStart);
    // The value interfaces whose bookmarks stand inside a list's block, so that each copy of the block
    // carries the value: they are filled before any list.
    QList<int> valuesInBlocks() const;
    // What could not be filled is named in the final message and marks its interface's row (0: none).
    void notFilled(int row, const QString &name);
    void withoutData(int row, const QString &name);
    bool value(int row, const Field &field);
    bool list(int row, const Field &field);
    // A list that cannot be filled: its anchor's placeholder (unless `keepAnchor`) and what stands of its
    // sample go.
    void dropList(const Field &field, const QString &block, const QList<Field> &fields,
                  bool keepAnchor = false);
    // The chosen field rows of the list interface in `row`.
    QList<Field> fieldsOf(int row) const;
    // The bookmarks of the list interface in `row`: its block's and every field's, lower case.
    QStringList listBookmarks(int row) const;
    // Fills the fields for one row; the picture fields that have no picture in it go to `noPicture`.
    bool fillRow(const Table &data, const QString &layout, int dataRow, int listRow,
                 const QList<Field> &fields, QStringList *noPicture);
    void pictureLeftOut(const Table &data, const QString &layout, int dataRow, const QString &value);
    void formatPass();
    // The sections of the template with what each reaches, read before anything is filled.
    void findSections();
    // Leaves out every section that holds interfaces of which none showed anything.
    void dropEmptySections();
    void advanceTo(int percent);

    const DocumentBundle &m_doc;
    DocxDocument &m_word;
    const PublishUi &m_ui;
    const Table &m_interfaces;
    const calc::DocCtx m_ctx;
    QList<QPair<int, int>> m_checks;
    QSet<int> m_failedRows;
    QStringList m_unfilled;
    QStringList m_withoutData;
    const QStringList m_damaged;
    const QString m_templateName;
    // The elements of the story as the copies of the lists filled so far leave it, at most.
    qint64 m_storyElements = 0;
    QStringList m_sectionsKept;
    QStringList m_picturesLeftOut;
    // Interface bookmarks (lower case) the template holds, and those that received something to show.
    QSet<QString> m_found;
    QSet<QString> m_shown;
    // The template's bookmarks before anything was filled, every bookmark of an interface among them
    // (a list's block and fields too, lower case), and per bookmark of the survey's order the interface
    // it stands for (a list's block and fields stand for the list).
    DocxBookmarkSurvey m_survey;
    QSet<QString> m_interfaceBookmarks;
    QStringList m_standsFor;
    struct Section
    {
        QString name;
        DocxBookmarkSurvey::Reach reach;
    };
    QList<Section> m_sections;
    int m_progress = 0;
};

void Filler::advanceTo(int percent)
{
    if (percent > m_progress && m_ui.advanceProgress)
        m_ui.advanceProgress(percent - m_progress);
    m_progress = std::max(m_progress, percent);
}

bool Filler::usable(const QString &bookmark, bool *exists, int row, const QString &interfaceName,
                    bool takesValue)
{
    const DocxDocument::BookmarkState state = m_word.bookmarkState(bookmark);
    *exists = state.valid;
    if (state.exists && (!state.ended || (takesValue && state.valid && takesNoValue(bookmark)))) {
        *exists = false;
        notFilled(row, interfaceName);
        return true;
    }
    if (state.exists && !state.valid) {
        MessageService::error(text::badBookmark(bookmark));
        return false;
    }
    return true;
}

bool Filler::takesNoValue(const QString &bookmark, const QSet<QString> &own) const
{
    if (m_survey.holdsStructure(bookmark))
        return true;
    // A marker of a bookmark that is broken already (a start without its end) holds nothing to lose.
    const QStringList held = m_survey.held(bookmark);
    return std::any_of(held.cbegin(), held.cend(), [&](const QString &name) {
        return m_interfaceBookmarks.contains(name) && !own.contains(name)
            && m_survey.shape(name) != DocxBookmarkSurvey::Shape::Broken;
    });
}

void Filler::notFilled(int row, const QString &name)
{
    if (!m_unfilled.contains(name))
        m_unfilled.append(name);
    if (row > 0)
        m_failedRows.insert(row);
}

void Filler::withoutData(int row, const QString &name)
{
    if (!m_withoutData.contains(name))
        m_withoutData.append(name);
    m_failedRows.insert(row);
}

QList<QPair<int, int>> Filler::checks() const
{
    QList<QPair<int, int>> checks = m_checks;
    for (auto &[row, check] : checks) {
        if (m_failedRows.contains(row))
            check = -1;
    }
    return checks;
}

void Filler::findSections()
{
    // A bookmark of a list's block or field stands for the list: a section that reaches into the block
    // (it may begin at the block's start or inside it) holds the list.
    QHash<QString, QString> listOf;
    for (int row = 1; row <= m_interfaces.rowCount(); ++row) {
        const Field field = fieldAt(m_interfaces, row);
        if (isInterface(field))
            m_interfaceBookmarks.insert(field.bookmark.toLower());
        if (!isList(field))
            continue;
        for (const QString &name : listBookmarks(row)) {
            listOf.insert(name, field.bookmark.toLower());
            m_interfaceBookmarks.insert(name);
        }
    }
    for (const QString &name : m_survey.order())
        m_standsFor.append(listOf.value(name, name));
    const QStringList named = m_word.bookmarksNamed(text::kSectionPrefix);
    static const QRegularExpression copy(QStringLiteral("^(.+)_copy_\\d+$"));
    for (const QString &section : named) {
        // LibreOffice leaves "<name>_Copy_1" where it could not keep a section whole: none of the
        // template's own.
        if (const QRegularExpressionMatch m = copy.match(section);
            m.hasMatch() && named.contains(m.captured(1)))
            continue;
        // A section that spans nothing (LibreOffice's second save of a .doc leaves each so) marks
        // nothing to leave out; one without its extent cannot be judged.
        if (m_survey.shape(section) == DocxBookmarkSurvey::Shape::Whole)
            m_sections.append({section, m_survey.reach(section)});
        else
            m_sectionsKept.append(section);
    }
    // A section the template file gives at wrong places may be missing from it altogether.
    for (const QString &name : m_damaged) {
        if (name.startsWith(text::kSectionPrefix, Qt::CaseInsensitive)
            && !m_sectionsKept.contains(name, Qt::CaseInsensitive))
            m_sectionsKept.append(name);
    }
}

void Filler::dropEmptySections()
{
    // How many of the survey's bookmarks up to each stand for an interface found, and for one shown: a
    // section's question is answered by two subtractions, whatever it reaches.
    std::vector<qsizetype> found(size_t(m_standsFor.size()) + 1, 0);
    std::vector<qsizetype> shown(found.size(), 0);
    for (qsizetype i = 0; i < m_standsFor.size(); ++i) {
        found[size_t(i) + 1] = found[size_t(i)] + (m_found.contains(m_standsFor.at(i)) ? 1 : 0);
        shown[size_t(i) + 1] = shown[size_t(i)] + (m_shown.contains(m_standsFor.at(i)) ? 1 : 0);
    }
    for (const Section &section : std::as_const(m_sections)) {
        const auto first = size_t(section.reach.first);
        const auto last = size_t(section.reach.last);
        const bool holdsInterfaces = found[last] > found[first];
        const bool shows = shown[last] > shown[first];
        // A section of static text alone, or of bookmarks no interface names, stays as drawn; so does
        // one that an earlier fill took a marker of, which is named.
        if (!holdsInterfaces || shows)
            continue;
        if (!m_word.removeRange(section.name) && m_word.bookmarkState(section.name).exists
            && !m_sectionsKept.contains(section.name))
            m_sectionsKept.append(section.name);
    }
}

QStringList Filler::noneFound() const
{
    QStringList names;
    for (const auto &[row, check] : m_checks) {
        if (check > 0)
            return {};
        const QString name = m_interfaces.text(row, col::sqmc);
        if (!m_unfilled.contains(name))
            names.append(name);
    }
    return names;
}

QList<int> Filler::valuesInBlocks() const
{
    QStringList blocks;
    for (int row = 1; row <= m_interfaces.rowCount(); ++row) {
        const Field field = fieldAt(m_interfaces, row);
        if (isList(field) && !isBlank(field.sample))
            blocks.append(field.sample);
    }
    QList<int> rows;
    if (blocks.isEmpty())
        return rows;
    for (int row = 1; row <= m_interfaces.rowCount(); ++row) {
        const Field field = fieldAt(m_interfaces, row);
        if (!isInterface(field) || isList(field))
            continue;
        if (std::any_of(blocks.cbegin(), blocks.cend(),
                        [&](const QString &block) { return m_survey.inBlock(field.bookmark, block); }))
            rows.append(row);
    }
    return rows;
}

bool Filler::fill(int row, const QSet<QString> &heldAtStart)
{
    const Field field = fieldAt(m_interfaces, row);
    const bool listsRows = isList(field);
    bool exists = false;
    if (!usable(field.bookmark, &exists, row, field.bookmark, !listsRows))
        return false;
    m_checks.append({row, exists ? 1 : -1});
    if (!exists && heldAtStart.contains(field.bookmark.toLower()))
        notFilled(row, field.bookmark);
    if (!exists) {
        // A list whose anchor is incomplete leaves no sample either.
        if (listsRows && m_word.bookmarkState(field.bookmark).exists)
            dropList(field, field.sample, fieldsOf(row));
        return true;
    }
    m_found.insert(field.bookmark.toLower());
    return listsRows ? list(row, field) : value(row, field);
}

bool Filler::run()
{
    QStringList blocks;
    for (int row = 1; row <= m_interfaces.rowCount(); ++row) {
        const Field field = fieldAt(m_interfaces, row);
        if (isList(field) && !isBlank(field.sample))
            blocks.append(field.sample);
    }
    m_survey = m_word.surveyBookmarks(blocks);
    m_storyElements = m_word.storyElements();
    findSections();
    // A bookmark that the template holds and an earlier interface's block or sample took away is an
    // interface not filled, not one the template lacks; so is one the file gives at wrong places.
    QSet<QString> heldAtStart;
    for (const QString &name : m_word.bookmarksNamed({}) + m_damaged)
        heldAtStart.insert(name.toLower());
    const QList<int> early = valuesInBlocks();
    for (const int row : early) {
        if (!fill(row, heldAtStart))
            return false;
    }
    const int count = m_interfaces.rowCount();
    for (int row = 1; row <= count; ++row) {
        advanceTo(80 * row / count);
        const Field field = fieldAt(m_interfaces, row);
        if (!isInterface(field) || early.contains(row))
            continue;
        if (!fill(row, heldAtStart))
            return false;
    }
    dropEmptySections();
    formatPass();
    if (m_word.hasBookmark(text::kContainer))
        m_word.removeRange(text::kContainer);
    else if (m_word.bookmarkState(text::kContainer).exists)
        notFilled(0, text::kContainer); // its samples stay in the document
    advanceTo(90);
    return true;
}

bool Filler::value(int row, const Field &field)
{
    const Table &header = *m_doc.header;
    // An interface saved without the column it publishes (an older interface dialog wrote none) has
    // nothing to give: its placeholder goes, and the operator learns which one it is.
    const bool known = header.columnIndex(field.column) >= 0
        || (field.column.contains(QStringLiteral("compute_"))
            && calc::CalcRegistry::instance().contains(layout::kHeader, field.column));
    if (isBlank(field.column) || !known) {
        m_word.setText(field.bookmark, {});
        withoutData(row, field.bookmark);
        return true;
    }
    const QString data
        = header.rowCount() > 0 ? publishedValue(header, layout::kHeader, field.column, 1, m_ctx) : QString();
    m_word.setText(field.bookmark, data);
    if (!isBlank(data))
        m_shown.insert(field.bookmark.toLower());
    return true;
}

QStringList Filler::listBookmarks(int row) const
{
    const qint64 sqid = m_interfaces.integer(row, col::sqid);
    QStringList names;
    if (const QString block = m_interfaces.text(row, col::mbsq); !isBlank(block))
        names.append(block.toLower());
    for (int r = 1; r <= m_interfaces.rowCount(); ++r) {
        if (!m_interfaces.value(r, col::sssqid).isNull() && m_interfaces.integer(r, col::sssqid) == sqid
            && !isBlank(m_interfaces.text(r, col::sqmc)))
            names.append(m_interfaces.text(r, col::sqmc).toLower());
    }
    return names;
}

QList<Field> Filler::fieldsOf(int row) const
{
    const qint64 sqid = m_interfaces.integer(row, col::sqid);
    QList<Field> fields;
    for (int r = 1; r <= m_interfaces.rowCount(); ++r) {
        if (!m_interfaces.value(r, col::sssqid).isNull() && m_interfaces.integer(r, col::sssqid) == sqid
            && m_interfaces.integer(r, col::xz) == 1)
            fields.append(fieldAt(m_interfaces, r));
    }
    return fields;
}

bool Filler::list(int row, const Field &field)
{
    const QString block = m_interfaces.text(row, col::mbsq);
    const QList<Field> fields = fieldsOf(row);
    // The rows take the anchor's place: one that holds a table or another interface's bookmark would
    // take them with it. One that holds its own block gets the rows in front of the block instead.
    QSet<QString> own {field.bookmark.toLower()};
    for (const QString &name : listBookmarks(row))
        own.insert(name);
    const bool anchorTakes = !takesNoValue(field.bookmark, own);
    if (!anchorTakes && !m_survey.held(field.bookmark).contains(block.toLower())) {
        notFilled(row, field.bookmark);
        dropList(field, block, fields, true);
        return true;
    }
    bool exists = false;
    if (!isBlank(block) && !usable(block, &exists, row, field.bookmark, false))
        return false;
    // No template block, or one that LibreOffice reduced to a point: nothing to copy.
    if (!exists || m_word.bookmarkState(block).point) {
        notFilled(row, field.bookmark);
        dropList(field, block, fields, !anchorTakes);
        return true;
    }
    if (fields.isEmpty()) {
        withoutData(row, field.bookmark);
        dropList(field, block, fields, !anchorTakes);
        return true;
    }
    // A field that the document holds outside the block would take every row's value in one place:
    // the list cannot be filled as the template draws it.
    for (const Field &f : std::as_const(fields)) {
        if (m_word.hasBookmark(f.bookmark) && !m_survey.inBlock(f.bookmark, block)) {
            notFilled(row, field.bookmark);
            dropList(field, block, fields, !anchorTakes);
            return true;
        }
    }
    // A field that cannot take a value keeps its sample in every row and is named; the others fill.
    QList<Field> filled;
    for (const Field &f : fields) {
        if (m_word.bookmarkState(f.bookmark).valid && takesNoValue(f.bookmark))
            notFilled(row, f.bookmark);
        else
            filled.append(f);
    }

    const bool days = field.marker == sqsource::kDays;
    const Table &data = days ? *m_doc.days : *m_doc.items;
    const QString layout = days ? calc::viewlayout::kDayList : layout::kItems;
    // Every value, list-wide ones included, is computed on the document itself.
    const SqFilter filter = uf_getsqfilter(m_interfaces, row);
    const SqFilter::CellValue cells = listCells(data, layout, m_ctx);
    QList<int> rows;
    for (int r = 1; r <= data.rowCount(); ++r) {
        if (filter.isEmpty() || filter.matches(cells, r))
            rows.append(r);
    }
    if (rows.isEmpty()) {
        // No row: neither the anchor's placeholder text nor the sample block stays.
        dropList(field, block, {}, !anchorTakes);
        return true;
    }
    // A package's members and an item's sub-items are read under it.
    if (!days)
        rows = calc::includedUnderParent(m_ctx, rows);
    const qint64 blockElements = m_word.blockElements(block);
    if (const QString refusal
        = templateCopiesRefusal(m_templateName, field.bookmark, blockElements, rows.size(), m_storyElements);
        !refusal.isEmpty()) {
        MessageService::error(refusal);
        return false;
    }
    m_storyElements += blockElements * rows.size();
    m_shown.insert(field.bookmark.toLower());
    for (const int r : std::as_const(rows)) {
        QStringList noPicture;
        if (!fillRow(data, layout, r, row, filled, &noPicture))
            return false;
        // A row without a picture leaves no empty line where the picture would stand.
        m_word.insertBlockCopy(block, field.bookmark, noPicture);
    }
    // The block first: an anchor inside it goes with it.
    m_word.removeBlocks(block);
    m_word.finishBlockCopies(field.bookmark);
    return true;
}

void Filler::dropList(const Field &field, const QString &block, const QList<Field> &fields, bool keepAnchor)
{
    if (!keepAnchor)
        m_word.setText(field.bookmark, {});
    // Without its extent the sample is where its bookmark and its fields stand; with it, a field
    // outside the block is sample too.
    QStringList holders;
    if (m_word.hasBookmark(block) && !m_word.bookmarkState(block).point)
        m_word.removeBlocks(block);
    else
        holders << block;
    for (const Field &f : fields)
        holders.append(f.bookmark);
    holders.removeAll(QString());
    m_word.removeHolders(holders);
    m_word.finishBlockCopies(field.bookmark);
}

bool Filler::fillRow(const Table &data, const QString &layout, int dataRow, int listRow,
                     const QList<Field> &fields, QStringList *noPicture)
{
    for (const Field &field : fields) {
        bool exists = false;
        if (!usable(field.bookmark, &exists, listRow, field.bookmark, false))
            return false;
        if (!exists)
            continue;
        const QString value = publishedValue(data, layout, field.column, dataRow, m_ctx);
        if (!isPictureColumn(layout, field.column)) {
            m_word.setText(field.bookmark, value);
            continue;
        }
        if (isBlank(value)) {
            m_word.setText(field.bookmark, QStringLiteral(" "));
            noPicture->append(field.bookmark);
            continue;
        }
        // A picture is a bare file name inside the working folder; anything else counts as missing.
        // One that is missing or no longer reads as a picture is left out, and the operator hears
        // whose it was.
        const QString path = templatefiles::pathInFolder(globals().as_tempname, value);
        QString why;
        if (path.isEmpty() || !QFileInfo(path).isFile()
            || !m_word.setPicture(field.bookmark, path, field.marker, kDefaultPictureSize, &why)) {
            m_word.setText(field.bookmark, QStringLiteral(" "));
            noPicture->append(field.bookmark);
            pictureLeftOut(data, layout, dataRow, value);
        }
    }
    return true;
}

void Filler::pictureLeftOut(const Table &data, const QString &layout, int dataRow, const QString &value)
{
    // The days stand in the trip's order.
    const QString owner = layout == calc::viewlayout::kDayList
        ? QStringLiteral("第%1天").arg(dataRow)
        : QStringLiteral("项目“") + data.text(dataRow, col::jdmc) + QStringLiteral("”");
    const QString named = owner + QStringLiteral("的图片“") + value.trimmed() + QStringLiteral("”");
    if (!m_picturesLeftOut.contains(named))
        m_picturesLeftOut.append(named);
}

void Filler::formatPass()
{
    QHash<QString, std::optional<QByteArray>> formats;
    for (int row = 1; row <= m_interfaces.rowCount(); ++row) {
        const Field field = fieldAt(m_interfaces, row);
        if (field.list != 1 && field.list != 2)
            continue;
        const QString layout = field.list == 1 ? calc::viewlayout::kDayList : layout::kItems;
        if (isPictureColumn(layout, field.column)) {
            if (!m_word.hasBookmark(field.sample))
                continue;
            // Each field measures its own placeholder: one without a picture means the default size.
            const DocxPlaceholder placeholder = m_word.placeholder(field.sample);
            if (placeholder.kind == DocxPlaceholder::Kind::Floating)
                m_word.floatInlinePictures(field.marker, placeholder.size, placeholder.wrap);
            else
                m_word.resizeInlinePictures(field.marker,
                                            placeholder.kind == DocxPlaceholder::Kind::Inline
                                                ? placeholder.size
                                                : kDefaultPictureSize);
            continue;
        }
        // The first field row of a marker name decides its format; "<orv>" is no marker of a field.
        if (field.marker.isEmpty() || formats.contains(field.marker))
            continue;
        formats.insert(field.marker, m_word.formatAt(field.sample));
    }
    m_word.applyMarkedFormats(formats);
    // What the marked texts still hold of the tag language (tags whose turn had passed, markers of
    // no field) goes as it goes from their plain texts; "orv" finds markers, tags and closings.
    m_word.keepText(QStringLiteral("orv"), &orv::text::displayTextPositions);
}

// A conversion through LibreOffice, under a busy bar: it takes seconds and says nothing of its progress.
QString convertShowingWork(const PublishUi &ui, const QString &input, const QString &format,
                           const QString &folder, QString *why)
{
    if (ui.progressBusy)
        ui.progressBusy(true);
    const QString converted = OfficeConverter::convert(input, format, folder, why);
    if (ui.progressBusy)
        ui.progressBusy(false);
    return converted;
}

// LibreOffice's conversion shrinks a bookmark that spans table cells (a list's row block) to a point;
// the binary file still says where it ends. A bookmark whose positions the file gives wrongly is
// incomplete, whatever the conversion made of it. A file that cannot be read that way keeps the
// conversion's bookmarks, and what they cannot hold is named when it is filled.
// Returns the bookmarks whose places the file gives wrongly.
QStringList restoreSpansFromBinary(const WordBinaryFile &binary, DocxDocument &word)
{
    QList<DocxSpan> spans;
    for (const WordBinaryFile::Bookmark &bookmark : binary.bookmarks())
        spans.append({bookmark.name, bookmark.start, bookmark.end});
    word.restoreBookmarkSpans(binary.mainText(), spans);
    word.restorePageBreaksBefore(binary.mainText());
    word.dropBookmarkEnds(binary.damaged());
    return binary.damaged();
}

// The template as a Word package: .doc and .dot through LibreOffice into `scratch`, with the bookmarks
// such a file gives at wrong places in *damaged. False after the message.
bool loadTemplate(const QString &path, const QString &shownName, const QString &scratch, DocxDocument &word,
                  const PublishUi &ui, QStringList *damaged)
{
    QString source = path;
    WordBinaryFile binary;
    bool binaryRead = false;
    if (endsWith(path, ".doc") || endsWith(path, ".dot")) {
        // The file's own bookmarks, read before the long conversion: as many as a package may hold.
        QString unread;
        binaryRead = binary.load(path, &unread);
        if (!binaryRead)
            qWarning("Bookmarks of %s not read: %s", qUtf8Printable(path), qUtf8Printable(unread));
        if (binaryRead && binary.bookmarks().size() + binary.damaged().size() > DocxLimits::kMaxBookmarks) {
            MessageService::error(
                templateLoadRefusal(shownName, {DocxDocument::Failure::TooManyBookmarks, {}, {}}));
            return false;
        }
        if (binaryRead) {
            QSet<QString> sections;
            QStringList names = binary.damaged();
            for (const WordBinaryFile::Bookmark &bookmark : binary.bookmarks())
                names.append(bookmark.name);
            for (const QString &name : std::as_const(names)) {
                if (name.startsWith(text::kSectionPrefix, Qt::CaseInsensitive))
                    sections.insert(name.toLower());
            }
            if (const QString refusal = templateSectionsRefusal(shownName, sections.size());
                !refusal.isEmpty()) {
                MessageService::error(refusal);
                return false;
            }
        }
        if (OfficeConverter::program().isEmpty()) {
            MessageService::error(
                text::needsOffice(QStringLiteral("模板文件“") + shownName + QStringLiteral("”")));
            return false;
        }
        // A copy under a plain name: the converter names its output after its input.
        const QString copy = QDir(scratch).filePath(endsWith(path, ".doc") ? QStringLiteral("template.doc")
                                                                           : QStringLiteral("template.dot"));
        const QString out = QDir(scratch).filePath(QStringLiteral("converted"));
        QString why;
        if (!QFile::copy(path, copy) || !QDir().mkpath(out)
            || (source = convertShowingWork(ui, copy, QStringLiteral("docx"), out, &why)).isEmpty()) {
            MessageService::error(
                text::conversionFailed(QStringLiteral("模板文件“") + shownName + QStringLiteral("”")));
            return false;
        }
    }
    QString why;
    if (!word.load(source, &why)) {
        const QString refusal = templateLoadRefusal(shownName, word.loadError());
        MessageService::error(refusal);
        appendAppErrorNote(refusal + u'\n' + path + u'\n' + why);
        return false;
    }
    if (binaryRead)
        *damaged = restoreSpansFromBinary(binary, word);
    // Code in a template would travel into every published file, where a reader may run it.
    if (endsWith(path, ".docm") || endsWith(path, ".dotm") || word.hasMacros()) {
        MessageService::error(text::macroTemplate(shownName));
        return false;
    }
    // Whatever the template was (.dotx among them), the result is a document.
    word.setDocumentContentType();
    return true;
}

// Writes the filled package as the target's extension asks. False after the message, which says why
// when the system did.
bool writeTarget(const DocxDocument &word, const QString &target, bool asDoc, const QString &scratch,
                 const PublishUi &ui)
{
    WriteError why;
    const auto writeFailed = [&target, &why] {
        MessageService::error(withWriteCause(text::writeFailed(target), why.code));
        return false;
    };
    if (!asDoc) {
        if (!word.save(target, &why))
            return writeFailed();
        return true;
    }
    if (OfficeConverter::program().isEmpty()) {
        MessageService::error(text::needsOffice(QStringLiteral("保存为.doc文件")));
        return false;
    }
    const QString filled = QDir(scratch).filePath(QStringLiteral("published.docx"));
    const QString out = QDir(scratch).filePath(QStringLiteral("doc"));
    if (!word.save(filled, &why) || !QDir().mkpath(out))
        return writeFailed();
    QString notConverted;
    const QString converted = convertShowingWork(ui, filled, QStringLiteral("doc"), out, &notConverted);
    if (converted.isEmpty()) {
        MessageService::error(text::conversionFailed(QStringLiteral("保存为.doc文件")));
        return false;
    }
    QFile file(converted);
    if (!file.open(QIODevice::ReadOnly) || !writeFileAtomically(target, file.readAll(), &why))
        return writeFailed();
    return true;
}

} // namespace

PublishUi publishUi()
{
    PublishUi ui;
    ui.openProgress = [](const QString &text) { PopupService::openProgress(text); };
    ui.advanceProgress = [](int amount) { PopupService::advanceProgress(amount); };
    ui.progressBusy = [](bool busy) { PopupService::setProgressBusy(busy); };
    return ui;
}

bool isPictureColumn(const QString &layout, const QString &column)
{
    if (layout.compare(calc::viewlayout::kDayList, Qt::CaseInsensitive) == 0
        || layout.compare(layout::kDays, Qt::CaseInsensitive) == 0)
        return column.compare(col::rctp, Qt::CaseInsensitive) == 0;
    if (layout.compare(layout::kItems, Qt::CaseInsensitive) == 0)
        return column.compare(col::jdtp, Qt::CaseInsensitive) == 0;
    return false;
}

bool fillTemplate(const PublishSource &source, const QString &templatePath, const QString &scmb,
                  const QString &scratch, const PublishUi &ui, DocxDocument &word, FilledTemplate *filled)
{
    QStringList damaged;
    if (!loadTemplate(templatePath, scmb, scratch, word, ui, &damaged))
        return false;
    if (const QString refusal
        = templateSectionsRefusal(scmb, word.bookmarksNamed(text::kSectionPrefix).size());
        !refusal.isEmpty()) {
        MessageService::error(refusal);
        return false;
    }
    Filler filler(source, word, ui, damaged, scmb);
    if (!filler.run())
        return false;
    filled->checks = filler.checks();
    filled->problems.clear();
    if (const QStringList missing = filler.noneFound(); !missing.isEmpty())
        filled->problems << text::noneFound(missing);
    if (!filler.unfilled().isEmpty())
        filled->problems << text::notFilled(filler.unfilled());
    if (!filler.withoutData().isEmpty())
        filled->problems << text::withoutData(filler.withoutData());
    if (!filler.sectionsKept().isEmpty())
        filled->problems << text::sectionsKept(filler.sectionsKept());
    if (!filler.picturesLeftOut().isEmpty())
        filled->problems << text::picturesLeftOut(filler.picturesLeftOut());
    return true;
}

PublishResult outputWord(const PublishSource &source, const PublishUi &ui)
{
    const GlobalState &g = globals();
    const Table &header = *source.document.header;
    const int headerRow = source.headerRow;
    QString scmb = headerRow > 0 ? header.text(headerRow, col::scmb) : QString();

    // Template choice: the document's own, else the program's default.
    TemplatePlace place = TemplatePlace::Document;
    QString folder = g.as_tempname;
    if (isBlank(scmb)) {
        scmb = templatefiles::defaultTemplateSetting();
        place = TemplatePlace::Program;
        folder = templatefiles::programTemplateFolder();
    }
    if (isBlank(scmb)) {
        MessageService::error(text::kNoTemplate);
        return {-1, {}};
    }
    const QString templatePath = templatefiles::pathInFolder(folder, scmb);
    if (const QString refusal = templateFileRefusal(scmb, templatePath, folder, place); !refusal.isEmpty()) {
        MessageService::error(refusal);
        return {-1, {}};
    }

    // Target file.
    const QString extension = endsWith(scmb, ".doc") ? QStringLiteral(".doc") : QStringLiteral(".docx");
    const QStringList filters = extension == u".doc"
        ? QStringList {templatefiles::text::kFilterDoc, templatefiles::text::kFilterDocx}
        : QStringList {templatefiles::text::kFilterDocx, templatefiles::text::kFilterDoc};
    const QString bjdmc = headerRow > 0 ? header.text(headerRow, col::bjdmc) : QString();
    const QString chosen
        = FileDialogService::chooseSave(text::kDialogTitle, costing::costSheetStartFolder(),
                                        proposedName(bjdmc, extension), filters, extension.mid(1));
    if (chosen.isEmpty())
        return {0, {}};
    if (isBlank(QFileInfo(chosen).fileName()) || QFileInfo(chosen).isDir()) {
        MessageService::error(text::kInvalidName);
        return {-1, {}};
    }
    // The content follows the extension: .doc and .docx as named, anything else gets the template's.
    QString target = chosen;
    if (!endsWith(target, ".doc") && !endsWith(target, ".docx"))
        target = withExtension(target, extension.mid(1));
    const bool asDoc = endsWith(target, ".doc");
    if (QFileInfo::exists(target)) {
        if (MessageService::question(target + text::kExists) != MessageAnswer::Yes)
            return {0, {}};
        if (!canOpenExclusively(target)) {
            MessageService::error(text::overwriteFailed(target));
            return {-1, {}};
        }
    }

    // From here on the pop-up is up; its close is already posted, so every way out removes it.
    if (ui.openProgress)
        ui.openProgress(text::kProgress);
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        MessageService::error(text::writeFailed(target));
        return {-1, {}};
    }
    DocxDocument word;
    FilledTemplate filled;
    if (!fillTemplate(source, templatePath, scmb, scratch.path(), ui, word, &filled))
        return {-1, {}};
    if (!writeTarget(word, target, asDoc, scratch.path(), ui))
        return {-1, {}};
    if (ui.advanceProgress)
        ui.advanceProgress(10);

    // The interfaces learn which bookmarks the template holds only from a publication that went through.
    const PublishResult published {1, filled.checks};

    // The file is written: whatever follows, the run has published it.
    QStringList problems = filled.problems;
    // The desktop may say only later that nothing opened the file; the operator hears it then.
    const QString shownTarget = QDir::toNativeSeparators(target);
    const auto notOpenedLater = [shownTarget](const OpenResult &late) {
        MessageService::error(text::publishedTo(shownTarget) + u'\n' + text::notOpened(late.message));
    };
    if (const OpenResult opened = Opener::openFile(target, templatefiles::wordExtensions(), notOpenedLater);
        !opened) {
        qWarning("Published file not opened: %s", qUtf8Printable(opened.errorString));
        problems << text::notOpened(opened.message);
    }
    if (problems.isEmpty())
        MessageService::notice(text::kDone + u'\n' + fileLocationLine(target));
    else
        MessageService::notice(text::publishedTo(shownTarget) + u'\n' + problems.join(u'\n'));
    return published;
}

} // namespace orv::publish
