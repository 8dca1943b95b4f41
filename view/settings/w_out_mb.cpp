/*
 * Builds the modal template window and passes button presses and list clicks to the
 * TemplateManager it owns. Button commands and double-clicks go through runAndRefresh(), which
 * reloads the list model afterwards so that the table follows what the command did. The manager
 * counts rows from 1 and the Qt model from 0, so the handlers here add or subtract 1. open() hands
 * over the callbacks before the event loop starts, and the posted ue_opened() fills the list.
 */
#include "w_out_mb.h"

#include "app/orvanta.h"
#include "common/programfont.h"
#include "common/windowunits.h"
#include "logic/settings/templatelistmodel.h"
#include "runtime/postqueue.h"
#include "view/widgets/bandparts.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"
#include "view/windowcolour.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

namespace orv {

namespace {

const QString kTitle = QStringLiteral("模板管理");
constexpr int kLineStartX = 9; // units

// The picture doubles as the third entry of the button's picture set. Only the corner of the 128
// by 104 unit rectangle is used, so the button's size is not set here.
uo_icobutton *iconButton(QWidget *parent, int x, int y, const QString &picture, const QString &hover,
                         const QString &tip)
{
    auto *button = new uo_icobutton({picture, hover, picture, tip, QString()}, globals().as_apppath, parent);
    button->move(unitsRect(x, y, 128, 104).topLeft());
    return button;
}

} // namespace

w_out_mb::w_out_mb(SharedTable header, QWidget *parent) : QDialog(parent), m_manager(std::move(header))
{
    setWindowTitle(kTitle);
    resize(xPixels(2057), yPixels(1328));
    applyWindowColour(this);

    bandPicture(this, QRect(18, 16, 32, 96));

    m_add = iconButton(this, 69, 12, QStringLiteral("Resource\\addzyk.bmp"),
                       QStringLiteral("Resource\\addzyk2.bmp"), QStringLiteral("增加模板"));
    m_del = iconButton(this, 219, 12, QStringLiteral("Resource\\minndel.bmp"),
                       QStringLiteral("Resource\\minndel2.bmp"), QStringLiteral("删除模板"));
    m_edit = iconButton(this, 370, 12, QStringLiteral("Resource\\minopen.bmp"),
                        QStringLiteral("Resource\\minopen2.bmp"), QStringLiteral("打开模板"));
    connect(m_add, &uo_icobutton::ue_clicked, this,
            [this] { runAndRefresh(&TemplateManager::uo_add_clicked); });
    connect(m_del, &uo_icobutton::ue_clicked, this,
            [this] { runAndRefresh(&TemplateManager::uo_del_clicked); });
    connect(m_edit, &uo_icobutton::ue_clicked, this,
            [this] { runAndRefresh(&TemplateManager::uo_edit_clicked); });

    // The lines get their geometry in resizeEvent(). The resize() above acts on a hidden window,
    // and Qt holds that event back until the window is about to be shown, when both lines exist.
    m_lineDark = bandLine(this, QColor(202, 202, 198));
    m_lineLight = bandLine(this, Qt::white);

    m_list = new QTableView(this);
    m_list->setGeometry(unitsRect(9, 148, 2016, 856));
    m_model = new TemplateListModel(m_manager, m_list);
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->setVisible(false);
    m_list->horizontalHeader()->setStretchLastSection(true);
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) {
        m_manager.setCurrentRow(index.row() + 1);
        m_model->repaint();
    });
    // Follows row changes made without a click, such as by the arrow keys. The selection model
    // exists only after setModel(), so this connection has to come later than that call.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid()) {
                    m_manager.setCurrentRow(current.row() + 1);
                    m_model->repaint();
                }
            });
    // Posted, so that the command and its reload run after the view has finished handling the
    // double-click.
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            PostQueue::post(this, [this] { runAndRefresh(&TemplateManager::uo_edit_clicked); });
    });

    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setGeometry(unitsRect(800, 1072, 402, 84));
    m_close->setFont(programFont(9));
    // Keeps Enter from pressing the button, as QDialog does with auto-default buttons.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &w_out_mb::reject);
}

w_out_mb::~w_out_mb() = default;

// The dialog lives on this stack frame and exec() blocks until it closes, so ue_opened() has to be
// posted beforehand.
void w_out_mb::open(QWidget *parent, SharedTable header, TemplateManager::ChooseTemplate chooseTemplate,
                    TemplateManager::MarkModified markModified)
{
    w_out_mb dialog(std::move(header), parent);
    if (chooseTemplate)
        dialog.manager().setChooseTemplate(std::move(chooseTemplate));
    if (markModified)
        dialog.manager().setMarkModified(std::move(markModified));
    PostQueue::NestedLoopGuard guard;
    PostQueue::post(&dialog, [&dialog] { dialog.ue_opened(); });
    dialog.exec();
}

void w_out_mb::ue_opened()
{
    if (m_manager.ue_opened() != 1) {
        reject();
        return;
    }
    refresh();
}

// The row is read after the reload, as the command may have moved it. Manager row 3 becomes model
// index 2; a row below 1 leaves the view's index alone.
void w_out_mb::refresh()
{
    m_model->reload();
    const int row = m_manager.currentRow();
    if (row >= 1)
        m_list->setCurrentIndex(m_model->index(row - 1, TemplateListModel::kNameColumn));
    m_model->repaint();
}

void w_out_mb::runAndRefresh(int (TemplateManager::*command)())
{
    (m_manager.*command)();
    refresh();
}

// Close and Escape both arrive here through reject(), so the manager is closed on either way out,
// before the event loop ends.
void w_out_mb::done(int result)
{
    m_manager.close();
    QDialog::done(result);
}

void w_out_mb::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int start = xPixels(kLineStartX);
    const int width = std::max(1, event->size().width() - start - xPixels(80));
    m_lineDark->setGeometry(start, yPixels(120), width, 1);
    m_lineLight->setGeometry(start, yPixels(128), width, 1);
}

} // namespace orv
