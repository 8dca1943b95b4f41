#pragma once

#include "updatepass.h"

#include <QNetworkAccessManager>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace orv {

// The release notes come from the network, so they are shown as a passive page: no scripts (the
// browser runs none), no link followed, and no resource loaded by any path, local files least of all.
// The page's document answers every resource itself (style sheets, pictures, backgrounds) with an empty
// one: a document asked for a resource its view gives no value for reads the named file itself, and
// a picture without a value is read from its file by the painter.
class ReleaseNotesView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ReleaseNotesView(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
};

// The updater's one window: the status label, the release notes, the progress box and the download's
// progress bar. It runs one update pass and closes itself a while after the pass has ended.
class w_qvupdater : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCloseDelayMs = 10000;

    explicit w_qvupdater(UpdateSettings settings, int closeDelayMs = kCloseDelayMs,
                         QWidget *parent = nullptr);

    // Starts the pass once the event loop runs, whether or not the window is shown.
    void start();

    UpdatePass &pass() { return *m_pass; }
    ReleaseNotesView *releaseNotesView() const { return m_notes; }
    QPlainTextEdit *progressBox() const { return m_progressBox; }
    QProgressBar *progressBar() const { return m_progressBar; }
    bool closeTimerActive() const { return m_closeTimer.isActive(); }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QNetworkAccessManager m_network;
    QLabel *m_status = nullptr;
    ReleaseNotesView *m_notes = nullptr;
    QPlainTextEdit *m_progressBox = nullptr;
    QProgressBar *m_progressBar = nullptr;
    UpdatePass *m_pass = nullptr;
    QTimer m_closeTimer;
};

} // namespace orv
