// The tree of a table file as a namespace-aware, non-validating reader takes it: the root, its rows and
// their cells, the names and attributes of every element, and each cell's value for its column.

#include "xmltablefile_p.h"

#include <cstring>

namespace orv::xmltable {

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBlank(const char *text)
{
    for (; *text; ++text) {
        if (!isXmlSpace(*text))
            return false;
    }
    return true;
}

// A number with a fraction, read into a whole-number column: its whole part, cut toward zero. The text is
// cut at its point, so that no rounding of far decimal places can carry into the whole part. Nothing for
// a text that is no number or a whole part beyond the range.
std::optional<qint64> wholePart(QStringView text)
{
    if (!Decimal::fromString(text))
        return std::nullopt;
    const QStringView trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    const QStringView whole = point < 0 ? trimmed : trimmed.first(point);
    if (whole.isEmpty() || whole == u"-" || whole == u"+")
        return 0;
    bool ok = false;
    const qint64 number = whole.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

bool TreeReader::fail(const char *at, const QString &message)
{
    failAt(m_error, m_source, at - m_buffer, message);
    return false;
}

// The text of the row's cell that names it, when it holds one.
QString TreeReader::rowName(pugi::xml_node row)
{
    if (m_nameCell.isEmpty())
        return {};
    for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        if (cell.type() != pugi::node_element)
            continue;
        const std::string_view name(cell.name());
        const size_t colon = name.find(':');
        const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
        if (fromUtf8(local.data(), local.size()).toCaseFolded() != m_nameCell)
            continue;
        std::u16string text;
        for (pugi::xml_node node = cell.first_child(); node; node = node.next_sibling()) {
            // A cell after the one refused was not read yet: a fault of its own leaves the row unnamed.
            if (node.type() == pugi::node_pcdata && !appendText(node.value(), &text))
                return {};
            if (node.type() == pugi::node_cdata)
                appendCharacterData(node.value(), &text);
        }
        return QString::fromStdU16String(text);
    }
    return {};
}

bool TreeReader::badValue(pugi::xml_node cell, int column)
{
    const Column &target = m_table.column(column);
    const QString text = QString::fromStdU16String(m_text);
    m_error.rowName = rowName(cell.parent());
    fail(cell.name(),
         QStringLiteral("Row %1: \"%2\" is no value of column %3 (%4).")
             .arg(m_rowsRead + 1)
             .arg(text, target.name, target.typeText));
    m_error.row = m_rowsRead + 1;
    m_error.column = target.name;
    m_error.text = text;
    return false;
}

bool TreeReader::readDocument(const pugi::xml_document &document)
{
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            m_error.message = QStringLiteral("Document type declarations are not accepted.");
            return false;
        }
    }
    pugi::xml_node root;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_element:
            if (root)
                return fail(node.name(), QStringLiteral("Extra content at end of document."));
            root = node;
            break;
        case pugi::node_pcdata:
            if (!isBlank(node.value()))
                return fail(node.value(),
                            root ? QStringLiteral("Extra content at end of document.")
                                 : QStringLiteral("Start tag expected."));
            break;
        case pugi::node_cdata:
            return fail(node.value(),
                        QStringLiteral("Character data is not allowed outside the root element."));
        case pugi::node_declaration:
            // At the very start: "<?xml" is the first thing in the buffer.
            if (node.name() != m_buffer + 2 || std::strcmp(node.name(), "xml") != 0)
                return fail(node.name(), QStringLiteral("XML declaration not at start of document."));
            if (!checkDeclaration(node))
                return false;
            break;
        default:
            if (!checkOther(node))
                return false;
            break;
        }
    }
    if (!root) {
        m_error.message = QStringLiteral("The document has no root element.");
        return false;
    }
    if (!checkElement(root))
        return false;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            if (!readRow(node))
                return false;
        } else if (!checkOther(node)) {
            return false;
        }
    }
    return true;
}

bool TreeReader::readRow(pugi::xml_node row)
{
    const bool sameName = std::strcmp(row.name(), m_lastRowName) == 0;
    if (!checkElement(row, sameName))
        return false;
    m_lastRowName = row.name();
    // The row is built whole and joins the table at the end, as a row appended and then set cell by
    // cell would stand.
    const int columnCount = m_table.columnCount();
    QList<Value> values(columnCount);
    QBitArray modified(columnCount);
    int position = 0;
    for (pugi::xml_node node = row.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) {
            if (!checkOther(node))
                return false;
            continue;
        }
        bool seen = false;
        const int column = columnFor(position++, node.name(), &seen);
        if (!checkElement(node, seen))
            return false;
        if (column < 0) {
            if (!checkSubtree(node))
                return false;
            continue;
        }
        m_text.clear();
        if (!readCell(node))
            return false;
        // Blank text is stored as null in a number or date column.
        std::optional<Value> stored = m_table.storedValue(column, cellValue(column));
        if (!stored)
            return badValue(node, column);
        values[column] = std::move(*stored);
        modified.setBit(column);
    }
    m_table.appendRow(std::move(values), modified, RowStatus::NewModified);
    ++m_rowsRead;
    return true;
}

