#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace orv {

class HelpPanel;

// The about window: the logo, the program's name and tag line, its web address (mrwz_web) and
// version line, and the customer-service strip showing the about page. A modeless window with a
// title bar and a minimize box, not resizable, closed by its button cb_1 or its title bar.
class w_about : public QWidget
{
    Q_OBJECT

public:
    // Opens the about window, or brings the one already open forward. The about page is written and
    // shown once the window is on the screen (posted).
    static w_about *open(QWidget *parent = nullptr);
    // The open about window, or null.
    static w_about *instance();

    // "DB:" + the data version + " SOFT:" + the software version.
    static QString versionLine();

    // Writes the about page under the program folder and shows it in the strip; shows nothing when
    // it cannot be written.
    void ue_showweb();

    QLabel *p_1() const { return m_logo; }
    QLabel *st_web() const { return m_web; }
    QLabel *st_ver() const { return m_version; }
    HelpPanel *ole_webhelp() const { return m_browser; }
    QPushButton *cb_1() const { return m_close; }

private:
    explicit w_about(QWidget *parent);
    QLabel *addText(const QString &name, const QString &text, int x, int y, int width, int height);
    void placeTexts();

    QFrame *m_frame = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_web = nullptr;
    QLabel *m_version = nullptr;
    HelpPanel *m_browser = nullptr;
    QPushButton *m_close = nullptr;
    static QPointer<w_about> s_instance;
};

} // namespace orv
