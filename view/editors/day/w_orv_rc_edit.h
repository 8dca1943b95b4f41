#pragma once

#include "logic/editors/day/dayedit.h"
#include "view/editors/editordialog.h"

#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orv {

class uo_bjd;

// The day dialog "行程附加信息": one day's name, region, distance, lodging, transport, guide and meal
// flags with their texts. A thin view of DayEdit: every field the user leaves goes into the edit's
// form, OK puts the form back in place of the day and closes with the day id.
class w_orv_rc_edit : public EditorDialog
{
    Q_OBJECT

public:
    explicit w_orv_rc_edit(QWidget *parent = nullptr);
    ~w_orv_rc_edit() override;

    static DocumentBundle documentTables(const uo_bjd &doc);
    // Opens the dialog modally on the day; the day id after a save, nothing otherwise (a failed set-up
    // included).
    static std::optional<int> openModal(qint64 rcid, const DocumentBundle &tables, QWidget *parent);

    // The set-up; false after its message (the dialog is then not shown).
    bool ue_opened(qint64 rcid, const DocumentBundle &tables);
    const DayEdit &edit() const { return m_edit; }

    // For tests: a form field by column (QLineEdit or editable QComboBox), a flag's mark, the buttons.
    QWidget *field(const QString &column) const { return m_fields.value(column.toLower()); }
    QCheckBox *flag(const QString &column) const { return m_flags.value(column.toLower()); }

protected:
    bool storeTyped() override;
    int save() override;
    editors::CloseAnswer closeQuestion() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *lineField(const QString &column);
    QComboBox *regionField(const QString &column);
    QCheckBox *flagField(const QString &column, const QString &caption);
    void commit(const QString &column, const QString &text);
    // Commits the fields typed into and not yet left, as leaving them would.
    void commitPending();
    void refresh();

    DayEdit m_edit;
    QHash<QString, QWidget *> m_fields;
    QHash<QString, QCheckBox *> m_flags;
    // Fields typed into since their last commit: only these are committed, so an untouched empty field
    // never turns a null into an empty text.
    QHash<QString, bool> m_typed;
    bool m_loading = false;
};

} // namespace orv
