/*
 * Shows one day's arrangement as a flag, a text line and an item list, while m_arrangement holds
 * the data. Clicks change the arrangement first, then refresh() rebuilds the widgets from it; the
 * list itself is read-only. Typed text waits in its field, marked by m_textTyped, until
 * commitText() hands it over when the field is left, when the flag is clicked, or through
 * storeTyped() before a save or the closing question. m_rows, renewed by each refresh(),
 * translates list rows into rows of the working copy.
 */
#include "w_orv_rcjd_edit.h"

#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/listlook.h"
#include "view/windowcolour.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kMark = QStringLiteral("√");
// In window units, which xPixels() and yPixels() turn into pixels.
constexpr int kWidthUnits = 3264;
constexpr int kHeightUnits = 1984;
const QColor kCurrentRow(216, 181, 203);
} // namespace

w_orv_rcjd_edit::w_orv_rcjd_edit(QWidget *parent) : EditorDialog(parent)
{
    setObjectName(QStringLiteral("w_orv_rcjd_edit"));
    setWindowTitle(QStringLiteral("行程接待项目"));
    setModal(true);
    applyWindowColour(this);
    resize(xPixels(kWidthUnits), yPixels(kHeightUnits));

    m_flag = new QCheckBox(this);
    m_flag->setObjectName(QStringLiteral("flag"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text"));
    m_text->installEventFilter(this);
    // Listens to clicked, not toggled: setChecked() in refresh() emits only the latter, so a
    // refresh never comes back here. Pending text is committed first, so the arrangement already
    // has it when the flag changes.
    connect(m_flag, &QCheckBox::clicked, this, [this](bool checked) {
        commitText();
        m_arrangement.setFlag(checked);
        refresh();
    });
    // textEdited comes from the user's typing only; setText() in refresh() does not mark the field
    // as typed.
    connect(m_text, &QLineEdit::textEdited, this, [this] { m_textTyped = true; });
    connect(m_text, &QLineEdit::editingFinished, this, [this] { commitText(); });

    m_model = new QStandardItemModel(this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("dw_jdxm"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    fitRowsToText(m_list);
    applyCurrentRowColour(m_list, kCurrentRow);
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only the mark column toggles; a click in another column just selects its row.
        if (index.column() == 0) {
            m_arrangement.toggleMark(itemRow(index.row()));
            refresh();
            // refresh() cleared the model and the selection with it, so the row is selected again
            // by its number.
            m_list->selectRow(index.row());
        }
    });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const std::optional<st_editxm> p = m_arrangement.openItemParameter(itemRow(index.row())))
            openItem(*p);
    });

    m_add = new QPushButton(QStringLiteral("增加"), this);
    m_add->setObjectName(QStringLiteral("t_add"));
    m_delete = new QPushButton(QStringLiteral("删除"), this);
    m_delete->setObjectName(QStringLiteral("t_del"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (const std::optional<st_editxm> p = m_arrangement.newItemParameter())
            openItem(*p);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_list->currentIndex();
        // After a refresh there may be no current row, hence the validity check. When nothing is
        // deleted the list stays untouched and keeps its selection.
        if (current.isValid() && m_arrangement.deleteItem(itemRow(current.row())))
            refresh();
    });

    m_applyAll = new QCheckBox(QStringLiteral("将设置应用于其它行程"), this);
    m_applyAll->setObjectName(QStringLiteral("cbx_1"));
    QHBoxLayout *buttons = okCancelRow(QStringLiteral("cb_1"), QStringLiteral("cb_2"));
    // Position 0 lies before the row's stretch, so the check box sits at the left while OK and
    // Cancel stay at the right.
    buttons->insertWidget(0, m_applyAll);
    // Push buttons in a dialog are auto-default from the start, and a focused one would take Enter
    // away from OK.
    for (QPushButton *button : {m_add, m_delete})
        button->setAutoDefault(false);
    // Enter presses OK, also from the day's text.
    cb_ok()->setDefault(true);

    auto *day = new QHBoxLayout;
    day->addWidget(m_flag);
    day->addWidget(m_text, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(day);
    layout->addWidget(m_list, 1);
    layout->addLayout(listButtons);
    layout->addLayout(buttons);
}

w_orv_rcjd_edit::~w_orv_rcjd_edit() = default;

DocumentBundle w_orv_rcjd_edit::documentTables(const uo_bjd &doc)
{
    return doc.bundle();
}

std::optional<int> w_orv_rcjd_edit::openModal(const st_editrcjd &parameter, const DocumentBundle &tables,
                                              QWidget *parent)
{
    return runModal<w_orv_rcjd_edit>(parent, parameter, tables);
}

