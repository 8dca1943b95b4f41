/*
 * Settles how a document lies in its working folder: which file names belong to it, how they are
 * found whatever their letter case, and how column types and line breaks are carried in the table
 * files. After an extraction, normaliseExtractedNames() brings the required files to their own
 * spelling by way of replaceFile(). Later, packableFiles() lists what a save puts into the
 * archive. The functions keep no state between calls except constant lookup data.
 */
#include "documentfile.h"

#include "picturefiles.h"

#include "doctables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <filesystem>
#include <system_error>

namespace orv::docfile {

StoredClass storedClass(const QString &typeText)
{
    const qsizetype open = typeText.indexOf(u'(');
    const QStringView word = open < 0 ? QStringView(typeText) : QStringView(typeText).first(open);
    if (word == u"char" || word == u"nchar" || word == u"nvarchar" || word == u"varchar")
        return StoredClass::Text;
    if (word == u"long" || word == u"int" || word == u"decimal" || word == u"number" || word == u"real")
        return StoredClass::Number;
    if (word == u"datetime")
        return StoredClass::DateTime;
    return StoredClass::None;
}

QString markLineBreaks(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString marked = text;
    marked.replace(QStringLiteral("\r\n"), kLineBreakTag);
    return marked;
}

QString unmarkLineBreaks(const QString &text)
{
    // Nearly every text is without the tag: a search for the character after its colon (one that other
    // texts seldom hold) settles that faster than a search for the whole tag.
    static const QChar rare = kLineBreakTag.at(kLineBreakTag.indexOf(u':') + 1);
    // The character looked for is 换. A text such as "换车" passes this test without holding the tag;
    // the replace below then finds nothing and leaves it unchanged.
    if (!text.contains(rare))
        return text;
    QString unmarked = text;
    unmarked.replace(kLineBreakTag, QStringLiteral("\r\n"));
    return unmarked;
}

QDateTime currentStamp()
{
    QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    // 14:05:09.873 becomes 14:05:09.000.
    now.setTime(QTime(t.hour(), t.minute(), t.second()));
    return now;
}

QStringList requiredNames()
{
    return {kConfigFile, kHeaderFile, kDaysFile, kItemsFile, kInterfacesFile};
}

bool isDocumentEntry(const QString &name)
{
    if (requiredNames().contains(name, Qt::CaseInsensitive))
        return true;
    // Templates the template manager takes, and pictures of items and days.
    static const QStringList extensions = {
        QStringLiteral("doc"),
        QStringLiteral("docx"),
        QStringLiteral("dot"),
        QStringLiteral("dotx"),
    };
    const qsizetype dot = name.lastIndexOf(u'.');
    // With dot > 0, a name that is nothing but an extension, such as ".docx" with its dot at 0, is
    // not taken for a template.
    return (dot > 0 && extensions.contains(QStringView(name).sliced(dot + 1), Qt::CaseInsensitive))
        || picturefiles::isPictureName(name);
}

QString findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Sorted by name, so that among several spellings the choice does not depend on the order of
    // the file system. Hidden and system files are listed too, so a file with such a flag is still
    // found.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

bool normaliseExtractedNames(const QString &folder, const QStringList &extracted)
{
    const QDir dir(folder);
    bool ok = true;
    for (const QString &name : requiredNames()) {
        QStringList spellings;
        for (const QString &entry : extracted) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0 && !spellings.contains(entry))
                spellings.append(entry);
        }
        if (spellings.isEmpty())
            continue;
        if (!spellings.contains(name)) {
            // With "orvconfig.ini" and "ORVCONFIG.INI" extracted in that order, the first is
            // renamed to "ORVConfig.ini" and the second deleted below. takeFirst() takes the
            // renamed one off the list, which leaves the loop only the surplus spellings. When the
            // proper spelling was extracted itself, it wins and nothing is renamed.
            const QString first = spellings.takeFirst();
            if (!replaceFile(dir.filePath(first), dir.filePath(name)))
                ok = false;
        }
        for (const QString &other : std::as_const(spellings)) {
            if (other != name)
                QFile::remove(dir.filePath(other));
        }
    }
    return ok;
}

QStringList packableFiles(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    // Hidden files stay out because QDir::Hidden is not asked for. Sorting by name gives the same
    // files the same order at each save.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : entries) {
        if (!info.isSymLink() && info.isFile())
            files.append(info.absoluteFilePath());
    }
    return files;
}

bool replaceFile(const QString &from, const QString &to, WriteError *error)
{
    std::error_code ec;
    // This rename replaces an existing target, which QFile::rename() refuses to do. It does not
    // copy between file systems, so both paths have to lie on the same one.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec && error)
        *error = {
            ec.value(),
            QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(ec.message()))};
    return !ec;
}

} // namespace orv::docfile
