#include "w_orv_sq_edit.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/document/doctables.h"
#include "logic/editors/interface/interfaceedit.h"
#include "logic/publish/sqfilter.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/windowcolour.h"

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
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
    const GlobalState &g = globals();
    return {g.ds_dic_sq, g.ds_dic_dq, g.ds_xmlx};
}

} // namespace

w_orv_sq_edit::w_orv_sq_edit(SharedTable interfaces, const st_editsq &parameter, QWidget *parent)
    : QDialog(parent), m_form(std::make_unique<InterfaceEdit>(std::move(interfaces), referenceData()))
{
    setObjectName(QStringLiteral("w_orv_sq_edit"));
    resize(xPixels(kWidth), yPixels(kHeight));
    applyWindowColour(this);
    m_ready = m_form->open(parameter) > 0;
    setWindowTitle(m_form->title());
    build();
    refresh();
}

w_orv_sq_edit::~w_orv_sq_edit() = default;

std::optional<int> w_orv_sq_edit::openModal(SharedTable interfaces, const st_editsq &parameter,
                                            QWidget *parent, std::function<void()> beforeWrite)
{
    w_orv_sq_edit dialog(std::move(interfaces), parameter, parent);
    if (!dialog.isReady())
        return std::nullopt;
    dialog.form().setBeforeWriteHook(std::move(beforeWrite));
    const PostQueue::NestedLoopGuard hold;
    dialog.exec();
    return dialog.closeValue();
}

