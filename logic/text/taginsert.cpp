/*
 * Builds the new template and the caret that follows the inserted text, using the double-width
 * length only to decide whether the old template is kept.
 */
#include "taginsert.h"

namespace orv::text {

namespace {

QStringView trimmedOfSpaces(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

int gbkLength(QStringView text)
{
    int length = 0;
    // Counts UTF-16 units, so a surrogate pair adds 4.
    for (const QChar c : text)
        length += c.unicode() < 0x80 ? 1 : 2;
    return length;
}

CaretInsertion insertAtCaret(const QString &templ, int caret, const QString &inserted)
{
    const int tagLength = int(inserted.size());
    // A lone "a" measures 1 and is replaced; a lone "中" measures 2 and stays.
    if (gbkLength(trimmedOfSpaces(templ)) < 2)
        return {inserted, tagLength + 1};
    if (caret <= 1)
        return {inserted + templ, tagLength + 1};
    if (caret == templ.size() + 1) {
        const QString text = templ + inserted;
        return {text, int(text.size()) + 1};
    }
    // "abcd" at caret 3 splits into "ab" and "cd"; a caret past the end leaves the right part
    // empty, which appends.
    const QString left = templ.left(caret - 1);
    const QString right = templ.right(templ.size() - left.size());
    return {left + inserted + right, int(left.size()) + tagLength + 1};
}

} // namespace orv::text
