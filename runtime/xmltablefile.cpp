#include "xmltablefile.h"

#include "table.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <utility>

namespace orv {

namespace {

// Element names are written as the layout spells them, so they must be plain XML names. A colon is not
// accepted: a namespace-aware reader would take it for a prefix.
bool isXmlName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool start = c.isLetter() || c == u'_';
        const bool inner = start || c.isDigit() || c == u'-' || c == u'.';
        if (i == 0 ? !start : !inner)
            return false;
    }
    return true;
}

// Characters XML 1.0 cannot carry at all are left out; surrogate pairs are checked by the caller.
bool isXmlChar(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    return c != 0xFFFE && c != 0xFFFF;
}

void appendEscaped(QString &out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isSurrogate()) {
            if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += ch;
                out += text.at(++i);
            }
            continue;
        }
        switch (ch.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            if (isXmlChar(ch.unicode()))
                out += ch;
        }
    }
}

struct Cell
{
    int column;
    QString text;
};

} // namespace

QByteArray XmlTableFile::toXml(const Table &table, QString *error)
{
    const QString root = table.layout();
    if (!isXmlName(root)) {
        if (error)
            *error = QStringLiteral("The layout name \"%1\" is no XML element name.").arg(root);
        return {};
    }
    const QString rowName = root + QStringLiteral("_row");
    QStringList names;
    for (int c = 0; c < table.columnCount(); ++c) {
        const QString &name = table.column(c).name;
        if (!isXmlName(name)) {
            if (error)
                *error = QStringLiteral("The column name \"%1\" is no XML element name.").arg(name);
            return {};
        }
        names.append(name);
    }

    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<%1>\n").arg(root);
    for (int row = 1; row <= table.rowCount(); ++row) {
        out += QStringLiteral(" <%1>\n").arg(rowName);
        for (int c = 0; c < names.size(); ++c) {
            const Value value = table.value(row, c);
            if (value.isNull())
                continue;
            out += QStringLiteral("  <%1>").arg(names.at(c));
            appendEscaped(out, value.toString());
            out += QStringLiteral("</%1>\n").arg(names.at(c));
        }
        out += QStringLiteral(" </%1>\n").arg(rowName);
    }
    out += QStringLiteral("</%1>\n").arg(root);
    return out.toUtf8();
}

bool XmlTableFile::write(const Table &table, const QString &path, QString *error)
{
    const QByteArray xml = toXml(table, error);
    if (xml.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

int XmlTableFile::fromXml(Table &table, const QByteArray &xml, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return -1;
    };

    QXmlStreamReader reader(xml);
    // Up to the root element: the only place a DTD can appear.
    bool haveRoot = false;
    while (!haveRoot && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("Document type declarations are not accepted."));
        case QXmlStreamReader::StartElement:
            haveRoot = true;
            break;
        default:
            break;
        }
    }
    if (!haveRoot)
        return fail(reader.hasError() ? reader.errorString()
                                      : QStringLiteral("The document has no root element."));

    // Everything is read before the table is touched, so a broken document changes nothing.
    QList<QList<Cell>> rows;
    while (reader.readNextStartElement()) {
        QList<Cell> cells;
        while (reader.readNextStartElement()) {
            const int column = table.columnIndex(reader.name());
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            // Setting blank text stores null in a number or date column.
            if (column >= 0)
                cells.append({column, text});
        }
        rows.append(std::move(cells));
    }
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    if (reader.hasError())
        return fail(QStringLiteral("Line %1, column %2: %3")
                        .arg(reader.lineNumber())
                        .arg(reader.columnNumber())
                        .arg(reader.errorString()));

    for (const QList<Cell> &cells : std::as_const(rows)) {
        const int row = table.appendRow();
        for (const Cell &cell : cells)
            table.setValue(row, cell.column, Value(cell.text));
        table.setRowStatus(row, RowStatus::NewModified);
    }
    return int(rows.size());
}

int XmlTableFile::read(Table &table, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return -1;
    }
    const QByteArray xml = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return -1;
    }
    return fromXml(table, xml, error);
}

} // namespace orv
