#include "w_orv_tc_edit.h"

#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/postqueue.h"
#include "view/editors/item/w_orv_jd_edit.h"
#include "view/windowcolour.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kOpener = QStringLiteral("tc");
} // namespace

w_orv_tc_edit::w_orv_tc_edit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("w_orv_tc_edit"));
    setWindowTitle(QStringLiteral("编辑套餐"));
    setModal(true);
    applyWindowColour(this);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("jdmc"));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("mpjg"));
    m_unit = new QLineEdit(this);
    m_unit->setObjectName(QStringLiteral("dw"));
    connect(m_name, &QLineEdit::editingFinished, this, [this] { (void)commitFields(); });
    connect(m_price, &QLineEdit::editingFinished, this, [this] { (void)commitFields(); });
    connect(m_unit, &QLineEdit::editingFinished, this, [this] { (void)commitFields(); });

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("totals"));
    m_totals->setWordWrap(true);
    m_fromMembers = new QPushButton(QStringLiteral("取项目合计"), this);
    m_fromMembers->setObjectName(QStringLiteral("xmje"));
    m_clearAll = new QPushButton(QStringLiteral("清除套餐价格"), this);
    m_clearAll->setObjectName(QStringLiteral("t_deljg"));
    m_clearMembers = new QPushButton(QStringLiteral("清除项目价格"), this);
    m_clearMembers->setObjectName(QStringLiteral("t_deljgz"));
    connect(m_fromMembers, &QPushButton::clicked, this, [this] {
        m_edit.priceFromMembers();
        refresh();
    });
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        if (commitFields() && m_edit.clearPrices(true))
            refresh();
    });
    connect(m_clearMembers, &QPushButton::clicked, this, [this] {
        if (m_edit.clearPrices(false))
            refresh();
    });

    m_model = new QStandardItemModel(this);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("dw_xmlb"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (m_filling || item->column() != 0)
            return;
        const int row = item->row() + 1;
        const bool member = item->checkState() == Qt::Checked;
        // The change is applied after the model's own signal has finished, since refresh rebuilds it.
        PostQueue::post(this, [this, row, member] {
            (void)m_edit.setMember(row, member);
            refresh();
            m_list->selectRow(row - 1);
        });
    });
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = index.row() + 1;
        const Table &items = *m_edit.workingCopy();
        if (row < 1 || row > items.rowCount())
            return;
        st_editxm parameter;
        parameter.pwname = kOpener;
        parameter.id = items.integer(row, col::jdid);
        parameter.lx = items.text(row, col::lx);
        parameter.rcid = items.integer(row, col::rcid);
        openItem(parameter);
    });

    m_add = new QPushButton(QStringLiteral("增加"), this);
    m_add->setObjectName(QStringLiteral("t_add"));
    m_open = new QPushButton(QStringLiteral("编辑"), this);
    m_open->setObjectName(QStringLiteral("t_edit"));
    m_delete = new QPushButton(QStringLiteral("删除"), this);
    m_delete->setObjectName(QStringLiteral("t_del"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        (void)commitFields();
        st_editxm parameter;
        parameter.pwname = kOpener;
        parameter.tcid = m_edit.packageId();
        openItem(parameter);
    });
    connect(m_open, &QPushButton::clicked, this, [this] {
        const int row = currentItemRow();
        if (row >= 1)
            emit m_list->doubleClicked(m_model->index(row - 1, 0));
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        (void)commitFields();
        if (m_edit.deleteItem(currentItemRow()))
            refresh();
    });

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("cb_1"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cb_2"));
    for (QPushButton *button :
         {m_fromMembers, m_clearAll, m_clearMembers, m_add, m_open, m_delete, m_ok, m_cancel})
        button->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { cb_ok_clicked(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { close(); });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("套餐名称"), m_name);
    auto *price = new QHBoxLayout;
    price->addWidget(m_price, 1);
    price->addWidget(m_unit);
    price->addWidget(m_fromMembers);
    price->addWidget(m_clearAll);
    price->addWidget(m_clearMembers);
    form->addRow(QStringLiteral("套餐价格"), price);
    form->addRow(QStringLiteral("套餐项目"), m_totals);
    auto *listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_open);
    listButtons->addWidget(m_delete);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_list, 1);
    layout->addLayout(listButtons);
    layout->addLayout(buttons);
}

