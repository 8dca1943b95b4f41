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

QList<SheetView::Block> SheetView::buildLayout(int width) const
{
    prepareLayout();
    QList<Block> blocks;
    int y = 0;
    const auto add = [&](int row, const QList<SheetObject> &objects) {
        if (objects.isEmpty())
            return;
        Block block;
        block.row = row;
        const int height = bottomOf(objects) + blockPadding();
        block.rect = QRect(0, y, width, height);
        for (SheetObject object : objects) {
            object.rect.translate(0, y);
            block.objects.append(object);
        }
        blocks.append(block);
        y += height;
    };
    add(0, headerObjects(width));
    for (int row = 1; row <= rowCount(); ++row)
        add(row, rowObjects(row, width));
    add(-1, footerObjects(width));
    return blocks;
}

void SheetView::ensureLayout(int width) const
{
    if (!m_layoutStale && width == m_layoutWidth)
        return;
    m_layoutWidth = width;
    m_blocks = buildLayout(width);
    m_layoutStale = false;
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
    update();
}

const SheetView::Block *SheetView::blockOf(int row) const
{
    for (const Block &block : m_blocks) {
        if (block.row == row)
            return &block;
    }
    return nullptr;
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
    for (const Block &block : m_blocks) {
        if (!block.rect.contains(pos))
            continue;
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
    return block ? block->rect : QRect();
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
