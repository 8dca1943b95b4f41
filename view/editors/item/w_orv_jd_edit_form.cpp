// The item dialog's form: its fields, each handing what is typed or chosen to the edit, and the buttons
// beside them.

#include "w_orv_jd_edit.h"
#include "w_orv_jd_edit_p.h"

#include "itemrangebutton.h"

#include "common/windowunits.h"
#include "logic/document/doctables.h"
#include "logic/text/itemtext.h"
#include "view/editors/regioncombos.h"
#include "view/widgets/editablecombo.h"
#include "view/windowcolour.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>
#include <tuple>
#include <utility>

namespace orv {

using namespace jdedit;

namespace { } // namespace

// Builds only what needs no tables: the form, the pages and the OK row. The pickers, the cost
// grid, the palette and the list models stay null until buildPanels has run, so nothing called
// before that may use them.
w_orv_jd_edit::w_orv_jd_edit(QWidget *parent) : EditorDialog(parent)
{
    setObjectName(QStringLiteral("w_orv_jd_edit"));
    setWindowTitle(QStringLiteral("项目"));
    resize(xPixels(kWidthUnits), yPixels(kHeightUnits));
    applyWindowColour(this);

    // The order is fixed: buildForm creates m_pages and m_formArea, buildPages puts its pages into
    // the first, and the layout below takes the second.
    buildForm();
    buildPages();
    QHBoxLayout *buttons = okCancelRow(QStringLiteral("cb_ok"), QStringLiteral("cb_cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_formArea, 1);
    layout->addLayout(buttons);

    // The context object would cut this connection only in the QObject destructor, too late for a
    // slot that reads members of this class. The handle is kept so that the destructor can cut it
    // first.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { followFocus(now); });
}

w_orv_jd_edit::~w_orv_jd_edit()
{
    // The focus still moves while the widget part of the dialog destroys its children, when this is no
    // item dialog any more.
    disconnect(m_focusWatch);
}

// Makes a field without a parent; the layout it is added to adopts it. The text reaches commit on
// editingFinished, that is on Enter or when the focus leaves, and not with each key. Actions that
// depend on typed text therefore call acceptText first.
QLineEdit *w_orv_jd_edit::lineField(const QString &column, const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    // field() looks columns up in lower case, so the key has to be lowered here too; m_lineColumns
    // keeps the spelling it was given.
    m_fields.insert(column.toLower(), edit);
    m_lineColumns.append(column);
    connect(edit, &QLineEdit::editingFinished, this, [this, column, edit] { commit(column, edit->text()); });
    return edit;
}

// Makes a combo and registers it like lineField. Only an editable one is connected to commit here.
// For a fixed list the caller must connect activated itself, because the value to store is then a
// code or an id and not the shown text, as with m_way and m_package.
QComboBox *w_orv_jd_edit::comboField(const QString &column, bool editable)
{
    const bool region
        = sameColumn(column, col::guo) || sameColumn(column, col::sheng) || sameColumn(column, col::sscs);
    // The callback reads m_edit when the combo calls it, not now, when the edit has not yet been
    // given an item.
    QComboBox *combo = region
        ? new RegionCombo(nullptr, [this, column] { return m_edit.rememberedRegionRow(column); })
        : new QComboBox;
    combo->setObjectName(column);
    // This has to come before the code below, which uses lineEdit(): a combo has none until it is
    // editable.
    if (editable)
        makeEditableCombo(combo);
    m_fields.insert(column.toLower(), combo);
    m_comboColumns.append(column);
    // The inner line edit is a widget of its own, so mouse events aimed at it do not pass the
    // filter that buildForm sets on the combo.
    if (region && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    if (editable) {
        // Two ways lead to commit: typed text when editing ends, a list entry as soon as it is
        // picked. The signal activated comes only from the user, so setting the combo from code
        // commits nothing through it.
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this,
                [this, column, combo] { commit(column, combo->currentText()); });
        connect(combo, &QComboBox::activated, this,
                [this, column, combo](int index) { commit(column, combo->itemText(index)); });
    }
    return combo;
}

// Lays the form out in a grid of six columns, label and field in pairs, and creates the tab bar
// and the empty page stack in the last two rows. The pages themselves come from buildPages.
void w_orv_jd_edit::buildForm()
{
    m_formArea = new QScrollArea(this);
    m_formArea->setObjectName(QStringLiteral("dw_1"));
    m_formArea->setWidgetResizable(true);
    m_formArea->installEventFilter(this);
    // The viewport receives the mouse and wheel events and the area the keys, so the filter sits
    // on both.
    m_formArea->viewport()->installEventFilter(this);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const auto label = [page](const QString &text) { return new QLabel(text, page); };

    QComboBox *name = comboField(col::jdmc, true);
    // This slot runs after the one comboField connected, since slots run in the order of
    // connection: the name is committed first, then the reference item is brought in.
    connect(name, &QComboBox::activated, this, [this, name](int index) {
        const QVariant referenceRow = name->itemData(index);
        // Only entries that carry a reference row as item data bring an item in; for the others
        // the committed name is all.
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
    // The position in the list is the code, so the entries must be added in the order 0 to 4.
    // Picking the third one commits "2".
    m_way = comboField(col::jsfs, false);
    for (int way = 0; way < kWays; ++way)
        m_way->addItem(text::runWayText(way));
    connect(m_way, &QComboBox::activated, this, [this](int way) { commit(col::jsfs, QString::number(way)); });
    grid->addWidget(label(QStringLiteral("执行方式")), 4, 2);
    grid->addWidget(m_way, 4, 3);
    m_range = new ItemRangeButton(page);
    m_range->setObjectName(col::zxfw);
    // With the width ignored, a long range text cannot widen the column and with it the whole
    // form; the height still follows the button.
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
    // The signal clicked is not sent by setChecked, so showing a stored flag does not commit it
    // again.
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
        // The stored value is the id in the item data, not the position. An entry without data
        // commits 0.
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
        // The flag is copied into the handler, because the loop's tuples are gone when the button
        // is clicked.
        connect(clear, &QPushButton::clicked, this, [this, withItem] { clearPrices(withItem); });
        picture->addWidget(clear);
    }
    grid->addWidget(label(QStringLiteral("项目图片")), 6, 0);
    grid->addLayout(picture, 6, 1, 1, 5);

    m_subList = new QLabel(page);
    m_subList->setObjectName(col::fjxm);
    m_subList->setWordWrap(true);
    // As plain text, a name that contains angle brackets is shown as typed and not read as markup.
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
    // The captions must stand in the order in which buildPages adds its pages, because showPage
    // uses one index for both: 0 to 3.
    for (const QString &caption : {QStringLiteral("项目描述"), QStringLiteral("子项目"),
                                   QStringLiteral("备注"), QStringLiteral("成本核算")})
        m_tabs->addTab(caption);
    // A click on the tab already shown is reported too, so it also closes open panels through
    // showPage. A click beside the tabs gives -1 and is ignored.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            showPage(index);
    });
    m_pages = new QStackedWidget(page);
    grid->addWidget(m_tabs, 8, 0, 1, 6);
    grid->addWidget(m_pages, 9, 0, 1, 6);
    // Only the page row grows with the dialog; the field rows keep their height.
    grid->setRowStretch(9, 1);
    m_formArea->setWidget(page);

    // The form scrolls as one page: the wheel by lines, the page keys not at all.
    for (QWidget *editor : std::as_const(m_fields))
        editor->installEventFilter(this);
}

} // namespace orv