void w_orv_sq_edit::build()
{
    auto *top = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    m_sqmc = new QLineEdit(this);
    m_sqmc->setObjectName(QStringLiteral("sqmc"));
    m_sqmc->setMaxLength(40);
    m_sjy = new QComboBox(this);
    m_sjy->setObjectName(QStringLiteral("sjy"));
    m_sjy->addItems(m_form->sources());
    m_sjlx = new QLabel(this);
    m_mbsq = new QLineEdit(this);
    m_mbsq->setObjectName(QStringLiteral("mbsq"));
    m_mbsq->setMaxLength(40);
    m_bz = new QLineEdit(this);
    auto *copy1 = new QPushButton(QStringLiteral("复制"), this);
    copy1->setObjectName(QStringLiteral("p_copy1"));
    auto *copy2 = new QPushButton(QStringLiteral("复制"), this);
    copy2->setObjectName(QStringLiteral("p_copy2"));
    form->addWidget(new QLabel(QStringLiteral("定位书签"), this), 0, 0);
    form->addWidget(m_sqmc, 0, 1);
    form->addWidget(copy1, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("数据源"), this), 1, 0);
    form->addWidget(m_sjy, 1, 1);
    form->addWidget(m_sjlx, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("列表模板"), this), 2, 0);
    form->addWidget(m_mbsq, 2, 1);
    form->addWidget(copy2, 2, 2);
    form->addWidget(new QLabel(QStringLiteral("备注"), this), 3, 0);
    form->addWidget(m_bz, 3, 1, 1, 2);
    top->addLayout(form);

    auto *panelButtons = new QHBoxLayout;
    m_showFields = new QPushButton(QStringLiteral("字段列表"), this);
    m_showFields->setObjectName(QStringLiteral("t_zd"));
    m_showFilter = new QPushButton(QStringLiteral("过滤条件"), this);
    m_showFilter->setObjectName(QStringLiteral("t_gl"));
    panelButtons->addWidget(m_showFields);
    panelButtons->addWidget(m_showFilter);
    panelButtons->addStretch();
    top->addLayout(panelButtons);

    m_panels = new QStackedWidget(this);
    m_panels->addWidget(new QWidget(m_panels));
    auto *fieldPage = new QWidget(m_panels);
    auto *fieldLayout = new QVBoxLayout(fieldPage);
    m_tickAll = new QPushButton(QStringLiteral("全选/全不选"), fieldPage);
    m_tickAll->setObjectName(QStringLiteral("choose_all"));
    m_fieldList = new QTableWidget(fieldPage);
    m_fieldList->setObjectName(QStringLiteral("dw_zdlb"));
    m_fieldList->setColumnCount(3);
    m_fieldList->setHorizontalHeaderLabels(
        {QStringLiteral("选择"), QStringLiteral("字段"), QStringLiteral("书签")});
    m_fieldList->horizontalHeader()->setStretchLastSection(true);
    m_fieldList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fieldLayout->addWidget(m_tickAll, 0, Qt::AlignLeft);
    fieldLayout->addWidget(m_fieldList);
    m_panels->addWidget(fieldPage);

    m_filter = new QWidget(m_panels);
    m_filter->setObjectName(QStringLiteral("dw_filter"));
    auto *filterLayout = new QGridLayout(m_filter);
    int cell = 0;
    const auto place = [&](const QString &caption, QComboBox *box) {
        filterLayout->addWidget(new QLabel(caption, m_filter), cell / 4, (cell % 4) * 2);
        filterLayout->addWidget(box, cell / 4, (cell % 4) * 2 + 1);
        ++cell;
    };
    for (const auto &[column, caption] : textColumns()) {
        auto *box = new QComboBox(m_filter);
        box->setObjectName(column);
        if (column == col::lx) {
            box->addItems(m_form->kinds());
        } else {
            box->setEditable(true);
            box->addItem(QString());
            if (column == col::guo)
                box->addItems(m_form->countries());
            else if (column == col::sheng)
                box->addItems(m_form->provinces());
            else if (column == col::sscs)
                box->addItems(m_form->cities());
        }
        m_filterBoxes.append({column, box});
        place(caption, box);
        connect(box, &QComboBox::activated, this, [this, name = column] { takeFilter(name); });
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::editingFinished, this,
                    [this, name = column] { takeFilter(name); });
    }
    for (const auto &[column, caption] : flagColumns()) {
        auto *box = new QComboBox(m_filter);
        box->setObjectName(column);
        box->addItem(QStringLiteral("不限"), 2);
        box->addItem(QStringLiteral("是"), 1);
        box->addItem(QStringLiteral("否"), 0);
        m_filterBoxes.append({column, box});
        place(caption, box);
        connect(box, &QComboBox::activated, this, [this, name = column] { takeFilter(name); });
    }
    auto *clearAll = new QPushButton(QStringLiteral("清除所有条件"), m_filter);
    clearAll->setObjectName(QStringLiteral("choose_all"));
    filterLayout->addWidget(clearAll, cell / 4 + 1, 0, 1, 2);
    m_panels->addWidget(m_filter);
    top->addWidget(m_panels, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cb_1"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cb_2"));
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    top->addLayout(buttons);

    connect(m_sqmc, &QLineEdit::editingFinished, this, [this] { takeText(m_sqmc, col::sqmc); });
    connect(m_mbsq, &QLineEdit::editingFinished, this, [this] { takeText(m_mbsq, col::mbsq); });
    connect(m_bz, &QLineEdit::editingFinished, this, [this] { takeText(m_bz, col::bz); });
    connect(m_sjy, &QComboBox::activated, this, [this] {
        if (m_sjy->currentText() != m_form->text(col::sjy))
            (void)m_form->changeSource(m_sjy->currentText());
        refresh();
    });
    connect(copy1, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_form->text(col::sqmc)); });
    connect(copy2, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_form->text(col::mbsq)); });
    connect(m_showFields, &QPushButton::clicked, this, [this] { showPanel(m_form->hasFieldList() ? 1 : 0); });
    connect(m_showFilter, &QPushButton::clicked, this, [this] { showPanel(m_form->hasFilter() ? 2 : 0); });
    connect(m_tickAll, &QPushButton::clicked, this, [this] {
        m_form->tickAll();
        refresh();
    });
    // The tick goes to the form; the list is not rebuilt here, inside the item's own signal.
    connect(m_fieldList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 0)
            (void)m_form->setFieldChosen(item->row() + 1, item->checkState() == Qt::Checked);
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        (void)m_form->clearFilter();
        refresh();
    });
    connect(m_ok, &QPushButton::clicked, this, &w_orv_sq_edit::cb_1_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &w_orv_sq_edit::reject);
    m_form->setShowFieldsHook([this] { showPanel(1); });
    // Page Up and Page Down do nothing in the interface row: they would step the data source.
    for (QWidget *w : std::initializer_list<QWidget *> {m_sqmc, m_sjy, m_mbsq, m_bz})
        w->installEventFilter(this);
}

