// The item dialog's pages (description, sub-items, remarks, costing) and the panels that open over
// them: the day pickers, the sub-items' cost grid and the tag palette.

#include "w_orv_jd_edit.h"
#include "w_orv_jd_edit_p.h"

#include "dw_bq_fjxm.h"
#include "itemcostgrid.h"
#include "itemdaypicker.h"
#include "itemlistmodel.h"

#include "common/dateformat.h"
#include "common/windowunits.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/text/itemtext.h"
#include "runtime/postqueue.h"
#include "view/listlook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

using namespace jdedit;

namespace {

// The main item's day picker, in the dialog's units.
constexpr int kPickerX = 905;
// The cost grid uses this value for its first position and kPickerHeight for its height, so
// changing either moves or resizes both panels.
constexpr int kPickerY = 900;
constexpr int kPickerWidth = 1298;
constexpr int kPickerHeight = 860;
// The cost grid's bottom stays this far above the clicked sub-item; the sub-item day picker opens
// this far below the clicked line of the grid.
constexpr int kGridGap = 40;
// The margin left free on both sides of the cost grid: its width is 3345 - 2 * 100 = 3145 units.
constexpr int kGridX = 100;
constexpr int kSubPickerGap = 20;
const QColor kSubPickerColour(168, 241, 97);
const QColor kSubItemHighlight(122, 194, 72);
const QColor kPickerHighlight(255, 196, 55);

// The execution way of a sub-item, chosen from its five texts; the model receives the code.
class WayDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The entries are added in the order of their codes, so the combo's index is the code; the two
    // methods below depend on that.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        for (int way = 0; way < kWays; ++way)
            combo->addItem(text::runWayText(way));
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A cell that is empty or holds no number gives index -1, a combo with nothing chosen,
        // instead of falling back to way 0, which is a real choice.
        bool ok = false;
        const int way = index.data(Qt::EditRole).toString().toInt(&ok);
        static_cast<QComboBox *>(editor)->setCurrentIndex(ok ? way : -1);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const int way = static_cast<QComboBox *>(editor)->currentIndex();
        // Nothing chosen writes nothing, so opening and leaving the editor on an unset way keeps
        // it unset. A choice is written as text, for example "3", the form the setters take.
        if (way >= 0)
            model->setData(index, QString::number(way));
    }
};

// Gives the text for a way's code in both sub-item lists. Roles other than the display role get an
// invalid variant.
QVariant wayDisplay(const Table &table, int row, int role)
{
    if (role != Qt::DisplayRole)
        return QVariant();
    const Value way = table.value(row, col::jsfs);
    // The null test comes before toInt, so that an unset way shows as a blank cell and not as the
    // text of some code.
    return way.isNull() ? QString() : text::runWayText(way.toInt());
}

} // namespace

