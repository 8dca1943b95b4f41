/*
 * Shows one day's additional details as a form and keeps its fields in step with m_edit, which
 * holds the values. Typing only marks a field; the text reaches m_edit when editing finishes, when
 * a flag is clicked or when storeTyped() runs. After each such step refresh() writes the values of
 * m_edit back, so the widgets show what was really taken over. ue_opened() must succeed before
 * there are values to show.
 */
#include "w_orv_rc_edit.h"

#include "common/windowunits.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "view/editors/regioncombos.h"
#include "view/widgets/editablecombo.h"
#include "view/windowcolour.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orv {

namespace {
constexpr int kWidthUnits = 2630;
constexpr int kHeightUnits = 1800;
} // namespace

w_orv_rc_edit::w_orv_rc_edit(QWidget *parent) : EditorDialog(parent)
{
    setObjectName(QStringLiteral("w_orv_rc_edit"));
    setWindowTitle(QStringLiteral("行程附加信息"));
    setModal(true);
    applyWindowColour(this);
    resize(xPixels(kWidthUnits), yPixels(kHeightUnits));

    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("dw_1"));
    auto *grid = new QGridLayout(form);
    // Labels get the form as parent here; the fields are made without one and get it when the
    // grid, already installed on the form, takes them in.
    const auto label = [form](const QString &text) { return new QLabel(text, form); };
    grid->addWidget(label(QStringLiteral("行程名称")), 0, 0);
    grid->addWidget(lineField(col::rcmc), 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("国家")), 1, 0);
    grid->addWidget(regionField(col::guo), 1, 1);
    grid->addWidget(label(QStringLiteral("省份")), 1, 2);
    grid->addWidget(regionField(col::sheng), 1, 3);
    grid->addWidget(label(QStringLiteral("城市")), 2, 0);
    grid->addWidget(regionField(col::sscs), 2, 1);
    grid->addWidget(label(QStringLiteral("乘车距离")), 2, 2);
    grid->addWidget(lineField(col::ccjl), 2, 3);
    grid->addWidget(flagField(col::ifzs, QStringLiteral("住宿")), 3, 0);
    grid->addWidget(lineField(col::zs), 3, 1, 1, 3);
    grid->addWidget(flagField(col::zc, QStringLiteral("早餐")), 4, 0);
    grid->addWidget(lineField(col::zcsm), 4, 1, 1, 3);
    grid->addWidget(flagField(col::wc, QStringLiteral("午餐")), 5, 0);
    grid->addWidget(lineField(col::wcsm), 5, 1, 1, 3);
    grid->addWidget(flagField(col::yc, QStringLiteral("晚餐")), 6, 0);
    grid->addWidget(lineField(col::ycsm), 6, 1, 1, 3);
    grid->addWidget(flagField(col::ifjt, QStringLiteral("交通")), 7, 0);
    grid->addWidget(flagField(col::dy, QStringLiteral("导游服务")), 7, 1);
    // The empty row below the last field takes up spare height, so the fields stay together at the
    // top.
    grid->setRowStretch(8, 1);
    applyWindowColour(form);

    // Enter in a field commits it; it never presses a button.
    QHBoxLayout *buttons = okCancelRow(QStringLiteral("cb_1"), QStringLiteral("cb_2"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(form, 1);
    layout->addLayout(buttons);
}

w_orv_rc_edit::~w_orv_rc_edit() = default;

DocumentBundle w_orv_rc_edit::documentTables(const uo_bjd &doc)
{
    return doc.bundle();
}

std::optional<int> w_orv_rc_edit::openModal(qint64 rcid, const DocumentBundle &tables, QWidget *parent)
{
    return runModal<w_orv_rc_edit>(parent, rcid, tables);
}

bool w_orv_rc_edit::ue_opened(qint64 rcid, const DocumentBundle &tables)
{
    // A result below 1 ends the opening before the combo boxes are filled or any field is
    // refreshed.
    if (m_edit.open(rcid, tables) < 1)
        return false;
    setOpened();
    // The static casts hold because regionField() created these three fields.
    fillRegionCombos(static_cast<QComboBox *>(field(col::guo)), static_cast<QComboBox *>(field(col::sheng)),
                     static_cast<QComboBox *>(field(col::sscs)), m_edit.regions());
    refresh();
    return true;
}

QLineEdit *w_orv_rc_edit::lineField(const QString &column)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(column);
    edit->installEventFilter(this);
    // Keys are stored in lower case; refresh() passes them on to m_edit in that form.
    m_fields.insert(column.toLower(), edit);
    // textEdited comes only from the user's typing, not from setText(), so refresh() does not mark
    // fields as typed.
    connect(edit, &QLineEdit::textEdited, this, [this, column] { m_typed.insert(column, true); });
    connect(edit, &QLineEdit::editingFinished, this, [this, column, edit] {
        // editingFinished also comes when the focus merely leaves the field; without the mark,
        // walking through the form would commit untouched values.
        if (m_typed.value(column))
            commit(column, edit->text());
    });
    return edit;
}

