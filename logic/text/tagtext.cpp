/*
 * Expands the tags of a template and strips the markup left over to get the display text. Every
 * tag replacement ends in putValue, which holds the result to the length bound and charges the
 * installed budget for document texts but not for automatic ones. The clean-up functions belong
 * after the expansion, since they would also remove tags still waiting for a value.
 */
#include "tagtext.h"

#include "textbudget.h"

#include "common/stringhelpers.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/document/documentlimits.h"

#include <numeric>

namespace orv::text {

QString tag(const QString &name)
{
    return kTagStart + name + QLatin1Char('>');
}

QString marker(const QString &name)
{
    return kMarkerStart + name + QLatin1Char('>');
}

bool isBlank(const QString &text)
{
    return calc::isBlank(text);
}

namespace {

// The one pass of replaceTag, stopped as it says. With `charged`, each value put in is charged to the
// installed budget.
void putValue(QString &text, const QString &tagText, const QString &value, bool charged)
{
    using doclimits::kMaxGeneratedTextLength;
    if (text.size() > kMaxGeneratedTextLength || budget::spent())
        return;
    // A tag of 8 characters replaced by a value of 20 grows the text by 12; a value of 2 gives -6,
    // which charges nothing.
    const qsizetype growth = value.size() - tagText.size();
    // The length is tested before the charge, so a value refused for the length bound is not
    // charged.
    replaceEachWhile(text, tagText, value, [&](qsizetype lengthIfStopped) {
        return lengthIfStopped <= kMaxGeneratedTextLength && (!charged || budget::madeInText(growth));
    });
}

} // namespace

void replaceTag(QString &text, const QString &tagText, const QString &value)
{
    putValue(text, tagText, value, true);
}

void replaceTagInAutoText(QString &autoText, const QString &tagText, const QString &value)
{
    putValue(autoText, tagText, value, false);
}

QString withLineBreaks(QString templ)
{
    gf_replacechar(templ, kLineBreakTag, QStringLiteral("\r\n"));
    return templ;
}

QString amountText(const Decimal &amount, const QString &unit)
{
    return amount.sign() > 0 ? calc::plain(amount) + unit : QStringLiteral("");
}

QString markedValue(const QString &markerName, const QString &value)
{
    return marker(markerName) + value + kMarkerEnd;
}

bool TagPair::holds(const QString &tagText) const
{
    return text.contains(tagText) || (!isBlank(autoText) && autoText.contains(tagText));
}

void TagPair::replace(const QString &tagText, const QString &value)
{
    replaceTag(text, tagText, value);
    if (!isBlank(autoText))
        replaceTagInAutoText(autoText, tagText, value);
}

void TagPair::replaceMarked(const QString &tagText, const QString &markerName, const QString &value)
{
    replace(tagText, markedValue(markerName, value));
}

namespace {

void clean(QString &marked, QList<qsizetype> *origins)
{
    // A tag's opening begins with the marker's opening, so this pass takes unfilled tags too; the
    // closing marker differs at its second character and needs its own pass.
    gf_flagclear(kMarkerStart, QStringLiteral(">"), marked, origins);
    gf_flagclear(kMarkerEnd, QString(), marked, origins);
}

} // namespace

QString displayText(QString marked)
{
    clean(marked, nullptr);
    return marked;
}

QList<qsizetype> displayTextPositions(const QString &marked)
{
    QList<qsizetype> origins(marked.size());
    // Every character starts mapped to its own index, and the clean-up drops the entries of those
    // it removes: two kept characters behind a 7-character marker leave 7 and 8.
    std::iota(origins.begin(), origins.end(), qsizetype(0));
    QString text = marked;
    clean(text, &origins);
    return origins;
}

QString displayTextOfExpanded(QString expanded)
{
    gf_flagclear(kMarkerStart, QStringLiteral(">"), expanded);
    // The first pass already matches whole tags, so this one finds work only where removals joined
    // pieces into a new tag.
    gf_flagclear(kTagStart, QStringLiteral(">"), expanded);
    gf_flagclear(kMarkerEnd, QString(), expanded);
    return expanded;
}

} // namespace orv::text
