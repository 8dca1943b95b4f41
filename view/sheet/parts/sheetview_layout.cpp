// The layout of a sheet view: its rows as blocks of objects sized to their texts, found again by row
// and position.

#include "sheetview.h"
#include "sheetview_p.h"

#include "sheetlook.h"

#include "app/orvanta.h"
#include "common/programfont.h"
#include "logic/settings/templatefiles.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace orv {

using namespace sheetview;

namespace {

// A text measured under the flags of the sheet's fonts; width -1 for its one-line width.
struct MeasureKey
{
    QString text;
    int width = 0;
    int flags = 0;
    bool operator==(const MeasureKey &) const = default;
};

size_t qHash(const MeasureKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.width, key.flags);
}

// Most texts of a sheet come back unchanged from one layout to the next, and laying text out is most
// of what a layout costs: the answers are kept, at most this many, for the life of the program (the
// fonts of the flags never change while it runs).
constexpr qsizetype kMaxMeasuredTexts = 50000;

template<typename Measure> int measured(const MeasureKey &key, Measure measure)
{
    static QHash<MeasureKey, int> known;
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    if (known.size() >= kMaxMeasuredTexts)
        known.clear();
    const int result = measure();
    known.insert(key, result);
    return result;
}

} // namespace

// ---------------------------------------------------------------- layout

QList<SheetObject> SheetView::headerObjects(int) const
{
    return {};
}

QList<SheetObject> SheetView::footerObjects(int) const
{
    return {};
}

QStringList SheetView::editChoices(int, const QString &) const
{
    return {};
}

namespace {

// Rows measured for the height of a row never measured.
constexpr int kEstimateSample = 8;

} // namespace

void SheetView::takeRows() const
{
    const SharedTable table = viewTable();
    m_readStamp = table ? table->stamp() : 0;
    m_prepared = false;
    m_layoutStale = true;
    if (m_blocks.isEmpty()) {
        m_blocks.append(Block {});
        Block footer;
        footer.row = -1;
        m_blocks.append(footer);
    }
    const int had = int(m_blocks.size()) - 2;
    const int rows = rowCount();
    if (rows != had) {
        Block footer = m_blocks.takeLast();
        for (int row = had; row > rows; --row)
            markChanged(m_blocks.takeLast().rect);
        for (int row = had + 1; row <= rows; ++row) {
            Block block;
            block.row = row;
            m_blocks.append(block);
        }
        m_blocks.append(footer);
    }
    for (Block &block : m_blocks)
        block.measured = false;
}

int SheetView::estimatedRowHeight() const
{
    if (m_rowEstimate > 0)
        return m_rowEstimate;
    const int sample = qMin(int(m_blocks.size()) - 2, kEstimateSample);
    if (sample < 1)
        return 0;
    int sum = 0;
    for (int index = 1; index <= sample; ++index) {
        Block &block = m_blocks[index];
        if (!block.measured)
            measure(block, m_layoutWidth);
        sum += block.rect.height();
    }
    m_rowEstimate = qMax(1, sum / sample);
    return m_rowEstimate;
}

void SheetView::measure(Block &block, int width) const
{
    if (!m_prepared) {
        prepareLayout();
        m_prepared = true;
    }
    QList<SheetObject> objects = block.row == 0 ? headerObjects(width)
        : block.row < 0                         ? footerObjects(width)
                                                : rowObjects(block.row, width);
    const int top = block.rect.top();
    const QRect rect(0, top, width, objects.isEmpty() ? 0 : bottomOf(objects) + blockPadding());
    for (SheetObject &object : objects)
        object.rect.translate(0, top);
    // What draws as before is left alone.
    if (!block.laidOut || block.rect != rect || block.objects.size() != objects.size()) {
        markChanged(block.rect);
        markChanged(rect);
    } else {
        for (qsizetype i = 0; i < objects.size(); ++i) {
            if (objects.at(i) == block.objects.at(i))
                continue;
            markChanged(block.objects.at(i).rect);
            markChanged(objects.at(i).rect);
        }
    }
    block.rect = rect;
    block.objects = std::move(objects);
    block.measured = true;
    block.laidOut = true;
}

void SheetView::moveBlock(Block &block, int top) const
{
    const int dy = top - block.rect.top();
    if (dy == 0)
        return;
    markChanged(block.rect);
    block.rect.translate(0, dy);
    for (SheetObject &object : block.objects)
        object.rect.translate(0, dy);
    markChanged(block.rect);
}

void SheetView::stack() const
{
    int top = 0;
    for (Block &block : m_blocks) {
        moveBlock(block, top);
        top += block.rect.height();
    }
}

