/*
 * Keeps an ini file as a list of text lines and works out sections and keys afresh on each lookup,
 * so lines it does not understand survive a load and save untouched. Loading turns bytes into
 * lines, value() and setValue() find a place through findSection() and then findKey(), and saving
 * joins the lines again. The parsing helpers headerName() and keyLine() serve both reading and
 * writing, so the two agree on what counts as a header or a key. Changes stay in memory until
 * save(), and load() must come first when the file's other lines are to be kept.
 */
#include "inifile.h"

#include "atomicsave.h"
#include "textcodec.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace orv {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// The name of a section header line ("[name]", blanks around the name ignored), or nothing.
std::optional<QString> headerName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    // The last "]" ends the name, so "[a]b] x" names "a]b" and the rest is ignored. "[]" yields an
    // empty name rather than nothing, and therefore still ends the section above it.
    const qsizetype close = t.lastIndexOf(u']');
    if (close < 1)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

struct KeyLine
{
    QString key;
    QString value;
};

// Key and value of a "key=value" line, or nothing for comments and lines without a key.
std::optional<KeyLine> keyLine(const QString &line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(u'['))
        return std::nullopt;
    // Only the first "=" separates: "a = b=c" gives the key "a" and the value "b=c". A line that
    // starts with "=" has no key.
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    KeyLine kl {t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
    if (kl.key.isEmpty())
        return std::nullopt;
    // At least two characters are needed, so a value that is a single quote mark stays as it is,
    // while a bare pair of quotes becomes an empty value. Only the outermost pair goes.
    const QString &v = kl.value;
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        kl.value = v.mid(1, v.size() - 2);
    return kl;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) { }

bool IniFile::load()
{
    m_lines.clear();
    m_bom = false;
    m_error.clear();
    m_errorCode = 0;

    const QFileInfo info(m_path);
    // exists() follows links, so a link whose target is gone looks missing. The link test sends it
    // on to open(), where it is reported as an error instead of passing for an empty ini.
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(m_path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read %1: %2")
                      .arg(m_path, info.isDir() ? QStringLiteral("is a folder") : file.errorString());
        return false;
    }
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure. Without this test a partly read file
    // would count as whole, and a later save would cut off the rest.
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, file.errorString());
        return false;
    }
    load(std::move(bytes));
    return true;
}

void IniFile::load(QByteArray bytes)
{
    m_lines.clear();
    m_bom = false;
    m_error.clear();
    m_errorCode = 0;
    // The mark is taken off the raw bytes before decoding; left in, it would stand before the "["
    // of a first header and hide that section.
    if (bytes.startsWith(kBom)) {
        m_bom = true;
        bytes.remove(0, kBom.size());
    }
    if (bytes.isEmpty())
        return;

    // Splitting at the line feed alone serves both kinds of line end: "a\r\nb\r\n" gives "a\r",
    // "b\r" and an empty piece, which become "a" and "b".
    m_lines = decodeUtf8OrGbk(bytes).split(u'\n');
    // A final line break ends the last line; it does not start an empty one.
    if (m_lines.last().isEmpty())
        m_lines.removeLast();
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
}

// Every line gets a line end, the last one too, so a file that had no final line break gains one.
QByteArray IniFile::toBytes() const
{
    QString text;
    for (const QString &line : m_lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    QByteArray out = m_bom ? kBom : QByteArray();
    out += text.toUtf8();
    return out;
}

bool IniFile::save()
{
    m_error.clear();
    m_errorCode = 0;
    WriteError reason;
    if (!writeFileAtomically(m_path, toBytes(), &reason)) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(m_path, reason.text);
        m_errorCode = reason.code;
        return false;
    }
    return true;
}

int IniFile::findSection(const QString &section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = headerName(m_lines.at(i));
        if (name && sameName(*name, wanted))
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    const QString wanted = key.trimmed();
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (headerName(line))
            break;
        const std::optional<KeyLine> kl = keyLine(line);
        if (kl && sameName(kl->key, wanted))
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    // The result needs no test, because findKey() returns only lines that keyLine() could parse.
    return keyLine(m_lines.at(k))->value;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    m_error.clear();
    m_errorCode = 0;
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    const auto hasBreak = [](const QString &s) { return s.contains(u'\r') || s.contains(u'\n'); };
    if (sec.isEmpty() || k.isEmpty()) {
        m_error = QStringLiteral("An ini section and key must not be empty");
        return false;
    }
    // Each of these would make the line read back as something else (or as several lines).
    if (hasBreak(sec) || hasBreak(k) || hasBreak(value) || k.contains(u'=') || k.startsWith(u'[')
        || isComment(k)) {
        m_error = QStringLiteral("Cannot store [%1] %2 as one ini line").arg(sec, k);
        return false;
    }

    const int s = findSection(sec);
    if (s < 0) {
        m_lines.append(QLatin1Char('[') + sec + QLatin1Char(']'));
        m_lines.append(k + QLatin1Char('=') + value);
        return true;
    }
    const int existing = findKey(s, k);
    if (existing >= 0) {
        // The file's own spelling of the key stays.
        m_lines[existing] = keyLine(m_lines.at(existing))->key + QLatin1Char('=') + value;
        return true;
    }
    // After the last line with content, so that blank lines and comments that lead into the next
    // section stay with it.
    int insertAt = s + 1;
    // With the lines "[a]", "x=1", "", "; about b", "[b]", a new key of "a" goes in at index 2,
    // right below "x=1". A section holding nothing but comments and blanks takes it directly under
    // its header.
    for (int i = s + 1; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (headerName(line))
            break;
        const QString t = line.trimmed();
        if (!t.isEmpty() && !isComment(t))
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, k + QLatin1Char('=') + value);
    return true;
}

QString IniFile::readString(const QString &file, const QString &section, const QString &key,
                            const QString &def)
{
    IniFile ini(file);
    if (!ini.load())
        return def;
    return ini.value(section, key, def);
}

bool IniFile::writeString(const QString &file, const QString &section, const QString &key,
                          const QString &value, WriteError *error)
{
    IniFile ini(file);
    // The order matters: if a failed load went on to save(), the file would be replaced by one
    // holding just this key.
    const bool ok = ini.load() && ini.setValue(section, key, value) && ini.save();
    if (!ok && error)
        *error = {ini.errorCode(), ini.errorString()};
    return ok;
}

} // namespace orv
