#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QTabWidget;

namespace orv {

// The find dialog "查找": a child window of the main window, not modal, that asks for a text and has
// the sheet searched for its next occurrence on each 查找 (or Enter in the find box). The find box offers
// the texts searched before, latest first (the application's find history); opening prefills the latest.
class w_orv_find : public QDialog
{
    Q_OBJECT

public:
    // The main window's find request (ue_findtext).
    using FindRequest = std::function<void(const QString &finddata)>;

    explicit w_orv_find(FindRequest request, QWidget *parent = nullptr);

    // The one find dialog of a main window: brought forward when it is open, else made and shown.
    static w_orv_find *showFor(QWidget *mainWindow, FindRequest request);

    QComboBox *dw_1() const { return m_findBox; }
    QPushButton *cb_1() const { return m_find; }
    QPushButton *cb_2() const { return m_cancel; }

    // 查找: records the text in the history and searches; an empty box only takes the focus.
    void cb_1_clicked();
    // Commits the typed text to the history (AcceptText of the find box).
    void acceptText();

private:
    void fillHistory();

    FindRequest m_request;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_findBox = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orv
