/*
 * Holds the toolbar as two tables in window units, one of buttons and one of frame lines, and
 * builds and paints the widget from them. The constructor creates the buttons in table order and
 * files them by name, the key that the menu and MainCommands use to reach them. Positions are
 * converted to pixels where they are used. The frames are drawn in paintEvent() with colours from
 * lineColour(), so a new dark colour needs only a repaint.
 */
#include "maintoolbar.h"

#include "uo_pcibutton.h"

#include "common/windowunits.h"

#include <QPainter>

#include <algorithm>

namespace orv {

namespace {

using Kind = ToolbarButtonPlace::Kind;

// Joins the folder and the file name: "wbsave.bmp" becomes "Resource\wbsave.bmp".
QString picture(const char *file)
{
    return QStringLiteral("Resource\\") + QLatin1String(file);
}

// The three picture names come in the order normal, hover, disabled. All are plain C strings, so
// the compiler does not notice when two are swapped.
ToolbarButtonPlace place(const QString &name, Kind kind, int x, int y, const QString &caption,
                         const QString &tooltip, const char *normal, const char *hover, const char *disabled,
                         bool visible = true)
{
    return {name,   kind, QPoint(x, y), caption, tooltip, picture(normal), picture(hover), picture(disabled),
            visible};
}

// Every button of a kind has the same size, so the table stores only positions. The small buttons
// are 104 units high but stand 100 apart in their columns, so neighbours overlap by 4 units.
QSize sizeUnits(Kind kind)
{
    return kind == Kind::v32 ? QSize(242, 312) : QSize(MainToolbar::kH16WidthUnits, 104);
}

// As designed, before the window gives every dark line one colour.
const QColor kDesignedNavy(0, 0, 128);
// Colour of the light lines, which setDarkLineColour() does not affect.
const QColor kWhite(255, 255, 255);

} // namespace

// The order here is the order of creation and of buttons(). The two entries with a trailing false
// are still created and can be found by name, but stay hidden. Only uo_tools, uo_undo, uo_redo and
// uo_sq have a disabled picture of their own; the rest repeat the normal one. The table is static,
// so the returned reference stays valid.
const QList<ToolbarButtonPlace> &toolbarButtons()
{
    static const QList<ToolbarButtonPlace> buttons = {
        place(tb::uo_hsb, Kind::v32, 2587, 32, QStringLiteral("核算表"), QStringLiteral("导出核算表 Ctrl+D"),
              "wbexcel.bmp", "wbexcel2.bmp", "wbexcel.bmp"),
        place(tb::uo_flash, Kind::v32, 814, 32, QStringLiteral("刷新"), QStringLiteral("刷新"),
              "wbreflash.bmp", "wbreflash2.bmp", "wbreflash.bmp"),
        place(tb::uo_exit, Kind::v32, 3305, 32, QStringLiteral("关闭"), QStringLiteral("关闭"), "wbclose.bmp",
              "wbclose2.bmp", "wbclose.bmp"),
        place(tb::uo_jsq, Kind::v32, 4096, 20, QStringLiteral("计算器"), QStringLiteral("打开计算器"),
              "wbjsq.bmp", "wbjsq2.bmp", "wbjsq.bmp", false),
        place(tb::uo_tools, Kind::v32, 2953, 32, QStringLiteral("工具箱"),
              QStringLiteral("打开/关闭工具箱窗口"), "wbtool.bmp", "wbtool2.bmp", "wbtool3.bmp"),
        place(tb::uo_dwnmb, Kind::h16, 2656, 156, QStringLiteral("下载模板"),
              QStringLiteral("下载当前报价单的输出模板"), "wbmwmbs.bmp", "wbmwmbs2.bmp", "wbmwmbs.bmp",
              false),
        place(tb::uo_word, Kind::v32, 1929, 32, QStringLiteral("报价单"), QStringLiteral("发布报价单 Ctrl+B"),
              "wbword.bmp", "wbword2.bmp", "wbword.bmp"),
        place(tb::uo_save, Kind::v32, 430, 32, QStringLiteral("保存"), QStringLiteral("保存 Ctrl+S"),
              "wbsave.bmp", "wbsave2.bmp", "wbsave.bmp"),
        place(tb::uo_mbnew, Kind::h16, 59, 40, QStringLiteral("新建"), QStringLiteral("新建"), "wbmnew.bmp",
              "wbmnew2.bmp", "wbmnew.bmp"),
        place(tb::uo_mbopen, Kind::h16, 59, 140, QStringLiteral("打开"), QStringLiteral("打开"),
              "wbmopen.bmp", "wbmopen2.bmp", "wbmopen.bmp"),
        place(tb::uo_mbsaveas, Kind::h16, 59, 240, QStringLiteral("另存为"), QStringLiteral("另存为"),
              "wbmsave.bmp", "wbmsave2.bmp", "wbmsave.bmp"),
        place(tb::uo_undo, Kind::h16, 1088, 36, QStringLiteral("撤消操作"), QStringLiteral("撤消操作"),
              "wbmundo.bmp", "wbmundo2.bmp", "wbmundo3.bmp"),
        place(tb::uo_redo, Kind::h16, 1088, 136, QStringLiteral("重复操作"), QStringLiteral("重复操作"),
              "wbmredo.bmp", "wbmredo2.bmp", "wbmredo3.bmp"),
        place(tb::uo_find, Kind::h16, 1088, 236, QStringLiteral("查找内容"),
              QStringLiteral("查找内容 Ctrl+F"), "wbmfind.bmp", "wbmfind2.bmp", "wbmfind.bmp"),
        place(tb::uo_addxc, Kind::h16, 1445, 36, QStringLiteral("增加行程"), QStringLiteral("增加行程"),
              "wbmxc.bmp", "wbmxc2.bmp", "wbmxc.bmp"),
        place(tb::uo_addxm, Kind::h16, 1445, 136, QStringLiteral("增加项目"),
              QStringLiteral("增加项目 Ctrl+A"), "wbmaddxm.bmp", "wbmaddxm2.bmp", "wbmaddxm.bmp"),
        place(tb::uo_addtc, Kind::h16, 1445, 236, QStringLiteral("增加套餐"), QStringLiteral("增加套餐"),
              "wbmtc.bmp", "wbmtc2.bmp", "wbmtc.bmp"),
        place(tb::uo_mb, Kind::h16, 2203, 36, QStringLiteral("模板管理"), QStringLiteral("模板管理"),
              "wbmmbedit.bmp", "wbmmbedit2.bmp", "wbmmbedit.bmp"),
        place(tb::uo_sq, Kind::h16, 2203, 136, QStringLiteral("接口管理"), QStringLiteral("接口管理"),
              "wbmsjedit.bmp", "wbmsjedit2.bmp", "wbmsjedit3.bmp"),
        place(tb::uo_clearjg, Kind::h16, 2203, 236, QStringLiteral("清除价格"), QStringLiteral("清除价格"),
              "wbmclearjg.bmp", "wbmclearjg2.bmp", "wbmclearjg.bmp"),
    };
    return buttons;
}

// Each group is a frame of eight lines, with every dark line paired with a white one 4 or 5 units
// away, which gives an engraved edge. In the file frame the dark top line is at y 20 and its white
// partner at y 24. Later lines are painted over earlier ones where they meet.
const QList<FrameLine> &toolbarFrameLines()
{
    // The number only forms the name, so 4 gives "ln_4"; it has no influence on the drawing order.
    const auto line = [](int number, int x1, int y1, int x2, int y2, bool dark) {
        return FrameLine {QStringLiteral("ln_%1").arg(number), QPoint(x1, y1), QPoint(x2, y2), dark};
    };
    static const QList<FrameLine> lines = {
        // file
        line(4, 27, 20, 727, 20, true),
        line(3, 27, 24, 722, 24, false),
        line(2, 27, 352, 727, 352, true),
        line(1, 27, 356, 722, 356, false),
        line(5, 27, 24, 27, 356, true),
        line(6, 32, 28, 32, 348, false),
        line(7, 727, 20, 727, 352, true),
        line(8, 722, 24, 722, 344, false),
        // editing
        line(28, 786, 20, 1829, 20, true),
        line(27, 786, 24, 1819, 24, false),
        line(26, 786, 352, 1829, 352, true),
        line(25, 786, 356, 1819, 356, false),
        line(29, 782, 24, 782, 356, true),
        line(30, 786, 28, 786, 348, false),
        line(31, 1829, 24, 1829, 356, true),
        line(32, 1824, 28, 1824, 352, false),
        // output
        line(12, 1888, 20, 2875, 20, true),
        line(11, 1888, 24, 2871, 24, false),
        line(10, 1883, 352, 2875, 352, true),
        line(9, 1883, 356, 2871, 356, false),
        line(13, 1883, 20, 1883, 352, true),
        line(14, 1888, 24, 1888, 344, false),
        line(15, 2875, 24, 2875, 356, true),
        line(16, 2871, 28, 2871, 348, false),
        // toolbox
        line(50, 2930, 20, 3232, 20, true),
        line(49, 2926, 24, 3227, 24, false),
        line(22, 2930, 352, 3232, 352, true),
        line(21, 2930, 356, 3227, 356, false),
        line(51, 2926, 24, 2926, 356, true),
        line(52, 2930, 28, 2930, 348, false),
        line(53, 3232, 24, 3232, 356, true),
        line(54, 3227, 28, 3227, 348, false),
        // close
        line(44, 3282, 20, 3575, 20, true),
        line(43, 3278, 24, 3561, 24, false),
        line(42, 3282, 352, 3570, 352, true),
        line(33, 3282, 356, 3561, 356, false),
        line(45, 3278, 24, 3278, 356, true),
        line(46, 3282, 28, 3282, 348, false),
        line(47, 3570, 24, 3570, 356, true),
        line(48, 3566, 28, 3566, 348, false),
    };
    return lines;
}

// The buttons are children of the toolbar, which deletes them; m_buttons and m_byName only point
// to them.
MainToolbar::MainToolbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolbar"));
    for (const ToolbarButtonPlace &s : toolbarButtons()) {
        const PicButtonNames names {s.normal, s.hover, s.disabled, s.tooltip, s.caption};
        // The cast gives both branches of the conditional a common type, which two unrelated
        // pointer types would not have.
        uo_icobutton *button = s.kind == Kind::v32
            ? static_cast<uo_icobutton *>(new uo_pcibuttonv32(names, this))
            : new uo_pcibuttonh16(names, this);
        button->setObjectName(s.name);
        const QSize size = sizeUnits(s.kind);
        button->setGeometry(unitsRect(s.pos.x(), s.pos.y(), size.width(), size.height()));
        // Hiding a button explicitly keeps it hidden when the toolbar is shown later, as Qt then
        // shows only children that were not hidden.
        button->setVisible(s.visible);
        m_buttons.append(button);
        m_byName.insert(s.name, button);
    }
    // A second pass is needed because each newly created child lies on top of the earlier ones.
    // Raising in list order puts uo_mbopen, which starts at y 140, above uo_mbnew, which ends at y
    // 144.
    for (uo_icobutton *button : std::as_const(m_buttons)) {
        // isVisible() would be false for every button here, since the toolbar itself is not on
        // screen yet; isVisibleTo() asks whether the button would show along with it.
        if (button->isVisibleTo(this) && qobject_cast<uo_pcibuttonh16 *>(button))
            button->raise();
    }
}