QComboBox *w_orv_rc_edit::regionField(const QString &column)
{
    auto *combo = new RegionCombo;
    combo->setObjectName(column);
    // Must come before lineEdit() is used, which is null while a combo box is not editable.
    makeEditableCombo(combo);
    combo->installEventFilter(this);
    // The inner line edit receives the keys while the user types, so the filter on the combo box
    // alone would miss them.
    combo->lineEdit()->installEventFilter(this);
    m_fields.insert(column.toLower(), combo);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this,
            [this, column] { m_typed.insert(column, true); });
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, column, combo] {
        if (m_typed.value(column))
            commit(column, combo->currentText());
    });
    // Choosing a list entry commits at once, typed mark or not, and uses the entry's own text.
    connect(combo, &QComboBox::activated, this,
            [this, column, combo](int index) { commit(column, combo->itemText(index)); });
    return combo;
}

QCheckBox *w_orv_rc_edit::flagField(const QString &column, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(column);
    m_flags.insert(column.toLower(), box);
    // The mark shows the form's flag: a click asks the edit, which leaves a locked flag as it is.
    connect(box, &QCheckBox::clicked, this, [this, column] {
        // Typed text goes in first, so that the flag is toggled against the current field values.
        commitPending();
        (void)m_edit.toggleFlag(column);
        // The check box has already switched itself when clicked arrives; this sets it back if the
        // flag did not change.
        refresh();
    });
    return box;
}

void w_orv_rc_edit::commit(const QString &column, const QString &text)
{
    // Changes that refresh() makes to the widgets are not input and must not be written back.
    if (m_loading)
        return;
    // Removed before refresh(), which skips marked fields; otherwise this field would go on
    // showing the typed text instead of the value m_edit now holds.
    m_typed.remove(column);
    const std::optional<DayEdit::FieldEffect> effect = m_edit.setFormValue(column, text);
    refresh();
    // A value can lead on to another field: the effect names the column and the list row to point
    // at. Nothing happens if that column is not a region combo box.
    if (effect && !effect->nextColumn.isEmpty()) {
        if (auto *next = qobject_cast<RegionCombo *>(field(effect->nextColumn))) {
            // The list opens on the first row of the chosen region without choosing it.
            next->pointAt(effect->listRow);
            next->setFocus();
        }
    }
}

void w_orv_rc_edit::commitPending()
{
    // Works on a copy of the keys because commit() removes entries from m_typed during the loop.
    const QList<QString> typed = m_typed.keys();
    for (const QString &column : typed) {
        QWidget *widget = field(column);
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            commit(column, combo->currentText());
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            commit(column, line->text());
    }
}

void w_orv_rc_edit::refresh()
{
    m_loading = true;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        // Text still being typed is left alone, so committing one field does not wipe an
        // unfinished entry in another.
        if (m_typed.value(it.key()))
            continue;
        const QString text = m_edit.formValue(it.key()).toString();
        if (auto *combo = qobject_cast<QComboBox *>(it.value())) {
            const QSignalBlocker block(combo);
            combo->setEditText(text);
        } else if (auto *line = qobject_cast<QLineEdit *>(it.value())) {
            // Setting the same text again would still move the cursor to the end, so equal text is
            // not written.
            if (line->text() != text)
                line->setText(text);
        }
    }
    for (auto it = m_flags.cbegin(); it != m_flags.cend(); ++it) {
        // Blocked so that setting the mark from the form's flag is not signalled as a change.
        const QSignalBlocker block(it.value());
        it.value()->setChecked(m_edit.flagSet(it.key()));
    }
    m_loading = false;
}

bool w_orv_rc_edit::storeTyped()
{
    // Takes in fields whose editing has not finished, such as the one that still has the focus.
    commitPending();
    return true;
}

int w_orv_rc_edit::save()
{
    return m_edit.uf_save();
}

editors::CloseAnswer w_orv_rc_edit::closeQuestion()
{
    return m_edit.closeQuery(true);
}

bool w_orv_rc_edit::eventFilter(QObject *watched, QEvent *event)
{
    // The one-row form never scrolls away from its row.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key, so neither the field nor the combo box's list acts on
        // it.
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
            return true;
    }
    return EditorDialog::eventFilter(watched, event);
}

} // namespace orv
