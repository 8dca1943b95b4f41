/*
 * Shows the document's interface table as a read-only list and turns button presses and clicks
 * into edits, searches and clipboard copies. The view reads the table through a TableModel wrapped
 * in a proxy, while InterfaceManager sorts, searches and deletes in the same table. Table rows
 * count from 1 and view rows from 0, so currentRow() and setCurrentRow() convert between them,
 * with 0 for no row. Add and edit run m_openEditor and must call afterSave() afterwards, because
 * the opener may have switched off the list's painting.
 */
#include "w_dic_sq.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "logic/editors/interface/interfacemanager.h"
#include "runtime/tablemodel.h"
#include "view/widgets/bandparts.h"
#include "view/widgets/editablecombo.h"
#include "view/widgets/uo_icobutton.h"
#include "view/windowcolour.h"
#include "w_orv_sq_edit.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTableView>

namespace orv {

namespace {

// Sizes and positions are in window units, not pixels, so they have to go through xPixels, yPixels
// or unitsRect before Qt gets them.
constexpr int kWidth = 3003;
constexpr int kHeight = 2052;
constexpr int kMinWidth = 1300;
constexpr int kMinHeight = 800;
constexpr int kListX = 18;
constexpr int kListY = 252;
constexpr int kLineY = 120;
constexpr int kWhiteLineY = 128;

// The model's column list, the proxy and the click handler all compare against these two names, so
// a copy column works only while all three use the same constants.
const QString kCopyName = QStringLiteral("t_copy1");
const QString kCopyTemplate = QStringLiteral("t_copy2");
const QString kOpenedByManager = QStringLiteral("sqlb");

// The list as the table model shows it, with the word "复制" in the two copy cells of every row.
class CopyCellsModel : public QIdentityProxyModel
{
public:
    CopyCellsModel(TableModel *source, QObject *parent) : QIdentityProxyModel(parent), m_source(source)
    {
        setSourceModel(source);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The identity proxy keeps column numbers, so the index fits the source's name list.
        // value() returns an empty name for a column outside it, which falls through to the base
        // class.
        const QString column = m_source->columnNames().value(index.column());
        if (role == Qt::DisplayRole && (column == kCopyName || column == kCopyTemplate))
            return QStringLiteral("复制");
        return QIdentityProxyModel::data(index, role);
    }

private:
    TableModel *m_source;
};

} // namespace

// The document is held by reference and must outlive the window. Manager and model work on the
// document's own table, so a row number means the same row to both once the model is reloaded.
w_dic_sq::w_dic_sq(uo_bjd &doc, QWidget *parent)
    : QWidget(parent, Qt::Window), m_doc(doc),
      m_manager(std::make_unique<InterfaceManager>(doc.dw_orv_bjd_sq_data()))
{
    setObjectName(QStringLiteral("w_dic_sq"));
    setWindowTitle(InterfaceManager::title(globals().as_filename));
    resize(xPixels(kWidth), yPixels(kHeight));
    setMinimumSize(xPixels(kMinWidth), yPixels(kMinHeight));
    applyWindowColour(this);

    // Builds one picture button from its normal, hover and disabled pictures. Add, delete and edit
    // pass their normal picture again for the disabled state; only find has a separate one.
    const auto button = [this](const char *name, const QString &picture, const QString &hover,
                               const QString &disabled, const QString &tip) {
        const QString folder = QStringLiteral("Resource\\");
        auto *b = new uo_icobutton({folder + picture, folder + hover, folder + disabled, tip, QString()},
                                   globals().as_apppath, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_add = button("uo_add", QStringLiteral("addzyk.bmp"), QStringLiteral("addzyk2.bmp"),
                   QStringLiteral("addzyk.bmp"), QStringLiteral("增加接口"));
    m_del = button("uo_del", QStringLiteral("minndel.bmp"), QStringLiteral("minndel2.bmp"),
                   QStringLiteral("minndel.bmp"), QStringLiteral("删除接口"));
    m_edit = button("uo_edit", QStringLiteral("minopen.bmp"), QStringLiteral("minopen2.bmp"),
                    QStringLiteral("minopen.bmp"), QStringLiteral("编辑接口"));
    m_find = new QComboBox(this);
    m_find->setObjectName(QStringLiteral("dw_find2"));
    makeEditableCombo(m_find);
    m_findButton = button("uo_find2", QStringLiteral("minnfind.bmp"), QStringLiteral("minnfind2.bmp"),
                          QStringLiteral("minnfind3.bmp"), QStringLiteral("搜索"));

    m_model = new TableModel(doc.dw_orv_bjd_sq_data(),
                             {col::sqmc, kCopyName, col::sjy, col::sjlx, col::mbsq, kCopyTemplate, col::zdmc,
                              col::xz, col::xt, col::sqid, col::sssqid, col::bz},
                             this);
    // Captions match the columns by position, twelve of each: the sixth, "复制模板", belongs to
    // kCopyTemplate. A column added or moved above needs the same change here.
    m_model->setCaptions({QStringLiteral("定位书签"), QStringLiteral("复制书签"), QStringLiteral("数据源"),
                          QStringLiteral("类型"), QStringLiteral("列表模板"), QStringLiteral("复制模板"),
                          QStringLiteral("字段"), QStringLiteral("选中"), QStringLiteral("内置"),
                          QStringLiteral("编号"), QStringLiteral("所属接口"), QStringLiteral("备注")});
    m_model->setReadOnly(true);
    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("dw_sq"));
    m_list->setModel(new CopyCellsModel(m_model, this));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->setStretchLastSection(true);
    QPalette highlight = m_list->palette();
    highlight.setColor(QPalette::Highlight, QColor(255, 196, 55));
    highlight.setColor(QPalette::HighlightedText, Qt::black);
    m_list->setPalette(highlight);

    // Everything keeps its place in the button band; the lines and the list follow the window's size
    // (resizeEvent).
    m_add->setGeometry(unitsRect(55, 12, 128, 104));
    m_del->setGeometry(unitsRect(206, 12, 128, 104));
    m_edit->setGeometry(unitsRect(357, 12, 128, 104));
    bandPicture(this, QRect(5, 16, 32, 96));
    m_lineGrey = bandLine(this, QColor(202, 202, 198));
    m_lineWhite = bandLine(this, Qt::white);
    bandPicture(this, QRect(5, 140, 32, 96));
    m_find->setGeometry(unitsRect(50, 140, 1042, 108));
    m_findButton->setGeometry(unitsRect(1093, 136, 128, 104));
    // The margins of 80 and 160 units are repeated in resizeEvent and must stay equal there. At
    // the opening size the list is 3003 - 80 - 18 = 2905 units wide and 2052 - 160 - 252 = 1640
    // high.
    m_list->setGeometry(unitsRect(kListX, kListY, kWidth - 80 - kListX, kHeight - 160 - kListY));

    // This is the default opener, which setEditorOpener() can replace. The callback that stops
    // painting is handed on to the dialog, not run here.
    m_openEditor = [](const st_editsq &parameter, w_dic_sq &manager) {
        // The list is not redrawn while the dialog rewrites the table; afterSave turns it back on.
        QTableView *list = manager.dw_sq();
        return w_orv_sq_edit::openModal(manager.m_doc, parameter, &manager,
                                        [list] { list->setUpdatesEnabled(false); });
    };

    connect(m_add, &uo_icobutton::ue_clicked, this, &w_dic_sq::uo_add_clicked);
    connect(m_edit, &uo_icobutton::ue_clicked, this, &w_dic_sq::uo_edit_clicked);
    connect(m_del, &uo_icobutton::ue_clicked, this, &w_dic_sq::uo_del_clicked);
    connect(m_findButton, &uo_icobutton::ue_clicked, this, &w_dic_sq::uo_find2_clicked);
    connect(m_find->lineEdit(), &QLineEdit::returnPressed, this, &w_dic_sq::uo_find2_clicked);
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            uo_edit_clicked();
    });
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // The cell shows only the word for copying, so the text comes from the table: a click on
        // view row 0 in the t_copy1 column copies sqmc of table row 1.
        const QString column = m_model->columnNames().value(index.column());
        const Table &t = *m_doc.dw_orv_bjd_sq_data();
        if (column == kCopyName)
            QGuiApplication::clipboard()->setText(t.text(index.row() + 1, col::sqmc));
        else if (column == kCopyTemplate)
            QGuiApplication::clipboard()->setText(t.text(index.row() + 1, col::mbsq));
    });

    // The list shares the live table: whoever else changes it (the dialog opened from the sheet, a
    // delete from the toolbox, undo) tells the document's views, and the list follows.
    connect(&doc, &uo_bjd::flashDataRequested, this, &w_dic_sq::reload);
    connect(&doc, &uo_bjd::changed, this, &w_dic_sq::reload);

    // The sort comes before the reload so that the model reads the rows in their sorted order, and
    // row 1 is then the first sorted row.
    m_manager->sort();
    reload();
    if (m_doc.dw_orv_bjd_sq_data()->rowCount() > 0)
        setCurrentRow(1);
    m_find->setFocus();
}