// Fills the stack made by buildForm; the order of the addWidget calls gives the page numbers that
// showPage takes. The sub-item view gets its model only in buildPanels. Until then it has no rows
// to click, so the slots here that use the panels are not reached through it.
void w_orv_jd_edit::buildPages()
{
    // Description: the generated text, or the template in the code view.
    auto *description = new QWidget;
    m_description = new QStackedWidget(description);
    m_text = new QPlainTextEdit(description);
    m_text->setObjectName(col::xmsm);
    m_text->setReadOnly(true);
    m_text->viewport()->installEventFilter(this);
    m_template = new QPlainTextEdit(description);
    m_template->setObjectName(col::jdsm);
    m_template->installEventFilter(this);
    m_template->viewport()->installEventFilter(this);
    // The first widget added is the current one, so the dialog starts with the generated text and
    // the code view off.
    m_description->addWidget(m_text);
    m_description->addWidget(m_template);
    m_codeView = new QPushButton(QStringLiteral("编辑模板"), description);
    m_codeView->setObjectName(QStringLiteral("t_mbq"));
    connect(m_codeView, &QPushButton::clicked, this, [this] { setCodeView(!codeView()); });
    auto *descriptionLayout = new QVBoxLayout(description);
    descriptionLayout->addWidget(m_codeView, 0, Qt::AlignLeft);
    descriptionLayout->addWidget(m_description);
    m_pages->addWidget(description);

    // Sub-items.
    auto *subItems = new QWidget;
    m_subView = new QTableView(subItems);
    m_subView->setObjectName(QStringLiteral("dw_fjxm"));
    m_subView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_subView->setSelectionMode(QAbstractItemView::SingleSelection);
    applyCurrentRowColour(m_subView, kSubItemHighlight);
    // A click in the list means the user has turned to another sub-item, so panels that belong to
    // the previous one are closed.
    connect(m_subView, &QTableView::clicked, this, [this] {
        m_costGrid->hide();
        m_subPicker->hide();
        m_picker->hide();
    });
    auto *subButtons = new QHBoxLayout;
    const QList<std::pair<QString, QString>> buttons {{QStringLiteral("t_add"), QStringLiteral("增加子项目")},
                                                      {QStringLiteral("t_del"), QStringLiteral("删除子项目")},
                                                      {QStringLiteral("t_ifzf"), QStringLiteral("自费/标配")},
                                                      {QStringLiteral("t_fyhs"), QStringLiteral("费用核算")}};
    for (const auto &[name, caption] : buttons) {
        auto *button = new QPushButton(caption, subItems);
        button->setObjectName(name);
        // Without this, Enter in the dialog could press one of these buttons, since push buttons
        // in a dialog are auto-default.
        button->setAutoDefault(false);
        m_subButtons.insert(name, button);
        subButtons->addWidget(button);
    }
    subButtons->addStretch();
    connect(m_subButtons.value(QStringLiteral("t_add")), &QPushButton::clicked, this,
            &w_orv_jd_edit::addSubItem);
    connect(m_subButtons.value(QStringLiteral("t_del")), &QPushButton::clicked, this,
            &w_orv_jd_edit::deleteSubItem);
    connect(m_subButtons.value(QStringLiteral("t_ifzf")), &QPushButton::clicked, this,
            &w_orv_jd_edit::toggleSubItemSelfPaid);
    connect(m_subButtons.value(QStringLiteral("t_fyhs")), &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_subView->currentIndex();
        if (!current.isValid())
            return;
        // visualRect counts from the viewport's corner and showCostGrid expects dialog
        // coordinates, hence the mapping. The row goes from the view's count, which starts at 0,
        // to the table's, which starts at 1: the first line is passed as row 1.
        const QRect cell = m_subView->visualRect(current);
        showCostGrid(current.row() + 1, m_subView->viewport()->mapTo(this, cell.topLeft()));
    });
    auto *subLayout = new QVBoxLayout(subItems);
    subLayout->addLayout(subButtons);
    subLayout->addWidget(m_subView);
    m_pages->addWidget(subItems);

    // Remarks.
    m_remarks = new QPlainTextEdit;
    m_remarks->setObjectName(col::bz);
    m_remarks->installEventFilter(this);
    m_pages->addWidget(m_remarks);

    // Costing.
    m_costs = new QLabel;
    m_costs->setObjectName(QStringLiteral("t_hs"));
    m_costs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_costs->setTextFormat(Qt::PlainText);
    m_pages->addWidget(m_costs);
}

