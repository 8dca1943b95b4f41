/*
 * Runs the modal dialog that edits one package. Each field widget has its column name as object
 * name, and that name is the key for reading, storing and showing it. Typed text goes through
 * commit or commitFields into m_edit, and refresh then draws the form from m_edit again, with
 * m_filling set so that the drawing is not taken for typing. Clicks on tabs, form buttons and
 * fields go to formClicked, where packageform works out the next m_view and applyView shows it.
 * Typed text is stored only once ue_opened has succeeded.
 */
#include "w_orv_tc_edit.h"

#include "dw_bq_tcxm.h"

#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/text/paletteplace.h"
#include "runtime/postqueue.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/editors/regioncombos.h"
#include "view/listlook.h"
#include "view/widgets/editablecombo.h"
#include "view/windowcolour.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

namespace {

const QString kOpener = QStringLiteral("tc");
const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");
// The description stands left of the place of the tag palette (from 1938 units), so that the palette
// never covers the template; the dialog is wide enough to hold the palette, and the other pages use its
// whole width.
constexpr int kDescriptionWidthUnits = text::paletteunits::kPackageLeft - 160;
constexpr int kWidthUnits
    = std::max(3090, text::paletteunits::kPackageLeft + text::paletteunits::kPackageWidth + 20);
constexpr int kHeightUnits = 2160;

// The store breaks lines with CR LF, while Qt's text widgets give back bare LF. Comparing the two
// forms directly would make each text of several lines look changed.
QString fromStored(QString text)
{
    return text.replace(kCrLf, kLf);
}

// Expects text from a widget, with bare LF: "a\nb" becomes "a\r\nb". Text that already holds CR LF
// would come out with a doubled CR, so never apply it twice.
QString toStored(QString text)
{
    return text.replace(kLf, kCrLf);
}

} // namespace

