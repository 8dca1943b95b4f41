#include "w_orv_jd_edit.h"

#include "dw_bq_fjxm.h"
#include "itemcostgrid.h"
#include "itemdaypicker.h"
#include "itemlistmodel.h"

#include "app/orvanta.h"
#include "common/dateformat.h"
#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calc_base.h"
#include "logic/document/calc_days.h"
#include "logic/document/doctables.h"
#include "logic/references/itemtakeover.h"
#include "logic/settings/refdata.h"
#include "logic/settings/templatefiles.h"
#include "logic/text/itemtext.h"
#include "runtime/postqueue.h"
#include "view/editors/closeanswer.h"
#include "view/editors/regioncombos.h"
#include "view/listlook.h"
#include "view/windowcolour.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <tuple>

namespace orv {

namespace {

constexpr int kWidthUnits = 3345;
constexpr int kHeightUnits = 2518;
// The main item's day picker, in the dialog's units.
constexpr int kPickerX = 905;
constexpr int kPickerY = 900;
constexpr int kPickerWidth = 1298;
constexpr int kPickerHeight = 860;
// The cost grid's bottom stays this far above the clicked sub-item; the sub-item day picker opens
// this far below the clicked line of the grid.
constexpr int kGridGap = 40;
constexpr int kGridX = 100;
constexpr int kSubPickerGap = 20;
constexpr int kWays = 5;
const QColor kSubPickerColour(168, 241, 97);
const QColor kSubItemHighlight(122, 194, 72);
const QColor kPickerHighlight(255, 196, 55);
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");

bool sameColumn(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString fromStored(QString text)
{
    return text.replace(kCrLf, kLf);
}

QString toStored(QString text)
{
    return text.replace(kCrLf, kLf).replace(kLf, kCrLf);
}

// A region drop-down of the form (country, province, city), or the edit field inside one.
bool isRegionField(const QObject *watched)
{
    const QObject *combo = qobject_cast<const QComboBox *>(watched) ? watched : watched->parent();
    if (!qobject_cast<const QComboBox *>(combo))
        return false;
    const QString name = combo->objectName();
    return sameColumn(name, col::guo) || sameColumn(name, col::sheng) || sameColumn(name, col::sscs);
}

// The range button: a long range is cut short with an ellipsis, so that it never widens the form; the
// whole range stands in its tooltip.
class RangeButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    void setRange(const QString &range)
    {
        m_range = range;
        setToolTip(range);
        showRange();
    }
    // A short range's room, whatever the range.
    QSize sizeHint() const override
    {
        return QSize(fontMetrics().horizontalAdvance(QStringLiteral("MM第99天…")),
                     QPushButton::sizeHint().height());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        showRange();
    }

private:
    void showRange()
    {
        // The button's frame and padding take about a character on either side.
        const int room = width() - 2 * fontMetrics().horizontalAdvance(QLatin1Char('M'));
        setText(fontMetrics().elidedText(m_range, Qt::ElideRight, std::max(room, 0)));
    }

    QString m_range;
};

// The execution way of a sub-item, chosen from its five texts; the model receives the code.
class WayDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        for (int way = 0; way < kWays; ++way)
            combo->addItem(text::runWayText(way));
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        bool ok = false;
        const int way = index.data(Qt::EditRole).toString().toInt(&ok);
        static_cast<QComboBox *>(editor)->setCurrentIndex(ok ? way : -1);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const int way = static_cast<QComboBox *>(editor)->currentIndex();
        if (way >= 0)
            model->setData(index, QString::number(way));
    }
};

QVariant wayDisplay(const Table &table, int row, int role)
{
    if (role != Qt::DisplayRole)
        return QVariant();
    const Value way = table.value(row, col::jsfs);
    return way.isNull() ? QString() : text::runWayText(way.toInt());
}

} // namespace

w_orv_jd_edit::w_orv_jd_edit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("w_orv_jd_edit"));
    setWindowTitle(QStringLiteral("项目"));
    resize(xPixels(kWidthUnits), yPixels(kHeightUnits));
    applyWindowColour(this);

    buildForm();
    buildPages();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cb_ok"));
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cb_cancel"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &w_orv_jd_edit::cb_ok_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_formArea, 1);
    layout->addLayout(buttons);

    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { followFocus(now); });
}

