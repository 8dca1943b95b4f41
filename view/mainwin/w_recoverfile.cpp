/*
 * Shows the rows of a Recovery in a one-column table and turns clicks into calls on it. The
 * Recovery made in the constructor holds the real list; the table is a picture of it, which
 * showRows refills after a change. Recovery counts rows from 1 and the table from 0, so the two
 * are converted wherever they meet.
 */
#include "w_recoverfile.h"

#include "common/programfont.h"
#include "common/windowunits.h"
#include "logic/document/recovery.h"
#include "runtime/postqueue.h"
#include "view/windowcolour.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

const QString kTitle = QStringLiteral("恢复文件");
const QString kFileColumn = QStringLiteral("compute_file");

// Window units: 1303 × 1748, placed at 20, 380 from the main window's corner.
constexpr int kWidthUnits = 1303;
constexpr int kHeightUnits = 1748;
constexpr int kXUnits = 20;
constexpr int kYUnits = 380;
// Point size of the buttons' "宋体".
constexpr int kButtonPointSize = 9;

} // namespace

w_recoverfile::w_recoverfile(QWidget *parent, const Table &log)
    : QWidget(parent, Qt::Window), m_recovery(std::make_unique<Recovery>(log))
{
    // close() also schedules the object's deletion, so a caller that keeps its pointer past a
    // close needs a guarded one such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    applyWindowColour(this);
    resize(xPixels(kWidthUnits), yPixels(kHeightUnits));
    // A Qt::Window widget is placed in screen coordinates even with a parent, hence the mapping.
    // Without a parent the window system chooses the place.
    if (parent)
        move(parent->mapToGlobal(QPoint(xPixels(kXUnits), yPixels(kYUnits))));

    m_list = new QTableWidget(0, 1, this);
    m_list->setObjectName(QStringLiteral("dw_errorfile"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("文件")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The first table row, 0, reaches the handler as row 1.
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int column) {
        dw_errorfile_clicked(row + 1, column == 0 ? kFileColumn : QString());
    });

    const QFont buttonFont = programFont(kButtonPointSize);
    m_recoverAll = new QPushButton(QStringLiteral("全部恢复"), this);
    m_recoverAll->setObjectName(QStringLiteral("cb_2"));
    m_recoverAll->setFont(buttonFont);
    connect(m_recoverAll, &QPushButton::clicked, this, &w_recoverfile::cb_2_clicked);
    m_clearAll = new QPushButton(QStringLiteral("全部清除"), this);
    m_clearAll->setObjectName(QStringLiteral("cb_1"));
    m_clearAll->setFont(buttonFont);
    connect(m_clearAll, &QPushButton::clicked, this, &w_recoverfile::cb_1_clicked);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_recoverAll);
    buttons->addWidget(m_clearAll);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    showRows();
    // Posted so that the caller has its pointer before an empty list can close the window.
    PostQueue::post(this, [this] { ue_opened(); });
}

// Defined here because unique_ptr needs the complete Recovery to delete it, and the header only
// declares that class.
w_recoverfile::~w_recoverfile() = default;

int w_recoverfile::rowCount() const
{
    return m_recovery->rowCount();
}

void w_recoverfile::ue_opened()
{
    if (m_recovery->rowCount() < 1)
        close();
}

void w_recoverfile::showRows()
{
    const int rows = rowCount();
    m_list->setRowCount(rows);
    // Three rows run 1 to 3 and fill table rows 0 to 2. The table owns each item and deletes the
    // one it replaces.
    for (int row = 1; row <= rows; ++row)
        m_list->setItem(row - 1, 0, new QTableWidgetItem(m_recovery->fileText(row)));
}

void w_recoverfile::dw_errorfile_clicked(int row, const QString &column)
{
    if (column != kFileColumn)
        return;
    // False leaves list and window as they are.
    if (!m_recovery->recoverOne(row))
        return;
    showRows();
    if (m_recovery->rowCount() < 1)
        close();
}

void w_recoverfile::cb_2_clicked()
{
    if (rowCount() < 1)
        return;
    m_recovery->recoverAll();
    showRows();
    close();
}

void w_recoverfile::cb_1_clicked()
{
    // An empty list never reaches clearAll; when clearAll returns false, the window stays open
    // with its rows.
    if (rowCount() < 1 || !m_recovery->clearAll())
        return;
    showRows();
    close();
}

} // namespace orv