w_orv_tc_edit::w_orv_tc_edit(QWidget *parent) : EditorDialog(parent)
{
    setObjectName(QStringLiteral("w_orv_tc_edit"));
    setWindowTitle(QStringLiteral("编辑套餐"));
    setModal(true);
    applyWindowColour(this);
    resize(unitsRect(0, 0, kWidthUnits, kHeightUnits).size());

    m_name = lineField(col::jdmc);
    QComboBox *country = regionField(col::guo);
    QComboBox *province = regionField(col::sheng);
    QComboBox *city = regionField(col::sscs);
    m_selfPaid = new QCheckBox(QStringLiteral("自费"), this);
    m_selfPaid->setObjectName(col::ifzf);
    m_selfPaid->installEventFilter(this);
    m_fields.insert(col::ifzf, m_selfPaid);
    // clicked comes only from the user, not from setChecked, so refresh can set the box without
    // storing it again.
    connect(m_selfPaid, &QCheckBox::clicked, this,
            [this](bool on) { (void)commit(col::ifzf, on ? QStringLiteral("1") : QStringLiteral("0")); });

    // The tab strip.
    auto *tabStrip = new QHBoxLayout;
    // The names are keys too: formButton files the tabs under them, formClicked passes them on,
    // and applyView looks them up to mark the current tab.
    for (const auto &[name, caption] :
         {std::pair {"jdsm_t", "套餐详情"}, {"t_tcxm", "套餐项目"}, {"bz_t", "备注"}}) {
        auto *tab = new QToolButton(this);
        tab->setText(QString::fromUtf8(caption));
        tab->setCheckable(true);
        tab->setAutoRaise(true);
        tabStrip->addWidget(formButton(tab, QString::fromLatin1(name)));
    }
    tabStrip->addStretch();
    m_tabs = new QStackedWidget(this);
    m_tabs->setObjectName(QStringLiteral("t_bqback"));

    // Description: the generated text, or in code view its template.
    auto *descriptionPage = new QWidget;
    m_text = new QPlainTextEdit;
    m_text->setObjectName(col::xmsm);
    m_text->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags of its own. Keyboard selection gives
    // the read-only text a caret, and formClicked carries that caret over to the template.
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_text->installEventFilter(this);
    // Key events reach the editor itself but mouse events reach its viewport, so the filter has to
    // sit on both.
    m_text->viewport()->installEventFilter(this);
    m_template = new QPlainTextEdit;
    m_template->setObjectName(col::jdsm);
    m_template->installEventFilter(this);
    m_template->viewport()->installEventFilter(this);
    connect(m_template, &QPlainTextEdit::textChanged, this, [this] {
        // A template shown afresh from the store (after the palette changed it) is no typing.
        const QString typed = toStored(m_template->toPlainText());
        if (m_filling || !isOpened() || typed == m_edit.formValue(col::jdsm).toString())
            return;
        // The description follows the template as it is typed.
        (void)m_edit.setFormText(col::jdsm, typed);
        // Only the description is drawn again here. A full refresh would rebuild the item list at
        // each key typed.
        refreshText();
    });
    m_description = new QStackedWidget;
    m_description->addWidget(m_text);
    m_description->addWidget(m_template);
    auto *descriptionButtons = new QHBoxLayout;
    descriptionButtons->addStretch();
    descriptionButtons->addWidget(
        formButton(new QPushButton(QStringLiteral("编辑模板")), QStringLiteral("t_mbq")));
    descriptionButtons->addWidget(
        formButton(new QPushButton(QStringLiteral("查看描述")), QStringLiteral("t_mbclose")));
    auto *descriptionColumn = new QWidget(descriptionPage);
    descriptionColumn->setMaximumWidth(xPixels(kDescriptionWidthUnits));
    auto *descriptionLayout = new QVBoxLayout(descriptionColumn);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->addLayout(descriptionButtons);
    descriptionLayout->addWidget(m_description, 1);
    auto *descriptionPageLayout = new QHBoxLayout(descriptionPage);
    descriptionPageLayout->addWidget(descriptionColumn, 1);
    descriptionPageLayout->addStretch(0);

    // Members: the price and the member list.
    auto *membersPage = new QWidget;
    auto *priceCaption = new QLabel(QStringLiteral("套餐价格"));
    priceCaption->setObjectName(QStringLiteral("mpjg_t"));
    m_price = lineField(col::mpjg);
    m_unit = lineField(col::dw);
    m_unit->setMaximumWidth(unitsRect(0, 0, 300, 10).width());
    auto *price = new QHBoxLayout;
    price->addWidget(priceCaption);
    price->addWidget(m_price, 1);
    price->addWidget(m_unit);
    auto *priceButtons = new QHBoxLayout;
    priceButtons->addWidget(formButton(new QPushButton(QStringLiteral("取项目合计")), col::xmje));
    priceButtons->addWidget(
        formButton(new QPushButton(QStringLiteral("清除套餐价格")), QStringLiteral("t_deljg")));
    priceButtons->addWidget(
        formButton(new QPushButton(QStringLiteral("清除项目价格")), QStringLiteral("t_deljgz")));
    priceButtons->addStretch();
    m_totals = new QLabel;
    m_totals->setObjectName(QStringLiteral("totals"));
    m_totals->setWordWrap(true);

    m_model = new QStandardItemModel(this);
    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("dw_xmlb"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    fitRowsToText(m_list);
    m_list->horizontalHeader()->setStretchLastSection(true);
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        // Only the tick in column 0 can change membership, and changes made while refresh fills
        // the list are not the user's.
        if (m_filling || item->column() != 0)
            return;
        // Row and state are read now because refresh clears the model and deletes the item before
        // the posted call is done with them.
        const int row = item->row() + 1;
        const bool member = item->checkState() == Qt::Checked;
        // The change is applied after the model's own signal has finished, since refresh rebuilds it.
        PostQueue::post(this, [this, row, member] {
            (void)m_edit.setMember(row, member);
            // The result of setMember can be ignored: refresh reads the ticks back from m_edit, so
            // a tick that was not taken returns to its stored state.
            refresh();
            // Rebuilding the model drops the selection, so the row is selected again.
            m_list->selectRow(row - 1);
        });
    });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = index.row() + 1;
        const Table &items = *m_edit.workingCopy();
        // Table rows count from 1, so the view's row is raised by one and checked against the
        // working copy before anything is read from it.
        if (row < 1 || row > items.rowCount())
            return;
        st_editxm parameter;
        parameter.pwname = kOpener;
        parameter.id = items.integer(row, col::jdid);
        parameter.lx = items.text(row, col::lx);
        parameter.rcid = items.integer(row, col::rcid);
        openItem(parameter);
    });
    m_add = new QPushButton(QStringLiteral("增加"));
    m_add->setObjectName(QStringLiteral("t_add"));
    m_open = new QPushButton(QStringLiteral("编辑"));
    m_open->setObjectName(QStringLiteral("t_edit"));
    m_delete = new QPushButton(QStringLiteral("删除"));
    m_delete->setObjectName(QStringLiteral("t_del"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        // A field that refuses its text keeps the item editor from opening.
        if (!commitFields())
            return;
        // The parameter's id is left at its default here, whereas the double-click handler fills
        // in that of an existing item.
        st_editxm parameter;
        parameter.pwname = kOpener;
        openItem(parameter);
    });
    connect(m_open, &QPushButton::clicked, this, [this] {
        const int row = currentItemRow();
        // Sent through the double-click handler, so both ways of opening an item build the same
        // parameter. Without a current row nothing happens.
        if (row >= 1)
            emit m_list->doubleClicked(m_model->index(row - 1, 0));
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (commitFields() && m_edit.deleteItem(currentItemRow()))
            refresh();
    });
    m_memberList = new QWidget;
    auto *listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_open);
    listButtons->addWidget(m_delete);
    auto *memberListLayout = new QVBoxLayout(m_memberList);
    memberListLayout->setContentsMargins(0, 0, 0, 0);
    memberListLayout->addWidget(m_list, 1);
    memberListLayout->addLayout(listButtons);
    auto *membersLayout = new QVBoxLayout(membersPage);
    membersLayout->addLayout(price);
    membersLayout->addLayout(priceButtons);
    membersLayout->addWidget(m_totals);
    membersLayout->addWidget(m_memberList, 1);

    // Remarks.
    m_remarks = new QPlainTextEdit;
    m_remarks->setObjectName(col::bz);
    m_remarks->installEventFilter(this);
    m_remarks->viewport()->installEventFilter(this);
    // Only widgets filed in m_fields count as fields when eventFilter sees a mouse press. The
    // description and the template are left out, as their presses are handled separately.
    m_fields.insert(col::bz, m_remarks);

    // The order of these pages must match the values of packageform::Tab, since applyView turns
    // the tab straight into a page index.
    m_tabs->addWidget(descriptionPage);
    m_tabs->addWidget(membersPage);
    m_tabs->addWidget(m_remarks);

    QHBoxLayout *buttons = okCancelRow(QStringLiteral("cb_1"), QStringLiteral("cb_2"));
    // In a dialog, Enter in a line field can press an auto-default button. Switching this off
    // keeps Enter from changing a price or opening an item by accident.
    for (QAbstractButton *button : m_buttons)
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    for (QPushButton *button : {m_add, m_open, m_delete})
        button->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("套餐名称"), m_name);
    auto *region = new QHBoxLayout;
    region->addWidget(country, 1);
    region->addWidget(province, 1);
    region->addWidget(city, 1);
    region->addWidget(m_selfPaid);
    form->addRow(QStringLiteral("地区"), region);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(tabStrip);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // The palette comes after the template, which it takes as its target. The two callbacks let it
    // redraw the form and leave code view without knowing this class.
    m_palette = new dw_bq_tcxm(m_edit, m_template, this);
    m_palette->setRefresh([this] { refresh(); });
    m_palette->setCodeView([this](bool on) { setCodeView(on); });
    // Has to come last, because it uses the buttons, pages and palette made above without checking
    // them for null.
    applyView();
}