// Builds the three list models and the panels on them. It needs the edit's sub-item and picker
// tables to exist, and buildPages to have made m_subView and m_template. The sub-item list and the
// cost grid are two models on one table, and both day pickers share a third, so a change made in
// one place has to reach the others through refresh.
void w_orv_jd_edit::buildPanels()
{
    // The display callbacks below capture this reference and so read the edit's table itself. The
    // table must stay where it is as long as the models are in use.
    Table &subs = *m_edit.subItems();
    m_subModel = new ItemListModel(m_edit.subItems(),
                                   {col::jdmc, col::lx, col::mpjg, col::dw, col::ifzf, col::ifsx, col::jsfs,
                                    col::zxfw, col::zxsl, col::xmsm},
                                   this);
    m_subModel->setCaptions({QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("单价"),
                             QStringLiteral("单位"), QStringLiteral("自费"), QStringLiteral("选中"),
                             QStringLiteral("执行方式"), QStringLiteral("执行范围"), QStringLiteral("次数"),
                             QStringLiteral("说明")});
    // The other columns change by other routes: the self-paid flag by its button, the selection by
    // its tick, the range by the day picker.
    m_subModel->setEditableColumns({col::jdmc, col::lx, col::mpjg, col::dw, col::jsfs, col::xmsm});
    // Shared by the sub-item list and the cost grid. The refresh is posted and not called, so that
    // the view can finish with its cell editor before the lists are redrawn. It is posted even
    // when the edit refuses the value, which brings the value still held back on screen.
    const auto setSubValue = [this](int row, const QString &column, const QString &text) {
        const bool stored = m_edit.setSubItemValue(row, column, text);
        PostQueue::post(this, [this] { refresh(); });
        return stored;
    };
    m_subModel->setSetter(setSubValue);
    // The tick is stored as "1" or "0", like the check boxes of the form. The result can be
    // ignored, because the posted refresh shows whatever the edit then holds.
    m_subModel->setTickColumn(col::ifsx, [this](int row, bool checked) {
        (void)m_edit.setSubItemValue(row, col::ifsx, checked ? QStringLiteral("1") : QStringLiteral("0"));
        PostQueue::post(this, [this] { refresh(); });
    });
    m_subModel->setDisplay([&subs](int row, const QString &column, int role) -> QVariant {
        if (sameColumn(column, col::ifzf))
            return role == Qt::DisplayRole && subs.integer(row, col::ifzf) == 1 ? QStringLiteral("自费")
                                                                                : QStringLiteral("标配");
        if (sameColumn(column, col::jsfs))
            return wayDisplay(subs, row, role);
        return QVariant();
    });
    m_subView->setModel(m_subModel);
    // The position is looked up by name, so the columns can be reordered without touching the
    // delegate. In the present order it is 6 here and 5 in the cost grid.
    m_subView->setItemDelegateForColumn(int(m_subModel->columnNames().indexOf(col::jsfs)),
                                        new WayDelegate(m_subView));
    m_subView->horizontalHeader()->setStretchLastSection(true);

    // The last column, compute_hsjgd, is calculated: the display callback below answers it from
    // subItemCost each time it is asked.
    m_costModel = new ItemListModel(m_edit.subItems(),
                                    {col::jdmc, col::mpjg, col::sl, col::zxsl, col::dw, col::jsfs, col::zxfw,
                                     QStringLiteral("compute_hsjgd")},
                                    this);
    m_costModel->setCaptions({QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("数量"),
                              QStringLiteral("次数"), QStringLiteral("单位"), QStringLiteral("执行方式"),
                              QStringLiteral("执行范围"), QStringLiteral("费用")});
    // The range column is not typed; a click on it opens the sub-item day picker, and the number
    // of runs beside it is shown only.
    m_costModel->setEditableColumns({col::mpjg, col::sl, col::dw, col::jsfs});
    m_costModel->setSetter([this, setSubValue](int row, const QString &column, const QString &text) {
        const bool stored = setSubValue(row, column, text);
        // Own days: the cursor goes on to the range, where the sub-item's days are chosen.
        if (stored && sameColumn(column, col::jsfs) && text == QLatin1String("0")) {
            // Posted as well, so that the cursor moves after the way's editor is done and not
            // while it is still handing over its value. The setter counts rows from 1 and the
            // model from 0, hence row - 1.
            PostQueue::post(this, [this, row] {
                m_costGrid->view()->setCurrentIndex(
                    m_costModel->index(row - 1, int(m_costModel->columnNames().indexOf(col::zxfw))));
            });
        }
        return stored;
    });
    m_costModel->setDisplay([this, &subs](int row, const QString &column, int role) -> QVariant {
        if (sameColumn(column, col::jsfs))
            return wayDisplay(subs, row, role);
        if (column == QLatin1String("compute_hsjgd"))
            return calc::plain(m_edit.subItemCost(row));
        return QVariant();
    });
    m_costGrid = new ItemCostGrid(m_costModel, this);
    m_costGrid->view()->setItemDelegateForColumn(int(m_costModel->columnNames().indexOf(col::jsfs)),
                                                 new WayDelegate(m_costGrid->view()));
    m_costGrid->view()->viewport()->installEventFilter(this);
    // As wide as the dialog allows, so that its columns need no scrolling sideways.
    m_costGrid->resize(xPixels(kWidthUnits - 2 * kGridX), yPixels(kPickerHeight));
    // Only a starting place: showCostGrid later sets the height on screen anew and keeps the
    // horizontal position.
    m_costGrid->move(xPixels(kGridX), yPixels(kPickerY));
    // The sub-item day picker is placed below a line of the grid and does not follow it, so the
    // grid must stay put while the picker is open.
    m_costGrid->setDraggable([this] { return !m_subPicker->isVisible(); });
    // The day picker belongs to a line of the grid and must not stay behind when the grid closes.
    connect(m_costGrid, &ItemCostGrid::closeClicked, this, [this] {
        m_costGrid->hide();
        m_subPicker->hide();
    });
    // A click in the range column opens the day picker under that cell; a click in another column
    // closes it, since it would no longer belong to the clicked cell.
    connect(m_costGrid->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (m_costModel->columnName(index.column()) == col::zxfw) {
            const QRect cell = m_costGrid->view()->visualRect(index);
            showSubItemPicker(index.row() + 1,
                              m_costGrid->view()->viewport()->mapTo(this, cell.bottomLeft()));
        } else {
            m_subPicker->hide();
        }
    });

    // One model on one table serves both day pickers. The table must therefore be filled anew for
    // the item or for the sub-item before its picker opens, as showMainPicker and
    // showSubItemPicker do.
    m_pickerModel = new ItemListModel(m_edit.picker(), {col::choose, col::ssts, col::rq, col::rcmc}, this);
    m_pickerModel->setCaptions(
        {QStringLiteral("选择"), QStringLiteral("天数"), QStringLiteral("日期"), QStringLiteral("行程")});
    const Table &picker = *m_edit.picker();
    m_pickerModel->setDisplay([&picker](int row, const QString &column, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return QVariant();
        // The day number is put into words, so 3 reads 第3天. Columns not handled here get an
        // invalid variant.
        if (sameColumn(column, col::ssts))
            return QStringLiteral("第%1天").arg(picker.integer(row, col::ssts));
        if (sameColumn(column, col::rq)) {
            const QDateTime date = picker.dateTime(row, col::rq);
            return formatDate(date.date(), QStringLiteral("yyyy年mm月dd日"));
        }
        return QVariant();
    });
    m_pickerModel->setTickColumn(col::choose, [this](int row, bool checked) {
        m_edit.setPickerTick(row, checked);
        PostQueue::post(this, [this] { refresh(); });
    });
    // The main picker has a fixed place. The sub-item picker gets only its size here, as its
    // height on screen depends on the clicked line.
    m_picker = new ItemDayPicker(QStringLiteral("dw_zxfw"), m_pickerModel, this);
    m_picker->setGeometry(unitsRect(kPickerX, kPickerY, kPickerWidth, kPickerHeight));
    applyCurrentRowColour(m_picker->view(), kPickerHighlight);
    m_subPicker = new ItemDayPicker(QStringLiteral("dw_zxfw2"), m_pickerModel, this);
    m_subPicker->resize(xPixels(kPickerWidth), yPixels(kPickerHeight));
    QPalette green = m_subPicker->palette();
    green.setColor(QPalette::Window, kSubPickerColour);
    m_subPicker->setPalette(green);
    // Both buttons may call the same method, because both pickers show the same table. No cell is
    // being edited here, so the refresh can run at once.
    for (ItemDayPicker *p : {m_picker, m_subPicker}) {
        connect(p, &ItemDayPicker::chooseAllClicked, this, [this] {
            m_edit.pickerChooseAll();
            refresh();
        });
    }

    // The palette is given the template editor, so buildPages has to come first. Through the
    // second callback it can switch the code view, and setCodeView in turn shows or hides the
    // palette.
    m_palette = new dw_bq_fjxm(m_edit, m_template, this);
    m_palette->setRefresh([this] { refresh(); });
    m_palette->setCodeView([this](bool on) { setCodeView(on); });
}

