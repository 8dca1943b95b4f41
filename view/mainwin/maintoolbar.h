#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace orv {

class uo_icobutton;

// Names of the main window's toolbar buttons; menus, the router and the window use these.
namespace tb {
inline const QString uo_hsb = QStringLiteral("uo_hsb");
inline const QString uo_flash = QStringLiteral("uo_flash");
inline const QString uo_exit = QStringLiteral("uo_exit");
inline const QString uo_jsq = QStringLiteral("uo_jsq");
inline const QString uo_tools = QStringLiteral("uo_tools");
inline const QString uo_dwnmb = QStringLiteral("uo_dwnmb");
inline const QString uo_word = QStringLiteral("uo_word");
inline const QString uo_save = QStringLiteral("uo_save");
inline const QString uo_mbnew = QStringLiteral("uo_mbnew");
inline const QString uo_mbopen = QStringLiteral("uo_mbopen");
inline const QString uo_mbsaveas = QStringLiteral("uo_mbsaveas");
inline const QString uo_undo = QStringLiteral("uo_undo");
inline const QString uo_redo = QStringLiteral("uo_redo");
inline const QString uo_find = QStringLiteral("uo_find");
inline const QString uo_addxc = QStringLiteral("uo_addxc");
inline const QString uo_addxm = QStringLiteral("uo_addxm");
inline const QString uo_addtc = QStringLiteral("uo_addtc");
inline const QString uo_mb = QStringLiteral("uo_mb");
inline const QString uo_sq = QStringLiteral("uo_sq");
inline const QString uo_clearjg = QStringLiteral("uo_clearjg");
} // namespace tb

// One toolbar button as the window places it; positions and sizes in window units, pictures relative
// to the program folder.
struct ToolbarButtonPlace
{
    enum class Kind { h16, v32 };

    QString name;
    Kind kind;
    QPoint pos;
    QString caption;
    QString tooltip;
    QString normal;
    QString hover;
    QString disabled;
    bool visible = true;
};

// One etched frame line; endpoints in window units, thickness 4.
struct FrameLine
{
    QString name;
    QPoint from;
    QPoint to;
    // A dark line of the groove (the window colours these at opening); else a white one.
    bool dark = false;
};

// The twenty buttons in creation order.
const QList<ToolbarButtonPlace> &toolbarButtons();
// The forty frame lines of the five groups.
const QList<FrameLine> &toolbarFrameLines();

// The band of caption picture buttons along the top of the main window, with the etched frames of its
// five groups (file, editing, output, toolbox, close). Each button's ue_clicked is its command; the
// band itself runs none. The band does not move when the window resizes.
class MainToolbar : public QWidget
{
    Q_OBJECT

public:
    // Height of the band in window units: the document control starts right below it.
    static constexpr int kHeightUnits = 372;
    // The width of an h16 button here; its height and the v32 size are those of the class.
    static constexpr int kH16WidthUnits = 361;

    explicit MainToolbar(QWidget *parent = nullptr);

    // The button of that name, or null.
    uo_icobutton *button(const QString &name) const;
    // Every button in creation order.
    QList<uo_icobutton *> buttons() const { return m_buttons; }

    // Colour of the dark groove lines; as designed the top and bottom ones are navy and the side ones
    // take the text colour until the window sets one colour for all.
    void setDarkLineColour(const QColor &colour);
    QColor lineColour(const FrameLine &line) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<uo_icobutton *> m_buttons;
    QMap<QString, uo_icobutton *> m_byName;
    QColor m_darkLines;
};

} // namespace orv