w_orv_tc_edit::~w_orv_tc_edit() = default;

QPushButton *w_orv_tc_edit::xmje() const
{
    return qobject_cast<QPushButton *>(m_buttons.value(col::xmje));
}

QPushButton *w_orv_tc_edit::t_deljg() const
{
    return qobject_cast<QPushButton *>(m_buttons.value(QStringLiteral("t_deljg")));
}

QPushButton *w_orv_tc_edit::t_deljgz() const
{
    return qobject_cast<QPushButton *>(m_buttons.value(QStringLiteral("t_deljgz")));
}

// Creates a line field bound to its column by object name, m_fields and the event filter, so that
// refresh, commitFields and eventFilter can all find it.
QLineEdit *w_orv_tc_edit::lineField(const QString &column)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(column);
    edit->installEventFilter(this);
    m_fields.insert(column, edit);
    // Fires on Enter or when the field loses the focus, and stores every changed field, not just
    // this one.
    connect(edit, &QLineEdit::editingFinished, this, [this] { (void)commitFields(); });
    return edit;
}

QComboBox *w_orv_tc_edit::regionField(const QString &column)
{
    auto *combo = new RegionCombo;
    // Has to be a RegionCombo, because commit casts to that type before it points the next list at
    // a row.
    combo->setObjectName(column);
    makeEditableCombo(combo);
    combo->installEventFilter(this);
    // A press in the text part goes to the inner line edit and not to the combo, so both are
    // watched; eventFilter leads the line edit back to its combo.
    combo->lineEdit()->installEventFilter(this);
    m_fields.insert(column, combo);
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { (void)commitFields(); });
    // activated comes only when the user picks an entry, so a text set by refresh does not end up
    // here.
    connect(combo, &QComboBox::activated, this,
            [this, column, combo](int index) { (void)commit(column, combo->itemText(index)); });
    return combo;
}