// The cell's own character data and CDATA sections, in order, into m_text; the content of child elements
// is not its text.
bool TreeReader::readCell(pugi::xml_node cell)
{
    for (pugi::xml_node node = cell.first_child(); node; node = node.next_sibling()) {
        if (!m_allBlankText && node.type() != pugi::node_pcdata) {
            m_needsAllBlankText = true;
            return false;
        }
        switch (node.type()) {
        case pugi::node_pcdata:
            if (!appendText(node.value(), &m_text))
                return false;
            break;
        case pugi::node_cdata:
            appendCharacterData(node.value(), &m_text);
            break;
        case pugi::node_element:
            if (!checkElement(node) || !checkSubtree(node))
                return false;
            break;
        default:
            if (!checkOther(node))
                return false;
            break;
        }
    }
    return true;
}

// Everything below an element that was itself checked, without recursion.
bool TreeReader::checkSubtree(pugi::xml_node top)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (!checkElement(node))
                return false;
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
        } else if (!checkOther(node)) {
            return false;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
    return true;
}

// Text, CDATA, comments and processing instructions inside an element, whose content is not kept.
bool TreeReader::checkOther(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_pcdata:
        return appendText(node.value(), nullptr);
    case pugi::node_comment: {
        const std::string_view text(node.value());
        if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
            return fail(node.value(), QStringLiteral("The sequence \"--\" is not allowed in a comment."));
        return true;
    }
    case pugi::node_pi: {
        const char *target = node.name();
        if (!checkName(target))
            return false;
        if (std::strchr(target, ':'))
            return fail(target, QStringLiteral("Invalid processing instruction name."));
        if (qstricmp(target, "xml") == 0)
            return fail(target, QStringLiteral("XML declaration not at start of document."));
        return true;
    }
    case pugi::node_declaration:
        return fail(node.name(), QStringLiteral("XML declaration not at start of document."));
    case pugi::node_doctype:
        m_error.message = QStringLiteral("Document type declarations are not accepted.");
        return false;
    default:
        return true;
    }
}

bool TreeReader::checkDeclaration(pugi::xml_node declaration)
{
    pugi::xml_attribute attribute = declaration.first_attribute();
    if (!attribute || std::strcmp(attribute.name(), "version") != 0)
        return fail(declaration.name(), QStringLiteral("Expected 'version' in the XML declaration."));
    if (std::strcmp(attribute.value(), "1.0") != 0)
        return fail(attribute.value(), QStringLiteral("Unsupported XML version."));
    attribute = attribute.next_attribute();
    if (attribute && std::strcmp(attribute.name(), "encoding") == 0) {
        const char *name = attribute.value();
        bool valid = (*name >= 'a' && *name <= 'z') || (*name >= 'A' && *name <= 'Z');
        for (const char *c = name; valid && *c; ++c) {
            valid = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')
                || *c == '.' || *c == '_' || *c == '-';
        }
        if (!valid)
            return fail(name, QStringLiteral("Invalid encoding name."));
        attribute = attribute.next_attribute();
    }
    if (attribute && std::strcmp(attribute.name(), "standalone") == 0) {
        if (std::strcmp(attribute.value(), "yes") != 0 && std::strcmp(attribute.value(), "no") != 0)
            return fail(attribute.value(), QStringLiteral("Standalone accepts only yes or no."));
        attribute = attribute.next_attribute();
    }
    if (attribute)
        return fail(attribute.name(),
                    QStringLiteral("Unexpected '%1' in the XML declaration.")
                        .arg(QString::fromUtf8(attribute.name())));
    return true;
}

// A name as a namespace-aware reader takes it: an XML name with at most one colon, which must have a
// name part on either side.
bool TreeReader::checkName(const char *name)
{
    const auto *p = reinterpret_cast<const unsigned char *>(name);
    bool first = true;
    bool colon = false;
    bool afterColon = false;
    while (*p) {
        char32_t c = *p;
        int length = 1;
        if (c >= 0x80) {
            // Well-formed UTF-8: the whole document was checked before parsing.
            length = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
            c &= length == 2 ? 0x1F : (length == 3 ? 0x0F : 0x07);
            for (int k = 1; k < length; ++k)
                c = (c << 6) | (p[k] & 0x3F);
        }
        if (c == ':') {
            if (first || colon)
                return fail(name, QStringLiteral("Invalid XML name."));
            colon = afterColon = true;
        } else {
            const bool start = afterColon || first;
            if (start ? !isNameStartChar(c) : !isNameChar(c))
                return fail(name, QStringLiteral("Invalid XML name."));
            afterColon = false;
        }
        first = false;
        p += length;
    }
    if (first || afterColon)
        return fail(name, QStringLiteral("Invalid XML name."));
    return true;
}