// ---------------------------------------------------------------- pages and panels

void w_orv_jd_edit::hidePanels()
{
    // The palette may still be missing here. The pickers and the grid are used without a test, so
    // buildPanels must have made them.
    if (m_palette)
        m_palette->hide();
    m_picker->hide();
    m_subPicker->hide();
    m_costGrid->hide();
}

// Closes each panel the focus has left. It is called for focus changes in the whole application
// and ignores those before the dialog is open, those to no widget, and those to other windows. A
// message box or another program in front therefore leaves the panels as they are.
void w_orv_jd_edit::followFocus(QWidget *now)
{
    if (!isOpened() || !now || !isAncestorOf(now))
        return;
    // isAncestorOf is false for the widget itself, so a panel that has the focus itself needs the
    // first test.
    const auto inside = [now](QWidget *panel) { return now == panel || panel->isAncestorOf(now); };
    if (m_picker->isVisible() && !inside(m_picker))
        m_picker->hide();
    // This must come before the grid's test, which asks whether this picker is still open. When
    // the focus goes from the picker to a form field, the picker closes here and the grid right
    // after it; when it goes back into the grid, only the picker closes.
    if (m_subPicker->isVisible() && !inside(m_subPicker))
        m_subPicker->hide();
    // While the sub-item day picker is open the grid stays, so that the focus can pass into it.
    if (m_costGrid->isVisible() && !inside(m_costGrid) && !m_subPicker->isVisible())
        m_costGrid->hide();
}