// Files the button under its name and sends its clicks to formClicked, which tells buttons apart
// by that name alone. Two buttons with one name would replace each other in m_buttons.
QAbstractButton *w_orv_tc_edit::formButton(QAbstractButton *button, const QString &name)
{
    button->setObjectName(name);
    m_buttons.insert(name, button);
    connect(button, &QAbstractButton::clicked, this, [this, name] { formClicked(name); });
    return button;
}

DocumentBundle w_orv_tc_edit::documentTables(const uo_bjd &doc)
{
    // The package's items take over nothing of the referenced documents: their caches stay empty.
    DocumentBundle tables = doc.bundle();
    // Only this copy loses its caches; the bundle member of the caller's document is not assigned
    // to.
    tables.references = ReferenceCaches();
    return tables;
}

std::optional<int> w_orv_tc_edit::openModal(const st_editxm &parameter, const DocumentBundle &tables,
                                            QWidget *parent)
{
    return runModal<w_orv_tc_edit>(parent, parameter.id, tables);
}

bool w_orv_tc_edit::ue_opened(qint64 id, const DocumentBundle &tables)
{
    // A result below 1 means the package could not be opened; the dialog then stays unopened and
    // its fields store nothing.
    if (m_edit.open(id, tables) < 1)
        return false;
    setOpened();
    setWindowTitle(m_edit.title());
    // The lists are filled before refresh, so that the stored region texts are set last and
    // filling cannot replace them.
    fillRegionCombos(static_cast<QComboBox *>(field(col::guo)), static_cast<QComboBox *>(field(col::sheng)),
                     static_cast<QComboBox *>(field(col::sscs)), m_edit.regions());
    refresh();
    return true;
}

// Gives the row as m_edit counts it, from 1, or 0 when no row is current.
int w_orv_tc_edit::currentItemRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

