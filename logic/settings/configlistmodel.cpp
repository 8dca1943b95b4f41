/*
 * Presents one list of the options as a Qt table model, reading and writing the list's table
 * directly instead of keeping rows of its own. Model rows count from 0 and table rows from 1, so
 * data and setData add 1 on the way. The column specs decide what is shown and what can be edited;
 * two special names stand for action cells that show a fixed text. Code that changes rows or the
 * cursor elsewhere has to call reload or repaint, since the model does not notice by itself.
 */
#include "configlistmodel.h"

#include "refdata.h"

#include <QColor>

namespace orv {

namespace {

const QColor kCurrentRowColor(255, 196, 55);
const QString kOpenFileText = QStringLiteral("导入…");
const QString kDeleteText = QStringLiteral("删除");

} // namespace

ConfigListModel::ConfigListModel(ConfigOptions &options, ConfigList which, QList<ColumnSpec> columns,
                                 QObject *parent)
    : QAbstractTableModel(parent), m_options(options), m_which(which), m_columns(std::move(columns))
{ }

QList<ConfigListModel::ColumnSpec> ConfigListModel::defaultColumns(ConfigList which)
{
    switch (which) {
    case ConfigList::Settings:
        return {{refcol::configname, QStringLiteral("设置项"), false},
                {refcol::configvalues, QStringLiteral("设置值"), true},
                {ConfigOptions::kOpenFileObject, QString(), false}};
    case ConfigList::Regions:
        return {{refcol::id, QStringLiteral("编号"), false},
                {refcol::guo, QStringLiteral("国家"), true},
                {refcol::sheng, QStringLiteral("省份"), true},
                {refcol::shi, QStringLiteral("地区"), true},
                {ConfigOptions::kDeleteObject, QString(), false}};
    // Leaves the switch for the return below, which also gives any value outside the cases a
    // column set.
    case ConfigList::References:
        break;
    }
    return {{refcol::id, QStringLiteral("编号"), false},
            {refcol::cktype, QStringLiteral("参考字段"), true},
            {refcol::xmtype, QStringLiteral("项目类别"), true},
            {refcol::ckz, QStringLiteral("参考值"), true},
            {ConfigOptions::kDeleteObject, QString(), false}};
}

QString ConfigListModel::columnName(int section) const
{
    return section >= 0 && section < m_columns.size() ? m_columns.at(section).name : QString();
}

// Gives the section counted from 0, or -1 for an unknown name. Letter case is ignored here,
// whereas data compares names exactly.
int ConfigListModel::columnOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The rows have already changed when this runs, so nothing stands between the two calls. A reset
// makes attached views read everything anew and drop their selection and current index.
void ConfigListModel::reload()
{
    beginResetModel();
    endResetModel();
}

void ConfigListModel::repaint()
{
    // An empty list has no valid corner cells to report. Covering all rows refreshes both the row
    // that lost the highlight and the one that gained it; the texts are unaffected.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int ConfigListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a cell has no children, so a valid parent yields 0.
    return parent.isValid() ? 0 : m_options.list(m_which)->rowCount();
}

int ConfigListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ConfigListModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before the list shrank can point past the end, so the range is checked
    // along with validity.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row() + 1;
    const QString name = columnName(index.column());
    const Table &rows = *m_options.list(m_which);
    switch (role) {
    case Qt::DisplayRole:
        // Only the row with this CONFIGID offers the import text; the cell stays blank in the
        // others.
        if (name == ConfigOptions::kOpenFileObject)
            return rows.text(row, refcol::CONFIGID) == configid::kDMoBan ? kOpenFileText : QString();
        if (name == ConfigOptions::kDeleteObject)
            return kDeleteText;
        // A setting without a name shows its CONFIGID, so the row can still be told apart.
        if (name == refcol::configname && rows.text(row, name).isEmpty())
            return rows.text(row, refcol::CONFIGID);
        return m_options.cellText(m_which, row, name);
    case Qt::EditRole:
        // Editing starts from the stored text, not from what cellText makes of it for display.
        // Action cells with no column behind them give an empty text.
        return rows.hasColumn(name) ? rows.text(row, name) : QString();
    case Qt::BackgroundRole:
        // The cursor row counts from 1 like row, so a cursor at 0 highlights nothing.
        return row == m_options.cursor(m_which).row ? kCurrentRowColor : QColor(Qt::white);
    default:
        return {};
    }
}

bool ConfigListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags test also turns away invalid indexes and columns not marked editable, so the write
    // below needs no checks of its own.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Table &rows = *m_options.list(m_which);
    // A value the table refuses ends the edit without a change signal, and the view keeps showing
    // the old one.
    if (!rows.setValue(index.row() + 1, columnName(index.column()), value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant ConfigListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section >= 0 && section < m_columns.size() ? m_columns.at(section).caption : QString();
}

Qt::ItemFlags ConfigListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells that cannot be edited stay enabled and selectable, so the action cells still respond
    // to clicks.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < m_columns.size() && m_columns.at(index.column()).editable)
        result |= Qt::ItemIsEditable;
    return result;
}

} // namespace orv
