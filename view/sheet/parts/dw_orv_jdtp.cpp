/*
 * Lists the items that run on one day with their pictures and turns a click into the picture name
 * of the day list's current day. uf_setrcjindiantplist makes the day row current, copies the day's
 * items into the list's own table, sizes and places the frame, then shows it. Clicks and loss of
 * focus in the inner list are handed back to the pop-up, where item pictures, copied files and the
 * empty choice all end in setDayPicture. The target is the row current at the moment of the click,
 * so the day list's current row is shared state that must be set before the list is used.
 */
#include "dw_orv_jdtp.h"

#include "dw_rc.h"
#include "sheetlook.h"
#include "sheetview.h"

#include "app/orvanta.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/calc.h"
#include "logic/document/doctables.h"
#include "logic/document/picturefiles.h"
#include "logic/settings/templatefiles.h"
#include "runtime/filedialogservice.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "view/sheet/parts/sheetstate.h"

#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

using namespace sheetlook;

namespace {

constexpr int kPopupWidth = 300;
// Upper bound of the whole frame's height; a longer list scrolls inside it.
constexpr int kPopupMaxHeight = 420;
constexpr int kThumbWidth = 72;
constexpr int kThumbHeight = 54;

// An own table with three columns keeps the pop-up's order and row numbers apart from the
// document's item table, which is only read here.
Table pictureRows()
{
    return Table(calc::viewlayout::kDayPictures,
                 {{col::jdid, QStringLiteral("long")},
                  {col::jdmc, QStringLiteral("char(200)")},
                  {col::jdtp, QStringLiteral("char(200)")}});
}

} // namespace

