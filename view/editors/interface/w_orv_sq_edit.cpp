/*
 * Builds and runs the modal dialog that edits one interface. InterfaceEdit holds the values and
 * the widgets only mirror them: takeText() and takeFilter() pass changed input to the form, and
 * refresh() copies the form's state back to the widgets. The constructor's order matters, since
 * build() fills its lists from the opened form and refresh() needs the widgets build() made. Three
 * stacked pages share the space under the interface row: 0 is empty, 1 the field list, 2 the
 * filter conditions. A successful save sets the close value that openModal() returns.
 */
#include "w_orv_sq_edit.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/editors/interface/interfaceedit.h"
#include "logic/publish/sqfilter.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/editors/regioncombos.h"
#include "view/widgets/editablecombo.h"
#include "view/windowcolour.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int kWidth = 2330;
constexpr int kHeight = 1576;

// The flag conditions with their captions: 1 only rows with the property, 0 only rows without, 2 any.
const QList<std::pair<QString, QString>> &flagColumns()
{
    static const QList<std::pair<QString, QString>> flags {
        {col::tc, QStringLiteral("套餐成员")}, {col::ifzf, QStringLiteral("自费")},
        {col::ifsx, QStringLiteral("选中")},   {col::ifzs, QStringLiteral("住宿")},
        {col::ifzc, QStringLiteral("早餐")},   {col::ifwc, QStringLiteral("午餐")},
        {col::ifyc, QStringLiteral("晚餐")},
    };
    return flags;
}

// The conditions held as text. The first three get region boxes, lx a fixed list, and the others
// boxes that also accept typed text. The order here is the order in which placeFilterBoxes() lays
// them out, ahead of the flags.
const QList<std::pair<QString, QString>> &textColumns()
{
    static const QList<std::pair<QString, QString>> texts {
        {col::guo, QStringLiteral("国家")},  {col::sheng, QStringLiteral("省份")},
        {col::sscs, QStringLiteral("城市")}, {col::lx, QStringLiteral("类别")},
        {col::jdjb, QStringLiteral("等级")}, {col::xh1, QStringLiteral("型号1")},
        {col::xh2, QStringLiteral("型号2")}, {col::xh3, QStringLiteral("型号3")},
    };
    return texts;
}

// Decides both the kind of box that build() makes and the route in takeFilter(), where a region
// goes through chooseRegion() instead of a plain setValue().
bool isRegion(const QString &column)
{
    return column == col::guo || column == col::sheng || column == col::sscs;
}

// A flag box carries its value as a number in the item data, so takeFilter() and refresh() must
// not treat its visible text as the value.
bool isFlag(const QString &column)
{
    for (const auto &[name, caption] : flagColumns()) {
        if (name == column)
            return true;
    }
    return false;
}

InterfaceEdit::RefData referenceData()
{
    // The tables are matched to RefData by position, so their order has to follow its declaration.
    const GlobalState &g = globals();
    return {g.ds_dic_sq, g.ds_dic_dq, g.ds_xmlx};
}

} // namespace

w_orv_sq_edit::w_orv_sq_edit(SharedTable interfaces, const st_editsq &parameter, QWidget *parent,
                             ValueReader valueOf)
    : QDialog(parent), m_form(std::make_unique<InterfaceEdit>(std::move(interfaces), referenceData()))
{
    // The reader is set before open() and refresh() ask the form for values.
    m_form->setValueReader(std::move(valueOf));
    setObjectName(QStringLiteral("w_orv_sq_edit"));
    resize(xPixels(kWidth), yPixels(kHeight));
    applyWindowColour(this);
    // A failed open still builds the widgets, so the object is complete, but openModal() checks
    // isReady() and never shows it.
    m_ready = m_form->open(parameter) > 0;
    setWindowTitle(m_form->title());
    build();
    refresh();
}

w_orv_sq_edit::~w_orv_sq_edit() = default;

