#pragma once

#include "writeerror.h"

#include <QString>
#include <QStringList>

namespace orv {

// A small ini file reader and writer that behaves like the Windows profile functions, so files
// shared with other programs keep their look:
// - sections and keys are found without regard to letter case; the first section of a name and
//   the first key of a name inside it count, later duplicates are ignored (and kept);
// - a value is the text after the first "=", with surrounding blanks removed and one pair of
//   matching surrounding quotes ("..." or '...') taken off;
// - every other line (comments, blank lines, lines before the first section, lines without "=")
//   is kept as it is, in its place;
// - writing replaces the value of an existing key in place, adds a missing key after the last key
//   of its section and a missing section at the end of the file, and creates a missing file;
// - files are written as UTF-8 with CRLF line ends, through a temporary file that replaces the
//   old one only when complete. Reading accepts a UTF-8 byte order mark (kept on write), and a
//   file that is not valid UTF-8 is read as GBK, the code page of files written on Chinese Windows.
class IniFile
{
public:
    explicit IniFile(const QString &path = {});

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Reads the file. A missing file is an empty ini and loads fine; a file that exists but cannot
    // be read returns false and sets errorString(), leaving the object empty.
    [[nodiscard]] bool load();
    // Takes the ini's text from bytes, as load() takes the file's.
    void load(QByteArray bytes);

    // Writes the file. Returns false and sets errorString() and errorCode() on failure; the previous
    // file then stays as it was.
    [[nodiscard]] bool save();

    // The value of key in section, or def when the section or the key is missing.
    QString value(const QString &section, const QString &key, const QString &def = {}) const;
    bool contains(const QString &section, const QString &key) const;

    // Sets key in section in memory (save() writes it). Returns false and sets errorString() when
    // the names or the value cannot be stored as one ini line: an empty section or key, a line break
    // anywhere, "=" in the key or a key starting with "[", ";" or "#". A "]" inside a section name
    // reads back as written: the header ends at its last "]".
    [[nodiscard]] bool setValue(const QString &section, const QString &key, const QString &value);

    // The text of the file as save() would write it.
    QByteArray toBytes() const;

    QString errorString() const { return m_error; }
    // The system's error number when the last failure was a save's (WriteError::code), else 0.
    int errorCode() const { return m_errorCode; }

    // The value of key in section of file; def when the file, the section or the key is missing or
    // the file cannot be read.
    static QString readString(const QString &file, const QString &section, const QString &key,
                              const QString &def = {});

    // Sets key in section of file and writes the file, creating it when missing. Returns false when
    // the file cannot be read or written or the value cannot be stored (see setValue); error, when
    // given, then receives the reason, with the system's error number when the write failed.
    [[nodiscard]] static bool writeString(const QString &file, const QString &section, const QString &key,
                                          const QString &value, WriteError *error = nullptr);

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QStringList m_lines;
    bool m_bom = false;
    QString m_error;
    int m_errorCode = 0;
};

} // namespace orv