w_orv_tc_edit::~w_orv_tc_edit() = default;

ItemEditorTables w_orv_tc_edit::documentTables(const uo_bjd &doc)
{
    return {doc.dw_orv_bjd_data(), doc.dw_orv_bjd_rc_data(), doc.dw_orv_bjd_rc_jindian_data(), nullptr, {}};
}

std::optional<int> w_orv_tc_edit::openModal(const st_editxm &parameter, const ItemEditorTables &tables,
                                            QWidget *parent)
{
    w_orv_tc_edit dialog(parent);
    if (!dialog.ue_opened(parameter.id, tables))
        return std::nullopt;
    const PostQueue::NestedLoopGuard hold;
    dialog.exec();
    return dialog.closingValue();
}

bool w_orv_tc_edit::ue_opened(qint64 id, const ItemEditorTables &tables)
{
    if (m_edit.open(id, tables) < 1)
        return false;
    m_opened = true;
    setWindowTitle(m_edit.title());
    refresh();
    return true;
}

int w_orv_tc_edit::currentItemRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void w_orv_tc_edit::refresh()
{
    m_filling = true;
    m_name->setText(m_edit.formValue(col::jdmc).toString());
    m_price->setText(m_edit.formValue(col::mpjg).toString());
    m_unit->setText(m_edit.formValue(col::dw).toString());
    m_totals->setText(QStringLiteral("%1项，合计%2：%3")
                          .arg(m_edit.formValue(col::tcxmsl).toString(),
                               m_edit.formValue(col::xmje).toString(),
                               m_edit.formValue(col::fjxm).toString()));

    m_model->clear();
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("选择"), QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("价格")});
    const Table &items = *m_edit.workingCopy();
    for (int row = 1; row <= items.rowCount(); ++row) {
        auto *tick = new QStandardItem;
        if (m_edit.offersTick(row)) {
            tick->setCheckable(true);
            tick->setCheckState(m_edit.isMember(row) ? Qt::Checked : Qt::Unchecked);
        }
        const bool sub = items.integer(row, col::ssjdid) > 0;
        QList<QStandardItem *> cells {
            tick, new QStandardItem((sub ? QStringLiteral("    ") : QString()) + items.text(row, col::jdmc)),
            new QStandardItem(items.text(row, col::lx)), new QStandardItem(items.text(row, col::mpjg))};
        m_model->appendRow(cells);
    }
    m_filling = false;
}

bool w_orv_tc_edit::commitFields()
{
    if (!m_opened || m_filling)
        return true;
    // Only what the user changed is stored: an untouched empty field keeps its null.
    if (m_name->text() != m_edit.formValue(col::jdmc).toString())
        (void)m_edit.setFormValue(col::jdmc, Value(m_name->text()));
    if (m_unit->text() != m_edit.formValue(col::dw).toString())
        (void)m_edit.setFormValue(col::dw, Value(m_unit->text()));
    if (m_price->text() != m_edit.formValue(col::mpjg).toString() && !m_edit.setPriceText(m_price->text())) {
        m_price->setText(m_edit.formValue(col::mpjg).toString());
        return false;
    }
    return true;
}

void w_orv_tc_edit::openItem(const st_editxm &parameter)
{
    (void)w_orv_jd_edit::openModal(parameter, m_edit.itemEditorTables(), this);
    refresh();
}

void w_orv_tc_edit::cb_ok_clicked()
{
    if (!commitFields())
        return;
    const int result = m_edit.save();
    if (result < 0)
        return;
    m_closingValue = result;
    QDialog::done(QDialog::Accepted);
}

void w_orv_tc_edit::closeEvent(QCloseEvent *event)
{
    if (!m_opened) {
        event->accept();
        return;
    }
    if (!commitFields()) {
        event->ignore();
        return;
    }
    switch (m_edit.closeQuery()) {
    case PackageEdit::CloseAnswer::Close:
        event->accept();
        QDialog::done(QDialog::Rejected);
        return;
    case PackageEdit::CloseAnswer::SaveFirst:
        PostQueue::post(this, [this] { cb_ok_clicked(); });
        break;
    case PackageEdit::CloseAnswer::KeepOpen:
        break;
    }
    event->ignore();
}

void w_orv_tc_edit::reject()
{
    // Escape goes the way of the close box: the save question first.
    close();
}

} // namespace orv
