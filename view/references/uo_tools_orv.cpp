/*
 * Builds one reference page, with its button band, find box and tree, and fills the tree from the
 * referenced document's tables. The data come in steps: setReference and setTables only store and
 * pass on, and uf_flashorvstruct then rebuilds the tree from what is stored. ue_resize lays out
 * the tree, band and lines for a size in window units. The page does not remove itself: its close
 * button emits closeRequested with the reference's id and leaves the rest to the receiver.
 */
#include "uo_tools_orv.h"

#include "app/orvanta.h"
#include "common/windowunits.h"
#include "logic/editing/findhistory.h"
#include "logic/toolbox/nodecodes.h"
#include "logic/toolbox/structuretree.h"
#include "referencetree.h"
#include "view/toolbox/treerows.h"
#include "view/widgets/bandparts.h"
#include "view/widgets/editablecombo.h"
#include "view/widgets/findboxwatch.h"
#include "view/widgets/picturepixmap.h"
#include "view/widgets/treeitemsearch.h"
#include "view/widgets/uo_icobutton.h"
#include "view/widgets/uo_picbutton2.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace orv {

namespace {

const QColor kBand(51, 153, 255);
const QColor kGreyLine(202, 202, 198);
// The page's width as designed, in window units.
constexpr int kDesignedWidth = 1723;

// The tags are Chinese literals, so the bytes are read as UTF-8. The last field stays empty.
PicButtonNames buttonNames(const char *up1, const char *up2, const char *up3, const char *tag)
{
    return {
        QString::fromUtf8(up1), QString::fromUtf8(up2), QString::fromUtf8(up3), QString::fromUtf8(tag), {}};
}

} // namespace

