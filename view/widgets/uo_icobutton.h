#pragma once

#include "uo_picbutton2.h"
#include "uo_tooltip.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;

namespace orv {

// The icon button: one picture button (p_1) with its hover, pressed and disabled pictures, a
// caption (st_1, hidden in this class's own layout) and a tooltip of its own. A click on the
// picture (once its posted click runs) or on the caption emits ue_clicked; so does calling
// ue_clicked(), which is how menus and other windows run a button's command. The enabled look
// never stops a click.
//
// Picture names are the program folder, one "\" and the relative name of the settings, with no test
// of separators or of the file; uo_picbutton2::pictureFile() finds the file. The toolbar's caption
// buttons are icon buttons with a layout and colours of their own whose ue_flash leaves out the
// program folder.
class uo_icobutton : public QWidget
{
    Q_OBJECT

public:
    // Background of the button and of its caption.
    static inline const QColor kBackground = QColor(247, 245, 230);
    // The caption's background once the pointer has moved over the picture; nothing sets it back.
    static inline const QColor kCaptionHover = QColor(250, 249, 240);

    // `appPath` is the program folder (as_apppath).
    uo_icobutton(const PicButtonNames &names, const QString &appPath, QWidget *parent = nullptr);
    ~uo_icobutton() override;

    // The settings; changed ones take effect with ue_flash.
    const PicButtonNames &names() const { return m_names; }
    void setNames(const PicButtonNames &names) { m_names = names; }

    uo_picbutton2 *p_1() const { return m_picture; }
    QLabel *st_1() const { return m_caption; }
    const uo_tooltip &tooltip() const { return m_tooltip; }

    // Writes the settings into the picture and the caption again.
    void ue_flash();
    // The look only: the normal picture (true) or the disabled one (false); clicks go on.
    void ue_enabled(bool b_enabled);

signals:
    // The button's command.
    void ue_clicked();

protected:
    // How a button class lays itself out; positions and sizes in window units.
    struct Look
    {
        QSize size;
        QRect caption;
        Qt::Alignment captionAlignment;
        bool captionVisible = false;
        QColor background;
        // ue_flash puts the program folder before the names.
        bool flashWithFolder = true;
    };

    uo_icobutton(const PicButtonNames &names, const QString &appPath, const Look &look, QWidget *parent);

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static Look iconLook();
    QString fullName(const QString &relative) const;
    void applyNames(bool withFolder);
    void pictureMoved(int xpos, int ypos);
    void placeCaption();

    PicButtonNames m_names;
    QString m_appPath;
    Look m_look;
    uo_picbutton2 *m_picture = nullptr;
    QLabel *m_caption = nullptr;
    uo_tooltip m_tooltip;
};

} // namespace orv
