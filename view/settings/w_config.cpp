/*
 * Shows three lists as tab pages and passes clicks, cursor moves, searches and saves on to
 * ConfigOptions, whose signals come back to reload rows, move the cursor or open a found cell.
 * Each page pairs a table view with a ConfigListModel and a ConfigValueDelegate, all working on
 * the same ConfigOptions. The pages are built empty in the constructor and filled by ue_opened.
 * Rows count from 1 in ConfigOptions and from 0 in Qt, so each crossing adds or subtracts one.
 */
#include "w_config.h"

#include "app/orvanta.h"
#include "common/programfont.h"
#include "common/windowunits.h"
#include "configvaluedelegate.h"
#include "logic/settings/configlistmodel.h"
#include "runtime/postqueue.h"
#include "view/widgets/bandparts.h"
#include "view/widgets/editablecombo.h"
#include "view/widgets/findboxwatch.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"
#include "view/windowcolour.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace orv {

namespace {

const QString kTitle = QStringLiteral("选项");
const QString kFindTip = QStringLiteral("搜索");
const QString kAddText = QStringLiteral("增加");

// A table view that can hand its open cell editor's text to the model on request, as the save
// and the close question need the value being typed.
class ConfigTableView : public QTableView
{
public:
    using QTableView::QTableView;

    // The view's state, commitData and closeEditor are protected in Qt, which is why this needs a
    // subclass. With no editor open there is nothing to hand over and the answer is 1 as well.
    int acceptText()
    {
        if (state() != EditingState)
            return 1;
        const QList<QWidget *> editors = viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *editor : editors) {
            // An editor that was closed earlier can remain as a hidden child until the event loop
            // deletes it; committing it again would write an old text.
            if (editor->isHidden())
                continue;
            // The text must reach the model before the editor closes, because closing alone
            // discards it.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        return 1;
    }
};

// A picture of the program's own, named as the program names it.
} // namespace

// The widgets of one tab. The pointers don't own: Qt parents delete the widgets, while m_pages
// owns the Page itself. The find box, its button and the add button stay null on the settings
// page, so callers must not use them there.
struct w_config::Page
{
    QWidget *widget = nullptr;
    ConfigTableView *view = nullptr;
    ConfigListModel *model = nullptr;
    QComboBox *find = nullptr;
    uo_icobutton *findButton = nullptr;
    QPushButton *add = nullptr;
};

// The options object is created first because each page's model and delegate take a reference to
// it.
w_config::w_config(const QString &configid, QWidget *parent)
    : QDialog(parent), m_options(std::make_unique<ConfigOptions>(configid))
{
    setWindowTitle(kTitle);
    setFont(programFont(9));
    resize(xPixels(2528), yPixels(1920));
    applyWindowColour(this);

    m_tab = new QTabWidget(this);
    m_tab->setGeometry(unitsRect(9, 4, 2491, 1528));
    m_tab->setFocusPolicy(Qt::ClickFocus);
    m_tab->addTab(buildPage(ConfigList::Settings), QStringLiteral(" 设置 "));
    m_tab->addTab(buildPage(ConfigList::Regions), QStringLiteral(" 地区 "));
    m_tab->addTab(buildPage(ConfigList::References), QStringLiteral(" 参考 "));
    m_tab->setCurrentIndex(0);
    // Connected only after the tabs are added, so building the window reports no tab change. The
    // first tab is number 1.
    connect(m_tab, &QTabWidget::currentChanged, this,
            [this](int index) { m_options->setSelectedTab(index + 1); });

    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setGeometry(unitsRect(837, 1604, 402, 84));
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setGeometry(unitsRect(1312, 1604, 402, 84));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a find box
    // would then press one of them.
    m_save->setAutoDefault(false);
    m_close->setAutoDefault(false);
    setTabOrder(m_tab, m_save);
    setTabOrder(m_save, m_close);
    connect(m_save, &QPushButton::clicked, this, [this] { m_options->cb_1_clicked(); });
    connect(m_close, &QPushButton::clicked, this, &w_config::reject);

    // Lets ConfigOptions fetch the text still being typed in a cell, which only the view knows.
    m_options->setAcceptText([this](ConfigList which) { return acceptText(which); });
    connect(m_options.get(), &ConfigOptions::cursorChanged, this, &w_config::showCursor);
    // The reload comes first because showCursor checks the cursor's row against the model's row
    // count.
    connect(m_options.get(), &ConfigOptions::rowsChanged, this, [this](ConfigList which) {
        page(which).model->reload();
        showCursor(which);
    });
    connect(m_options.get(), &ConfigOptions::saveEnabledChanged, m_save, &QPushButton::setEnabled);
    connect(m_options.get(), &ConfigOptions::cellFound, this, &w_config::selectFoundCell);
}

