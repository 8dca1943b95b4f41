#include "tagtext.h"

#include "common/stringhelpers.h"
#include "view/document/calc_base.h"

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

// Where `tag` next occurs in `text` at or after `from`, or -1. Tags and markers open with "<", which the
// texts around them seldom hold: the search jumps from one "<" to the next instead of trying every
// position, and a template is searched for every tag of its generator.
qsizetype indexOfTag(QStringView text, QStringView tag, qsizetype from = 0)
{
    if (tag.isEmpty() || tag.front() != u'<')
        return text.indexOf(tag, from);
    for (qsizetype at = text.indexOf(u'<', from); at >= 0; at = text.indexOf(u'<', at + 1)) {
        if (text.sliced(at).startsWith(tag))
            return at;
    }
    return -1;
}

} // namespace

void replaceTag(QString &text, const QString &tagText, const QString &value)
{
    if (text.isNull() || tagText.isEmpty())
        return;
    qsizetype at = indexOfTag(text, tagText);
    if (at < 0)
        return;
    // One pass that resumes behind each inserted value.
    QString result;
    qsizetype from = 0;
    while (at >= 0) {
        result += QStringView(text).sliced(from, at - from);
        result += value;
        from = at + tagText.size();
        at = indexOfTag(text, tagText, from);
    }
    result += QStringView(text).sliced(from);
    text = result;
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
    return indexOfTag(text, tagText) >= 0 || (!isBlank(autoText) && indexOfTag(autoText, tagText) >= 0);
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

QString displayText(QString marked)
{
    gf_flagclear(kMarkerStart, QStringLiteral(">"), marked);
    gf_flagclear(kMarkerEnd, QString(), marked);
    return marked;
}

QString displayTextOfExpanded(QString expanded)
{
    gf_flagclear(kMarkerStart, QStringLiteral(">"), expanded);
    gf_flagclear(kTagStart, QStringLiteral(">"), expanded);
    gf_flagclear(kMarkerEnd, QString(), expanded);
    return expanded;
}

} // namespace orv::text
