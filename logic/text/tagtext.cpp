#include "tagtext.h"

#include "common/stringhelpers.h"
#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"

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

void replaceTag(QString &text, const QString &tagText, const QString &value)
{
    // One pass that resumes behind each inserted value.
    gf_replacechar(text, tagText, value);
}

QString withLineBreaks(QString templ)
{
    replaceTag(templ, kLineBreakTag, QStringLiteral("\r\n"));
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
        replaceTag(autoText, tagText, value);
}

void TagPair::replaceMarked(const QString &tagText, const QString &markerName, const QString &value)
{
    replace(tagText, markedValue(markerName, value));
}

namespace {

void clean(QString &marked, QList<qsizetype> *origins)
{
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
    std::iota(origins.begin(), origins.end(), qsizetype(0));
    QString text = marked;
    clean(text, &origins);
    return origins;
}

QString displayTextOfExpanded(QString expanded)
{
    gf_flagclear(kMarkerStart, QStringLiteral(">"), expanded);
    gf_flagclear(kTagStart, QStringLiteral(">"), expanded);
    gf_flagclear(kMarkerEnd, QString(), expanded);
    return expanded;
}

} // namespace orv::text