uo_tools_orv::uo_tools_orv(QWidget *toolbox, const QString &appPath, QWidget *parent)
    : QWidget(parent), m_toolbox(toolbox), m_findHistory(FindHistory::newTable())
{
    m_find = new QComboBox(this);
    makeEditableCombo(m_find);
    m_find->setGeometry(unitsRect(50, 140, 1042, 108));

    m_tree = new ReferenceTree(this);
    m_tree->setGeometry(unitsRect(0, 248, 805, 508));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    m_tree->setFont(font);
    // If the icon cannot be loaded the pixmap is null, and ReferenceTree then starts its drags
    // without a picture of its own.
    m_tree->setDragPicture(
        QIcon(uo_picbutton2::pictureFile(appPath + QStringLiteral("\\Resource\\dragicon.ico")))
            .pixmap(QSize(32, 32)));

    m_expandAll = new uo_icobutton(buttonNames("Resource\\minyyexp.bmp", "Resource\\minyyexp2.bmp",
                                               "Resource\\minyyexp.bmp", "全部展开"),
                                   appPath, this);
    m_expandAll->move(xPixels(46), yPixels(12));
    m_collapseAll = new uo_icobutton(buttonNames("Resource\\minyycol.bmp", "Resource\\minyycol2.bmp",
                                                 "Resource\\minyycol.bmp", "全部折叠"),
                                     appPath, this);
    m_collapseAll->move(xPixels(178), yPixels(12));
    m_findButton = new uo_icobutton(
        buttonNames("Resource\\minnfind.bmp", "Resource\\minnfind2.bmp", "Resource\\minnfind3.bmp", "搜索"),
        appPath, this);
    m_findButton->move(xPixels(1097), yPixels(136));

    // The band marks at the left of the button row (at the picture's own size) and of the find row.
    const QPixmap bandMark
        = picturePixmap(uo_picbutton2::pictureFile(appPath + QStringLiteral("\\Resource\\bandtitle.jpg")));
    m_bandMarks[0] = new QLabel(this);
    m_bandMarks[0]->setPixmap(bandMark);
    m_bandMarks[0]->setGeometry(QRect(QPoint(xPixels(5), yPixels(12)), bandMark.size()));
    m_bandMarks[1] = new QLabel(this);
    m_bandMarks[1]->setPixmap(bandMark);
    // Stretches the picture to the 32 by 96 unit box; otherwise the label would draw it at its own
    // size and cut off what does not fit.
    m_bandMarks[1]->setScaledContents(true);
    m_bandMarks[1]->setGeometry(unitsRect(5, 140, 32, 96));

    m_band = new QLabel(this);
    // A child label does not paint its Window colour unless this is set, and the blue of the band
    // would be missing.
    m_band->setAutoFillBackground(true);
    QPalette bandPalette = m_band->palette();
    bandPalette.setColor(QPalette::Window, kBand);
    bandPalette.setColor(QPalette::WindowText, Qt::white);
    m_band->setPalette(bandPalette);
    m_band->setGeometry(unitsRect(389, 0, 1298, 120));
    m_hint = new QLabel(QStringLiteral("提示：拖动数据到操作视图可现实引用操作。"), this);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setPalette(bandPalette);
    m_hint->setAutoFillBackground(true);
    m_hint->setFont(font);
    m_hint->setGeometry(unitsRect(421, 36, 1129, 60));

    // The close button stands in the band at its right end: as large as its picture, whose white mark
    // shows on the band's blue behind it.
    m_close = new uo_icobutton(
        buttonNames("Resource\\minmclose.bmp", "Resource\\minmclose2.bmp", "Resource\\minmclose.bmp", "关闭"),
        appPath, this);
    m_close->resize(m_close->p_1()->size());
    QPalette closePalette = m_close->palette();
    closePalette.setColor(QPalette::Window, kBand);
    m_close->setPalette(closePalette);
    // Needs the button's final width, so it comes after the resize above. The designed width
    // serves until ue_resize brings the real one.
    placeClose(kDesignedWidth);

    m_lineGrey = bandLine(this, kGreyLine);
    // The height is one pixel, not one unit: four units make a pixel in height, so a single unit
    // would be less than a whole one.
    m_lineGrey->setGeometry(0, yPixels(120), xPixels(1202), 1);
    m_lineWhite = bandLine(this, Qt::white);
    m_lineWhite->setGeometry(0, yPixels(128), xPixels(1202), 1);

    // As on the structure page: expand all selects the root, collapse all keeps it open, and the find box
    // keeps each text searched, left or chosen again.
    connect(m_expandAll, &uo_icobutton::ue_clicked, this, [this] { treerows::expandAll(*m_tree); });
    connect(m_collapseAll, &uo_icobutton::ue_clicked, this, [this] { treerows::collapseAll(*m_tree); });
    connect(m_findButton, &uo_icobutton::ue_clicked, this, [this] { (void)uf_find(); });
    connect(m_close, &uo_icobutton::ue_clicked, this, [this] { emit closeRequested(m_orvid); });
    // The first callback searches, and uf_find records the text itself; the second only records.
    new FindBoxWatch(
        *m_find, [this] { (void)uf_find(); },
        [this] { treerows::recordFindText(*m_find, m_findHistory, m_find->currentText()); });
    // activated comes from the user's choice and not from changes made in code, so an update of
    // the box by recordFindText does not lead back here. It also comes when the entry already
    // shown is chosen again.
    connect(m_find, &QComboBox::activated, this,
            [this](int index) { treerows::recordFindText(*m_find, m_findHistory, m_find->itemText(index)); });
}

// Hands the tree id, name and interfaces together, as setTables does, so the tree ends up with the
// same values whichever of the two is called first.
void uo_tools_orv::setReference(qint64 orvid, const QString &orvname, const QString &temppath)
{
    m_orvid = orvid;
    m_orvname = orvname;
    m_temppath = temppath;
    m_tree->setReference(orvid, orvname, m_tables.interfaces.get());
}

void uo_tools_orv::setTables(DocumentBundle tables)
{
    // This may free the tables held before, while the tree still has a bare pointer to the old
    // interfaces; the call below must therefore follow at once.
    m_tables = std::move(tables);
    // The tree reads the interfaces of the tables the page holds now, not those it held before.
    m_tree->setReference(m_orvid, m_orvname, m_tables.interfaces.get());
}

