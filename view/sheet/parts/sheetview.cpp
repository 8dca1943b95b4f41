#include "sheetview.h"

#include "sheetlook.h"

#include "app/orvanta.h"
#include "common/programfont.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/ststructs.h"
#include "logic/settings/templatefiles.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextLayout>
#include <QToolTip>

#include <memory>

namespace orv {

namespace {

int alignmentOf(int flags)
{
    int align = (flags & SheetObject::Wrap) ? Qt::AlignTop : Qt::AlignVCenter;
    if (flags & SheetObject::Center)
        align |= Qt::AlignHCenter;
    else if (flags & SheetObject::Right)
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    if (flags & SheetObject::Wrap)
        align |= Qt::TextWordWrap;
    return align;
}

bool isClickable(const SheetObject &object)
{
    return object.kind == SheetObject::Kind::Button || object.kind == SheetObject::Kind::Picture
        || object.kind == SheetObject::Kind::Mark;
}

// What a widget shows of a stored text: line breaks as "\n".
QString toWidgetText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// What a text column stores of a widget's text: line breaks as CRLF.
QString toStoredText(const QString &widgetText)
{
    QString text = toWidgetText(widgetText);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// The text an editor starts with for a cell.
QString editText(const Table &table, int row, const QString &column)
{
    const Value value = table.value(row, column);
    const int index = table.columnIndex(column);
    if (index >= 0 && table.column(index).type == ColumnType::DateTime && !value.isNull())
        return value.toDateTime().date().toString(Qt::ISODate);
    return toWidgetText(value.toString());
}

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

SheetView::SheetView(uo_bjd &doc, SheetState &state, QWidget *parent) : SheetPart(doc, state, parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(qApp, &QApplication::focusChanged, this, &SheetView::onFocusChanged);
    connect(&doc, &uo_bjd::changed, this, [this] {
        if (readsChanges())
            reload();
    });
}

SheetView::~SheetView()
{
    // The widget's own destruction moves the focus away; by then the view's scripts must not run.
    disconnect(qApp, &QApplication::focusChanged, this, &SheetView::onFocusChanged);
}

void SheetView::reload()
{
    m_pixmaps.clear();
    // The texts may have changed under the mark.
    m_found = {};
    if (m_currentRow > rowCount())
        m_currentRow = rowCount();
    if (m_editor && m_editRow > rowCount())
        cancelEdit();
    // A field left open and untouched through a refresh shows what the refresh wrote into its cell.
    if (m_editor && editorText() == m_editOriginal) {
        const SharedTable table = viewTable();
        const int trow = tableRow(m_editRow);
        const QString now = table && trow >= 1 && trow <= table->rowCount()
            ? editText(*table, trow, m_editColumn)
            : m_editOriginal;
        if (now != m_editOriginal) {
            setEditorText(now);
            m_editOriginal = now;
        }
    }
    const int before = m_blocks.isEmpty() ? -1 : m_blocks.constLast().rect.bottom();
    m_layoutStale = true;
    relayout();
    const int after = m_blocks.isEmpty() ? -1 : m_blocks.constLast().rect.bottom();
    if (before != after)
        emit contentHeightChanged();
}

int SheetView::contentHeight(int width) const
{
    // The part is given this width next, so the layout measured now is the one it keeps.
    ensureLayout(width);
    return m_blocks.isEmpty() ? 0 : m_blocks.constLast().rect.bottom() + 1;
}

bool SheetView::setCurrentRow(int row)
{
    if (row < 1 || row > rowCount())
        return false;
    if (row != m_currentRow) {
        m_currentRow = row;
        update();
    }
    return true;
}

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

// ---------------------------------------------------------------- painting

void SheetView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), sheetlook::pageColor());
    for (const Block &block : std::as_const(m_blocks)) {
        if (!block.rect.intersects(event->rect()))
            continue;
        const QColor tint = block.row >= 1 ? rowColor(block.row) : QColor();
        if (tint.isValid())
            painter.fillRect(block.rect, tint);
        for (const SheetObject &object : block.objects) {
            if (m_found.length > 0 && block.row == m_found.row && object.name == m_found.object
                && object.kind == SheetObject::Kind::Text)
                paintFoundText(painter, object);
            else
                paintObject(painter, object);
        }
        if (block.row >= 1) {
            painter.setPen(sheetlook::ruleColor());
            painter.drawLine(block.rect.bottomLeft(), block.rect.bottomRight());
        }
    }
    if (focusMarkShown())
        painter.fillRect(QRect(0, 0, sheetlook::kFocusMarkWidth, height()), sheetlook::accentColor());
}

