// The painting of a sheet view: its objects, the current row and the marked text found.

#include "sheetview.h"
#include "sheetview_p.h"

#include "sheetlook.h"

#include "view/widgets/picturepixmap.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace orv {

using namespace sheetview;

// ---------------------------------------------------------------- painting

void SheetView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRegion region = event->region();
    for (const QRect &rect : region)
        painter.fillRect(rect, sheetlook::pageColor());
    const QRect bounds = region.boundingRect();
    // The blocks stand one below the other: those from the first that reaches the region down.
    auto block = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), bounds.top(),
                                  [](int y, const Block &each) { return y < each.rect.top(); });
    // The search finds the first block that starts below the region's top, so the one before it
    // may still cover that edge. With tops 0, 40 and 90 and a region from 50, it stops at 90 and
    // steps back to 40.
    if (block != m_blocks.cbegin())
        --block;
    bool unmeasured = false;
    for (; block != m_blocks.cend() && block->rect.top() <= bounds.bottom(); ++block) {
        // The bounding rectangle can span gaps between separate dirty areas, so each block is
        // tested against the region itself.
        if (!region.intersects(block->rect))
            continue;
        unmeasured = unmeasured || !block->measured;
        // Blocks with a row below 1 get neither a tint here nor a rule below. An invalid colour
        // leaves the page colour already filled in.
        const QColor tint = block->row >= 1 ? rowColor(block->row) : QColor();
        if (tint.isValid())
            painter.fillRect(block->rect, tint);
        for (const SheetObject &object : block->objects) {
            // An object out of the region leaves no pixel in it.
            if (!region.intersects(object.rect.adjusted(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach)))
                continue;
            // Row and name together pick the marked object. The kind is tested too, so a caption
            // of the same name is drawn plain.
            if (m_found.length > 0 && block->row == m_found.row && object.name == m_found.object
                && object.kind == SheetObject::Kind::Text)
                paintFoundText(painter, object);
            else
                paintObject(painter, object);
        }
        if (block->row >= 1) {
            // Drawn after the objects so that none of them covers it. The bottom of a QRect is its
            // last pixel row: a block at 40, 50 high, has its rule at y 89.
            painter.setPen(sheetlook::ruleColor());
            painter.drawLine(block->rect.bottomLeft(), block->rect.bottomRight());
        }
    }
    if (focusMarkShown())
        painter.fillRect(QRect(0, 0, sheetlook::kFocusMarkWidth, height()), sheetlook::accentColor());
    // A row that came into view without the sheet saying so is measured, and drawn again, once the
    // paint is over.
    if (unmeasured) {
        // The queued call is dropped if the view is destroyed first. It asks for the visible area
        // when it runs, and reads each block's rectangle afresh by index, so a block that has
        // moved meanwhile is tested where it then stands.
        QMetaObject::invokeMethod(
            this,
            [this] {
                ensureLayout(m_layoutWidth);
                const QRect shown = visibleRegion().boundingRect();
                for (int index = 0; index < m_blocks.size(); ++index) {
                    if (m_blocks.at(index).rect.intersects(shown))
                        measureOnDemand(index);
                }
            },
            Qt::QueuedConnection);
    }
}

void SheetView::clearFoundText()
{
    // The block is marked for redrawing while m_found still names its row; resetting m_found first
    // would leave the old highlight on screen.
    if (m_found.length > 0) {
        if (const int index = blockIndex(m_found.row); index >= 0)
            markChanged(m_blocks.at(index).rect);
    }
    m_found = {};
    flushChanges();
}

QString SheetView::foundText() const
{
    // The position and length count characters of the shown text, not of the stored one. The
    // result is empty when nothing is marked or the marked object is not found.
    const SheetObject *object = m_found.length > 0 ? findObject(m_found.row, m_found.object) : nullptr;
    return object ? shownText(object->text).mid(m_found.from, m_found.length) : QString();
}