bool w_orv_sq_edit::eventFilter(QObject *watched, QEvent *event)
{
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
    const QSignalBlocker blockList(m_fieldList);
    m_sqmc->setText(f.text(col::sqmc));
    m_mbsq->setText(f.text(col::mbsq));
    m_bz->setText(f.text(col::bz));
    {
        const QSignalBlocker block(m_sjy);
        const int index = m_sjy->findText(f.text(col::sjy));
        if (index < 0 && !f.text(col::sjy).isEmpty())
            m_sjy->addItem(f.text(col::sjy));
        m_sjy->setCurrentIndex(m_sjy->findText(f.text(col::sjy)));
    }
    m_sjlx->setText(f.text(col::sjlx));
    for (const auto &[column, box] : m_filterBoxes) {
        const QSignalBlocker block(box);
        if (isFlag(column)) {
            const Value v = f.value(column);
            const int flag = v.isNull() ? 2 : int(v.toInt());
            box->setCurrentIndex(qMax(0, box->findData(flag == 0 || flag == 1 ? flag : 2)));
        } else if (box->isEditable()) {
            box->setEditText(f.text(column));
        } else {
            const int index = box->findText(f.text(column));
            box->setCurrentIndex(index < 0 ? 0 : index);
        }
    }
    const Table &fields = f.fields();
    m_fieldList->setRowCount(fields.rowCount());
    for (int row = 1; row <= fields.rowCount(); ++row) {
        auto *tick = new QTableWidgetItem;
        tick->setFlags(f.fieldsEditable() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
        tick->setCheckState(fields.integer(row, col::xz) == 1 ? Qt::Checked : Qt::Unchecked);
        m_fieldList->setItem(row - 1, 0, tick);
        m_fieldList->setItem(row - 1, 1, new QTableWidgetItem(fields.text(row, col::sjy)));
        m_fieldList->setItem(row - 1, 2, new QTableWidgetItem(fields.text(row, col::sqmc)));
    }
    m_tickAll->setEnabled(f.fieldsEditable());
}

void w_orv_sq_edit::showPanel(int panel)
{
    m_panels->setCurrentIndex(panel);
    if (panel > 0)
        m_panels->currentWidget()->setFocus();
}

int w_orv_sq_edit::shownPanel() const
{
    return m_panels->currentIndex();
}

QComboBox *w_orv_sq_edit::filterBox(const QString &column) const
{
    for (const auto &[name, box] : m_filterBoxes) {
        if (name == column)
            return box;
    }
    return nullptr;
}

void w_orv_sq_edit::takeText(QLineEdit *edit, const QString &column)
{
    if (edit->text() != m_form->text(column))
        (void)m_form->setValue(column, edit->text());
}

void w_orv_sq_edit::takeFilter(const QString &column)
{
    QComboBox *box = filterBox(column);
    if (!box)
        return;
    if (isFlag(column)) {
        (void)m_form->setValue(column, box->currentData().toInt());
    } else if (column == col::sscs) {
        if (box->currentText() != m_form->text(column))
            m_form->chooseCity(box->currentText());
    } else if (box->currentText() != m_form->text(column)) {
        (void)m_form->setValue(column, box->currentText());
    }
    refresh();
}

void w_orv_sq_edit::cb_1_clicked()
{
    takeText(m_sqmc, col::sqmc);
    takeText(m_mbsq, col::mbsq);
    takeText(m_bz, col::bz);
    const int result = m_form->uf_save();
    if (result < 0) {
        refresh();
        return;
    }
    m_saved = true;
    m_closeValue = result;
    done(QDialog::Accepted);
}

void w_orv_sq_edit::reject()
{
    takeText(m_sqmc, col::sqmc);
    takeText(m_mbsq, col::mbsq);
    takeText(m_bz, col::bz);
    if (!m_saved && m_form->isModified()) {
        const MessageAnswer answer = MessageService::question(
            QStringLiteral("您对数据已作了修改，是否保存？"), MessageButtons::YesNoCancel);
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