void SheetView::layOutRows(int width) const
{
    if (width != m_layoutWidth) {
        // Every text wraps anew.
        markChanged(QRect(0, 0, qMax(width, m_layoutWidth), contentBottom()));
        m_layoutWidth = width;
        m_rowEstimate = 0;
        for (Block &block : m_blocks)
            block.measured = false;
    }
    const bool all = !m_shownArea.has_value();
    const QRect area = m_shownArea.value_or(QRect());
    const int estimate = all ? 0 : estimatedRowHeight();
    // One pass from the top: each block is placed below the ones above as they now stand, and is
    // measured when it is wanted, which moves the blocks below it.
    int top = 0;
    for (Block &block : m_blocks) {
        if (!block.laidOut)
            block.rect.setSize(QSize(width, block.row >= 1 ? estimate : 0));
        block.rect.setWidth(width);
        moveBlock(block, top);
        const bool shown = block.rect.top() <= area.bottom()
            && block.rect.top() + qMax(1, block.rect.height()) > area.top();
        if (!block.measured && (all || shown))
            measure(block, width);
        top += block.rect.height();
    }
    m_layoutStale = false;
}

void SheetView::ensureLayout(int width) const
{
    const SharedTable table = viewTable();
    // Tables written without a reload (yet): the rows are taken again before any of them is measured.
    if (m_blocks.size() != qsizetype(rowCount()) + 2 || (table && table->stamp() != m_readStamp))
        takeRows();
    if (!m_layoutStale && width == m_layoutWidth)
        return;
    layOutRows(width);
}

void SheetView::measureOnDemand(int index) const
{
    Block &block = m_blocks[index];
    if (block.measured || m_layoutWidth < 0)
        return;
    const int height = block.rect.height();
    measure(block, m_layoutWidth);
    if (block.rect.height() != height)
        stack();
    flushChanges();
}

void SheetView::measureRowAgain(int row)
{
    const int index = blockIndex(row);
    if (index < 0)
        return;
    m_blocks[index].measured = false;
    m_layoutStale = true;
    relayout();
}

void SheetView::markChanged(const QRect &rect) const
{
    if (rect.isEmpty())
        return;
    QRect reach = rect.adjusted(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach);
    // Only what is in view is drawn: a view in the sheet repaints nothing of its rows out of sight.
    if (m_shownArea)
        reach &= m_shownArea->adjusted(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach);
    if (!reach.isEmpty())
        m_changed += reach;
}

int SheetView::contentBottom() const
{
    if (m_blocks.isEmpty())
        return 0;
    const QRect &last = m_blocks.constLast().rect;
    return last.top() + last.height();
}

void SheetView::flushChanges() const
{
    auto *self = const_cast<SheetView *>(this);
    if (!m_changed.isEmpty()) {
        self->update(m_changed);
        m_changed = QRegion();
    }
    const int bottom = contentBottom();
    if (bottom != m_reportedBottom) {
        m_reportedBottom = bottom;
        emit self->contentHeightChanged();
    }
}

void SheetView::relayout()
{
    ensureLayout(width());
    if (m_editor) {
        const SheetObject *object = findObject(m_editRow, m_editColumn);
        // A cell that the view no longer draws (its row left code view, as when a tag palette closes)
        // takes what was typed into it, as when the focus leaves the field: nothing typed is dropped.
        if (object)
            m_editor->setGeometry(object->rect);
        else
            (void)commitEdit();
    }
    refreshFocusMark();
    flushChanges();
}

void SheetView::refreshFocusMark()
{
    const bool shown = focusMarkShown();
    if (shown == m_focusMarkDrawn)
        return;
    m_focusMarkDrawn = shown;
    update(QRect(0, 0, sheetlook::kFocusMarkWidth, height()));
}

int SheetView::setShownArea(const QRect &area)
{
    if (m_shownArea == area)
        return 0;
    m_shownArea = area;
    if (m_layoutWidth < 0 || m_blocks.isEmpty())
        return 0;
    // What the operator sees at the top of the area: the first block that starts inside it and was
    // laid out before (its place is no estimate; rows measured above it move it), else the first that
    // starts inside it.
    int anchor = -1;
    for (int index = 0; index < m_blocks.size(); ++index) {
        const Block &block = m_blocks.at(index);
        if (block.rect.top() < area.top())
            continue;
        if (anchor < 0)
            anchor = index;
        if (block.laidOut) {
            anchor = index;
            break;
        }
        if (block.rect.top() > area.bottom())
            break;
    }
    const int anchorTop = anchor >= 0 ? m_blocks.at(anchor).rect.top() : 0;
    m_layoutStale = true;
    ensureLayout(m_layoutWidth);
    flushChanges();
    return anchor >= 0 && anchor < m_blocks.size() ? m_blocks.at(anchor).rect.top() - anchorTop : 0;
}

int SheetView::blockIndex(int row) const
{
    const int rows = int(m_blocks.size()) - 2;
    if (rows < 0)
        return -1;
    if (row == 0)
        return 0;
    if (row == -1)
        return rows + 1;
    return row >= 1 && row <= rows ? row : -1;
}

const SheetView::Block *SheetView::blockOf(int row) const
{
    ensureLayout(m_layoutWidth < 0 ? width() : m_layoutWidth);
    const int index = blockIndex(row);
    if (index < 0)
        return nullptr;
    measureOnDemand(index);
    return &m_blocks.at(index);
}