std::optional<int> w_orv_sq_edit::openModal(uo_bjd &doc, const st_editsq &parameter, QWidget *parent,
                                            std::function<void()> beforeWrite)
{
    // A value interface receives the header's value as publishing reads it.
    const ValueReader valueOf = [&doc](const QString &zdmc) {
        const Table &header = *doc.dw_orv_bjd_data();
        // Row 1 is the header's data row; a header without rows gives an empty value. Capturing
        // the document by reference is fine because the dialog is gone before openModal() returns.
        return header.rowCount() > 0 ? doc.uf_getsqdata(header, layout::kHeader, zdmc, 1) : QString();
    };
    w_orv_sq_edit dialog(doc.dw_orv_bjd_sq_data(), parameter, parent, valueOf);
    if (!dialog.isReady())
        return std::nullopt;
    dialog.form().setBeforeWriteHook(std::move(beforeWrite));
    // exec() runs an event loop of its own, and this guard has to live around the whole of it; it
    // is released when the function returns.
    const PostQueue::NestedLoopGuard hold;
    dialog.exec();
    return dialog.closeValue();
}

void w_orv_sq_edit::build()
{
    // Compact rows: the dialog keeps the size it opens with, and the panel under the interface row gets
    // every pixel the row leaves.
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);
    top->setSpacing(4);
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(3);
    // The two helpers also put their widget into m_editArea, whose members get the event filter at
    // the end of build(). A widget left out would not hide the panel when pressed.
    const auto caption = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        m_editArea << label;
        return label;
    };
    const auto copyButton = [this](const char *name) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(QStringLiteral("复制"));
        m_editArea << button;
        return button;
    };
    m_sqmc = new QLineEdit(this);
    m_sqmc->setObjectName(QStringLiteral("sqmc"));
    m_sqmc->setMaxLength(40);
    m_sjy = new QComboBox(this);
    m_sjy->setObjectName(QStringLiteral("sjy"));
    // The list comes from the form, which is why the constructor opens the form before it calls
    // build().
    m_sjy->addItems(m_form->sources());
    m_sjlx = new QLabel(this);
    m_mbsq = new QLineEdit(this);
    m_mbsq->setObjectName(QStringLiteral("mbsq"));
    m_mbsq->setMaxLength(40);
    m_bz = new QLineEdit(this);
    m_received = new QLineEdit(this);
    m_received->setObjectName(QStringLiteral("zdmc"));
    m_received->setReadOnly(true);
    m_editArea << m_sqmc << m_sjy << m_sjlx << m_mbsq << m_bz << m_received;
    QToolButton *copy1 = copyButton("p_copy1");
    QToolButton *copy2 = copyButton("p_copy2");
    form->addWidget(caption(QStringLiteral("定位书签")), 0, 0);
    form->addWidget(m_sqmc, 0, 1);
    form->addWidget(copy1, 0, 2);
    form->addWidget(caption(QStringLiteral("数据源")), 0, 3);
    form->addWidget(m_sjy, 0, 4);
    form->addWidget(caption(QStringLiteral("列表模板")), 1, 0);
    form->addWidget(m_mbsq, 1, 1);
    form->addWidget(copy2, 1, 2);
    form->addWidget(caption(QStringLiteral("类型")), 1, 3);
    form->addWidget(m_sjlx, 1, 4);
    form->addWidget(caption(QStringLiteral("接收值")), 2, 0);
    form->addWidget(m_received, 2, 1, 1, 4);
    form->addWidget(caption(QStringLiteral("备注")), 3, 0);
    form->addWidget(m_bz, 3, 1, 1, 2);
    auto *panelButtons = new QHBoxLayout;
    m_showFields = new QPushButton(QStringLiteral("字段列表"), this);
    m_showFields->setObjectName(QStringLiteral("t_zd"));
    m_showFilter = new QPushButton(QStringLiteral("过滤条件"), this);
    m_showFilter->setObjectName(QStringLiteral("t_gl"));
    m_editArea << m_showFields << m_showFilter;
    panelButtons->addWidget(m_showFields);
    panelButtons->addWidget(m_showFilter);
    form->addLayout(panelButtons, 3, 3, 1, 2);
    form->setColumnStretch(1, 3);
    form->setColumnStretch(4, 2);
    top->addLayout(form);

    m_panels = new QStackedWidget(this);
    // The order of the addWidget calls fixes the page numbers used by showPanel(): this empty page
    // is 0, the field list 1 and the filter 2.
    m_panels->addWidget(new QWidget(m_panels));
    m_fieldList = new QTableWidget(m_panels);
    m_fieldList->setObjectName(QStringLiteral("dw_zdlb"));
    m_fieldList->setColumnCount(3);
    m_fieldList->setHorizontalHeaderLabels(
        {QStringLiteral("全选"), QStringLiteral("字段"), QStringLiteral("书签")});
    m_fieldList->horizontalHeaderItem(0)->setToolTip(QStringLiteral("全选/全不选"));
    m_fieldList->horizontalHeader()->setStretchLastSection(true);
    m_fieldList->horizontalHeader()->setSectionsClickable(true);
    m_fieldList->verticalHeader()->setVisible(false);
    m_fieldList->verticalHeader()->setDefaultSectionSize(m_fieldList->fontMetrics().height() + 6);
    // This only rules out text editing. Ticks still work, because a checkable item toggles without
    // an editor.
    m_fieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_panels->addWidget(m_fieldList);

    m_filter = new QWidget(m_panels);
    m_filter->setObjectName(QStringLiteral("dw_filter"));
    m_filterGrid = new QGridLayout(m_filter);
    m_filterGrid->setContentsMargins(0, 0, 0, 0);
    m_filterGrid->setVerticalSpacing(3);
    // Records a box with its caption and column name, but does not place it: placeFilterBoxes()
    // decides later which boxes the source needs. Lookups through filterBox() depend on this list.
    const auto add = [this](const QString &column, const QString &text, QComboBox *box) {
        box->setObjectName(column);
        auto *label = new QLabel(text, m_filter);
        m_filterBoxes.append({column, label, box});
    };
    for (const auto &[column, text] : textColumns()) {
        QComboBox *box = nullptr;
        // This box stays without a line edit, so a value can only be picked from the list, and the
        // editingFinished connection below is skipped for it.
        if (column == col::lx) {
            box = new QComboBox(m_filter);
            box->addItems(m_form->kinds());
        } else {
            box = isRegion(column)
                ? new RegionCombo(m_filter, [this, name = column] { return regionEntry(name); })
                : new QComboBox(m_filter);
            makeEditableCombo(box);
        }
        add(column, text, box);
        // activated comes only from the user's choice, so the changes refresh() makes to the boxes
        // do not call takeFilter() again. The name is copied into the lambda because the lambda
        // outlives the loop.
        connect(box, &QComboBox::activated, this, [this, name = column] { takeFilter(name); });
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::editingFinished, this,
                    [this, name = column] { takeFilter(name); });
    }
    for (const auto &[column, text] : flagColumns()) {
        auto *box = new QComboBox(m_filter);
        // The item data is the stored value, 2, 1 or 0, and differs from the position. "Any" has
        // to stay first, since refresh() falls back to index 0.
        box->addItem(QStringLiteral("不限"), 2);
        box->addItem(QStringLiteral("是"), 1);
        box->addItem(QStringLiteral("否"), 0);
        add(column, text, box);
        connect(box, &QComboBox::activated, this, [this, name = column] { takeFilter(name); });
    }
    // The region lists, each with an empty first entry for "any".
    QComboBox *country = filterBox(col::guo);
    QComboBox *province = filterBox(col::sheng);
    QComboBox *city = filterBox(col::sscs);
    // The lists are filled first and the empty entry is then put in front, which moves every
    // region down one place. regionEntry() accounts for that shift, so the two have to change
    // together.
    fillRegionCombos(country, province, city, m_form->regions());
    for (QComboBox *box : {country, province, city})
        box->insertItem(0, QString());
    m_clearAll = new QPushButton(QStringLiteral("清除所有条件"), m_filter);
    m_clearAll->setObjectName(QStringLiteral("choose_all"));
    m_panels->addWidget(m_filter);
    top->addWidget(m_panels, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cb_1"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cb_2"));
    // Enter in a field or a filter box takes its value; it never presses a button (a panel would come
    // up or the conditions be cleared).
    for (QPushButton *button : {m_showFields, m_showFilter, m_clearAll, m_ok, m_cancel})
        button->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    top->addLayout(buttons);

    // editingFinished comes with Enter or when the field loses the focus, not with each key, so
    // the form may lag behind the text while the user types.
    connect(m_sqmc, &QLineEdit::editingFinished, this, [this] { takeText(m_sqmc, col::sqmc); });
    connect(m_mbsq, &QLineEdit::editingFinished, this, [this] { takeText(m_mbsq, col::mbsq); });
    connect(m_bz, &QLineEdit::editingFinished, this, [this] { takeText(m_bz, col::bz); });
    // activated also comes when the same entry is picked again, so the source is changed only if
    // the text differs. refresh() runs in both cases and puts the box back to what the form holds.
    connect(m_sjy, &QComboBox::activated, this, [this] {
        if (m_sjy->currentText() != m_form->text(col::sjy))
            (void)m_form->changeSource(m_sjy->currentText());
        refresh();
    });
    connect(copy1, &QToolButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_form->text(col::sqmc)); });
    connect(copy2, &QToolButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_form->text(col::mbsq)); });
    // Both panel buttons are in m_editArea, so the mouse press first hides the panel and the click
    // then shows this one. A source without a field list gets the empty page.
    connect(m_showFields, &QPushButton::clicked, this, [this] { showPanel(m_form->hasFieldList() ? 1 : 0); });
    connect(m_showFilter, &QPushButton::clicked, this, [this] { showPanel(m_form->hasFilter() ? 2 : 0); });
    // The header of the tick column acts as a select-all button; clicks on the other headers do
    // nothing.
    connect(m_fieldList->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section != 0)
            return;
        m_form->tickAll();
        refresh();
    });
    // The tick goes to the form; the list is not rebuilt here, inside the item's own signal.
    connect(m_fieldList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 0)
            (void)m_form->setFieldChosen(item->row() + 1, item->checkState() == Qt::Checked);
    });
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        (void)m_form->clearFilter();
        refresh();
    });
    connect(m_ok, &QPushButton::clicked, this, &w_orv_sq_edit::cb_1_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &w_orv_sq_edit::reject);
    // Lets the form itself bring up the field list.
    m_form->setShowFieldsHook([this] { showPanel(1); });
    // Page Up and Page Down do nothing in the interface row: they would step the data source. A press
    // anywhere in the row hides the panel below it; the two panel buttons then bring theirs up.
    for (QWidget *w : std::as_const(m_editArea))
        w->installEventFilter(this);
}