w_dic_sq::~w_dic_sq() = default;

// The margins are taken off in units and the result converted back to pixels. A width of 3003
// units ends the lines at 2923. qMax keeps the list's size from going negative in a very small
// window.
void w_dic_sq::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = xUnits(event->size().width());
    const int height = yUnits(event->size().height());
    const int lineEnd = xPixels(width - 80);
    m_lineGrey->setGeometry(0, yPixels(kLineY), lineEnd, 1);
    m_lineWhite->setGeometry(0, yPixels(kWhiteLineY), lineEnd, 1);
    m_list->setGeometry(xPixels(kListX), yPixels(kListY), qMax(0, xPixels(width - 80 - kListX)),
                        qMax(0, yPixels(height - 160 - kListY)));
}

// The window deletes itself on closing, so the caller must not delete it or use the pointer
// afterwards. Centring counts on a top-level parent, whose geometry() is in screen coordinates.
w_dic_sq *w_dic_sq::open(uo_bjd &doc, QWidget *parent)
{
    auto *window = new w_dic_sq(doc, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (parent) {
        const QRect frame = parent->geometry();
        window->move(frame.center() - window->rect().center());
    }
    window->show();
    return window;
}

int w_dic_sq::currentRow() const
{
    const QModelIndex index = m_list->currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void w_dic_sq::setCurrentRow(int row)
{
    // The limit is the model's row count, not the table's, so the model must be reloaded before a
    // newly added row can be selected. Row 0 or a row past the end leaves the selection as it is.
    if (row < 1 || row > m_model->rowCount())
        return;
    const QModelIndex index = m_list->model()->index(row - 1, 0);
    m_list->setCurrentIndex(index);
    m_list->selectRow(row - 1);
    m_list->scrollTo(index);
}

void w_dic_sq::reload()
{
    // The position is kept by number, not by id, and is read before the model reloads. With row 5
    // current and 4 rows left, row 4 is selected; with no current row, 0 is passed on and ignored.
    const int row = currentRow();
    m_model->reload();
    setCurrentRow(qMin(row, m_model->rowCount()));
}

void w_dic_sq::uo_add_clicked()
{
    // An id of 0 asks the dialog for a new interface. A dialog closed without a result becomes 0
    // as well, which afterSave() takes as nothing saved.
    const std::optional<int> saved = m_openEditor(st_editsq {0, kOpenedByManager}, *this);
    afterSave(saved.value_or(0), false);
}

void w_dic_sq::uo_edit_clicked()
{
    const int row = currentRow();
    if (row < 1)
        return;
    // The dialog is given the id, not the row number, since rows can move.
    const qint64 sqid = m_doc.dw_orv_bjd_sq_data()->integer(row, col::sqid);
    const std::optional<int> saved = m_openEditor(st_editsq {sqid, kOpenedByManager}, *this);
    afterSave(saved.value_or(0), true);
}

void w_dic_sq::afterSave(int sqid, bool sortFirst)
{
    // Painting comes back on before the result is looked at, so a cancelled or failed save cannot
    // leave the list frozen.
    m_list->setUpdatesEnabled(true);
    if (sqid < 1) {
        reload();
        return;
    }
    // The saved interface is found again by its id, after the sort has moved the rows.
    if (sortFirst)
        m_manager->sort();
    (void)m_doc.uf_refresh(DocEvent::InterfacesEdited);
    // setCurrentRow() checks against the model's count: if the table grew from 7 rows to 8, row 8
    // would be refused without this reload.
    m_model->reload();
    setCurrentRow(m_manager->rowOfSqid(sqid));
}

// The deletion runs inside uf_change, and the callback's result says whether a row was really
// deleted. The list is not reloaded here; it follows the document's signals connected in the
// constructor.
void w_dic_sq::uo_del_clicked()
{
    const int row = currentRow();
    if (row < 1)
        return;
    (void)m_doc.uf_change(DocEvent::InterfacesEdited, [this, row] { return m_manager->deleteRow(row) >= 1; });
}

void w_dic_sq::uo_find2_clicked()
{
    if (m_model->rowCount() < 1)
        return;
    const QString text = m_find->currentText();
    // The text is recorded before the history is read back, so the refilled box can offer it too.
    // Clearing the box would lose what was typed, hence the copy in text and setEditText at the
    // end.
    m_manager->recordFindText(text);
    {
        const QSignalBlocker block(m_find);
        m_find->clear();
        m_find->addItems(m_manager->findHistory());
        m_find->setEditText(text);
    }
    // The search is given the current row as its starting point. Without a match, the selection
    // and the focus stay where they are.
    const std::optional<int> found = m_manager->find(text, currentRow());
    if (!found)
        return;
    setCurrentRow(*found);
    m_list->setFocus();
}

} // namespace orv