w_orv_jd_edit::~w_orv_jd_edit()
{
    // The focus still moves while the widget part of the dialog destroys its children, when this is no
    // item dialog any more.
    disconnect(m_focusWatch);
}

ItemEditorTables w_orv_jd_edit::documentTables(const uo_bjd &doc)
{
    // The item-name list offers the items of the referenced documents for a take-over.
    return {doc.dw_orv_bjd_data(), doc.dw_orv_bjd_rc_data(), doc.dw_orv_bjd_rc_jindian_data(),
            doc.dw_yy_bjd_rc_jindian_data(), doc.dw_yy_bjd_data()};
}

std::optional<int> w_orv_jd_edit::openModal(const st_editxm &parameter, const ItemEditorTables &tables,
                                            QWidget *parent)
{
    w_orv_jd_edit dialog(parent);
    if (!dialog.ue_opened(parameter, tables))
        return std::nullopt;
    const PostQueue::NestedLoopGuard hold;
    dialog.exec();
    return dialog.closingValue();
}

// ---------------------------------------------------------------- building

QLineEdit *w_orv_jd_edit::lineField(const QString &column, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    m_fields.insert(column.toLower(), edit);
    m_lineColumns.append(column);
    connect(edit, &QLineEdit::editingFinished, this, [this, column, edit] { commit(column, edit->text()); });
    return edit;
}

QComboBox *w_orv_jd_edit::comboField(const QString &column, bool editable)
{
    const bool region
        = sameColumn(column, col::guo) || sameColumn(column, col::sheng) || sameColumn(column, col::sscs);
    QComboBox *combo = region
        ? new RegionCombo(nullptr, [this, column] { return m_edit.rememberedRegionRow(column); })
        : new QComboBox;
    combo->setObjectName(column);
    combo->setEditable(editable);
    combo->setInsertPolicy(QComboBox::NoInsert);
    m_fields.insert(column.toLower(), combo);
    m_comboColumns.append(column);
    if (region && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    if (editable) {
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, column, combo] { commit(column, combo->currentText()); });
        connect(combo, &QComboBox::activated, this,
                [this, column, combo](int index) { commit(column, combo->itemText(index)); });
    }
    return combo;
}