QString w_orv_tc_edit::shownText(const QString &column) const
{
    return fromStored(m_edit.formValue(column).toString());
}

void w_orv_tc_edit::refreshText()
{
    const QString text = shownText(col::xmsm);
    // Setting the same text again would send the caret and the scroll position back to the start,
    // and formClicked relies on that caret.
    if (m_text->toPlainText() != text) {
        m_filling = true;
        m_text->setPlainText(text);
        m_filling = false;
    }
}

// Draws the whole form from m_edit. Texts are written only where they differ, so a field being
// typed in keeps its caret, while the item list is always rebuilt and loses its selection.
void w_orv_tc_edit::refresh()
{
    m_filling = true;
    for (QLineEdit *line : {m_name, m_price, m_unit}) {
        const QString text = shownText(line->objectName());
        if (line->text() != text)
            line->setText(text);
    }
    for (const QString &column : {col::guo, col::sheng, col::sscs}) {
        auto *combo = static_cast<QComboBox *>(field(column));
        const QString text = shownText(column);
        if (combo->currentText() != text)
            combo->setEditText(text);
    }
    // A null value converts to 0 and leaves the box unticked.
    m_selfPaid->setChecked(m_edit.formValue(col::ifzf).toInt() == 1);
    for (QPlainTextEdit *edit : {m_template, m_remarks}) {
        const QString text = shownText(edit->objectName());
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
    }
    // refreshText clears m_filling when it has changed the text, so it runs between two filling
    // stretches and the flag is set again after it.
    m_filling = false;
    refreshText();
    m_filling = true;
    xmje()->setText(QStringLiteral("取项目合计 %1").arg(m_edit.formValue(col::xmje).toString()));
    m_totals->setText(QStringLiteral("%1项，合计%2：%3")
                          .arg(m_edit.formValue(col::tcxmsl).toString(),
                               m_edit.formValue(col::xmje).toString(),
                               m_edit.formValue(col::fjxm).toString()));

    // clear removes the column headings as well, so they are set again each time.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("选择"), QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("价格")});
    const Table &items = *m_edit.workingCopy();
    for (int row = 1; row <= items.rowCount(); ++row) {
        auto *tick = new QStandardItem;
        // Rows that offer no tick get a plain cell, so the user cannot try to make them members.
        if (m_edit.offersTick(row)) {
            tick->setCheckable(true);
            tick->setCheckState(m_edit.isMember(row) ? Qt::Checked : Qt::Unchecked);
        }
        // A row that names a parent item is indented by four spaces. The indent exists only in the
        // view, not in the stored name.
        const bool sub = items.integer(row, col::ssjdid) > 0;
        QList<QStandardItem *> cells {
            tick, new QStandardItem((sub ? QStringLiteral("    ") : QString()) + items.text(row, col::jdmc)),
            new QStandardItem(items.text(row, col::lx)), new QStandardItem(items.text(row, col::mpjg))};
        m_model->appendRow(cells);
    }
    m_filling = false;
}

void w_orv_tc_edit::applyView()
{
    using packageform::Tab;
    // Tabs count from 1 and the stack's pages from 0, so tab 2 shows page 1.
    m_tabs->setCurrentIndex(int(m_view.tab) - 1);
    // Clicking a checkable button toggles it by itself, so all three are set from m_view each
    // time; otherwise a second click on the current tab would leave it unmarked.
    for (const auto &[name, tab] :
         {std::pair {"jdsm_t", Tab::Description}, {"t_tcxm", Tab::Members}, {"bz_t", Tab::Remarks}})
        m_buttons.value(QString::fromLatin1(name))->setChecked(m_view.tab == tab);
    m_description->setCurrentWidget(m_view.code ? static_cast<QWidget *>(m_template) : m_text);
    m_buttons.value(QStringLiteral("t_mbq"))->setVisible(!m_view.code);
    m_buttons.value(QStringLiteral("t_mbclose"))->setVisible(m_view.code);
    m_memberList->setVisible(m_view.memberList);
    // This only hides the palette. Showing it is left to uf_listxmbq, which must also list the
    // members and work out the size.
    if (!m_view.palette)
        m_palette->hide();
}

