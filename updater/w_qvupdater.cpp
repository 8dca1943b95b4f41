/*
 * Builds the updater's window and ties it to one UpdatePass, whose signals fill the notes, the
 * progress box and the bar. When the pass reports that it has finished, a single-shot timer starts
 * and later closes the window. The release notes are drawn by a view and a document that both
 * answer resource requests with empty values. start() only queues the pass, so the constructor's
 * connections are all in place before the pass can send its first signal.
 */
#include "w_qvupdater.h"

#include "common/programfont.h"
#include "common/windowunits.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>

namespace orv {

namespace {

const QColor kBackground(247, 245, 230);

void paintBackground(QWidget *widget)
{
    // Both roles are set because a label draws on Window while a text box draws its page with
    // Base. Without the auto fill a child label would leave its parent's pixels showing.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::Base, kBackground);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// An empty resource of the kind asked for: a value, so that nothing goes on to look for the file.
QVariant emptyResource(int type)
{
    switch (type) {
    case QTextDocument::ImageResource: {
        // A default QImage would be null and count as no picture, so one transparent pixel stands
        // in: valid, yet invisible.
        QImage nothing(1, 1, QImage::Format_ARGB32);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    case QTextDocument::StyleSheetResource:
        return QString();
    default:
        return QByteArray();
    }
}

class PassiveDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &) override { return emptyResource(type); }
};

} // namespace

ReleaseNotesView::ReleaseNotesView(QWidget *parent) : QTextBrowser(parent)
{
    // The view is the document's parent and deletes it. Content set before this call would stay
    // with the old document.
    setDocument(new PassiveDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
}

QVariant ReleaseNotesView::loadResource(int type, const QUrl &)
{
    return emptyResource(type);
}

w_qvupdater::w_qvupdater(UpdateSettings settings, int closeDelayMs, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Orvanta澜帆计调－自动升级"));
    setFixedSize(xPixels(2021), yPixels(716));
    // Comes after setFixedSize because rect() must already have the final size for the centring to
    // be right.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    m_status = new QLabel(QStringLiteral("自动升级状态："), this);
    m_status->setGeometry(unitsRect(27, 24, 969, 64));
    m_status->setFont(programFont(10));
    m_notes = new ReleaseNotesView(this);
    m_notes->setGeometry(unitsRect(1038, 20, 951, 88));
    m_progressBox = new QPlainTextEdit(this);
    m_progressBox->setGeometry(unitsRect(18, 108, 1970, 500));
    m_progressBox->setReadOnly(true);
    m_progressBox->setFont(programFont(9));
    m_progressBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setGeometry(unitsRect(18, 624, 1970, 64));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_status),
                            static_cast<QWidget *>(m_progressBox)})
        paintBackground(widget);

    m_pass = new UpdatePass(&m_network, std::move(settings), this);
    connect(m_pass, &UpdatePass::releaseNotes, m_notes, &QTextBrowser::setHtml);
    connect(m_pass, &UpdatePass::progressText, this, [this](const QString &text) {
        // The box shows lines; the texts end with CR LF as they are written to the log.
        QString line = text;
        if (line.endsWith(QStringLiteral("\r\n")))
            line.chop(2);
        m_progressBox->appendPlainText(line);
    });
    connect(m_pass, &UpdatePass::downloadProgress, this, [this](qint64 received, qint64 total) {
        // A total of 0 would divide by zero and a negative one gives no percentage, so the bar
        // then keeps its value. Multiplying first matters in integer division: 512 of 2048 gives
        // 51200 / 2048 = 25, not 0.
        if (total > 0)
            m_progressBar->setValue(int(received * 100 / total));
    });
    connect(m_pass, &UpdatePass::finished, this, [this] { m_closeTimer.start(); });

    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(closeDelayMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &QWidget::close);
}

void w_qvupdater::start()
{
    // With m_pass as the context object, the queued call is dropped if the window and its pass are
    // destroyed before the event loop gets to it.
    QTimer::singleShot(0, m_pass, &UpdatePass::start);
}

void w_qvupdater::closeEvent(QCloseEvent *event)
{
    // The timer's close() and a close by the user both arrive here, so closed() reports either.
    event->accept();
    emit closed();
}

} // namespace orv