bool TreeReader::isPrefixDeclared(pugi::xml_node element, std::string_view prefix) const
{
    if (prefix == "xml")
        return true;
    for (; element && element.type() == pugi::node_element; element = element.parent()) {
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name(a.name());
            if (name.size() == prefix.size() + 6 && name.starts_with("xmlns:") && name.substr(6) == prefix)
                return true;
        }
    }
    return false;
}

// The element's name and attributes: names, namespace prefixes, no attribute twice, values without "<"
// and with known references only.
bool TreeReader::checkElement(pugi::xml_node element, bool nameChecked)
{
    const char *name = element.name();
    if (!nameChecked && !checkName(name))
        return false;
    if (const char *colon = std::strchr(name, ':')) {
        const std::string_view prefix(name, size_t(colon - name));
        if (prefix == "xmlns" || !isPrefixDeclared(element, prefix))
            return fail(name,
                        QStringLiteral("Namespace prefix '%1' not declared")
                            .arg(QString::fromUtf8(prefix.data(), qsizetype(prefix.size()))));
    }
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        const char *attributeName = a.name();
        if (!checkName(attributeName))
            return false;
        for (pugi::xml_attribute b = element.first_attribute(); b != a; b = b.next_attribute()) {
            if (std::strcmp(b.name(), attributeName) == 0)
                return fail(
                    attributeName,
                    QStringLiteral("Attribute '%1' redefined.").arg(QString::fromUtf8(attributeName)));
        }
        const char *value = a.value();
        if (std::strchr(value, '<'))
            return fail(value, QStringLiteral("Unexpected '<'."));
        if (!appendText(value, nullptr, false))
            return false;
        if (const char *colon = std::strchr(attributeName, ':')) {
            const std::string_view prefix(attributeName, size_t(colon - attributeName));
            if (prefix == "xmlns") {
                if (!*value)
                    return fail(value, QStringLiteral("Illegal namespace declaration."));
            } else if (!isPrefixDeclared(element, prefix)) {
                return fail(attributeName,
                            QStringLiteral("Namespace prefix '%1' not declared")
                                .arg(QString::fromUtf8(prefix.data(), qsizetype(prefix.size()))));
            }
        }
    }
    return true;
}

// The cell's text as the value to set. A plain number for a number column is converted here, to the value
// the column would convert the text to; anything else is left to the column.
Value TreeReader::cellValue(int column)
{
    const QStringView text(m_text.data(), qsizetype(m_text.size()));
    switch (m_table.column(column).type) {
    case ColumnType::Integer: {
        // An optional sign and up to eighteen digits cannot overflow.
        qsizetype i = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
        const qsizetype digits = text.size() - i;
        if (digits < 1 || digits > 18)
            break;
        qint64 number = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            number = number * 10 + (c - u'0');
        }
        if (i == text.size())
            return Value(text[0] == u'-' ? -number : number);
        if (const std::optional<qint64> whole = wholePart(text))
            return Value(*whole);
        break;
    }
    case ColumnType::Decimal:
        if (const std::optional<Decimal> number = Decimal::fromString(text))
            return Value(*number);
        break;
    default:
        break;
    }
    if (size_t(column) >= m_lastText.size())
        m_lastText.resize(size_t(column) + 1);
    QString &last = m_lastText[size_t(column)];
    if (last.isNull() || QStringView(last) != text)
        last = text.toString();
    return Value(last);
}

// The table column of a cell element: matched by local name without regard to case, once per name.
// *seen tells whether the name is the one met last at the position.
int TreeReader::columnFor(int position, const char *name, bool *seen)
{
    if (size_t(position) < m_lastAtPosition.size()) {
        const auto &[lastName, column] = m_lastAtPosition[size_t(position)];
        *seen = std::strcmp(lastName, name) == 0;
        if (*seen)
            return column;
    }
    const std::string_view key(name);
    auto it = m_columns.find(key);
    if (it == m_columns.end()) {
        const size_t colon = key.find(':');
        const std::string_view local = colon == std::string_view::npos ? key : key.substr(colon + 1);
        const int column = m_table.columnIndex(fromUtf8(local.data(), local.size()));
        it = m_columns.emplace(key, column).first;
    }
    if (size_t(position) >= m_lastAtPosition.size())
        m_lastAtPosition.resize(size_t(position) + 1, {"", -1});
    m_lastAtPosition[size_t(position)] = {name, it->second};
    return it->second;
}

} // namespace orv::xmltable