void w_orv_tc_edit::setCodeView(bool on)
{
    m_view.code = on;
    // The palette serves the template alone, so leaving code view closes it too.
    if (!on)
        m_view.palette = false;
    applyView();
    if (on)
        m_template->setFocus();
    else
        m_text->setFocus();
}

// Handles a click on a button, a tab or a field by its name. What was typed is stored first, and
// if a field refuses its text the view stays as it is.
void w_orv_tc_edit::formClicked(const QString &object)
{
    if (!isOpened() || !commitFields())
        return;
    // Read before the view changes, because the template is to open at the place where the user
    // stood in the description.
    const int caret = m_text->textCursor().position();
    const packageform::Click click = packageform::clicked(m_view, object);
    m_view = click.view;
    applyView();
    // Follows applyView, so the template is already the visible page when uf_listxmbq gives it the
    // focus.
    if (click.listPalette)
        m_palette->uf_listxmbq();
    switch (click.then) {
    case packageform::Then::Nothing:
        break;
    case packageform::Then::TemplateAtCaret: {
        QTextCursor cursor = m_template->textCursor();
        // The description can be longer than its template: with the caret at 120 and a template of
        // 80 characters, the caret goes to 80. Without the limit the position would be out of
        // range.
        cursor.setPosition(std::clamp(caret, 0, int(m_template->toPlainText().size())));
        m_template->setTextCursor(cursor);
        m_template->setFocus();
        break;
    }
    case packageform::Then::Description:
        m_text->setFocus();
        break;
    case packageform::Then::Remarks:
        m_remarks->setFocus();
        break;
    case packageform::Then::PriceFromMembers:
        m_edit.priceFromMembers();
        refresh();
        break;
    case packageform::Then::ClearPackagePrice:
    case packageform::Then::ClearMemberPrices:
        // One call serves both buttons; the flag is true for the package's own price and false for
        // the members' prices. The form is redrawn only if something was cleared.
        if (m_edit.clearPrices(click.then == packageform::Then::ClearPackagePrice))
            refresh();
        break;
    }
}

// Stores one field and redraws the form. It returns false only when m_edit refuses the text; while
// the form is being filled, or before it is opened, it does nothing and reports success.
bool w_orv_tc_edit::commit(const QString &column, const QString &text)
{
    if (m_filling || !isOpened())
        return true;
    const std::optional<PackageEdit::FieldEffect> effect = m_edit.setFormText(column, text);
    // Runs even after a refusal, so the field goes back to the stored value instead of keeping the
    // refused text.
    refresh();
    if (!effect)
        return false;
    if (!effect->nextColumn.isEmpty()) {
        // The cast gives null when the column has no region field, and the focus then stays where
        // it is.
        if (auto *next = qobject_cast<RegionCombo *>(field(effect->nextColumn))) {
            // The list opens on the first row of the chosen region without choosing it.
            next->pointAt(effect->listRow);
            next->setFocus();
        }
    }
    return true;
}

// Stores what the user changed in the line fields, the region fields and the remarks. The tick box
// and the template are missing here because they are stored as soon as they change.
bool w_orv_tc_edit::commitFields()
{
    if (!isOpened() || m_filling)
        return true;
    // Every field is read before the first is stored: storing shows the form afresh. Only what the
    // user changed is stored, so an untouched empty field keeps its null.
    QList<std::pair<QString, QString>> typed;
    for (QLineEdit *line : {m_name, m_unit, m_price})
        typed.append({line->objectName(), line->text()});
    for (const QString &column : {col::guo, col::sheng, col::sscs})
        typed.append({column, static_cast<QComboBox *>(field(column))->currentText()});
    typed.append({col::bz, m_remarks->toPlainText()});
    bool stored = true;
    for (const auto &[column, text] : typed) {
        // Compared as shown, with bare LF: a stored "a\r\nb" reads "a\nb" on both sides and is not
        // stored again. A refused field does not end the loop, so the ones after it still get
        // their turn.
        if (text != shownText(column) && !commit(column, toStored(text)))
            stored = false;
    }
    return stored;
}