void SheetView::clearFoundText()
{
    if (m_found.length > 0)
        update();
    m_found = {};
}

QString SheetView::foundText() const
{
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
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    LaidOutText laid {std::make_unique<QTextLayout>(text, font), {}};
    QTextOption option(Qt::Alignment(alignmentOf(object.flags) & Qt::AlignHorizontal_Mask));
    option.setWrapMode((object.flags & SheetObject::Wrap) ? QTextOption::WordWrap : QTextOption::NoWrap);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    qreal height = 0;
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
        line.setLineWidth(object.rect.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    laid.layout->endLayout();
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
    plain.text.clear();
    paintObject(painter, plain);
    const LaidOutText laid = layOut(object, shownText(object.text), fontFor(object.flags));
    QTextLayout::FormatRange found;
    found.start = m_found.from;
    found.length = m_found.length;
    found.format.setBackground(palette().highlight());
    found.format.setForeground(palette().highlightedText());
    painter.setPen(sheetlook::textColor());
    laid.layout->draw(&painter, laid.origin, {found});
}

void SheetView::paintObject(QPainter &painter, const SheetObject &object)
{
    const QRect r = object.rect;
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
        painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(sheetlook::accentColor());
        painter.drawText(r, Qt::AlignCenter, object.text);
        break;
    }
    case SheetObject::Kind::Mark: {
        const int side = qMin(r.height(), sheetlook::kMarkSide);
        const QRect box(r.x(), r.y() + (r.height() - side) / 2, side, side);
        painter.setPen(sheetlook::buttonBorderColor());
        painter.setBrush(Qt::white);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(sheetlook::accentColor());
        painter.drawText(box, Qt::AlignCenter, object.text);
        break;
    }
    case SheetObject::Kind::Picture: {
        const QPixmap pixmap = object.picturePath.isEmpty() ? QPixmap() : pixmapFor(object.picturePath);
        if (!pixmap.isNull()) {
            const QPixmap scaled = pixmap.scaled(r.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawPixmap(r.x() + (r.width() - scaled.width()) / 2,
                               r.y() + (r.height() - scaled.height()) / 2, scaled);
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
    painter.setBrush(Qt::NoBrush);
}

QPixmap SheetView::pixmapFor(const QString &path)
{
    auto it = m_pixmaps.constFind(path);
    if (it == m_pixmaps.constEnd())
        it = m_pixmaps.insert(path, QPixmap(path));
    return *it;
}

void SheetView::resizeEvent(QResizeEvent *)
{
    relayout();
}

// ---------------------------------------------------------------- mouse, keys, focus

void SheetView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (!hasFocus() && !isInside(QApplication::focusWidget()))
        setFocus(Qt::MouseFocusReason);
    const Hit hit = hitTest(event->position().toPoint());
    clicked(hit.row, hit.object);
    // A click on an editable column puts the caret into it, unless the script opened an editor.
    if (!isEditing() && hit.row >= 1 && !hit.object.isEmpty()) {
        const SheetObject *object = findObject(hit.row, hit.object);
        if (object && !object->column.isEmpty())
            editObject(hit.row, hit.object);
    }
}

void SheetView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const Hit hit = hitTest(event->position().toPoint());
    doubleClicked(hit.row, hit.object);
}

void SheetView::mouseMoveEvent(QMouseEvent *event)
{
    const Hit hit = hitTest(event->position().toPoint());
    const SheetObject *object = hit.object.isEmpty() ? nullptr : findObject(hit.row, hit.object);
    if (object && isClickable(*object))
        setCursor(Qt::PointingHandCursor);
    else if (object && !object->column.isEmpty())
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

void SheetView::keyPressEvent(QKeyEvent *event)
{
    if (!keyDown(event))
        event->ignore();
}

bool SheetView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Hit hit = hitTest(help->pos());
        const SheetObject *object = hit.object.isEmpty() ? nullptr : findObject(hit.row, hit.object);
        if (object && !object->toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), object->toolTip, this, object->rect);
        else
            QToolTip::hideText();
        return true;
    }
    return SheetPart::event(event);
}

bool SheetView::keyDown(QKeyEvent *)
{
    return false;
}

void SheetView::clicked(int, const QString &) { }

void SheetView::doubleClicked(int, const QString &) { }

std::optional<RefreshChain::Part> SheetView::editPart() const
{
    return std::nullopt;
}

void SheetView::editStarting(int, const QString &) { }

void SheetView::editDone(int, const QString &) { }

int SheetView::itemError(int, const QString &, const QString &)
{
    MessageService::show({kTitleError, sheetlook::text::kInvalidNumber, MessageIcon::Information});
    return 3;
}