bool w_orv_sq_edit::eventFilter(QObject *watched, QEvent *event)
{
    // The press is not consumed: it hides the panel and then goes on to the widget, so edits still
    // take the cursor and buttons still click.
    if (event->type() == QEvent::MouseButtonPress)
        showPanel(0);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void w_orv_sq_edit::refresh()
{
    const InterfaceEdit &f = *m_form;
    // Setting items and ticks below would emit itemChanged and write each tick back into the form,
    // so the list is silent for the whole refresh. The line edits need no blocker, because
    // setText() does not emit editingFinished.
    const QSignalBlocker blockList(m_fieldList);
    m_sqmc->setText(f.text(col::sqmc));
    m_mbsq->setText(f.text(col::mbsq));
    m_bz->setText(f.text(col::bz));
    {
        const QSignalBlocker block(m_sjy);
        // A stored source that is not in the list is added so that it can be shown instead of
        // being lost. An empty source is not added, and the second lookup then normally gives -1,
        // which leaves the box without a choice.
        const int index = m_sjy->findText(f.text(col::sjy));
        if (index < 0 && !f.text(col::sjy).isEmpty())
            m_sjy->addItem(f.text(col::sjy));
        m_sjy->setCurrentIndex(m_sjy->findText(f.text(col::sjy)));
    }
    m_sjlx->setText(f.text(col::sjlx));
    m_received->setText(f.receivedValue());
    m_received->setToolTip(f.text(col::zdmc));
    // A list interface receives its rows through the field list, not one value.
    m_received->setEnabled(!f.hasFieldList());
    placeFilterBoxes();
    for (const auto &[column, label, box] : m_filterBoxes) {
        const QSignalBlocker block(box);
        if (isFlag(column)) {
            const Value v = f.value(column);
            // A null value or a number other than 0 and 1 is shown as "any": a stored 5 becomes 2,
            // which findData() finds at index 0.
            const int flag = v.isNull() ? 2 : int(v.toInt());
            box->setCurrentIndex(qMax(0, box->findData(flag == 0 || flag == 1 ? flag : 2)));
        } else if (box->isEditable()) {
            // The text is shown even when the box's list has no such entry.
            box->setEditText(f.text(column));
        } else {
            // A text that the fixed list does not know shows its first entry; the form's value is
            // not changed by this.
            const int index = box->findText(f.text(column));
            box->setCurrentIndex(index < 0 ? 0 : index);
        }
    }
    const Table &fields = f.fields();
    m_fieldList->setRowCount(fields.rowCount());
    for (int row = 1; row <= fields.rowCount(); ++row) {
        auto *tick = new QTableWidgetItem;
        // Without the checkable flag the tick is still drawn but cannot be switched, so a fixed
        // field list remains readable.
        tick->setFlags(f.fieldsEditable() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
        tick->setCheckState(fields.integer(row, col::xz) == 1 ? Qt::Checked : Qt::Unchecked);
        // The table widget owns its items, and setItem() deletes the one it replaces. That is why
        // the itemChanged handler must not call refresh(): it would delete the item whose signal
        // is still running.
        m_fieldList->setItem(row - 1, 0, tick);
        m_fieldList->setItem(row - 1, 1, new QTableWidgetItem(fields.text(row, col::sjy)));
        m_fieldList->setItem(row - 1, 2, new QTableWidgetItem(fields.text(row, col::sqmc)));
    }
}

void w_orv_sq_edit::placeFilterBoxes()
{
    const QString source = m_form->text(col::sjy);
    // The layout is redone only when the source changes. The count check lets the first call
    // through even for an empty source, which would otherwise equal the initial m_filterSource.
    if (source == m_filterSource && m_filterGrid->count() > 0)
        return;
    m_filterSource = source;
    // Only the conditions the source's list reads: a day list has no item kinds, an item list no meals.
    const QStringList read = uf_sqfiltercolumns(source);
    // Taking a widget out of the grid neither hides nor deletes it, so each is hidden as well and
    // can be placed again for another source.
    for (const FilterBox &f : std::as_const(m_filterBoxes)) {
        m_filterGrid->removeWidget(f.caption);
        m_filterGrid->removeWidget(f.box);
        f.caption->setVisible(false);
        f.box->setVisible(false);
    }
    m_filterGrid->removeWidget(m_clearAll);
    int cell = 0;
    for (const FilterBox &f : std::as_const(m_filterBoxes)) {
        if (!read.contains(f.column))
            continue;
        // Each grid row holds two conditions, each a caption with its box beside it. Cell 3 goes
        // to row 1, with its caption in column 2 and its box in column 3.
        m_filterGrid->addWidget(f.caption, cell / 2, (cell % 2) * 2);
        m_filterGrid->addWidget(f.box, cell / 2, (cell % 2) * 2 + 1);
        f.caption->setVisible(true);
        f.box->setVisible(true);
        ++cell;
    }
    // Rounding up puts the button below the last condition row: 5 conditions fill rows 0 to 2 and
    // the button gets row 3, while 4 conditions put it in row 2.
    m_filterGrid->addWidget(m_clearAll, (cell + 1) / 2, 0, 1, 2);
    m_filterGrid->setRowStretch((cell + 1) / 2 + 1, 1);
}

void w_orv_sq_edit::showPanel(int panel)
{
    m_panels->setCurrentIndex(panel);
    // The empty page does not take the focus, so a press in the interface row leaves it with the
    // widget pressed.
    if (panel > 0)
        m_panels->currentWidget()->setFocus();
}

int w_orv_sq_edit::shownPanel() const
{
    return m_panels->currentIndex();
}

// Returns null for a column without a box, so a caller with an arbitrary name has to check the
// result.
QComboBox *w_orv_sq_edit::filterBox(const QString &column) const
{
    for (const FilterBox &f : m_filterBoxes) {
        if (f.column == column)
            return f.box;
    }
    return nullptr;
}

void w_orv_sq_edit::takeText(QLineEdit *edit, const QString &column)
{
    // Equal text is not written, so passing through a field without typing makes no change in the
    // form.
    if (edit->text() != m_form->text(column))
        (void)m_form->setValue(column, edit->text());
}

void w_orv_sq_edit::takeFilter(const QString &column)
{
    QComboBox *box = filterBox(column);
    if (!box)
        return;
    // Stays at its default unless a region really changed. An empty nextColumn then means that the
    // focus does not move on.
    RegionLists::Effect region;
    if (isFlag(column)) {
        (void)m_form->setValue(column, box->currentData().toInt());
    } else if (isRegion(column)) {
        if (box->currentText() != m_form->text(column))
            region = m_form->chooseRegion(column, box->currentText());
    } else if (box->currentText() != m_form->text(column)) {
        (void)m_form->setValue(column, box->currentText());
    }
    // The refresh comes before the focus moves. Losing the focus can make the old box report
    // editingFinished once more, and as its text now equals the form's, that second call changes
    // nothing and moves no further.
    refresh();
    // A country moves on to the provinces, a province to the cities, whose list then opens at the first
    // entry of the region chosen.
    auto *next
        = qobject_cast<RegionCombo *>(region.nextColumn.isEmpty() ? nullptr : filterBox(region.nextColumn));
    if (next) {
        next->pointAt(regionEntry(region.listRow));
        next->setFocus();
    }
}

// Turns a position in the region list into a box index: the first region, 0, is entry 1, and -1
// would give 0, the empty entry.
int w_orv_sq_edit::regionEntry(int listRow)
{
    // Behind the empty entry that stands for any region.
    return listRow + 1;
}

int w_orv_sq_edit::regionEntry(const QString &column) const
{
    // The entry is looked up from the form's text, not from what is being typed in the box.
    return regionEntry(m_form->regions().rowOf(column, m_form->text(column)));
}

void w_orv_sq_edit::cb_1_clicked()
{
    // The text fields are read again because one may still have the focus and not have reported
    // its text yet.
    takeText(m_sqmc, col::sqmc);
    takeText(m_mbsq, col::mbsq);
    takeText(m_bz, col::bz);
    const int result = m_form->uf_save();
    // A negative result keeps the dialog open and shows the form's state again. Zero or more
    // closes it with the result as close value; the manager window treats 0 as nothing saved.
    if (result < 0) {
        refresh();
        return;
    }
    m_saved = true;
    m_closeValue = result;
    done(QDialog::Accepted);
}

// The Cancel button, Escape and the window's close box all end here. The text fields are read
// first so that isModified() also sees text typed just before closing.
void w_orv_sq_edit::reject()
{
    takeText(m_sqmc, col::sqmc);
    takeText(m_mbsq, col::mbsq);
    takeText(m_bz, col::bz);
    if (!m_saved && m_form->isModified()) {
        const MessageAnswer answer = MessageService::question(
            QStringLiteral("您对数据已作了修改，是否保存？"), MessageButtons::YesNoCancel);
        // Cancel keeps the dialog open with all input. Yes goes through the normal save, so a
        // failed save keeps it open too. No falls through and closes without setting a close
        // value.
        if (answer == MessageAnswer::Cancel)
            return;
        if (answer == MessageAnswer::Yes) {
            cb_1_clicked();
            return;
        }
    }
    QDialog::reject();
}

} // namespace orv