namespace {

// A text object's text laid out as painting draws it: its lines from `origin` on, at the top of a
// wrapped object and centred in one line.
struct LaidOutText
{
    std::unique_ptr<QTextLayout> layout;
    QPointF origin;
};

LaidOutText layOut(const SheetObject &object, const QString &shown, const QFont &font)
{
    QString text = shown;
    // QTextLayout breaks lines at the line separator, not at "\n". One character replaces one, so
    // positions in the shown text stay valid in the layout.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    LaidOutText laid {std::make_unique<QTextLayout>(text, font), {}};
    // Only the horizontal alignment goes into the layout; the vertical one is settled by the
    // origin computed at the end.
    QTextOption option(Qt::Alignment(alignmentOf(object.flags) & Qt::AlignHorizontal_Mask));
    option.setWrapMode((object.flags & SheetObject::Wrap) ? QTextOption::WordWrap : QTextOption::NoWrap);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    qreal height = 0;
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
        // A line takes in its text when its width is set, so its height can be read only after
        // that. The loop ends when createLine has no text left and returns an invalid line.
        line.setLineWidth(object.rect.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    laid.layout->endLayout();
    // An unwrapped text 16 high in a rectangle from 100, 20 high, has its centre at 109 and so
    // starts at 101.
    const qreal top
        = (object.flags & SheetObject::Wrap) ? object.rect.top() : object.rect.center().y() - height / 2;
    laid.origin = QPointF(object.rect.left(), top);
    return laid;
}

} // namespace

QRect SheetView::foundRect() const
{
    const SheetObject *object = m_found.length > 0 ? findObject(m_found.row, m_found.object) : nullptr;
    if (!object)
        return {};
    const LaidOutText laid = layOut(*object, shownText(object->text), fontFor(object->flags));
    // This is the line where the match begins; a match that wraps onto further lines is still
    // reported by its first one.
    const QTextLine line = laid.layout->lineForTextPosition(m_found.from);
    if (!line.isValid())
        return object->rect;
    return QRect(object->rect.left(), int(laid.origin.y() + line.y()), object->rect.width(),
                 int(line.height()) + 1);
}

void SheetView::paintFoundText(QPainter &painter, const SheetObject &object)
{
    // Drawn as paintObject draws a text, with the found part on the selection colours.
    SheetObject plain = object;
    // With its text emptied, paintObject draws just the shading and the dotted line, and the
    // glyphs are not drawn twice.
    plain.text.clear();
    paintObject(painter, plain);
    const LaidOutText laid = layOut(object, shownText(object.text), fontFor(object.flags));
    QTextLayout::FormatRange found;
    found.start = m_found.from;
    found.length = m_found.length;
    found.format.setBackground(palette().highlight());
    found.format.setForeground(palette().highlightedText());
    // Set after paintObject, which leaves its own pen behind; the text outside the found range
    // takes this colour.
    painter.setPen(sheetlook::textColor());
    laid.layout->draw(&painter, laid.origin, {found});
}

void SheetView::paintObject(QPainter &painter, const SheetObject &object)
{
    const QRect r = object.rect;
    // Set before any case runs, because the text case fits its text with the metrics of the
    // painter's current font.
    painter.setFont(fontFor(object.flags));
    switch (object.kind) {
    case SheetObject::Kind::Frame:
        painter.fillRect(
            r, (object.flags & SheetObject::Accent) ? sheetlook::accentColor() : sheetlook::panelColor());
        break;
    case SheetObject::Kind::Caption:
    case SheetObject::Kind::Text: {
        if (object.flags & SheetObject::Shaded)
            painter.fillRect(r, sheetlook::panelColor());
        if (!object.column.isEmpty()) {
            painter.setPen(QPen(sheetlook::ruleColor(), 1, Qt::DotLine));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
        }
        // The later tests win: an object both muted and accented is drawn in the accent colour,
        // and Inverse overrides both.
        QColor color = sheetlook::textColor();
        if (object.flags & SheetObject::Muted)
            color = sheetlook::mutedColor();
        if (object.flags & SheetObject::Accent)
            color = sheetlook::accentColor();
        if (object.flags & SheetObject::Inverse)
            color = Qt::white;
        painter.setPen(color);
        painter.drawText(r, alignmentOf(object.flags),
                         fittedText(shownText(object.text), r.width(), object.flags, painter.fontMetrics()));
        break;
    }
    case SheetObject::Kind::Button: {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(sheetlook::buttonBorderColor());
        painter.setBrush(sheetlook::buttonColor());
        // The half-pixel inset centres the one-pixel border on whole pixels, which keeps its
        // straight edges sharp under antialiasing.
        painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(sheetlook::accentColor());
        painter.drawText(r, Qt::AlignCenter, object.text);
        break;
    }
    case SheetObject::Kind::Mark: {
        const int side = qMin(r.height(), sheetlook::kMarkSide);
        // The box sits at the left edge, centred in height: a side of 14 in a rectangle 20 high
        // starts 3 pixels down.
        const QRect box(r.x(), r.y() + (r.height() - side) / 2, side, side);
        painter.setPen(sheetlook::buttonBorderColor());
        painter.setBrush(Qt::white);
        // A one-pixel pen draws a rectangle one pixel larger than its size each way, hence the
        // reduction by one.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(sheetlook::accentColor());
        painter.drawText(box, Qt::AlignCenter, object.text);
        break;
    }
    case SheetObject::Kind::Picture: {
        const QPixmap pixmap
            = object.picturePath.isEmpty() ? QPixmap() : pixmapFor(object.picturePath, r.size());
        if (!pixmap.isNull()) {
            // The pixmap's size is in device pixels, the rectangle's is not: 400 pixels at a ratio
            // of 2 are centred as 200.
            const QSize shown = pixmap.deviceIndependentSize().toSize();
            painter.drawPixmap(r.x() + (r.width() - shown.width()) / 2,
                               r.y() + (r.height() - shown.height()) / 2, pixmap);
        } else {
            painter.setPen(QPen(sheetlook::buttonBorderColor(), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.setPen(sheetlook::mutedColor());
            painter.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, object.text);
        }
        break;
    }
    }
    // The painter is shared by all objects of a paint, so a brush left by a button or a mark must
    // not fill a later shape.
    painter.setBrush(Qt::NoBrush);
}

QPixmap SheetView::pixmapFor(const QString &path, const QSize &box)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(box) * ratio).toSize();
    // The key holds the size in device pixels, so a change of box or screen ratio makes a new
    // entry: a 200 by 100 box at ratio 1.5 is kept as "300x150" after the path.
    const QString key
        = path + u'\n' + QString::number(pixels.width()) + u'x' + QString::number(pixels.height());
    auto it = m_pixmaps.constFind(key);
    // Whatever picturePixmap returns is kept, a null pixmap included, so later paints with the
    // same key do not ask for it again.
    if (it == m_pixmaps.constEnd())
        it = m_pixmaps.insert(key, picturePixmap(path, box, ratio));
    return *it;
}

QList<QSize> SheetView::keptPictureSizes() const
{
    QList<QSize> sizes;
    // These are sizes in device pixels, not the boxes the pictures were asked for.
    for (const QPixmap &pixmap : m_pixmaps)
        sizes.append(pixmap.size());
    return sizes;
}

void SheetView::resizeEvent(QResizeEvent *)
{
    relayout();
}

} // namespace orv
