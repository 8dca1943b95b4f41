#pragma once

#include "logic/editors/closequestion.h"
#include "runtime/postqueue.h"

#include <QDialog>

#include <optional>

class QCloseEvent;
class QHBoxLayout;
class QPushButton;

namespace orv {

// The modal dialog of an editor. OK stores what the user typed and saves through the editor; a save
// that holds closes the dialog with its result as closing value, a refused one keeps it open. The close
// box and Escape store what was typed and ask the editor's closing question: Yes saves as OK does
// (posted, the dialog open meanwhile), No closes without a closing value, Cancel keeps the dialog open;
// a typed value refused keeps it open without asking. Until its set-up has succeeded (setOpened) the
// dialog closes without asking.
class EditorDialog : public QDialog
{
    Q_OBJECT

public:
    // The save's result after a save that closed the dialog; nothing otherwise.
    std::optional<int> closingValue() const { return m_closingValue; }

    // OK and Cancel (for tests).
    QPushButton *cb_ok() const { return m_ok; }
    QPushButton *cb_cancel() const { return m_cancel; }

    // Makes a Dialog on `parent`, sets it up with `args` (its ue_opened) and runs it modally, holding the
    // post queue while it is open. Its closing value; nothing when the set-up failed (nothing is shown).
    template<typename Dialog, typename... Args>
    static std::optional<int> runModal(QWidget *parent, const Args &...args)
    {
        Dialog dialog(parent);
        if (!dialog.ue_opened(args...))
            return std::nullopt;
        const PostQueue::NestedLoopGuard hold;
        dialog.exec();
        return dialog.closingValue();
    }

protected:
    explicit EditorDialog(QWidget *parent);

    // Whether the set-up has succeeded; from then on closing asks.
    bool isOpened() const { return m_opened; }
    void setOpened() { m_opened = true; }

    // Makes OK ("确定", which runs cb_ok_clicked) and Cancel ("取消", which goes the way of the close box)
    // named `okName` and `cancelName`, and gives the row that holds them on its right for the dialog's
    // layout. Enter in a field presses neither (no auto-default).
    QHBoxLayout *okCancelRow(const QString &okName, const QString &cancelName);

    // OK.
    void cb_ok_clicked();

    // Stores what the user typed and has not stored yet; false when a value is refused.
    virtual bool storeTyped() = 0;
    // The editor's save: the closing value, or below 0 when the save is refused (its message shown).
    virtual int save() = 0;
    // Shows the editor after a refused save; nothing by default.
    virtual void saveRefused() { }
    // The editor's closing question, asked once what was typed is stored.
    virtual editors::CloseAnswer closeQuestion() = 0;

    void closeEvent(QCloseEvent *event) override;
    // Escape goes the way of the close box: the closing question first.
    void reject() override;

private:
    std::optional<int> m_closingValue;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_opened = false;
};

} // namespace orv