// The list inside the pop-up; its events go to the pop-up's scripts.
class dw_orv_jdtp::List : public SheetView
{
public:
    // The base class receives the owner's m_state, so the owner must have bound that reference
    // before it creates the list; it does so in its initialiser list, ahead of the constructor
    // body. The owner is also the Qt parent.
    List(uo_bjd &doc, dw_orv_jdtp &owner)
        : SheetView(doc, owner.m_state, &owner), m_owner(owner),
          m_rows(std::make_shared<Table>(pictureRows()))
    {
        // As tall as all its rows, so that the pop-up's scroll area reaches the last one.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return contentHeight(width); }

    int rowCount() const override { return m_rows->rowCount(); }
    const SharedTable &rows() const { return m_rows; }

protected:
    SharedTable viewTable() const override { return m_rows; }

    QList<SheetObject> headerObjects(int width) const override
    {
        using K = SheetObject::Kind;
        using F = SheetObject::Flag;
        QList<SheetObject> objects;
        objects.append(
            {QStringLiteral("t_band"), QRect(0, 0, width, kButtonHeight + 2 * kGap), {}, K::Frame});
        objects.append({QStringLiteral("t_title"),
                        QRect(kMargin, kGap, 90, kButtonHeight),
                        QStringLiteral("本日图片"),
                        K::Caption,
                        {},
                        F::Bold});
        // x is the right edge of the next button, so the first one added stands furthest right. A
        // label 50 wide gives a button of 64, and the following button ends 70 further left.
        int x = width - kMargin;
        const auto button = [&](const QString &name, const QString &label, const QString &tip) {
            const int w = textWidth(label, F::Small) + 14;
            x -= w;
            objects.append({name, QRect(x, kGap, w, kButtonHeight), label, K::Button, {}, F::Small, {}, tip});
            x -= 6;
        };
        button(QStringLiteral("p_close"), QStringLiteral("不用图片"), QStringLiteral("本日不显示图片"));
        button(QStringLiteral("p_open"), QStringLiteral("选择文件…"), QStringLiteral("从文件中选择图片"));
        return objects;
    }

    QList<SheetObject> rowObjects(int row, int width) const override
    {
        using K = SheetObject::Kind;
        using F = SheetObject::Flag;
        const QString name = m_rows->text(row, col::jdmc);
        const int tx = kMargin + kThumbWidth + kGap;
        // In a narrow view the name keeps a width of 60 and wraps. The row is never lower than the
        // thumbnail, so a one-line name does not cut the picture off.
        const int tw = qMax(width - tx - kMargin, 60);
        const int h = qMax(textHeight(name, tw, F::Wrap), kThumbHeight);
        return {
            {col::jdtp,
             QRect(kMargin, kGap, kThumbWidth, kThumbHeight),
             QStringLiteral("无图片"),
             K::Picture,
             {},
             0,
             picturePath(m_rows->text(row, col::jdtp))},
            {col::jdmc, QRect(tx, kGap, tw, h), name, K::Text, {}, F::Wrap},
        };
    }

    // A hint in place of rows, so that a day without items does not open as a bare heading.
    QList<SheetObject> footerObjects(int width) const override
    {
        if (rowCount() > 0)
            return {};
        return {{QStringLiteral("t_empty"),
                 QRect(kMargin, kGap, width - 2 * kMargin, kLineHeight),
                 QStringLiteral("本日没有项目"),
                 SheetObject::Kind::Caption,
                 {},
                 SheetObject::Muted}};
    }

    void clicked(int row, const QString &object) override { m_owner.clicked(row, object); }
    void lostFocus() override { m_owner.lostFocus(); }

private:
    dw_orv_jdtp &m_owner;
    // fill() writes into this same table through rows(), so the list needs a reload() afterwards
    // to show the new rows.
    SharedTable m_rows;
};

dw_orv_jdtp::dw_orv_jdtp(uo_bjd &doc, dw_rc &dayList, QWidget *parent)
    : QFrame(parent), m_doc(doc), m_state(dayList.sheetState()), m_dayList(&dayList)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setPalette(QPalette(pageColor()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_list = new List(doc, *this);
    m_list->setAcceptDrops(false);
    m_scroll->setWidget(m_list);
    layout->addWidget(m_scroll);
    hide();

    dayList.setPictureList(this);
    // The day list closes the pop-up by changing the sheet state alone; this slot carries the
    // change over to the widget. Changes of the other pop-ups are passed by.
    connect(&m_state, &SheetState::popupVisibilityChanged, this, [this](SheetPopup popup, bool visible) {
        if (popup != SheetPopup::dw_orv_jdtp)
            return;
        setVisible(visible);
        if (visible)
            raise();
    });
}

dw_orv_jdtp::~dw_orv_jdtp() = default;

// Defined here because the conversion to SheetView needs List's definition, which exists only in
// this source file.
SheetView *dw_orv_jdtp::list() const
{
    return m_list;
}

void dw_orv_jdtp::uf_setrcjindiantplist(int row)
{
    if (row < 1) {
        hidePopup();
        return;
    }
    if (!m_dayList)
        return;
    // Comes before the listing because clicked() later takes its target day from the current row
    // and not from m_day.
    m_dayList->setCurrentRow(row);
    const qint64 rcid = m_doc.dw_rc()->integer(row, col::rcid);
    if (rcid < 1)
        return;
    // The order matters: place() measures the height of the rows that fill() has just written.
    fill(rcid);
    place(row);
    m_state.setPopupVisible(SheetPopup::dw_orv_jdtp, true);
    show();
    raise();
    m_list->setFocus(Qt::PopupFocusReason);
}

void dw_orv_jdtp::fill(qint64 rcid)
{
    m_day = rcid;
    const Table &items = *m_doc.dw_orv_bjd_rc_jindian_data();
    const calc::DocCtx ctx = m_doc.context();
    const calc::DayPositions positions = ctx.dayPositions(rcid);
    // Row numbers of the document's item table, counted from 1, of the items that run on the day.
    QList<int> listed;
    for (int row = 1; row <= ctx.itemCount(); ++row) {
        if (calc::runsOnDay(ctx, row, rcid))
            listed.append(row);
    }
    // Sorting the row numbers leaves the item table untouched. Being stable, it keeps items with
    // equal order keys in the order of the table.
    std::stable_sort(listed.begin(), listed.end(), [&](int a, int b) {
        return calc::dayOrderKey(positions, ctx.item(a)) < calc::dayOrderKey(positions, ctx.item(b));
    });
    Table &rows = *m_list->rows();
    rows.reset();
    for (int row : listed) {
        const int r = rows.appendRow();
        rows.setValue(r, col::jdid, items.value(row, col::jdid));
        rows.setValue(r, col::jdmc, items.value(row, col::jdmc));
        rows.setValue(r, col::jdtp, items.value(row, col::jdtp));
    }
    m_list->reload();
    // The scroll area sizes the list again when it resizes, also when the pop-up keeps its size.
    m_list->resize(m_list->width(), m_list->heightForWidth(m_list->width()));
}

void dw_orv_jdtp::place(int row)
{
    // Adds the frame on both sides and the layout's margins of one pixel above and below. With a
    // frame width of 1, contents of 300 give 304, while contents of 500 are cut to 420 and scroll.
    const int height = qMin(m_list->contentHeight(kPopupWidth) + 2 * frameWidth() + 2, kPopupMaxHeight);
    // At the full height the scroll bar takes room at the side, so the frame grows by its width
    // and the rows keep about the width they were measured for.
    resize(kPopupWidth + (height >= kPopupMaxHeight ? m_scroll->verticalScrollBar()->sizeHint().width() : 0),
           height);
    QRect anchor = m_dayList->objectRect(row, col::rctp);
    // Without a rectangle for the picture object the pop-up is placed against the whole row
    // instead.
    if (anchor.isEmpty())
        anchor = m_dayList->rowRect(row);
    // The day list and the pop-up's parent have different origins, so the point goes through
    // screen coordinates; without a parent these are used as they are.
    const QPoint global = m_dayList->mapToGlobal(anchor.topRight() + QPoint(kGap, 0));
    QWidget *host = parentWidget();
    QPoint pos = host ? host->mapFromGlobal(global) : global;
    if (host) {
        // Keeps the frame inside its parent: in a parent 1000 wide a frame of 300 gets an x from 0
        // to 700. The inner qMax keeps the upper bound from falling below 0 when the parent is
        // smaller than the frame.
        pos.setX(qBound(0, pos.x(), qMax(0, host->width() - width())));
        pos.setY(qBound(0, pos.y(), qMax(0, host->height() - height)));
    }
    move(pos);
}

// Clears the shared visibility together with the widget's own, so that the sheet state does not go
// on reporting an open pop-up.
void dw_orv_jdtp::hidePopup()
{
    m_state.setPopupVisible(SheetPopup::dw_orv_jdtp, false);
    hide();
}

void dw_orv_jdtp::lostFocus()
{
    // A result of -1 keeps the pop-up open; any other result closes it.
    if (m_list->acceptText() == -1)
        return;
    hidePopup();
}

// The one place that writes the day's picture; an empty name removes it. A negative result of the
// document's entry gives false, which makes clicked() post the refresh itself.
bool dw_orv_jdtp::setDayPicture(int dayRow, const QString &name)
{
    using Part = RefreshChain::Part;
    if (m_doc.uf_setvalue(Part::Days, dayRow, col::rctp, Value(name), DocEvent::DayPictureChosen) < 0)
        return false;
    // The day list draws the picture from its row, so it is reloaded once the new name is in.
    if (m_dayList)
        m_dayList->reload();
    return true;
}

void dw_orv_jdtp::clicked(int row, const QString &object)
{
    // The day list is held by a QPointer; once it is gone the day is 0, which stands for no day.
    const int day = m_dayList ? m_dayList->currentRow() : 0;
    bool chosen = false;
    if (object == QLatin1String("p_close")) {
        chosen = setDayPicture(day, QString());
        hidePopup();
    } else if (object == QLatin1String("p_open")) {
        chosen = openPictureFile(day);
    } else if (object == col::jdtp || object == col::jdmc) {
        // Leaves before the refresh at the end, so a click without an item row or a day records
        // nothing.
        if (row < 1 || day < 1)
            return;
        // The item's name counts as a click on its picture. An item with an empty jdtp passes an
        // empty name and so clears the day's picture.
        chosen = setDayPicture(day, m_list->rows()->text(row, col::jdtp));
        hidePopup();
    }
    // A click that chose no picture (the file dialog cancelled, the caption) is still a step of its own.
    if (!chosen)
        (void)m_doc.uf_refresh(DocEvent::DayPictureChosen);
}

bool dw_orv_jdtp::openPictureFile(int dayRow)
{
    GlobalState &g = globals();
    QString start = g.as_apppath;
    // A completed choice sets as_currentpath to the working folder below. While that still holds,
    // the next dialog passes over the last folder and starts in the documents folder, or in the
    // program's folder when there is none.
    if (QFileInfo(g.as_lastpath).isDir() && g.as_currentpath != g.as_tempname)
        start = g.as_lastpath;
    else if (QFileInfo(g.as_mydocuments).isDir())
        start = g.as_mydocuments;
    const QString chosen = FileDialogService::chooseOpen(
        text::kChoosePicture, start, picturefiles::chooserFilters(), text::kPictureExtension);
    if (chosen.isEmpty())
        return false;

    // A picture beyond the bound would make a document that no open accepts; one the program cannot
    // draw or publish would be left out of the customer's file.
    if (QFileInfo(chosen).isFile()) {
        // Checked before the copy, so a refused file leaves nothing behind in the working folder.
        if (const QString refusal = picturefiles::choiceRefusal(chosen, text::kPictureUnchanged);
            !refusal.isEmpty()) {
            MessageService::error(refusal);
            return false;
        }
    }
    const QString folder = g.as_tempname;
    QString copied;
    if (QFileInfo(chosen).isFile()) {
        const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
        const QString name = picturefiles::uniqueName(now, QFileInfo(chosen).fileName(), folder);
        WriteError why;
        // The empty name is tested first because QDir takes an empty path as the current
        // directory, and the copy would land there.
        if (!folder.isEmpty() && QFileInfo(folder).isDir()
            && templatefiles::copyOver(chosen, QDir(folder).filePath(name), &why)) {
            copied = name;
        } else {
            // Also reached when the working folder is missing; no copy was tried then, and the
            // cause is still the default one.
            MessageService::show(
                {kTitleError, withWriteCause(text::kCopyPictureFailed, why.code), MessageIcon::Information});
        }
    }
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        g.as_currentpath = folder;
    // The day stores the bare file name without its folder. With no copy made the right side is
    // not evaluated and the day keeps its former picture.
    return !copied.isEmpty() && setDayPicture(dayRow, copied);
}

} // namespace orv
