/*
 * Serves item views straight from the shared table and carries edits back, holding no cell values
 * of its own. A read turns the model column into a name, the name into a table index, and the
 * 0-based model row into the table's 1-based row. An edit takes the same path once its variant has
 * become a Value. Both directions convert line breaks for text columns only.
 */
#include "tablemodel.h"

#include <QDate>

namespace orv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

QString toWidgetText(QString text)
{
    return text.replace(kCrLf, kLf);
}

// An editor may hand back either form; store CRLF only.
QString fromWidgetText(QString text)
{
    // Existing CRLF is collapsed first, since replacing "\n" alone would turn "\r\n" into
    // "\r\r\n": "a\r\nb\nc" becomes "a\nb\nc", then "a\r\nb\r\nc".
    return text.replace(kCrLf, kLf).replace(kLf, kCrLf);
}

// No result means the variant is refused; a null Value is instead a valid edit that empties the
// cell.
std::optional<Value> fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::QString:
        return Value(v.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        return Value(v.toLongLong());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::QDate:
        return Value(QDateTime(v.toDate(), QTime(0, 0)));
    default:
        break;
    }
    // Decimal is not a built-in meta type, so its id is no compile-time constant and cannot be a
    // case label above.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return Value(v.value<Decimal>());
    // Binary floating point never reaches a stored amount.
    return std::nullopt;
}

} // namespace

TableModel::TableModel(SharedTable table, const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(std::move(table)), m_columns(columns)
{
    if (m_columns.isEmpty() && m_table) {
        for (int c = 0; c < m_table->columnCount(); ++c)
            m_columns.append(m_table->column(c).name);
    }
}

void TableModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // Without columns the last section would be -1, an invalid range for the signal.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

int TableModel::tableColumn(int modelColumn) const
{
    if (!m_table || modelColumn < 0 || modelColumn >= m_columns.size())
        return -1;
    // Looked up by name on each call, so a table that has taken on another layout is still read by
    // the right column.
    return m_table->columnIndex(m_columns.at(modelColumn));
}

void TableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->rowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // Also turns down an index whose row is now past the end, and any index when there is no
    // table, since rowCount() is then 0.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    const int column = tableColumn(index.column());
    if (column < 0)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(QString()) : QVariant();
    const ColumnType type = m_table->column(column).type;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QString text = m_table->value(index.row() + 1, column).toString();
        return type == ColumnType::Text ? toWidgetText(text) : text;
    }
    case Qt::TextAlignmentRole:
        if (type == ColumnType::Integer || type == ColumnType::Decimal)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || m_readOnly || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int column = tableColumn(index.column());
    if (column < 0)
        return false;
    std::optional<Value> v = fromVariant(value);
    if (!v)
        return false;
    // Only text bound for a text column is rewritten; text typed into a number column goes on
    // unchanged for setValue() to convert.
    if (v->kind() == Value::Kind::Text && m_table->column(column).type == ColumnType::Text)
        v = Value(fromWidgetText(v->toString()));
    if (!m_table->setValue(index.row() + 1, column, *v))
        return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    if (section < m_captions.size() && !m_captions.at(section).isEmpty())
        return m_captions.at(section);
    return m_columns.at(section);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Matches setData(), which refuses the same columns, so views open no editor there.
    if (!m_readOnly && tableColumn(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace orv
