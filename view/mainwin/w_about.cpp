/*
 * Builds and shows a single about window. The constructor creates the fixed parts and leaves the
 * address and version empty; open() then colours the window, fills those two texts, and calls
 * placeTexts, which needs the final texts to measure them. The help page comes last, through a
 * posted ue_showweb. A static QPointer tracks the window, so a second open() raises it instead of
 * building another.
 */
#include "w_about.h"

#include "app/appversion.h"
#include "app/orvanta.h"
#include "common/programfont.h"
#include "common/windowunits.h"
#include "helppanel.h"
#include "runtime/postqueue.h"
#include "view/widgets/picturepixmap.h"
#include "view/widgets/uo_picbutton2.h"
#include "view/windowcolour.h"
#include "w_message.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

namespace orv {

namespace {

const QString kTitle = QStringLiteral("关于Orvanta澜帆计调");
const QString kLogo = QStringLiteral("Resource\\logo.jpg");

// Where a text was designed to be, in pixels.
constexpr char kDesignProperty[] = "designRect";

constexpr int kWidthUnits = 2926;
constexpr int kHeightUnits = 1724;

} // namespace

QPointer<w_about> w_about::s_instance;

QString w_about::versionLine()
{
    return QStringLiteral("DB:") + kDataVersion + QStringLiteral(" SOFT:") + kSoftwareVersion;
}

w_about::w_about(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    // Closing deletes the window, and the QPointer s_instance then becomes null by itself, so the
    // next open() builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    // The design values are window units, which xPixels and yPixels turn into pixels; don't pass
    // them to Qt directly.
    setFixedSize(xPixels(kWidthUnits), yPixels(kHeightUnits));
    setFont(programFont(9));

    // A group box without caption: an etched frame around the information lines.
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("gb_1"));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame->setGeometry(unitsRect(777, 176, 2053, 1164));

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("p_1"));
    m_logo->setFrameStyle(QFrame::Box | QFrame::Plain);
    const QPixmap logo
        = picturePixmap(uo_picbutton2::pictureFile(globals().as_apppath + QLatin1Char('\\') + kLogo));
    const QRect logoRect = unitsRect(37, 40, 677, 1464);
    // Without a picture the label keeps its designed rectangle and shows as an empty bordered box.
    if (logo.isNull()) {
        m_logo->setGeometry(logoRect);
    } else {
        // The picture's own size inside the border.
        m_logo->setPixmap(logo);
        // The border lies inside the label's rectangle, so it is added on both sides: with a frame
        // width of 1, a 200 by 300 picture needs a label of 202 by 302.
        const int frame = 2 * m_logo->frameWidth();
        m_logo->setGeometry(
            QRect(logoRect.topLeft(), logo.deviceIndependentSize().toSize() + QSize(frame, frame)));
    }

    addText(QStringLiteral("st_1"), kAppName, 791, 76, 599, 64)->setFont(programFont(11, true));
    addText(QStringLiteral("st_9"), QStringLiteral("——旅行社计调专用软件"), 1417, 92, 727, 48);
    addText(QStringLiteral("st_8"), QStringLiteral("网站："), 891, 592, 233, 60);
    // The text is filled in by open(), as is that of st_ver below.
    m_web = addText(QStringLiteral("st_web"), QString(), 1179, 588, 905, 60);
    addText(QStringLiteral("st_2"), QStringLiteral("版本："), 896, 696, 233, 60);
    m_version = addText(QStringLiteral("st_ver"), QString(), 1175, 696, 613, 60);
    addText(QStringLiteral("st_7"), QStringLiteral("客服："), 896, 1096, 233, 60);

    // The web address looks like a link but does nothing when clicked.
    QFont linkFont = m_web->font();
    linkFont.setUnderline(true);
    m_web->setFont(linkFont);
    m_web->setCursor(Qt::PointingHandCursor);
    for (QLabel *label : {m_web, m_version}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
        label->setPalette(palette);
    }

    m_browser = new HelpPanel(this);
    m_browser->setGeometry(unitsRect(1175, 1080, 1426, 100));

    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("cb_1"));
    m_close->setGeometry(unitsRect(1618, 1420, 402, 84));
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

QLabel *w_about::addText(const QString &name, const QString &text, int x, int y, int width, int height)
{
    // The rectangle is only recorded here as a property. The label gets its geometry in
    // placeTexts, once its font and text are final, so a label added without that later call stays
    // unplaced.
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setProperty(kDesignProperty, unitsRect(x, y, width, height));
    return label;
}

// A text keeps its designed place and is never cut: it grows to one line of its font and its text.
void w_about::placeTexts()
{
    for (QLabel *label : findChildren<QLabel *>()) {
        // The search also finds labels that addText did not make, such as the logo. They have no
        // such property, which reads as a null rectangle, and keep their own geometry.
        const QRect design = label->property(kDesignProperty).toRect();
        if (design.isNull())
            continue;
        const QFontMetrics metrics = label->fontMetrics();
        // Extra height is split above and below, so the text stays on its designed centre line: a
        // design height of 20 with a font height of 24 gives a line of 24 that starts 2 pixels
        // higher. Extra width goes to the right only.
        const int lineHeight = std::max(design.height(), metrics.height());
        label->setGeometry(design.x(), design.y() - (lineHeight - design.height()) / 2,
                           std::max(design.width(), metrics.horizontalAdvance(label->text()) + 2),
                           lineHeight);
    }
}

w_about *w_about::open(QWidget *parent)
{
    // showNormal also brings the window back when it is minimized, which raise alone would not do.
    if (s_instance) {
        s_instance->showNormal();
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    s_instance = new w_about(parent);
    w_about *window = s_instance;

    applyWindowColour(window);
    applyWindowColour(window->m_frame);
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // The logo is left out and keeps its own palette.
        if (label != window->m_logo)
            applyWindowColour(label);
    }
    window->m_version->setText(versionLine());
    window->m_web->setText(globals().mrwz_web);
    window->placeTexts();

    centreOnScreen(window);
    window->show();
    // Posting lets open() return without waiting for the page to be written and loaded.
    PostQueue::post(window, [window] { window->ue_showweb(); });
    return window;
}

w_about *w_about::instance()
{
    return s_instance;
}

// The result of showPage is dropped on purpose: the window stays usable when the page can't be
// shown.
void w_about::ue_showweb()
{
    (void)m_browser->showPage(helpPagePath(globals().as_apppath, kAboutHelpFile),
                              abouthelpPage(makerWebAddress()));
}

} // namespace orv
