#include "configvaluedelegate.h"

#include "logic/settings/configlistmodel.h"
#include "logic/settings/configoptions.h"
#include "view/widgets/editablecombo.h"

#include <QComboBox>
#include <QLineEdit>

namespace orv {

namespace {

std::optional<ValueChooser> chooserFor(const ConfigOptions &options, const QModelIndex &index)
{
    const auto *model = qobject_cast<const ConfigListModel *>(index.model());
    if (!model)
        return std::nullopt;
    return options.valueChooser(model->list(), index.row() + 1, model->columnName(index.column()));
}

} // namespace

ConfigValueDelegate::ConfigValueDelegate(ConfigOptions &options, QObject *parent)
    : QStyledItemDelegate(parent), m_options(options)
{ }

QWidget *ConfigValueDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const std::optional<ValueChooser> chooser = chooserFor(m_options, index);
    if (!chooser)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    if (chooser->allowEdit)
        makeEditableCombo(combo);
    for (const ValueChooser::Entry &entry : chooser->entries) {
        // Several stored values may share one text (the built-in text of a blank template); the
        // first one is the value the entry stores.
        if (combo->findText(entry.display, Qt::MatchExactly) < 0)
            combo->addItem(entry.display, entry.value);
    }
    return combo;
}

void ConfigValueDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString value = index.data(Qt::EditRole).toString();
    const std::optional<ValueChooser> chooser = chooserFor(m_options, index);
    const QString shown = chooser ? chooser->displayFor(value) : value;
    const int found = combo->findText(shown, Qt::MatchExactly);
    if (found >= 0) {
        combo->setCurrentIndex(found);
    } else if (combo->isEditable()) {
        combo->setEditText(value);
    } else {
        // A stored value the chooser no longer offers (a template file since removed) stays
        // selectable, so opening the editor never changes the value by itself.
        combo->insertItem(0, value, value);
        combo->setCurrentIndex(0);
    }
}

void ConfigValueDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo) {
        // An editor left without a change must not mark the row as changed.
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line || line->text() != index.data(Qt::EditRole).toString())
            QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString stored = index.data(Qt::EditRole).toString();
    QString value;
    if (combo->isEditable()) {
        const std::optional<ValueChooser> chooser = chooserFor(m_options, index);
        const QString text = combo->currentText();
        // One shown text can stand for several stored values (the built-in text for " " and for an
        // empty value): a text left as the stored value shows keeps that value.
        if (chooser && text == chooser->displayFor(stored))
            value = stored;
        else
            value = chooser ? chooser->valueFor(text) : text;
    } else {
        value = combo->currentData().toString();
    }
    if (value != stored)
        model->setData(index, value, Qt::EditRole);
}

} // namespace orv