// Shows a page and its tab, with all panels closed. The sub-item cost button calls this too, so
// the tab bar has to be set here and not only by the user's click.
void w_orv_jd_edit::showPage(int page)
{
    hidePanels();
    {
        // Keeps the tab bar from reporting this change as a new one; the inner braces end the
        // silence before the page is switched.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(page);
    }
    m_pages->setCurrentIndex(page);
    // With a first row current, the delete, self-paid and costing buttons have a sub-item to work
    // on at once. They do nothing without a current row.
    if (page == 1 && m_subModel && m_subModel->rowCount() > 0)
        m_subView->setCurrentIndex(m_subModel->index(0, 0));
    if (page == 2)
        m_remarks->setFocus();
}

// The visible widget is the only record of the mode, so there is no separate flag to keep in step.
bool w_orv_jd_edit::codeView() const
{
    return m_description->currentWidget() == m_template;
}

// Switches between the template and the generated text. On leaving the code view a changed
// template is handed to the edit before the page is switched; an unchanged one is not committed.
void w_orv_jd_edit::setCodeView(bool on)
{
    if (!on && m_template->toPlainText() != shownText(col::jdsm))
        commit(col::jdsm, m_template->toPlainText());
    // The palette opens with the code view, in place of the other pop-ups.
    if (m_palette && on && m_palette->isHidden()) {
        // Runs only when the palette is closed, so turning the code view on again does not disturb
        // an open palette. hidePanels comes first because it would hide the palette as well.
        hidePanels();
        m_palette->uf_listxmbq();
    } else if (m_palette && !on)
        m_palette->hide();
    m_description->setCurrentWidget(on ? static_cast<QWidget *>(m_template) : m_text);
    m_codeView->setText(on ? QStringLiteral("查看描述") : QStringLiteral("编辑模板"));
    if (on)
        m_template->setFocus();
}

// The other panels close first, even if the form then refuses what was typed. The typed values
// must be in the edit before the day table is filled.
void w_orv_jd_edit::showMainPicker()
{
    m_palette->hide();
    m_subPicker->hide();
    m_costGrid->hide();
    if (!acceptText())
        return;
    // The table may still hold the days of a sub-item, so it is filled for the item each time, and
    // the list is redrawn with its new rows before the picker appears.
    m_edit.ue_flashzxfw();
    refresh(true);
    m_picker->popUp();
}