w_config::~w_config() = default;

void w_config::open(QWidget *parent, const QString &configid)
{
    w_config dialog(configid, parent);
    PostQueue::NestedLoopGuard guard;
    // Posted before exec(), which doesn't return until the window closes; the call runs inside the
    // dialog's event loop.
    PostQueue::post(&dialog, [&dialog] { dialog.ue_opened(); });
    dialog.exec();
}

w_config::Page &w_config::page(ConfigList which) const
{
    // List values must run from 1 to 3: value 1 is slot 0. The slot is empty until buildPage has
    // finished for that list.
    return *m_pages[int(which) - 1];
}

QTableView *w_config::view(ConfigList which) const
{
    return page(which).view;
}

ConfigListModel *w_config::model(ConfigList which) const
{
    return page(which).model;
}

QComboBox *w_config::findField(ConfigList which) const
{
    return page(which).find;
}

uo_icobutton *w_config::findButton(ConfigList which) const
{
    return page(which).findButton;
}

// Builds one tab and stores its Page at the end. The handlers capture the list's number and look
// the page up when they run, since the local pointer is moved away before they are first needed.
QWidget *w_config::buildPage(ConfigList which)
{
    auto p = std::make_unique<Page>();
    p->widget = new QWidget;
    applyWindowColour(p->widget);

    p->view = new ConfigTableView(p->widget);
    const QList<ConfigListModel::ColumnSpec> columns = ConfigListModel::defaultColumns(which);
    p->model = new ConfigListModel(*m_options, which, columns, p->view);
    p->view->setModel(p->model);
    p->view->setItemDelegate(new ConfigValueDelegate(*m_options, p->view));
    // Nothing is ever selected; the view's current index alone stands for the list's cursor.
    p->view->setSelectionMode(QAbstractItemView::NoSelection);
    p->view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The values get the room, shared among them; names and buttons fit their content.
    for (int c = 0; c < columns.size(); ++c)
        p->view->horizontalHeader()->setSectionResizeMode(
            c, columns.at(c).editable ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    p->view->verticalHeader()->setVisible(false);

    if (which == ConfigList::Settings) {
        p->view->setGeometry(unitsRect(9, 16, 2441, 1388));
    } else {
        // Starts lower to leave room for the find row but ends level with the settings table: 144
        // + 1260 and 16 + 1388 are both 1404.
        p->view->setGeometry(unitsRect(9, 144, 2441, 1260));
        bandPicture(p->widget, QRect(5, 28, 32, 96));

        p->find = new QComboBox(p->widget);
        makeEditableCombo(p->find);
        p->find->setGeometry(unitsRect(50, 28, 1042, 108));
        // Enter searches once; leaving the field accepts its text into the history.
        new FindBoxWatch(
            *p->find, [this, which] { runFind(which); },
            [this, which] {
                m_options->findBox(which).acceptText(page(which).find->currentText());
                showHistory(which);
            });
        // Picking an old text counts as using it again. Its text is read by index before
        // showHistory rebuilds the items.
        connect(p->find, &QComboBox::activated, this, [this, which](int index) {
            m_options->findBox(which).acceptText(page(which).find->itemText(index));
            showHistory(which);
        });

        p->findButton = new uo_icobutton({QStringLiteral("Resource\\minnfind.bmp"),
                                          QStringLiteral("Resource\\minnfind2.bmp"),
                                          QStringLiteral("Resource\\minnfind3.bmp"), kFindTip, QString()},
                                         globals().as_apppath, p->widget);
        p->findButton->move(unitsRect(1097, 24, 128, 104).topLeft());
        connect(p->findButton, &uo_icobutton::ue_clicked, this, [this, which] { runFind(which); });

        p->add = new QPushButton(kAddText, p->widget);
        p->add->setGeometry(unitsRect(1260, 28, 300, 96));
        p->add->setAutoDefault(false);
        // Adding goes through the same handler as a click in the table. Row 0 stands for no row,
        // as real rows start at 1.
        connect(p->add, &QPushButton::clicked, this, [this, which] {
            if (which == ConfigList::Regions)
                m_options->dw_2_clicked(0, ConfigOptions::kAddObject);
            else
                m_options->dw_3_clicked(0, ConfigOptions::kAddObject);
        });
    }

    connect(p->view, &QTableView::clicked, this, [this, which](const QModelIndex &index) {
        const int row = index.row() + 1;
        const QString object = page(which).model->columnName(index.column());
        switch (which) {
        case ConfigList::Settings:
            m_options->dw_1_clicked(row, object);
            break;
        case ConfigList::Regions:
            m_options->dw_2_clicked(row, object);
            break;
        case ConfigList::References:
            m_options->dw_3_clicked(row, object);
            break;
        }
    });
    // This must follow setModel, which gives the view a new selection model. Moves made by
    // showCursor are skipped, or they would be written back to the options they came from.
    connect(p->view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, which](const QModelIndex &current) {
                if (m_syncing || !current.isValid())
                    return;
                const QString name = page(which).model->columnName(current.column());
                // Starting from the stored cursor keeps its column when the current cell's column,
                // such as one with a button, isn't a column of the list.
                ListCursor next = m_options->cursor(which);
                next.row = current.row() + 1;
                if (m_options->list(which)->hasColumn(name))
                    next.column = name;
                m_options->setCursor(which, next);
            });

    // Taken before the move, which leaves p null.
    QWidget *widget = p->widget;
    m_pages[int(which) - 1] = std::move(p);
    return widget;
}

