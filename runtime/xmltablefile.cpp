#include "xmltablefile.h"

#include "atomicsave.h"
#include "xmltablefile_p.h"
#include "xmltablestream.h"

#include <QFile>

#include <cstring>

namespace orv {

using namespace xmltable;

namespace {

// Appends the text as UTF-8 with "&", "<" and ">" escaped and carriage returns as "&#13;". Characters XML 1.0
// cannot carry at all (control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF,
// unpaired surrogates) are left out.
void appendEscaped(QByteArray &out, QStringView text)
{
    // No character takes more than five bytes ("&amp;", "&#13;"); a surrogate pair takes four.
    const qsizetype before = out.size();
    out.resize(before + 5 * text.size());
    char *dst = out.data() + before;
    const char16_t *src = reinterpret_cast<const char16_t *>(text.data());
    const char16_t *const stop = src + text.size();
    const auto put = [&dst](const char *bytes, int count) {
        std::memcpy(dst, bytes, size_t(count));
        dst += count;
    };
    while (src < stop) {
        const char16_t c = *src++;
        if (c < 0x80) {
            switch (c) {
            case u'&':
                put("&amp;", 5);
                break;
            case u'<':
                put("&lt;", 4);
                break;
            case u'>':
                put("&gt;", 4);
                break;
            case u'\r':
                put("&#13;", 5);
                break;
            default:
                if (c >= 0x20 || c == u'\t' || c == u'\n')
                    *dst++ = char(c);
            }
        } else if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && src < stop && QChar::isLowSurrogate(*src))
                dst += encodeUtf8(QChar::surrogateToUcs4(c, *src++), dst);
        } else if (c < 0xFFFE) {
            dst += encodeUtf8(c, dst);
        }
    }
    out.resize(dst - out.constData());
}

} // namespace

QByteArray XmlTableFile::toXml(const Table &table, QString *error)
{
    const QString root = table.layout();
    if (!isXmlName(root)) {
        if (error)
            *error = QStringLiteral("The layout name \"%1\" is no XML element name.").arg(root);
        return {};
    }
    const int columns = table.columnCount();
    QList<QByteArray> openTags, closeTags;
    for (int c = 0; c < columns; ++c) {
        const QString &name = table.column(c).name;
        if (!isXmlName(name)) {
            if (error)
                *error = QStringLiteral("The column name \"%1\" is no XML element name.").arg(name);
            return {};
        }
        openTags.append("  <" + name.toUtf8() + '>');
        closeTags.append("</" + name.toUtf8() + ">\n");
    }
    const QByteArray rootName = root.toUtf8();
    const QByteArray rowOpen = " <" + rootName + "_row>\n";
    const QByteArray rowClose = " </" + rootName + "_row>\n";

    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + rootName + ">\n";
    for (int row = 1; row <= table.rowCount(); ++row) {
        const Record record = table.record(row);
        out += rowOpen;
        for (int c = 0; c < columns; ++c) {
            const Value value = record.value(c);
            if (value.isNull())
                continue;
            out += openTags.at(c);
            appendEscaped(out, value.toString());
            out += closeTags.at(c);
        }
        out += rowClose;
    }
    out += "</" + rootName + ">\n";
    return out;
}

bool XmlTableFile::write(const Table &table, const QString &path, WriteError *error)
{
    QString refused;
    const QByteArray xml = toXml(table, &refused);
    if (xml.isEmpty()) {
        if (error)
            *error = {0, refused};
        return false;
    }
    WriteError reason;
    if (!writeFileAtomically(path, xml, &reason)) {
        if (error)
            *error = {reason.code, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason.text)};
        return false;
    }
    return true;
}