void w_orv_jd_edit::clearRange()
{
    // On false nothing was cleared, and an open picker stays open.
    if (!m_edit.clearRange())
        return;
    m_picker->hide();
    refresh(true);
}

void w_orv_jd_edit::clearPrices(bool withItem)
{
    // A price still being typed goes in before the clearing; handed over afterwards, it would put
    // a value back into the cleared item.
    if (!acceptText())
        return;
    if (m_edit.clearPrices(withItem))
        refresh();
}

void w_orv_jd_edit::choosePicture()
{
    if (m_edit.choosePicture())
        refresh();
}

void w_orv_jd_edit::deletePicture()
{
    if (m_edit.removePicture())
        refresh();
}

// Adds a sub-item and opens its name for typing. The panels close first, and nothing is added
// while the form refuses its text.
void w_orv_jd_edit::addSubItem()
{
    m_costGrid->hide();
    m_subPicker->hide();
    m_picker->hide();
    if (!acceptText())
        return;
    const int row = m_edit.addSubItem();
    // The model has to learn of the new row before an index for it can be asked for. A result
    // below 1 means that no row was added, and then no cell is opened.
    refresh(true);
    if (row < 1)
        return;
    // Table row 4 is model row 3; column 0 is the name, which buildPanels made editable.
    const QModelIndex name = m_subModel->index(row - 1, 0);
    m_subView->setFocus();
    m_subView->setCurrentIndex(name);
    m_subView->scrollTo(name);
    m_subView->edit(name);
}

void w_orv_jd_edit::deleteSubItem()
{
    // The grid and its picker may be showing the row that is about to go.
    m_costGrid->hide();
    m_subPicker->hide();
    const QModelIndex current = m_subView->currentIndex();
    if (!current.isValid())
        return;
    if (m_edit.deleteSubItem(current.row() + 1))
        refresh(true);
}

void w_orv_jd_edit::toggleSubItemSelfPaid()
{
    const QModelIndex current = m_subView->currentIndex();
    if (current.isValid() && m_edit.toggleSubItemSelfPaid(current.row() + 1))
        refresh();
}

// Both panels are hidden before the row is checked, so a refused call leaves them closed and does
// not leave the grid on an earlier sub-item.
void w_orv_jd_edit::showCostGrid(int row, QPoint at)
{
    m_costGrid->hide();
    m_subPicker->hide();
    // The range tests stand first, so the table is not read for a row it does not have. A sub-item
    // without a positive jdid gets no grid.
    if (row < 1 || row > m_edit.subItems()->rowCount() || m_edit.subItems()->integer(row, col::jdid) < 1)
        return;
    const QModelIndex index = m_costModel->index(row - 1, 0);
    m_costGrid->view()->scrollTo(index);
    m_costGrid->view()->setCurrentIndex(index);
    // The top is reckoned from the bottom: with at.y() 700, a grid 400 high and a gap of 10
    // pixels, the top goes to 290 and the grid ends 10 above the sub-item. The height must
    // therefore be set before this call.
    m_costGrid->move(m_costGrid->x(), at.y() - m_costGrid->height() - yPixels(kGridGap));
    m_costGrid->popUp();
}

// Fills the shared day table for one sub-item and opens its picker under the clicked line. The
// edit is asked by jdid, not by row. A row outside the table counts as jdid 0, so one test turns
// away both cases.
void w_orv_jd_edit::showSubItemPicker(int row, QPoint at)
{
    const qint64 jdid
        = row >= 1 && row <= m_edit.subItems()->rowCount() ? m_edit.subItems()->integer(row, col::jdid) : 0;
    if (jdid < 1)
        return;
    (void)m_edit.flashSubItemPicker(jdid);
    // The day table has just been refilled, so its rows have to be announced before the picker is
    // shown.
    refresh(true);
    // Only the height on screen follows the click; the horizontal position stays as it was.
    m_subPicker->move(m_subPicker->x(), at.y() + yPixels(kSubPickerGap));
    m_subPicker->popUp();
}

} // namespace orv