void SheetView::lostFocus()
{
    (void)acceptText();
}

void SheetView::dropped(const st_tools_drop &, int) { }

bool SheetView::isInside(QWidget *widget) const
{
    // Parents are followed across windows, so a drop-down list of an editor counts as inside.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

bool SheetView::editorHasFocus() const
{
    for (QWidget *w = QApplication::focusWidget(); w && m_editor; w = w->parentWidget()) {
        if (w == m_editor)
            return true;
    }
    return false;
}

void SheetView::onFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    const bool inside = isInside(now);
    if (inside == m_hadFocus)
        return;
    m_hadFocus = inside;
    if (inside)
        gotFocus();
    else
        lostFocus();
}

// ---------------------------------------------------------------- editing

bool SheetView::editObject(int row, const QString &name)
{
    if (m_editor && commitEdit() < 0)
        return false;
    const SheetObject *object = findObject(row, name);
    const SharedTable table = viewTable();
    const int trow = tableRow(row);
    if (!object || object->column.isEmpty() || !table || trow < 1 || trow > table->rowCount())
        return false;

    const QString text = editText(*table, trow, object->column);
    QWidget *editor = nullptr;
    if (object->flags & SheetObject::Multiline) {
        auto *edit = new QPlainTextEdit(this);
        edit->setPlainText(text);
        edit->moveCursor(QTextCursor::End);
        // Its mouse events arrive at the viewport.
        edit->viewport()->installEventFilter(this);
        editor = edit;
    } else if (object->flags & SheetObject::Choice) {
        auto *combo = new QComboBox(this);
        combo->setEditable(true);
        combo->addItems(editChoices(row, object->column));
        combo->setCurrentText(text);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->installEventFilter(this);
        editor = combo;
    } else {
        auto *edit = new QLineEdit(text, this);
        edit->setFrame(false);
        edit->selectAll();
        editor = edit;
    }
    editor->setFont(fontFor(object->flags & ~SheetObject::Large));
    editor->setGeometry(object->rect);
    editor->installEventFilter(this);
    m_editor = editor;
    m_editRow = row;
    m_editColumn = object->column;
    m_editOriginal = text;
    m_currentColumn = object->column;
    m_currentRow = row;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    return true;
}

QLineEdit *SheetView::lineEditor() const
{
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(m_editor);
}

bool SheetView::showFoundText(int row, const QString &column, int start, int length)
{
    clearFoundText();
    if (!setCurrentRow(row))
        return false;
    m_currentColumn = column;
    update();
    const SharedTable table = viewTable();
    const QString stored = table ? table->text(tableRow(row), column) : QString();
    // Editors and the drawn texts show line breaks as "\n": positions move with them.
    const int from = int(toWidgetText(stored.left(qMax(0, start - 1))).size());
    const int to = int(toWidgetText(stored.left(qMax(0, start - 1 + length))).size());
    if (!(isEditing() && m_editRow == row && m_editColumn == column) && !editObject(row, column)) {
        // A text that is not typed into in place (a generated one) marks the hit where it is drawn.
        if (length > 0 && findObject(row, column))
            m_found = {row, column, from, to - from};
        return false;
    }
    if (QLineEdit *edit = lineEditor()) {
        edit->setSelection(from, to - from);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor)) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
    return true;
}

SheetView::EditorSelection SheetView::editorSelection(int row, const QString &column) const
{
    if (!m_editor || m_editRow != row || m_editColumn.compare(column, Qt::CaseInsensitive) != 0)
        return {};
    int from = 0;
    QString selected;
    if (const QLineEdit *edit = lineEditor()) {
        from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        selected = edit->selectedText();
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor)) {
        const QTextCursor cursor = edit->textCursor();
        from = cursor.selectionStart();
        // The editor's own paragraph separators are line breaks of the text.
        selected = cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    // Widget positions count one character per line break; the stored text may hold two (CRLF).
    const SharedTable table = viewTable();
    const QString stored = table ? table->text(tableRow(row), column) : QString();
    int storedFrom = 0;
    for (int shown = 0; storedFrom < stored.size() && shown < from; ++shown)
        storedFrom += stored.mid(storedFrom, 2) == QLatin1String("\r\n") ? 2 : 1;
    return {storedFrom + 1, toStoredText(selected)};
}

QString SheetView::editorText() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor))
        return edit->text();
    if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor))
        return edit->toPlainText();
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->currentText();
    return {};
}

void SheetView::setEditorText(const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor))
        edit->setText(text);
    else if (auto *edit = qobject_cast<QPlainTextEdit *>(m_editor))
        edit->setPlainText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        combo->setCurrentText(text);
}