namespace {

// Why the stream stopped a read.
int streamFailure(const XmlTableStream &stream, XmlTableFile::ReadError *error)
{
    if (error) {
        *error = XmlTableFile::ReadError();
        error->message = stream.message();
        error->beyond = stream.beyond();
        error->badEncoding = stream.badEncoding();
        if (stream.beyond() != XmlTableStream::Beyond::Nothing)
            error->row = stream.row();
        if (stream.beyond() == XmlTableStream::Beyond::TextLength) {
            error->column = stream.element();
            error->rowName = stream.rowName();
        }
    }
    return -1;
}

// fromXml() without bounds; `nameCell` as XmlTableBounds::nameCell.
int parseDocument(Table &table, const QByteArray &xml, XmlTableFile::ReadError *error,
                  const QString &nameCell)
{
    const auto fail = [error](const QString &message, bool badEncoding = false) {
        if (error) {
            *error = XmlTableFile::ReadError();
            error->message = message;
            error->badEncoding = badEncoding;
        }
        return -1;
    };

    QByteArray source;
    QString message;
    if (!documentAsUtf8(xml, &source, &message))
        return fail(message, true);
    if (source.isEmpty())
        return fail(QStringLiteral("The document has no root element."));
    if (firstBadCharacter(source) >= 0)
        return fail(badCharacterMessage(), true);

    // The parser writes into its buffer; entities and line ends are resolved by the reader above, which
    // knows which of them XML allows. The parser overwrites the buffer's last character with its end
    // mark, and a "<" right before that mark would go unnoticed after text outside the root element: two
    // line feeds after the document, where they change nothing, keep both away from the document.
    //
    // Text of blanks between elements is of no use, and leaving it out of the tree makes it half the
    // size. Only a cell with mixed content would read differently; for such a document the tree is
    // built again with all of it.
    const int before = table.rowCount();
    for (const bool allBlankText : {false, true}) {
        QByteArray buffer;
        buffer.reserve(source.size() + 2);
        buffer.append(source).append("\n\n");
        char *data = buffer.data();
        pugi::xml_document document;
        const unsigned options = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi
            | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_fragment
            | (allBlankText ? pugi::parse_ws_pcdata : pugi::parse_ws_pcdata_single);
        const pugi::xml_parse_result parsed
            = document.load_buffer_inplace(data, size_t(buffer.size()), options, pugi::encoding_utf8);
        if (!parsed) {
            if (error) {
                *error = XmlTableFile::ReadError();
                failAt(*error, source, qsizetype(parsed.offset), QString::fromUtf8(parsed.description()));
            }
            return -1;
        }
        // Rows are appended while the tree is read; a fault found later takes them away again.
        TreeReader reader(table, source, data, allBlankText, nameCell);
        if (reader.readDocument(document))
            return table.rowCount() - before;
        if (table.rowCount() > before)
            table.discardRows(before + 1, table.rowCount());
        if (!reader.needsAllBlankText()) {
            if (error)
                *error = reader.error();
            return -1;
        }
    }
    return fail(QStringLiteral("The document cannot be read."));
}

} // namespace

int XmlTableFile::fromXml(Table &table, const QByteArray &xml, ReadError *error, const XmlTableBounds &bounds)
{
    if (bounds.any()) {
        XmlTableStream stream(bounds);
        if (!stream.append(xml) || !stream.finish())
            return streamFailure(stream, error);
    }
    return parseDocument(table, xml, error, bounds.nameCell);
}

int XmlTableFile::fromXml(Table &table, const QByteArray &xml, QString *error)
{
    ReadError fault;
    const int rows = fromXml(table, xml, &fault);
    if (rows < 0 && error)
        *error = fault.message;
    return rows;
}

int XmlTableFile::read(Table &table, const QString &path, ReadError *error, const XmlTableBounds &bounds)
{
    QFile file(path);
    QByteArray xml;
    bool read = file.open(QIODevice::ReadOnly);
    if (read && !bounds.any()) {
        xml = file.readAll();
        read = file.error() == QFileDevice::NoError;
    } else if (read) {
        // Checked as it is read: a file far beyond its bounds is refused without being read whole.
        XmlTableStream stream(bounds);
        xml.reserve(qMin<qint64>(file.size(), 16 * 1024 * 1024));
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(chunk.data(), chunk.size());
            if (n <= 0) {
                read = n == 0;
                break;
            }
            const QByteArrayView piece(chunk.constData(), n);
            if (!stream.append(piece))
                return streamFailure(stream, error);
            xml.append(piece);
        }
        if (read && !stream.finish())
            return streamFailure(stream, error);
    }
    if (!read) {
        if (error) {
            *error = ReadError();
            error->message = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        }
        return -1;
    }
    return parseDocument(table, xml, error, bounds.nameCell);
}

int XmlTableFile::read(Table &table, const QString &path, QString *error)
{
    ReadError fault;
    const int rows = read(table, path, &fault);
    if (rows < 0 && error)
        *error = fault.message;
    return rows;
}

} // namespace orv
