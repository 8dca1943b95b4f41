#include "editablecombo.h"

#include <QComboBox>
#include <QCompleter>
#include <QRegularExpression>

namespace orv {

namespace {

bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+[.]?\d*|[.]\d+)\s*$)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return number.match(text).hasMatch();
}

// The drop-down's own inline completion, which leaves a number as it was typed: the line edit puts
// what this completer names for the entry found after the typed text, so naming the typed text itself
// completes nothing.
class TypedNumberCompleter : public QCompleter
{
public:
    using QCompleter::QCompleter;

    QString pathFromIndex(const QModelIndex &index) const override
    {
        const QString typed = completionPrefix();
        return isNumber(typed) ? typed : QCompleter::pathFromIndex(index);
    }
};

} // namespace

void makeEditableCombo(QComboBox *combo)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // As the drop-down makes its own completer: over its list, without regard to case, inline.
    auto *completer = new TypedNumberCompleter(combo->model(), combo);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCompletionColumn(combo->modelColumn());
    combo->setCompleter(completer);
}

} // namespace orv