void w_orv_jd_edit::buildForm()
{
    m_formArea = new QScrollArea(this);
    m_formArea->setObjectName(QStringLiteral("dw_1"));
    m_formArea->setWidgetResizable(true);
    m_formArea->installEventFilter(this);
    m_formArea->viewport()->installEventFilter(this);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const auto label = [page](const QString &text) { return new QLabel(text, page); };

    QComboBox *name = comboField(col::jdmc, true);
    connect(name, &QComboBox::activated, this, [this, name](int index) {
        const QVariant referenceRow = name->itemData(index);
        if (referenceRow.isValid()) {
            (void)m_edit.ue_drxm(referenceRow.toInt());
            refresh(true);
        }
    });
    QComboBox *kindCombo = comboField(col::lx, true);
    grid->addWidget(label(QStringLiteral("项目名称")), 0, 0);
    grid->addWidget(name, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("项目类别")), 0, 4);
    grid->addWidget(kindCombo, 0, 5);

    grid->addWidget(label(QStringLiteral("国家")), 1, 0);
    grid->addWidget(comboField(col::guo, true), 1, 1);
    grid->addWidget(label(QStringLiteral("省份")), 1, 2);
    grid->addWidget(comboField(col::sheng, true), 1, 3);
    grid->addWidget(label(QStringLiteral("城市")), 1, 4);
    grid->addWidget(comboField(col::sscs, true), 1, 5);

    grid->addWidget(label(QStringLiteral("级别")), 2, 0);
    grid->addWidget(comboField(col::jdjb, true), 2, 1);
    grid->addWidget(label(QStringLiteral("型号")), 2, 2);
    auto *models = new QHBoxLayout;
    models->addWidget(lineField(col::xh1, col::xh1));
    models->addWidget(lineField(col::xh2, col::xh2));
    models->addWidget(lineField(col::xh3, col::xh3));
    grid->addLayout(models, 2, 3, 1, 3);

    grid->addWidget(label(QStringLiteral("游览时间")), 3, 0);
    auto *time = new QHBoxLayout;
    time->addWidget(lineField(col::ylsj, col::ylsj), 1);
    time->addWidget(comboField(col::sjdw, true), 1);
    grid->addLayout(time, 3, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("单价")), 3, 4);
    auto *price = new QHBoxLayout;
    price->addWidget(lineField(col::mpjg, col::mpjg), 1);
    price->addWidget(comboField(col::dw, true), 1);
    grid->addLayout(price, 3, 5);

    m_quantity = comboField(col::sl, true);
    grid->addWidget(label(QStringLiteral("数量")), 4, 0);
    grid->addWidget(m_quantity, 4, 1);
    m_way = comboField(col::jsfs, false);
    for (int way = 0; way < kWays; ++way)
        m_way->addItem(text::runWayText(way));
    connect(m_way, &QComboBox::activated, this, [this](int way) { commit(col::jsfs, QString::number(way)); });
    grid->addWidget(label(QStringLiteral("执行方式")), 4, 2);
    grid->addWidget(m_way, 4, 3);
    m_range = new RangeButton(page);
    m_range->setObjectName(col::zxfw);
    m_range->setSizePolicy(QSizePolicy::Ignored, m_range->sizePolicy().verticalPolicy());
    connect(m_range, &QPushButton::clicked, this, &w_orv_jd_edit::showMainPicker);
    m_clearRange = new QPushButton(QStringLiteral("清除"), page);
    m_clearRange->setObjectName(QStringLiteral("t_delzxfw"));
    connect(m_clearRange, &QPushButton::clicked, this, &w_orv_jd_edit::clearRange);
    auto *range = new QHBoxLayout;
    range->addWidget(m_range, 1);
    range->addWidget(m_clearRange);
    grid->addWidget(label(QStringLiteral("执行范围")), 4, 4);
    grid->addLayout(range, 4, 5);

    m_selfPaid = new QCheckBox(QStringLiteral("自费项目"), page);
    m_selfPaid->setObjectName(col::ifzf);
    m_fields.insert(col::ifzf, m_selfPaid);
    connect(m_selfPaid, &QCheckBox::clicked, this,
            [this](bool on) { commit(col::ifzf, on ? QStringLiteral("1") : QStringLiteral("0")); });
    m_selected = new QCheckBox(QStringLiteral("显示项目"), page);
    m_selected->setObjectName(col::ifsx);
    m_fields.insert(col::ifsx, m_selected);
    connect(m_selected, &QCheckBox::clicked, this,
            [this](bool on) { commit(col::ifsx, on ? QStringLiteral("1") : QStringLiteral("0")); });
    auto *flags = new QHBoxLayout;
    flags->addWidget(m_selfPaid);
    flags->addWidget(m_selected);
    grid->addLayout(flags, 5, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("附加算法")), 5, 2);
    QLineEdit *perPerson = lineField(col::ysf, col::ysf);
    // Any text here shares the item's amount among the head count: a bus or a guide for the group.
    perPerson->setPlaceholderText(QStringLiteral("团费分摊：填“÷人数”"));
    perPerson->setToolTip(QStringLiteral("填写任意内容（如“÷人数”），此项目的金额按参团人数分摊到每人；"
                                         "留空则按每人计价（单价 × 执行次数）。"));
    grid->addWidget(perPerson, 5, 3);
    m_package = comboField(col::tcid, false);
    connect(m_package, &QComboBox::activated, this, [this](int index) {
        commit(col::tcid, QString::number(m_package->itemData(index).toLongLong()));
    });
    grid->addWidget(label(QStringLiteral("所属套餐")), 5, 4);
    grid->addWidget(m_package, 5, 5);

    m_picture = new QLabel(page);
    m_picture->setObjectName(col::jdtp);
    m_picture->setFixedSize(96, 72);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    m_choosePicture = new QPushButton(QStringLiteral("选择图片"), page);
    m_choosePicture->setObjectName(QStringLiteral("p_jdtp"));
    connect(m_choosePicture, &QPushButton::clicked, this, &w_orv_jd_edit::choosePicture);
    m_deletePicture = new QPushButton(QStringLiteral("删除图片"), page);
    m_deletePicture->setObjectName(QStringLiteral("p_deltp"));
    connect(m_deletePicture, &QPushButton::clicked, this, &w_orv_jd_edit::deletePicture);
    auto *picture = new QHBoxLayout;
    picture->addWidget(m_picture);
    picture->addWidget(m_choosePicture);
    picture->addWidget(m_deletePicture);
    picture->addStretch();
    for (const auto &[name, caption, withItem] :
         {std::tuple {QStringLiteral("t_deljg"), QStringLiteral("清除价格"), true},
          std::tuple {QStringLiteral("t_deljgz"), QStringLiteral("清除子项目价格"), false}}) {
        auto *clear = new QPushButton(caption, page);
        clear->setObjectName(name);
        connect(clear, &QPushButton::clicked, this, [this, withItem] { clearPrices(withItem); });
        picture->addWidget(clear);
    }
    grid->addWidget(label(QStringLiteral("项目图片")), 6, 0);
    grid->addLayout(picture, 6, 1, 1, 5);

    m_subList = new QLabel(page);
    m_subList->setObjectName(col::fjxm);
    m_subList->setWordWrap(true);
    m_subList->setTextFormat(Qt::PlainText);
    m_subCost = new QPushButton(page);
    m_subCost->setObjectName(col::xmje);
    connect(m_subCost, &QPushButton::clicked, this, [this] { showPage(1); });
    grid->addWidget(label(QStringLiteral("子项目")), 7, 0);
    grid->addWidget(m_subList, 7, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("子项目费用")), 7, 4);
    grid->addWidget(m_subCost, 7, 5);

    m_tabs = new QTabBar(page);
    m_tabs->setObjectName(QStringLiteral("compute_bq"));
    for (const QString &caption : {QStringLiteral("项目描述"), QStringLiteral("子项目"),
                                   QStringLiteral("备注"), QStringLiteral("成本核算")})
        m_tabs->addTab(caption);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            showPage(index);
    });
    m_pages = new QStackedWidget(page);
    grid->addWidget(m_tabs, 8, 0, 1, 6);
    grid->addWidget(m_pages, 9, 0, 1, 6);
    grid->setRowStretch(9, 1);
    m_formArea->setWidget(page);

    // The form scrolls as one page: the wheel by lines, the page keys not at all.
    for (QWidget *editor : std::as_const(m_fields))
        editor->installEventFilter(this);
}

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

