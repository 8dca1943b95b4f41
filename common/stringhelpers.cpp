/*
 * Cuts paths, replaces text, deletes marked spans and splits comma lists. Replacing goes one of
 * two ways: a replacement that contains the searched text gets a single pass, because searching
 * again would keep finding it, while any other is repeated until no occurrence is left. The
 * repeating loops step back a little after each change, since the text that closes up can form a
 * new match. The number splitter builds on the text splitter.
 */
#include "stringhelpers.h"

#include <algorithm>

namespace orv {

namespace {

qsizetype lastSeparator(const QString &path)
{
    // A missing separator gives -1, so the larger value is the last separator of either kind, or
    // -1 when there is neither.
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

// Characters, not UTF-16 units: a character outside the basic plane counts once.
qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

bool blankOfSpaces(const QString &text)
{
    // Holds for an empty text too, which is how gf_flagclear treats an empty eflag like one of
    // spaces.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' '); });
}

// A replacement that keeps forming new occurrences with its neighbours could grow without end; no text
// of the program comes near this many rounds.
qsizetype replacementBudget(const QString &text)
{
    // A text of 10 units gets the minimum of 4096 rounds, one of 100 units gets 64 * 101 = 6464.
    return std::max<qsizetype>(4096, 64 * (text.size() + 1));
}

} // namespace

QString gf_getfileextname(const QString &filername)
{
    const qsizetype dot = filername.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || characterCount(QStringView(filername).mid(dot + 1)) < 2)
        return {};
    return filername.mid(dot);
}

QString gf_getfilename(const QString &filepathname)
{
    const qsizetype sep = lastSeparator(filepathname);
    if (sep < 0)
        return {};
    return filepathname.mid(sep + 1);
}

QString gf_getpath(const QString &filername)
{
    const qsizetype sep = lastSeparator(filername);
    if (sep < 0)
        return {};
    return filername.left(sep);
}

void gf_replacestring(QString &stext, const QString &fstring, const QString &rstring)
{
    if (stext.isNull() || fstring.isEmpty())
        return;
    if (rstring.contains(fstring)) {
        gf_replacechar(stext, fstring, rstring);
        return;
    }
    qsizetype budget = replacementBudget(stext);
    qsizetype from = 0;
    while (budget-- > 0) {
        const qsizetype at = stext.indexOf(fstring, from);
        if (at < 0)
            return;
        // Removing "ab" from "aabb" finds it at 1 and leaves "ab"; the next search starts at 1 - 2
        // + 1 = 0 and removes that as well.
        stext.replace(at, fstring.size(), rstring);
        // The text in front of the replaced occurrence held none, so a new one must overlap the
        // inserted text; starting there finds the same first occurrence as a search from the beginning.
        from = std::max<qsizetype>(0, at - fstring.size() + 1);
    }
}

void gf_replacechar(QString &souretext, const QString &findtext, const QString &replacetext)
{
    replaceEachWhile(souretext, findtext, replacetext, [](qsizetype) { return true; });
}

int gf_flagclear(const QString &bflag, const QString &eflag, QString &changetext, QList<qsizetype> *origins)
{
    if (bflag.isEmpty() || changetext.isEmpty())
        return 0;
    const bool spans = !blankOfSpaces(eflag);
    auto remove = [&](qsizetype at, qsizetype length) {
        changetext.remove(at, length);
        // The same range goes from both, so origins needs one entry per UTF-16 unit of changetext
        // for the indexes to stay in step.
        if (origins)
            origins->remove(at, length);
    };
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = changetext.indexOf(bflag, from);
        if (at < 0)
            return 0;
        if (spans) {
            // Starting one past the start of bflag keeps equal flags from matching themselves:
            // with "*" for both, "x*a*y" becomes "xy". It also lets an eflag inside bflag end the
            // span, as ">" does for "<a>".
            const qsizetype end = changetext.indexOf(eflag, at + 1);
            if (end < 0)
                return 0;
            remove(at, end - at + 1);
        } else {
            remove(at, bflag.size());
        }
        // Step back by the length of bflag less one, the furthest a match formed across the cut
        // can begin before it.
        from = std::max<qsizetype>(0, at - bflag.size() + 1);
    }
}

int gf_split_parm(const QString &as_parm, QStringList &as_data)
{
    if (as_parm.isEmpty())
        return 0;
    const QStringList pieces = as_parm.split(QLatin1Char(','));
    // std::copy writes into existing entries, so the list must be long enough beforehand.
    if (as_data.size() < pieces.size())
        as_data.resize(pieces.size());
    std::copy(pieces.cbegin(), pieces.cend(), as_data.begin());
    return static_cast<int>(pieces.size());
}

int gf_split_parm_num(const QString &as_parm, QList<int> &as_data)
{
    QStringList pieces;
    const int count = gf_split_parm(as_parm, pieces);
    if (as_data.size() < count)
        as_data.resize(count);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        // A number outside the range of int fails the conversion as well and stores 0. For "5, x,"
        // the pieces "5", " x" and "" give 5, 0, 0 and a count of 3.
        const int value = pieces[i].trimmed().toInt(&ok);
        as_data[i] = ok ? value : 0;
    }
    return count;
}

} // namespace orv