// Watches the fields and both description editors. Returning true ends an event here, while break
// lets the widget handle it as usual.
bool w_orv_tc_edit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (packageform::swallowsKey(key->key()))
            return true;
        // Only the description reacts to such keys, so the copy sent below passes through this
        // filter as the template's key and does not come round again.
        if (watched == m_text && isOpened()
            && packageform::keyEntersTemplate(col::xmsm, key->key(), key->modifiers() & Qt::ShiftModifier,
                                              key->modifiers() & Qt::ControlModifier)) {
            formClicked(col::xmsm);
            // The key goes on into the template.
            QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                                key->count());
            // sendEvent delivers at once and does not take ownership, so the event can live on the
            // stack.
            QCoreApplication::sendEvent(m_template, &forwarded);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        if (watched == m_text->viewport()) {
            // The caret is moved to the click first, because formClicked reads it to place the
            // caret in the template. Returning true then keeps the press from the description,
            // which may no longer be the visible page.
            m_text->setTextCursor(
                m_text->cursorForPosition(static_cast<QMouseEvent *>(event)->position().toPoint()));
            formClicked(col::xmsm);
            return true;
        }
        // A press in the template just moves its caret and leaves code view and palette open.
        if (watched == m_template->viewport())
            break;
        // Any other field of the form closes the template and its palette.
        QObject *owner = watched == m_remarks->viewport() ? m_remarks : watched;
        // The inner line edit of a region field is not in m_fields. A press in the city text
        // therefore counts as a press on its combo, whose name is the column.
        if (auto *line = qobject_cast<QLineEdit *>(owner); line && qobject_cast<QComboBox *>(line->parent()))
            owner = line->parent();
        const QString name = owner->objectName();
        // The press is not used up, so the field still takes the focus and sets its caret as
        // usual.
        if (m_fields.contains(name))
            formClicked(name);
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (watched == m_template->viewport() && isOpened()) {
            const packageform::Click click = packageform::doubleClicked(m_view, col::jdsm);
            m_view = click.view;
            applyView();
            // A palette already on screen is left alone, so a double click that selects a word
            // does not rebuild its rows.
            if (click.listPalette && m_palette->isHidden())
                m_palette->uf_listxmbq();
        }
        break;
    case QEvent::FocusOut:
        // QPlainTextEdit has no editingFinished signal, so the remarks are stored when they lose
        // the focus.
        if (watched == m_remarks && !m_filling && isOpened())
            (void)commitFields();
        break;
    default:
        break;
    }
    return EditorDialog::eventFilter(watched, event);
}

// Opens the item editor for a new or existing item, then brings the package up to date with
// whatever came of it.
void w_orv_tc_edit::openItem(st_editxm parameter)
{
    // Whichever way the item editor is opened, it knows the package's number, which a new package has
    // before its row exists, so that no number it gives collides with it.
    parameter.tcid = m_edit.packageId();
    (void)w_orv_jd_edit::openModal(parameter, m_edit.itemEditorTables(), this);
    // The members' texts may have changed with the item.
    m_edit.recount();
    // The count and the description are renewed before refresh, which only shows what m_edit
    // holds. This happens whatever the editor returned.
    m_edit.uf_getxmsm();
    refresh();
}

// A field that still has the focus may hold text that editingFinished has not stored yet. The
// result is false if at least one field refused its text.
bool w_orv_tc_edit::storeTyped()
{
    return commitFields();
}

int w_orv_tc_edit::save()
{
    return m_edit.save();
}

editors::CloseAnswer w_orv_tc_edit::closeQuestion()
{
    return m_edit.closeQuery();
}

} // namespace orv