const SheetObject *SheetView::findObject(int row, const QString &name) const
{
    const Block *block = blockOf(row);
    if (!block)
        return nullptr;
    for (const SheetObject &object : block->objects) {
        if (object.name == name)
            return &object;
    }
    return nullptr;
}

SheetView::Hit SheetView::hitTest(const QPoint &pos) const
{
    ensureLayout(m_layoutWidth < 0 ? width() : m_layoutWidth);
    // Measuring the block under the point may move it: it is looked for again.
    for (int round = 0; round < 3; ++round) {
        const auto after = std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), pos.y(),
                                            [](int y, const Block &block) { return y < block.rect.top(); });
        if (after == m_blocks.cbegin())
            return {};
        const int index = int(std::prev(after) - m_blocks.cbegin());
        if (!m_blocks.at(index).measured) {
            measureOnDemand(index);
            continue;
        }
        const Block &block = m_blocks.at(index);
        if (!block.rect.contains(pos))
            return {};
        Hit hit;
        hit.row = qMax(block.row, 0);
        // Later objects are drawn on top of earlier ones.
        for (auto it = block.objects.crbegin(); it != block.objects.crend(); ++it) {
            if (it->kind != SheetObject::Kind::Frame && it->rect.contains(pos)) {
                hit.object = it->name;
                break;
            }
        }
        return hit;
    }
    return {};
}

QRect SheetView::objectRect(int row, const QString &name) const
{
    const SheetObject *object = findObject(row, name);
    return object ? object->rect : QRect();
}

QStringList SheetView::objectNames(int row) const
{
    QStringList names;
    if (const Block *block = blockOf(row)) {
        for (const SheetObject &object : block->objects)
            names.append(object.name);
    }
    return names;
}

QString SheetView::objectText(int row, const QString &name) const
{
    const SheetObject *object = findObject(row, name);
    return object ? object->text : QString();
}

QRect SheetView::rowRect(int row) const
{
    const Block *block = row >= 1 ? blockOf(row) : nullptr;
    return block && !block->objects.isEmpty() ? block->rect : QRect();
}

QFont SheetView::fontFor(int flags)
{
    int size = sheetlook::kBodyPointSize;
    if (flags & SheetObject::Large)
        size = sheetlook::kTitlePointSize;
    else if (flags & SheetObject::Small)
        size = sheetlook::kSmallPointSize;
    return programFont(size, (flags & (SheetObject::Bold | SheetObject::Large)) != 0);
}

int SheetView::bodyLineHeight()
{
    return QFontMetrics(fontFor(0)).lineSpacing();
}

int SheetView::textWidth(const QString &text, int flags)
{
    return measured({text, -1, flags},
                    [&] { return QFontMetrics(fontFor(flags)).horizontalAdvance(shownText(text)) + 4; });
}

int SheetView::textHeight(const QString &text, int width, int flags)
{
    return measured({text, width, flags}, [&] {
        const QFontMetrics metrics(fontFor(flags));
        // As drawn: a figure cut to the width takes one line.
        const QString shown = fittedText(shownText(text), qMax(width, 1), flags, metrics);
        if (shown.isEmpty())
            return metrics.height();
        const QRect bounds
            = metrics.boundingRect(QRect(0, 0, qMax(width, 1), 1 << 24), alignmentOf(flags), shown);
        return qMax(bounds.height(), metrics.height());
    });
}

QString SheetView::shownText(const QString &text)
{
    return toWidgetText(text);
}

QString SheetView::fittedText(const QString &text, int width, int flags, const QFontMetrics &metrics)
{
    if (text.contains(u'\n'))
        return text;
    // A figure does not wrap: broken at its point, or clipped at the column's edge, it reads as another.
    static const QRegularExpression figure(QStringLiteral("^[-+]?[0-9][0-9.,%]*$"));
    if ((flags & SheetObject::Wrap) && !figure.match(text).hasMatch())
        return text;
    // One line shows no more characters than its width has pixels: of a longer text only a start of
    // twice that is measured and cut, so that a paint or a layout never works through all of a long text.
    const qsizetype measuredLength = 2 * qsizetype(qMax(width, 1)) + 16;
    if (text.size() > measuredLength)
        return metrics.elidedText(text.first(measuredLength), Qt::ElideRight, width);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}

int SheetView::bottomOf(const QList<SheetObject> &objects)
{
    int bottom = 0;
    for (const SheetObject &object : objects)
        bottom = qMax(bottom, object.rect.y() + object.rect.height());
    return bottom;
}

QString SheetView::picturePath(const QString &name)
{
    const QString folder = globals().as_tempname;
    if (folder.isEmpty() || name.trimmed().isEmpty())
        return {};
    const QString path = templatefiles::pathInFolder(folder, name);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QColor SheetView::rowColor(int) const
{
    return {};
}

} // namespace orv
