#include "uo_bjd.h"

#include "common/waitpointer.h"

#include "logic/document/changereach.h"
#include "logic/document/doccontext.h"
#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"
#include "logic/settings/refdata.h"
#include "logic/text/daytext.h"
#include "logic/text/itemtext.h"
#include "logic/text/packagetext.h"
#include "logic/text/standardtext.h"
#include "logic/text/taginsert.h"
#include "logic/text/tagtext.h"
#include "logic/text/textbudget.h"
#include "logic/text/textmemo.h"
#include "logic/text/texttables.h"
#include "runtime/messageservice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopedValueRollback>

namespace orv {

namespace {

// Puts `inserted` into `column` of the view's current row at the caret, replacing the selection, and
// leaves the caret behind it. Returns false when the view has no current row.
bool insertAtCaret(TemplateView &view, Table &table, const QString &column, const QString &inserted)
{
    view.setFocus();
    view.deleteSelection();
    // The caret is read before the edit is committed: committing does not move it, but the sheet's
    // edit field closes with the commit.
    const int caret = view.caretPosition();
    (void)view.acceptText();
    const int row = view.currentRow();
    if (row < 1 || row > table.rowCount())
        return false;
    const text::CaretInsertion result = text::insertAtCaret(table.text(row, column), caret, inserted);
    view.setText(row, column, result.text);
    view.setCurrentColumn(column);
    view.placeCaret(result.caret);
    return true;
}

} // namespace

int uo_bjd::uf_flashrcsm()
{
    int refusedRow = 0;
    int result = 0;
    {
        WaitPointer wait;
        const QString autoTemplate = text::automaticTemplate(configid::kAXCBQ);
        if (m_days->rowCount() < 1)
            return -1;
        // The day texts write into the days only their texts, which no standard text reads: the
        // reception-standard texts below take the same context, the one of the refresh.
        const RefreshScope scope(*this);
        const calc::DocCtx &ctx = refreshContext();
        const RowReach reach
            = isWholeRefresh() ? RowReach::all() : daysReached(ctx, pending(Derived::DayTexts));
        // The day texts and the standards below them are one generation.
        const bool within = generateWithinBound([&] {
            // An open whose first screen shows only the first days leaves the others, and the standards
            // below them, for after its first paint (finishOpen).
            refusedRow
                = text::flashDayTexts(*m_days, ctx, autoTemplate, m_textMemo.get(), &reach, m_openDays);
            if (refusedRow != 0 || m_openDays >= 0 || text::budget::spent())
                return;
            made(Derived::DayTexts);
            result = flashStandardTexts(ctx);
        });
        if (!within)
            return -1;
        if (refusedRow == 0)
            return result;
    }
    MessageService::error(QStringLiteral("获取行程ID出错！"));
    return -1;
}

int uo_bjd::uf_flashjdsm()
{
    const RefreshScope scope(*this);
    return flashStandardTexts(refreshContext());
}

int uo_bjd::flashStandardTexts(const calc::DocCtx &ctx)
{
    const int row = titleRow();
    if (row < 1)
        return -1;
    if (m_days->rowCount() < 1)
        return -1;
    WaitPointer wait;
    return generateWithinBound([&] { text::flashStandardTexts(*m_header, row, ctx, m_textMemo.get()); }) ? 0
                                                                                                         : -1;
}

int uo_bjd::uf_getxmsm()
{
    return flashItemTexts(context());
}

int uo_bjd::uf_gettcsm()
{
    return flashPackageTexts(context());
}

int uo_bjd::flashItemTexts(const calc::DocCtx &ctx, const RowReach *reach, const QSet<int> *only)
{
    WaitPointer wait;
    const QString autoTemplate = text::automaticTemplate(configid::kAXMBQ);
    const bool within = generateWithinBound(
        [&] { (void)text::flashItemTexts(*m_items, ctx, autoTemplate, m_textMemo.get(), reach, only); });
    return within ? 0 : -1;
}

int uo_bjd::flashPackageTexts(const calc::DocCtx &ctx, const RowReach *reach, const QSet<int> *only)
{
    WaitPointer wait;
    const QString autoTemplate = text::automaticTemplate(configid::kATCBQ);
    const bool within = generateWithinBound(
        [&] { (void)text::flashPackageTexts(*m_items, ctx, autoTemplate, m_textMemo.get(), reach, only); });
    return within ? 0 : -1;
}

bool uo_bjd::generateWithinBound(const std::function<void()> &generate)
{
    if (m_textsBeyond)
        return false;
    // Inside a generation that runs, within its budget.
    if (m_generating) {
        if (!text::budget::spent())
            generate();
        return !text::budget::spent();
    }
    text::TextBudget budget([this] {
        return doclimits::kMaxTextTotal - doclimits::textTotal(*m_header, *m_days, *m_items, *m_interfaces);
    });
    const QScopedValueRollback<bool> running(m_generating, true);
    const text::TextBudget::Scope installed(budget);
    generate();
    m_textsBeyond = budget.spent();
    return !m_textsBeyond;
}

QSet<int> uo_bjd::itemRowsShownWith(const calc::DocCtx &ctx, int days) const
{
    // A day's text reads the texts of the items running on it; a main item's texts read its sub-items'
    // and a package's its members'.
    QList<int> queue;
    for (int row = 1; row <= qMin(days, m_days->rowCount()); ++row)
        queue.append(ctx.rowsRunningOn(m_days->integer(row, col::rcid)));
    QSet<int> rows;
    while (!queue.isEmpty()) {
        const int row = queue.takeLast();
        if (rows.contains(row))
            continue;
        rows.insert(row);
        const qint64 id = m_items->integer(row, col::jdid);
        if (id < 1)
            continue;
        queue.append(ctx.rowsWithSsjdid(id));
        queue.append(ctx.rowsWithTcid(id));
    }
    return rows;
}

void uo_bjd::forgetTexts()
{
    m_textMemo->clear();
}

void uo_bjd::remakeTexts()
{
    (void)uf_setrenshu();
    m_textsBeyond = false;
    (void)generateWithinBound([this] {
        (void)uf_getxmsm();
        (void)uf_gettcsm();
        (void)uf_flashrcsm();
    });
}

void uo_bjd::uf_addbq(const QString &bq)
{
    if (!m_dayTemplates)
        return;
    (void)uf_change(DocEvent::DayTagsChanged, [&] {
        if (!insertAtCaret(*m_dayTemplates, *m_days, col::rcsmcode, bq))
            return false;
        m_dayTemplates->setFocus();
        return true;
    });
}

void uo_bjd::uf_addjdbq(const QString &bq)
{
    if (!m_standardTemplates)
        return;
    TemplateView &view = *m_standardTemplates;
    const int row = view.currentRow();
    const QString column = view.currentColumn();
    if (row < 1 || row > m_header->rowCount() || !text::standardTagsByCodeColumn(column))
        return;
    (void)uf_change(DocEvent::StandardTagsChanged, [&] {
        if (text::isBlank(bq)) {
            view.setText(row, column, QStringLiteral(""));
            view.setCurrentColumn(column);
            return true;
        }
        return insertAtCaret(view, *m_header, column, bq);
    });
}

void uo_bjd::uf_converttxt()
{
    if (!m_dayTemplates)
        return;
    const int row = m_dayTemplates->currentRow();
    if (row < 1 || row > m_days->rowCount())
        return;
    (void)uf_change(DocEvent::DayTagsChanged, [&] {
        m_dayTemplates->setText(row, col::rcsmcode, m_days->text(row, col::rcsm));
        return true;
    });
}

void uo_bjd::uf_convertjdtxt()
{
    if (!m_standardTemplates)
        return;
    const int row = m_standardTemplates->currentRow();
    const text::StandardTags *standard = text::standardTagsByCodeColumn(m_standardTemplates->currentColumn());
    if (row < 1 || row > m_header->rowCount() || !standard)
        return;
    (void)uf_change(DocEvent::StandardTagsChanged, [&] {
        m_standardTemplates->setText(row, standard->standard->codeColumn,
                                     m_header->text(row, standard->standard->textColumn));
        return true;
    });
}

void uo_bjd::setTemplateViews(std::shared_ptr<TemplateView> days, std::shared_ptr<TemplateView> standards)
{
    m_dayTemplates = std::move(days);
    m_standardTemplates = std::move(standards);
}

} // namespace orv