// The options load their lists first; the models then reread them and the views take over the
// cursors.
void w_config::ue_opened()
{
    m_options->ue_opened();
    for (ConfigList which : {ConfigList::Settings, ConfigList::Regions, ConfigList::References}) {
        page(which).model->reload();
        showCursor(which);
    }
}

void w_config::showCursor(ConfigList which)
{
    Page &p = page(which);
    const ListCursor cursor = m_options->cursor(which);
    m_syncing = true;
    // Row 0, or a row past the end, leaves the view's current cell as it is.
    if (cursor.row >= 1 && cursor.row <= p.model->rowCount()) {
        int column = p.model->columnOf(cursor.column);
        // A column the table doesn't show keeps the view's present column. Without a current cell
        // that is -1, hence the floor of 0.
        if (column < 0)
            column = std::max(0, p.view->currentIndex().column());
        const QModelIndex index = p.model->index(cursor.row - 1, column);
        p.view->setCurrentIndex(index);
        p.view->scrollTo(index);
    }
    m_syncing = false;
    // Done even when no cell was set, so the drawing follows the cursor in that case too.
    p.model->repaint();
}

// Refills the drop-down from the stored history without losing what the user typed. Clearing an
// editable combo and adding its first item both change the edit text, so it is saved first and
// restored last. Signals are blocked so the refill isn't taken for user input.
void w_config::showHistory(ConfigList which)
{
    QComboBox *find = page(which).find;
    const QSignalBlocker blocker(find);
    const QString typed = find->currentText();
    find->clear();
    for (const ConfigFindBox::HistoryEntry &entry : m_options->findBox(which).history())
        find->addItem(entry.ftext);
    find->setEditText(typed);
}

// The history is shown after the search because the search may have changed it.
void w_config::runFind(ConfigList which)
{
    m_options->uo_find_clicked(which, page(which).find->currentText());
    showHistory(which);
}

// Opens the editor on the view's current cell, so the cursor must already be on the found cell.
// The whole text is selected, and typing replaces it.
void w_config::selectFoundCell(ConfigList which)
{
    Page &p = page(which);
    p.view->setFocus();
    const QModelIndex index = p.view->currentIndex();
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
        return;
    p.view->edit(index);
    // The editor is either a line edit or a combo. A combo without typing has no line edit and is
    // left alone.
    for (QWidget *editor : p.view->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        else if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->lineEdit())
            combo->lineEdit()->selectAll();
    }
}

int w_config::acceptText(ConfigList which)
{
    return page(which).view->acceptText();
}

void w_config::reject()
{
    // Pending edits are accepted first, so the close question takes a value still being typed into
    // account. Any answer but 0 keeps the window open.
    for (ConfigList which : {ConfigList::Settings, ConfigList::Regions, ConfigList::References})
        acceptText(which);
    if (m_options->closequery() != 0)
        return;
    QDialog::reject();
}

void w_config::closeEvent(QCloseEvent *event)
{
    // reject() asks the close question and hides the window when it may close.
    event->ignore();
    reject();
}

} // namespace orv
