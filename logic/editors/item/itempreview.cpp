#include "itempreview.h"

#include "itemedit.h"

#include "logic/document/calc_base.h"
#include "logic/document/calc_money.h"
#include "logic/document/calc_texts.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/text/itemtext.h"
#include "logic/text/taginsert.h"
#include "logic/text/tagtext.h"

namespace orv::itempreview {

namespace {

const QString kEmpty = QStringLiteral("");

// Whole and decimal numbers with an optional sign, blanks around them allowed.
bool readsAsNumber(const QString &text)
{
    bool ok = false;
    (void)text.trimmed().toDouble(&ok);
    return ok;
}

// A whole number column below 1; a null is no such value.
bool below1(const Value &value)
{
    return !value.isNull() && value.toInt() < 1;
}

// The edited item as the item passes read it: the form's row and the dialog's own sub-item list,
// which is what OK writes back.
class PreviewItem : public text::ItemTagSource
{
public:
    PreviewItem(const ItemEdit &edit, const calc::DocCtx &ctx) : m_edit(edit), m_ctx(ctx) { }

    Record item() const override { return m_ctx.item(1); }
    QString packageName() const override { return itempreview::packageName(m_edit); }
    Decimal extraAmount() const override { return calc::perPersonShare(m_ctx, 1); }
    // The dialog edits main items only; its sub-items are rows of its list.
    bool isMainItem() const override { return true; }
    QList<text::SubItemTagValues> subItems() const override
    {
        QList<text::SubItemTagValues> subs;
        const Table &list = *m_edit.subItems();
        for (int row = 1; row <= list.rowCount(); ++row) {
            const Record s = list.record(row);
            const Value ifsx = s.value(col::ifsx);
            const Value jdid = s.value(col::jdid);
            if (below1(s.value(col::ssjdid)) || below1(jdid))
                continue;
            const qint64 selection = ifsx.isNull() ? 0 : ifsx.toInt();
            // The sub-item's template without its tags: it is not expanded here.
            QString detail = kEmpty;
            if (selection > 0 && !text::isBlank(s.text(col::jdsm)))
                detail = text::displayTextOfExpanded(s.text(col::jdsm));
            text::SubItemTagValues sub {std::nullopt, calc::name(s), detail, selection == 1,
                                        calc::costTotal(s)};
            if (!jdid.isNull())
                sub.id = jdid.toInt();
            subs.append(sub);
        }
        return subs;
    }
    QString builtInAutoText() const override { return calc::autoItemText(m_ctx, 1); }

private:
    const ItemEdit &m_edit;
    const calc::DocCtx &m_ctx;
};

} // namespace

QString packageName(const ItemEdit &edit)
{
    const Value tcid = edit.formValue(col::tcid);
    if (tcid.isNull())
        return kEmpty;
    for (const PackageChoice &package : edit.packages()) {
        if (package.jdid == tcid.toInt())
            return package.name.isNull() || readsAsNumber(package.name) ? kEmpty : package.name;
    }
    return kEmpty;
}

QString previewText(const ItemEdit &edit, const QString &autoTemplate)
{
    const Table &form = *edit.form();
    if (form.rowCount() < 1 || text::isBlank(form.text(1, col::jdsm)))
        return kEmpty;
    // The item first, then its sub-items: the rows the dialog's costing reads too.
    Table work = form.emptyCopy();
    (void)form.copyRows(1, 1, Buffer::Primary, work, 0);
    const Table &subs = *edit.subItems();
    if (subs.rowCount() >= 1)
        (void)subs.copyRows(1, subs.rowCount(), Buffer::Primary, work, 0);
    const calc::DocCtx ctx(work, *edit.tables().days, *edit.tables().header, edit.headCount());
    text::TagPair t {text::withLineBreaks(form.text(1, col::jdsm)), autoTemplate};
    text::applyItemTags(t, PreviewItem(edit, ctx), text::Marking::Plain);
    return text::displayTextOfExpanded(t.text);
}

int insertTag(ItemEdit &edit, int caret, const QString &inserted)
{
    const Value stored = edit.formValue(col::jdsm);
    const text::CaretInsertion result
        = text::insertAtCaret(stored.isNull() ? kEmpty : stored.toString(), caret, inserted);
    (void)edit.setFormValue(col::jdsm, result.text);
    return result.caret;
}

void clearTemplate(ItemEdit &edit)
{
    (void)edit.setFormValue(col::jdsm, kEmpty);
}

void convertToText(ItemEdit &edit)
{
    Table &form = *edit.form();
    if (form.rowCount() < 1)
        return;
    form.setValue(1, col::jdsm, form.value(1, col::xmsm));
}

} // namespace orv::itempreview
