#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

// Text, path and list helpers the whole program calls by name. They keep no state, touch no file and
// show nothing. Lengths count characters, searches are exact and case-sensitive. A null text argument
// behaves as stated per function; none of them fails.
//
// Path helpers: both "/" and "\" separate path parts.

// The extension with its point, from the last "." of the text: "D:\a\trip.orv" gives ".orv". Empty
// when fewer than two characters follow that point ("a.c", "a.", "a"). The search does not stop at a
// separator, so pass a file name, not a folder path with points in it.
QString gf_getfileextname(const QString &filername);

// The text behind the last separator; empty when there is none ("trip.orv") or nothing follows it.
QString gf_getfilename(const QString &filepathname);

// The text before the last separator, without it: "D:\a\trip.orv" gives "D:\a", "D:\a\" gives "D:\a".
// Empty when there is no separator or the only one is the first character.
QString gf_getpath(const QString &filername);

// Replaces fstring by rstring until stext holds no fstring any more: after each replacement the search
// starts again at the beginning, so an occurrence that a replacement forms with the text in front of it
// goes too (",,,," with ",," -> "," gives ","). When rstring itself holds fstring, each occurrence of
// the given text is replaced once, left to right. A null stext or empty fstring changes nothing.
void gf_replacestring(QString &stext, const QString &fstring, const QString &rstring);

// Replaces each occurrence of findtext by replacetext in one pass from left to right; the search goes
// on behind the inserted text, so "/" -> "//" doubles every slash. A null souretext or empty findtext
// changes nothing.
void gf_replacechar(QString &souretext, const QString &findtext, const QString &replacetext);
// gf_replacechar's pass, asking before each occurrence goOn(the length the text has if the pass stops
// there); at the first false the pass stops and that occurrence and those after it stay as they are.
template<typename GoOn>
void replaceEachWhile(QString &text, const QString &findtext, const QString &replacetext, GoOn goOn)
{
    if (text.isNull() || findtext.isEmpty())
        return;
    qsizetype at = text.indexOf(findtext);
    if (at < 0)
        return;
    QString result;
    qsizetype from = 0;
    while (at >= 0 && goOn(result.size() + text.size() - from)) {
        result += QStringView(text).mid(from, at - from);
        result += replacetext;
        from = at + findtext.size();
        at = text.indexOf(findtext, from);
    }
    result += QStringView(text).mid(from);
    text = result;
}

// Deletes every span that starts with bflag and ends at the first character of the next eflag behind
// the start of bflag (with ">" the whole "<orv:...>" goes). With an eflag that is empty or only spaces
// every bflag itself is deleted. Spans that a deletion brings together are deleted too. A bflag with
// no eflag behind it is left in place together with the rest of the text. Always returns 0.
// `origins`, when given, holds an entry per character of changetext and loses the entries of the
// deleted characters alike, so it tells where the characters that stay came from.
int gf_flagclear(const QString &bflag, const QString &eflag, QString &changetext,
                 QList<qsizetype> *origins = nullptr);

// Splits as_parm at every ","; piece i (from 1) is stored at index i - 1 of as_data, which grows as
// needed and keeps its entries beyond the count. Pieces are stored as they stand, empty ones included.
// Returns the number of pieces; an empty or null as_parm returns 0 and leaves as_data unchanged.
int gf_split_parm(const QString &as_parm, QStringList &as_data);

// As gf_split_parm, with each piece converted to a whole number (surrounding blanks ignored); a piece
// that is not a whole number stores 0.
int gf_split_parm_num(const QString &as_parm, QList<int> &as_data);

} // namespace orv