// Gives null for an unknown name, so callers test the result before using it.
uo_icobutton *MainToolbar::button(const QString &name) const
{
    return m_byName.value(name);
}

// An invalid colour brings the designed colours back, because lineColour() uses this one only
// while it is valid.
void MainToolbar::setDarkLineColour(const QColor &colour)
{
    m_darkLines = colour;
    update();
}

// Light lines are white; dark ones take the colour set by the window, or else their designed
// colour.
QColor MainToolbar::lineColour(const FrameLine &line) const
{
    if (!line.dark)
        return kWhite;
    if (m_darkLines.isValid())
        return m_darkLines;
    const bool horizontal = line.from.y() == line.to.y();
    return horizontal ? kDesignedNavy : palette().color(QPalette::WindowText);
}

QSize MainToolbar::sizeHint() const
{
    int right = 0;
    for (const FrameLine &line : toolbarFrameLines())
        right = std::max({right, line.from.x(), line.to.x()});
    // A line drawn at pixel x needs a width of x + 1 to be seen; the 2 leaves one pixel more.
    return QSize(xPixels(right) + 2, yPixels(kHeightUnits));
}

// Qt paints children after their parent, so the buttons lie over the frame lines.
void MainToolbar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (const FrameLine &line : toolbarFrameLines()) {
        // The coordinates are converted but the pen is not, so lines stay one pixel wide at any
        // unit scale.
        painter.setPen(QPen(lineColour(line), 1));
        painter.drawLine(QPoint(xPixels(line.from.x()), yPixels(line.from.y())),
                         QPoint(xPixels(line.to.x()), yPixels(line.to.y())));
    }
}

} // namespace orv