void w_orv_jd_edit::buildPanels()
{
    Table &subs = *m_edit.subItems();
    m_subModel = new ItemListModel(m_edit.subItems(),
                                   {col::jdmc, col::lx, col::mpjg, col::dw, col::ifzf, col::ifsx, col::jsfs,
                                    col::zxfw, col::zxsl, col::xmsm},
                                   this);
    m_subModel->setCaptions({QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("单价"),
                             QStringLiteral("单位"), QStringLiteral("自费"), QStringLiteral("选中"),
                             QStringLiteral("执行方式"), QStringLiteral("执行范围"), QStringLiteral("次数"),
                             QStringLiteral("说明")});
    m_subModel->setEditableColumns({col::jdmc, col::lx, col::mpjg, col::dw, col::jsfs, col::xmsm});
    const auto setSubValue = [this](int row, const QString &column, const QString &text) {
        const bool stored = m_edit.setSubItemValue(row, column, text);
        PostQueue::post(this, [this] { refresh(); });
        return stored;
    };
    m_subModel->setSetter(setSubValue);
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
    m_subView->setItemDelegateForColumn(int(m_subModel->columnNames().indexOf(col::jsfs)),
                                        new WayDelegate(m_subView));
    m_subView->horizontalHeader()->setStretchLastSection(true);

    m_costModel = new ItemListModel(m_edit.subItems(),
                                    {col::jdmc, col::mpjg, col::sl, col::zxsl, col::dw, col::jsfs, col::zxfw,
                                     QStringLiteral("compute_hsjgd")},
                                    this);
    m_costModel->setCaptions({QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("数量"),
                              QStringLiteral("次数"), QStringLiteral("单位"), QStringLiteral("执行方式"),
                              QStringLiteral("执行范围"), QStringLiteral("费用")});
    m_costModel->setEditableColumns({col::mpjg, col::sl, col::dw, col::jsfs});
    m_costModel->setSetter([this, setSubValue](int row, const QString &column, const QString &text) {
        const bool stored = setSubValue(row, column, text);
        // Own days: the cursor goes on to the range, where the sub-item's days are chosen.
        if (stored && sameColumn(column, col::jsfs) && text == QLatin1String("0")) {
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
    m_costGrid->move(xPixels(kGridX), yPixels(kPickerY));
    m_costGrid->setDraggable([this] { return !m_subPicker->isVisible(); });
    connect(m_costGrid, &ItemCostGrid::closeClicked, this, [this] {
        m_costGrid->hide();
        m_subPicker->hide();
    });
    connect(m_costGrid->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (m_costModel->columnName(index.column()) == col::zxfw) {
            const QRect cell = m_costGrid->view()->visualRect(index);
            showSubItemPicker(index.row() + 1,
                              m_costGrid->view()->viewport()->mapTo(this, cell.bottomLeft()));
        } else {
            m_subPicker->hide();
        }
    });

    m_pickerModel = new ItemListModel(m_edit.picker(), {col::choose, col::ssts, col::rq, col::rcmc}, this);
    m_pickerModel->setCaptions(
        {QStringLiteral("选择"), QStringLiteral("天数"), QStringLiteral("日期"), QStringLiteral("行程")});
    const Table &picker = *m_edit.picker();
    m_pickerModel->setDisplay([&picker](int row, const QString &column, int role) -> QVariant {
        if (role != Qt::DisplayRole)
            return QVariant();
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
    m_picker = new ItemDayPicker(QStringLiteral("dw_zxfw"), m_pickerModel, this);
    m_picker->setGeometry(unitsRect(kPickerX, kPickerY, kPickerWidth, kPickerHeight));
    applyCurrentRowColour(m_picker->view(), kPickerHighlight);
    m_subPicker = new ItemDayPicker(QStringLiteral("dw_zxfw2"), m_pickerModel, this);
    m_subPicker->resize(xPixels(kPickerWidth), yPixels(kPickerHeight));
    QPalette green = m_subPicker->palette();
    green.setColor(QPalette::Window, kSubPickerColour);
    m_subPicker->setPalette(green);
    for (ItemDayPicker *p : {m_picker, m_subPicker}) {
        connect(p, &ItemDayPicker::chooseAllClicked, this, [this] {
            m_edit.pickerChooseAll();
            refresh();
        });
    }

    m_palette = new dw_bq_fjxm(m_edit, m_template, this);
    m_palette->setRefresh([this] { refresh(); });
    m_palette->setCodeView([this](bool on) { setCodeView(on); });
}

bool w_orv_jd_edit::ue_opened(const st_editxm &parameter, const ItemEditorTables &tables)
{
    if (m_edit.open(parameter, tables) < 1)
        return false;
    m_edit.setTakeOver(itemtakeover::hook(globals().as_tempname));
    setWindowTitle(m_edit.title());
    buildPanels();
    // Enter in a field commits it; it never presses a button.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    m_opened = true;
    fillChoices();
    refresh(true);
    showPage(0);
    return true;
}

void w_orv_jd_edit::fillChoices()
{
    const QSignalBlocker blocks[] {QSignalBlocker(field(col::lx)), QSignalBlocker(field(col::guo)),
                                   QSignalBlocker(field(col::sheng)), QSignalBlocker(field(col::sscs)),
                                   QSignalBlocker(m_package)};
    auto *kindCombo = static_cast<QComboBox *>(field(col::lx));
    kindCombo->clear();
    kindCombo->addItems(m_edit.kinds());
    kindCombo->setEnabled(!m_edit.kindLocked());
    const auto regions
        = [this](const QString &column, const QList<RegionChoice> &list, QString RegionChoice::*part) {
              auto *combo = static_cast<QComboBox *>(field(column));
              combo->clear();
              for (const RegionChoice &region : list)
                  combo->addItem(region.*part);
          };
    regions(col::guo, m_edit.countries(), &RegionChoice::guo);
    regions(col::sheng, m_edit.provinces(), &RegionChoice::sheng);
    regions(col::sscs, m_edit.cities(), &RegionChoice::shi);
    m_package->clear();
    m_package->addItem(QString(), 0);
    for (const PackageChoice &package : m_edit.packages())
        m_package->addItem(package.name, package.jdid);
}

// ---------------------------------------------------------------- showing the edit

QString w_orv_jd_edit::shownText(const QString &column) const
{
    const Value value = m_edit.formValue(column);
    if (sameColumn(column, col::sl)) {
        if (value.isNull())
            return QString();
        return value.toInt() == 0 ? m_edit.quantityAutoText() : value.toString();
    }
    return fromStored(value.toString());
}

QString w_orv_jd_edit::editorText(const QString &column) const
{
    QWidget *editor = field(column);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    return QString();
}

void w_orv_jd_edit::loadForm()
{
    m_loading = true;
    for (const QString &column : std::as_const(m_lineColumns)) {
        auto *line = static_cast<QLineEdit *>(field(column));
        const QSignalBlocker block(line);
        line->setText(shownText(column));
    }
    for (const QString &choices : {refdata::kFieldGrade, refdata::kFieldTimeUnit, refdata::kFieldPriceUnit}) {
        auto *combo = static_cast<QComboBox *>(field(choices));
        const QSignalBlocker block(combo);
        const QStringList values = m_edit.referenceChoices(choices);
        QStringList current;
        for (int i = 0; i < combo->count(); ++i)
            current.append(combo->itemText(i));
        if (current != values) {
            combo->clear();
            combo->addItems(values);
        }
    }
    {
        auto *name = static_cast<QComboBox *>(field(col::jdmc));
        const QSignalBlocker block(name);
        name->clear();
        const Table *references = m_edit.tables().referenceItems.get();
        for (const int row : m_edit.nameChoices())
            name->addItem(references->text(row, col::jdmc), row);
    }
    {
        const QSignalBlocker block(m_quantity);
        m_quantity->clear();
        m_quantity->addItems({m_edit.quantityAutoText(), QStringLiteral("1")});
    }
    for (const QString &column : std::as_const(m_comboColumns)) {
        auto *combo = static_cast<QComboBox *>(field(column));
        if (!combo->isEditable())
            continue;
        const QSignalBlocker block(combo);
        combo->setEditText(shownText(column));
    }
    {
        const QSignalBlocker block(m_way);
        const Value way = m_edit.formValue(col::jsfs);
        m_way->setCurrentIndex(way.isNull() ? -1 : int(way.toInt()));
    }
    {
        const QSignalBlocker block(m_package);
        const int index = m_package->findData(m_edit.formValue(col::tcid).toInt());
        m_package->setCurrentIndex(index >= 0 ? index : 0);
    }
    m_selfPaid->setChecked(m_edit.formValue(col::ifzf).toInt() == 1);
    m_selected->setChecked(m_edit.formValue(col::ifsx).toInt() == 1);
    const QString range = m_edit.formValue(col::zxfw).toString();
    static_cast<RangeButton *>(m_range)->setRange(range.trimmed().isEmpty() ? kUnsetRangeText : range);
    m_subList->setText(m_edit.formValue(col::fjxm).toString());
    m_subCost->setText(calc::plain(m_edit.formValue(col::xmje).toDecimal()));

    const QString picture = m_edit.formValue(col::jdtp).toString();
    const QString path = picture.trimmed().isEmpty() || globals().as_tempname.isEmpty()
        ? QString()
        : templatefiles::pathInFolder(globals().as_tempname, picture);
    const QPixmap pixmap = path.isEmpty() ? QPixmap() : QPixmap(path);
    if (pixmap.isNull()) {
        m_picture->setPixmap(QPixmap());
        m_picture->setText(QStringLiteral("无图片"));
    } else {
        m_picture->setPixmap(pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    const QString generated = fromStored(m_edit.formValue(col::xmsm).toString());
    if (m_text->toPlainText() != generated)
        m_text->setPlainText(generated);
    for (auto [edit, column] : {std::pair {m_template, col::jdsm}, std::pair {m_remarks, col::bz}}) {
        const QString stored = shownText(column);
        if (!edit->hasFocus() && edit->toPlainText() != stored)
            edit->setPlainText(stored);
    }
    m_costs->setText(QStringLiteral("项目费用：%1\n子项目费用：%2\n费用合计：%3\n人数：%4")
                         .arg(calc::plain(m_edit.itemCost()),
                              calc::plain(m_edit.formValue(col::xmje).toDecimal()),
                              calc::plain(m_edit.costTotal()))
                         .arg(m_edit.headCount()));
    m_loading = false;
}

void w_orv_jd_edit::refresh(bool rowsChanged)
{
    if (!m_opened)
        return;
    loadForm();
    for (ItemListModel *model : {m_subModel, m_costModel, m_pickerModel}) {
        if (rowsChanged)
            model->reload();
        else
            model->refreshCells();
    }
    // The palette lists the sub-items the list shows.
    if (rowsChanged && m_palette && !m_palette->isHidden())
        m_palette->reloadRows();
    const bool allTicked = calc::pickerAllTicked(*m_edit.picker());
    m_picker->setAllTicked(allTicked);
    m_subPicker->setAllTicked(allTicked);
}

bool w_orv_jd_edit::commit(const QString &column, const QString &text)
{
    if (m_loading || !m_opened || text == shownText(column))
        return true;
    const QString stored = sameColumn(column, col::sl) && text == m_edit.quantityAutoText()
        ? QStringLiteral("0")
        : toStored(text);
    const std::optional<ItemEdit::FieldEffect> effect = m_edit.setFormValue(column, stored);
    refresh();
    if (effect && !effect->nextColumn.isEmpty()) {
        if (auto *next = qobject_cast<RegionCombo *>(field(effect->nextColumn))) {
            next->pointAt(effect->listRow);
            next->setFocus();
        }
    }
    return effect.has_value();
}

bool w_orv_jd_edit::acceptText()
{
    if (!m_opened)
        return true;
    // The way and the package are chosen, never typed: nothing of theirs is pending.
    for (const QString &column : m_lineColumns + m_comboColumns) {
        if (sameColumn(column, col::jsfs) || sameColumn(column, col::tcid))
            continue;
        if (!commit(column, editorText(column)))
            return false;
    }
    for (auto [edit, column] : {std::pair {m_template, col::jdsm}, std::pair {m_remarks, col::bz}}) {
        if (!commit(column, edit->toPlainText()))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- pages and panels

void w_orv_jd_edit::hidePanels()
{
    if (m_palette)
        m_palette->hide();
    m_picker->hide();
    m_subPicker->hide();
    m_costGrid->hide();
}

void w_orv_jd_edit::followFocus(QWidget *now)
{
    if (!m_opened || !now || !isAncestorOf(now))
        return;
    const auto inside = [now](QWidget *panel) { return now == panel || panel->isAncestorOf(now); };
    if (m_picker->isVisible() && !inside(m_picker))
        m_picker->hide();
    if (m_subPicker->isVisible() && !inside(m_subPicker))
        m_subPicker->hide();
    // While the sub-item day picker is open the grid stays, so that the focus can pass into it.
    if (m_costGrid->isVisible() && !inside(m_costGrid) && !m_subPicker->isVisible())
        m_costGrid->hide();
}

void w_orv_jd_edit::showPage(int page)
{
    hidePanels();
    {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(page);
    }
    m_pages->setCurrentIndex(page);
    if (page == 1 && m_subModel && m_subModel->rowCount() > 0)
        m_subView->setCurrentIndex(m_subModel->index(0, 0));
    if (page == 2)
        m_remarks->setFocus();
}

bool w_orv_jd_edit::codeView() const
{
    return m_description->currentWidget() == m_template;
}

void w_orv_jd_edit::setCodeView(bool on)
{
    if (!on && m_template->toPlainText() != shownText(col::jdsm))
        commit(col::jdsm, m_template->toPlainText());
    // The palette opens with the code view, in place of the other pop-ups.
    if (m_palette && on && m_palette->isHidden()) {
        hidePanels();
        m_palette->uf_listxmbq();
    } else if (m_palette && !on)
        m_palette->hide();
    m_description->setCurrentWidget(on ? static_cast<QWidget *>(m_template) : m_text);
    m_codeView->setText(on ? QStringLiteral("查看描述") : QStringLiteral("编辑模板"));
    if (on)
        m_template->setFocus();
}

void w_orv_jd_edit::showMainPicker()
{
    m_palette->hide();
    m_subPicker->hide();
    m_costGrid->hide();
    if (!acceptText())
        return;
    m_edit.ue_flashzxfw();
    refresh(true);
    m_picker->popUp();
}

void w_orv_jd_edit::clearRange()
{
    if (!m_edit.clearRange())
        return;
    m_picker->hide();
    refresh(true);
}

void w_orv_jd_edit::clearPrices(bool withItem)
{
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

void w_orv_jd_edit::addSubItem()
{
    m_costGrid->hide();
    m_subPicker->hide();
    m_picker->hide();
    if (!acceptText())
        return;
    const int row = m_edit.addSubItem();
    refresh(true);
    if (row < 1)
        return;
    const QModelIndex name = m_subModel->index(row - 1, 0);
    m_subView->setFocus();
    m_subView->setCurrentIndex(name);
    m_subView->scrollTo(name);
    m_subView->edit(name);
}

void w_orv_jd_edit::deleteSubItem()
{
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

void w_orv_jd_edit::showCostGrid(int row, QPoint at)
{
    m_costGrid->hide();
    m_subPicker->hide();
    if (row < 1 || row > m_edit.subItems()->rowCount() || m_edit.subItems()->integer(row, col::jdid) < 1)
        return;
    const QModelIndex index = m_costModel->index(row - 1, 0);
    m_costGrid->view()->scrollTo(index);
    m_costGrid->view()->setCurrentIndex(index);
    m_costGrid->move(m_costGrid->x(), at.y() - m_costGrid->height() - yPixels(kGridGap));
    m_costGrid->popUp();
}

void w_orv_jd_edit::showSubItemPicker(int row, QPoint at)
{
    const qint64 jdid
        = row >= 1 && row <= m_edit.subItems()->rowCount() ? m_edit.subItems()->integer(row, col::jdid) : 0;
    if (jdid < 1)
        return;
    (void)m_edit.flashSubItemPicker(jdid);
    refresh(true);
    m_subPicker->move(m_subPicker->x(), at.y() + yPixels(kSubPickerGap));
    m_subPicker->popUp();
}

// ---------------------------------------------------------------- closing

void w_orv_jd_edit::focusAfterCheck()
{
    const ItemEdit::Focus &focus = m_edit.focus();
    if (focus.subItemRow > 0) {
        showPage(1);
        const QModelIndex index = m_subModel->index(focus.subItemRow - 1, 0);
        m_subView->setCurrentIndex(index);
        m_subView->scrollTo(index);
        m_subView->setFocus();
    } else if (QWidget *editor = field(focus.column)) {
        editor->setFocus();
    }
}

void w_orv_jd_edit::cb_ok_clicked()
{
    if (!acceptText())
        return;
    const int result = m_edit.uf_save();
    if (result < 0) {
        refresh(true);
        focusAfterCheck();
        return;
    }
    m_closingValue = result;
    QDialog::done(QDialog::Accepted);
}

void w_orv_jd_edit::closeEvent(QCloseEvent *event)
{
    if (!m_opened) {
        event->accept();
        return;
    }
    applyCloseAnswer(*this, event, m_edit.closeQuery(acceptText()), [this] { cb_ok_clicked(); });
}

void w_orv_jd_edit::reject()
{
    // Escape goes the way of the close box: the save question first.
    close();
}

bool w_orv_jd_edit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        const bool form = watched == m_formArea->viewport() || m_fields.values().contains(watched);
        const bool grid = m_costGrid && watched == m_costGrid->view()->viewport();
        if (!form && !grid)
            break;
        // One line per turn, in the direction of the turn.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            m_formArea->verticalScrollBar()->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                                                     : QAbstractSlider::SliderSingleStepAdd);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool form = watched == m_formArea || m_fields.values().contains(watched);
        if (form && (key == Qt::Key_PageUp || key == Qt::Key_PageDown))
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        // A click on the generated text opens the template with its palette.
        if (watched == m_text->viewport()) {
            setCodeView(true);
            return true;
        }
        // The region lists and the range take the place of the palette.
        if (isRegionField(watched) && m_palette)
            m_palette->hide();
        break;
    case QEvent::MouseButtonDblClick:
        // A double click on the template brings its palette back (a region list may have hidden it).
        if (watched == m_template->viewport() && m_palette && m_palette->isHidden()) {
            hidePanels();
            m_palette->uf_listxmbq();
        }
        break;
    case QEvent::FocusOut:
        if (watched == m_template && !m_loading)
            commit(col::jdsm, m_template->toPlainText());
        else if (watched == m_remarks && !m_loading)
            commit(col::bz, m_remarks->toPlainText());
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

QPushButton *w_orv_jd_edit::subItemButton(const QString &name) const
{
    return m_subButtons.value(name);
}

} // namespace orv
