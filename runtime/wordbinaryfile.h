#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

// The main text and the bookmarks of a Word 97-2003 binary document (.doc or .dot), read from its
// compound file. LibreOffice's own reading of such a file shrinks a bookmark that spans table cells to
// an empty point; this reading keeps where the file says each bookmark starts and ends.
class WordBinaryFile
{
public:
    // A bookmark as character positions in mainText(): from `start` up to, not including, `end`.
    struct Bookmark
    {
        QString name;
        qsizetype start = 0;
        qsizetype end = 0;
    };

    // Reads the file. False (with the reason in *error) for a file that is no compound file, is
    // damaged or encrypted, or holds no Word document stream; every position read is checked against
    // the streams it points into.
    [[nodiscard]] bool load(const QString &path, QString *error = nullptr);
    // The same for a file's bytes, as load() takes the file's.
    [[nodiscard]] bool load(const QByteArray &bytes, QString *error = nullptr);

    // The main story as Word stores it, one character per position: paragraph ends '\r', cell and row
    // ends '\a', a section end or page break '\f', a line break '\v', a picture or drawing '\x01' or
    // '\b', field marks '\x13', '\x14' and '\x15'.
    const QString &mainText() const { return m_text; }
    // The bookmarks that start and end inside the main story, in the file's order.
    const QList<Bookmark> &bookmarks() const { return m_bookmarks; }
    // The bookmarks whose positions the file gives wrongly (beyond all its text, a start behind its
    // end, an end it does not hold, or a span from the main story into another), by name, in the
    // file's order: whatever a reading of the file makes of them cannot be trusted.
    const QStringList &damaged() const { return m_damaged; }

private:
    QString m_text;
    QList<Bookmark> m_bookmarks;
    QStringList m_damaged;
};

} // namespace orv