bool w_orv_rcjd_edit::ue_opened(const st_editrcjd &parameter, const DocumentBundle &tables)
{
    // A result below 1 means the set-up failed. Leaving before setOpened() keeps the dialog in the
    // state where closing asks nothing.
    if (m_arrangement.open(parameter, tables) < 1)
        return false;
    setOpened();
    setWindowTitle(m_arrangement.title());
    m_flag->setText(parameter.lx);
    // A kind without a flag column shows neither flag nor text, and only the item list remains.
    const bool dayColumns = !m_arrangement.flagColumn().isEmpty();
    m_flag->setVisible(dayColumns);
    m_text->setVisible(dayColumns);
    refresh();
    return true;
}

// Row numbers of the working copy count from 1, so 0 can stand for no row. With m_rows holding 2
// and 5, list row 1 gives 5, while list rows -1 and 2 give 0.
int w_orv_rcjd_edit::itemRow(int listRow) const
{
    return listRow >= 0 && listRow < m_rows.size() ? m_rows.at(listRow) : 0;
}

void w_orv_rcjd_edit::refresh()
{
    m_flag->setChecked(m_arrangement.flagSet());
    const QString textColumn = m_arrangement.textColumn();
    // Text typed but not yet committed is left alone, or a refresh would overwrite it with the
    // stored value. Row 1 is read only when the form has a row.
    if (!m_textTyped && !textColumn.isEmpty() && m_arrangement.form()->rowCount() >= 1)
        m_text->setText(m_arrangement.form()->text(1, textColumn));

    // Renewed before the model is filled, because the range texts and the cells below are both
    // looked up through it.
    m_rows = m_arrangement.shownRows();
    // clear() drops the headers and columns along with the rows, so the labels and the resize
    // modes are set again on every refresh.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("安排"), QStringLiteral("名称"), QStringLiteral("执行范围")});
    const Table &items = *m_arrangement.workingCopy();
    // Runs parallel to m_rows: entry i belongs to the row in m_rows.at(i).
    const QStringList ranges = m_arrangement.rangeTexts(m_rows);
    for (int i = 0; i < m_rows.size(); ++i) {
        const int row = m_rows.at(i);
        // An item with a positive ssjdid is indented by four spaces: 7 indents the name, 0 leaves
        // it flush.
        const bool sub = items.integer(row, col::ssjdid) > 0;
        QList<QStandardItem *> cells {
            new QStandardItem(m_arrangement.isMarked(row) ? kMark : QString()),
            new QStandardItem((sub ? QStringLiteral("    ") : QString()) + items.text(row, col::jdmc)),
            new QStandardItem(ranges.at(i))};
        // The model takes ownership of the cells, and the next clear() deletes them.
        m_model->appendRow(cells);
    }
    QHeaderView *columns = m_list->horizontalHeader();
    columns->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(1, QHeaderView::Stretch);
    columns->setSectionResizeMode(2, QHeaderView::Stretch);
}

// Does nothing unless the user typed, so merely showing or leaving the field never writes to the
// arrangement.
void w_orv_rcjd_edit::commitText()
{
    if (!m_textTyped)
        return;
    m_textTyped = false;
    m_arrangement.setText(m_text->text());
}

void w_orv_rcjd_edit::openItem(const st_editxm &parameter)
{
    // The day's items take over nothing of the referenced documents: their caches stay empty.
    DocumentBundle tables = m_arrangement.itemEditorTables();
    tables.references = ReferenceCaches();
    (void)w_orv_jd_edit::openModal(parameter, tables, this);
    // Rebuilds the list whatever the item editor returned, since its closing value is not looked
    // at.
    refresh();
}

bool w_orv_rcjd_edit::storeTyped()
{
    // Text is never refused here, so OK always goes on to save() and closing always reaches the
    // question.
    commitText();
    return true;
}

int w_orv_rcjd_edit::save()
{
    // The check box is read only at this point; ticking it changes nothing before the save.
    return m_arrangement.uf_save(m_applyAll->isChecked());
}

editors::CloseAnswer w_orv_rcjd_edit::closeQuestion()
{
    return m_arrangement.closeQuery(true);
}

bool w_orv_rcjd_edit::eventFilter(QObject *watched, QEvent *event)
{
    // The one-row form never scrolls away from its row.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key before the line edit or the dialog sees it.
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            return true;
    }
    return EditorDialog::eventFilter(watched, event);
}

} // namespace orv