// Both sizes are in window units. At 3200 by 2000 the tree gets 3190 by 1692: 10 units are left
// free at the right, 248 above and 60 below.
void uo_tools_orv::ue_resize(int getwidth, int getheight)
{
    const int treeX = 0, treeY = 248;
    // A page too small for the tree keeps it at no size rather than a negative one.
    m_tree->setGeometry(xPixels(treeX), yPixels(treeY), std::max(0, xPixels(getwidth - treeX - 10)),
                        std::max(0, yPixels(getheight - treeY - 60)));
    // The band runs from unit 389 to the right edge and shrinks to nothing on a page narrower than
    // that.
    m_band->setGeometry(xPixels(389), 0, std::max(0, xPixels(getwidth - 389)), yPixels(120));
    placeClose(getwidth);
    // The button lies over the right end of the band, its sibling, and must be in front to be seen
    // and clicked.
    m_close->raise();
    m_lineGrey->setGeometry(0, yPixels(120), xPixels(getwidth), 1);
    m_lineWhite->setGeometry(0, yPixels(128), xPixels(getwidth), 1);
    m_tree->raise();
}

// Takes units but subtracts in pixels, as the button's width is in pixels. On a page 100 pixels
// wide a button of 20 goes to 80; on a page narrower than the button it stays at 0.
void uo_tools_orv::placeClose(int getwidth)
{
    // Whole inside the page at its right edge, however wide the button's picture is.
    m_close->move(std::max(0, xPixels(getwidth) - m_close->width()), 0);
}

// Replaces the whole tree. The rows come as a flat list in display order, each with a depth, and
// `parents` holds the chain of items from the top level down to the row added last.
void uo_tools_orv::uf_flashorvstruct()
{
    toolbox::TreeSource source;
    source.header = m_tables.header.get();
    source.days = m_tables.days.get();
    source.items = m_tables.items.get();
    source.interfaces = m_tables.interfaces.get();
    source.folder = m_temppath;
    source.templateFiles = toolbox::templateFilesOf(m_temppath);
    const toolbox::TreeBuild build = toolbox::referenceTree(source);

    // The page's own picture list: the document tree's, with its own pictures for the root and the
    // quotation output.
    if (m_pictures.isEmpty()) {
        for (const QString &file : treepicture::referenceTreePictures())
            m_pictures.append(QIcon(
                uo_picbutton2::pictureFile(globals().as_apppath + QStringLiteral("\\Resource\\") + file)));
    }
    // Deletes every item, so item pointers taken before this call are no longer valid, and the
    // current item is lost.
    m_tree->clear();
    QList<QTreeWidgetItem *> parents;
    for (const toolbox::TreeRow &row : build.rows) {
        auto *item = new QTreeWidgetItem(QStringList {row.label});
        item->setData(0, Qt::UserRole, row.data);
        // Pictures count from 1, so picture 1 is list entry 0. A number outside the list leaves
        // the row without an icon.
        if (row.picture >= 1 && row.picture <= m_pictures.size())
            item->setIcon(0, m_pictures.at(row.picture - 1));
        // A depth below 1 is treated as top level.
        const int depth = std::max(1, row.depth);
        // Cuts the chain back to the row's ancestors. For depths 1, 2, 3, 2 the chain holds three
        // items when the fourth row arrives; it is cut to one, and the row becomes a second child
        // of the first.
        if (parents.size() > depth - 1)
            parents.resize(depth - 1);
        if (parents.isEmpty())
            m_tree->addTopLevelItem(item);
        else
            parents.last()->addChild(item);
        parents.append(item);
        // An item can be expanded only once it belongs to a tree, so this has to follow the
        // insertion.
        item->setExpanded(row.expanded);
    }
}

bool uo_tools_orv::uf_find()
{
    const QString text = m_find->currentText();
    // Comes before the blank test, so recordFindText is called for blank text too.
    treerows::recordFindText(*m_find, m_findHistory, text);
    if (text.trimmed().isEmpty())
        return false;
    QTreeWidgetItem *found = gf_findtvi(m_tree, false, text, true, m_tree->currentItem());
    if (!found)
        return false;
    // The found row becomes the current item, which the next search receives as its last argument.
    m_tree->setCurrentItem(found);
    m_tree->scrollToItem(found);
    // Moves the focus out of the find box, so the arrow keys go on from the found row.
    m_tree->setFocus();
    return true;
}

} // namespace orv
