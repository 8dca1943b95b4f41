/*
 * Checks, compares and refuses bookmark names.
 */
#include "bookmarkname.h"

namespace orv {

bool isValidBookmarkName(const QString &name)
{
    // The empty test must precede front(), which needs a character. "a_1" passes, "_a" fails.
    if (name.isEmpty() || name.size() > kBookmarkNameMax || !name.front().isLetter())
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

bool sameBookmarkName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString invalidBookmarkText(const QString &name)
{
    // The 40 is spelled out here and must follow kBookmarkNameMax.
    return QStringLiteral("书签名“") + name
        + QStringLiteral("”无效：书签名须以字母开头，只能包含字母、数字和下划线，且不能超过40个字符！");
}

} // namespace orv