int SheetView::acceptText()
{
    // A click that commits one field and opens another posts refreshes that accept the sheet's edits
    // again; the field just opened, untouched and still holding the focus, must stay open through them.
    if (m_editor && !m_accepting && editorText() == m_editOriginal && editorHasFocus())
        return 1;
    return commitEdit();
}

int SheetView::commitEdit()
{
    if (!m_editor || m_accepting)
        return 1;
    const SharedTable table = viewTable();
    const int row = m_editRow;
    const int trow = tableRow(row);
    const QString column = m_editColumn;
    const QString text = editorText();
    if (!table || trow < 1 || trow > table->rowCount()) {
        closeEditor();
        return 1;
    }
    if (text == m_editOriginal) {
        closeEditor();
        return 1;
    }
    const int index = table->columnIndex(column);
    const bool isText = index >= 0 && table->column(index).type == ColumnType::Text;
    const QString stored = isText ? toStoredText(text) : text.trimmed();

    m_accepting = true;
    // The column's own conversion decides, on a scratch row, so that a refused value leaves the row
    // and its status untouched.
    Table scratch = table->emptyCopy();
    scratch.appendRow();
    if (!scratch.setValue(1, column, Value(stored))) {
        const int result = itemError(row, column, text);
        m_accepting = false;
        if (result == 1) {
            if (m_editor)
                m_editor->setFocus(Qt::OtherFocusReason);
        } else {
            closeEditor();
        }
        return -1;
    }
    closeEditor();
    editStarting(row, column);
    const std::optional<RefreshChain::Part> part = editPart();
    if (part)
        (void)document().uf_setvalue(*part, trow, column, Value(stored));
    else
        table->setValue(trow, column, Value(stored));
    m_accepting = false;
    reload();
    editDone(row, column);
    return 1;
}

void SheetView::cancelEdit()
{
    closeEditor();
    update();
}

void SheetView::closeEditor()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    m_editor = nullptr;
    editor->removeEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->lineEdit()->removeEventFilter(this);
    if (auto *edit = qobject_cast<QPlainTextEdit *>(editor))
        edit->viewport()->removeEventFilter(this);
    const bool hadFocus = isInside(QApplication::focusWidget()) && editor->hasFocus();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    editor->hide();
    editor->deleteLater();
    m_editRow = 0;
    m_editColumn.clear();
    m_editOriginal.clear();
}

bool SheetView::eventFilter(QObject *watched, QEvent *event)
{
    const auto *combo = qobject_cast<QComboBox *>(m_editor);
    const auto *plain = qobject_cast<QPlainTextEdit *>(m_editor);
    const bool fromEditor = m_editor
        && (watched == m_editor || (combo && watched == combo->lineEdit())
            || (plain && watched == plain->viewport()));
    // The wheel over a list being chosen from scrolls the sheet, as over the rest of the view; it never
    // steps through the choices, which would change the value under the operator's pointer.
    if (combo && watched == m_editor && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    if (fromEditor && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        return editorDoubleClicked();
    if (fromEditor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool multiline = qobject_cast<QPlainTextEdit *>(m_editor) != nullptr;
        switch (key->key()) {
        case Qt::Key_Escape:
            cancelEdit();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (multiline && !(key->modifiers() & Qt::ControlModifier))
                break;
            (void)commitEdit();
            return true;
        case Qt::Key_Tab:
            (void)commitEdit();
            return true;
        default:
            break;
        }
    }
    return SheetPart::eventFilter(watched, event);
}

bool SheetView::editorDoubleClicked()
{
    // The first press of a double-click on an editable column opened its editor, so the second
    // press reaches the editor, not the view: the double-click is still the view's.
    const QPointer<QWidget> editor = m_editor;
    const int row = m_editRow;
    const QString object = m_editColumn;
    if (commitEdit() < 0)
        return true;
    doubleClicked(row, object);
    // The caret goes back into the column, as after the click.
    if (!isEditing())
        editObject(row, object);
    // An editor left open by the script selects the word under the pointer as usual.
    return !editor || editor != m_editor;
}

// ---------------------------------------------------------------- drops

void SheetView::dragEnterEvent(QDragEnterEvent *event)
{
    if (isToolsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SheetView::dragMoveEvent(QDragMoveEvent *event)
{
    if (isToolsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SheetView::dropEvent(QDropEvent *event)
{
    const std::optional<st_tools_drop> record = toolsDropRecord(event);
    if (!record) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dropped(*record, hitTest(event->position().toPoint()).row);
}

} // namespace orv
