/*
 * Puts into words why a template cannot be published: a first line names the file, a second gives
 * the reason. The file check judges name, place and access before anything is parsed, the load
 * check translates the failure code of the package reader, and the last two compare counts with
 * fixed bounds. An empty text means there is nothing to refuse, except after a load, where the
 * answer is never empty. Nothing is kept between calls.
 */
#include "templaterefusal.h"

#include "logic/document/exclusiveopen.h"
#include "logic/publish/publishword.h"
#include "logic/settings/templatefiles.h"

#include <QDir>
#include <QFileInfo>

namespace orv::publish {

namespace {

// Integer division by this drops the remainder, so a byte limit that is no whole multiple shows
// rounded down.
constexpr qint64 kMiB = 1024 * 1024;

bool isMacroName(const QString &name)
{
    return name.endsWith(u".docm", Qt::CaseInsensitive) || name.endsWith(u".dotm", Qt::CaseInsensitive);
}

// Gives the second line alone, or an empty text when the file passes. The checks go from the name
// to the file's lock, and the first that fails supplies the reason, so each later one may rely on
// those before it.
QString fileReason(const QString &name, const QString &path, const QString &folder, TemplatePlace place)
{
    if (!templatefiles::isBareFileName(name.trimmed()))
        return QStringLiteral("模板名称中不能含有路径。");
    const QString missing = place == TemplatePlace::Document ? QStringLiteral("报价单中没有这个模板文件。")
                                                             : QStringLiteral("程序的模板文件夹“")
            + QDir::toNativeSeparators(folder) + QStringLiteral("”中没有这个文件。");
    if (path.isEmpty()) {
        // isSymLink looks at the folder entry itself, so a link can be told from an absent file
        // although no path was accepted for it.
        return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(name)).isSymLink()
            ? QStringLiteral("它是指向所在文件夹以外的链接，不能使用。")
            : missing;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return missing;
    if (!info.isFile())
        return QStringLiteral("它不是一个文件。");
    if (!info.isReadable())
        return QStringLiteral("没有读取这个文件的权限。");
    // Comes last because a missing file, a folder or a file without read permission could fail to
    // open as well, and would then be blamed on another program.
    if (!canOpenExclusively(path))
        return QStringLiteral("文件正被其他程序打开，请将它关闭后再发布。");
    return {};
}

QString partReason(const QString &part, const QString &what)
{
    return QStringLiteral("文件中的“") + part + QStringLiteral("”") + what;
}

} // namespace

QString templateFileRefusal(const QString &name, const QString &path, const QString &folder,
                            TemplatePlace place)
{
    // Such a template is never taken, so the file need not be looked for (a document never even carries
    // one in its working folder).
    if (isMacroName(name.trimmed()))
        return text::macroTemplate(name);
    const QString reason = fileReason(name, path, folder, place);
    return reason.isEmpty() ? QString() : text::templateNotOpened(name) + u'\n' + reason;
}

// Call it only for a failed load: even Failure::None yields a refusal, sharing its text with
// NotAPackage.
QString templateLoadRefusal(const QString &name, const DocxDocument::LoadError &error)
{
    using F = DocxDocument::Failure;
    using L = DocxLimits;
    // Beyond a bound: a template this program will not take, though it may well be a Word document.
    bool beyond = true;
    QString reason;
    // Without a default label, a compiler that warns about unhandled enumerators points to a newly
    // added failure; left out here, it would get the bounds line with an empty reason.
    switch (error.failure) {
    case F::FileTooLarge:
        reason = QStringLiteral("文件超过 %1 MB。").arg(L::kMaxFileBytes / kMiB);
        break;
    case F::TooManyParts:
        reason = QStringLiteral("文件包含的部件超过 %1 个。").arg(L::kMaxParts);
        break;
    case F::UnpackedTooLarge:
        reason = QStringLiteral("文件解压后超过 %1 MB。").arg(L::kMaxUnpackedBytes / kMiB);
        break;
    case F::PartTooLarge:
        reason = partReason(error.part, QStringLiteral("解压后超过 %1 MB。").arg(L::kMaxXmlPartBytes / kMiB));
        break;
    case F::ReadTooLarge:
        reason = QStringLiteral("文件的正文、页眉和页脚解压后共超过 %1 MB。").arg(L::kMaxReadBytes / kMiB);
        break;
    case F::TooDeep:
        reason = partReason(error.part, QStringLiteral("中元素的嵌套超过 %1 层。").arg(L::kMaxDepth));
        break;
    case F::TooManyElements:
        reason = partReason(error.part, QStringLiteral("含有超过 %1 个元素。").arg(L::kMaxElements));
        break;
    case F::TooManyAttributes:
        reason = partReason(error.part, QStringLiteral("含有超过 %1 个属性。").arg(L::kMaxAttributes));
        break;
    case F::TooManyBookmarks:
        reason = QStringLiteral("文件的正文中书签超过 %1 个。").arg(L::kMaxBookmarks);
        break;
    case F::Unreadable:
        beyond = false;
        reason = QStringLiteral("无法读取文件：") + error.detail;
        break;
    case F::Doctype:
        beyond = false;
        reason = partReason(error.part, QStringLiteral("含有文档类型定义（DTD），Word文档中不应有。"));
        break;
    case F::DamagedPart:
        beyond = false;
        reason = partReason(error.part, QStringLiteral("已损坏。"));
        break;
    case F::NoMainStory:
        beyond = false;
        reason = QStringLiteral("文件中没有正文（word/document.xml）。");
        break;
    case F::BadXml:
        beyond = false;
        reason = partReason(error.part, QStringLiteral("不是有效的XML（%1）。").arg(error.detail));
        break;
    case F::None:
    case F::NotAPackage:
        beyond = false;
        reason = QStringLiteral("文件不是Word文档（.docx）格式，或已损坏。");
        break;
    }
    return (beyond ? text::templateBeyondBounds(name) : text::notAWordFile(name)) + u'\n' + reason;
}

QString templateSectionsRefusal(const QString &name, qsizetype sections)
{
    if (sections <= kMaxSections)
        return {};
    return text::templateBeyondBounds(name) + u'\n'
        + QStringLiteral("模板中名称以“%1”开头的书签（可省略部分）超过 %2 个。")
              .arg(text::kSectionPrefix)
              .arg(kMaxSections);
}

QString templateCopiesRefusal(const QString &name, const QString &list, qint64 blockElements, qint64 copies,
                              qint64 storyElements)
{
    // Dividing the remaining room avoids the product of copies and block, which could overflow;
    // the first test also keeps zero out of the divisor. With a bound of 100, a story of 40 and a
    // block of 7, the quotient is 8: eight copies end at 96 and pass, nine would end at 103 and
    // are refused.
    if (blockElements <= 0 || copies <= (kMaxPublishedElements - storyElements) / blockElements)
        return {};
    return text::templateBeyondBounds(name) + u'\n'
        + QStringLiteral("列表“%1”的模板部分有 %2 个元素，要为 %3 行各复制一次，发布的文件将超过 %4 个元素。")
              .arg(list)
              .arg(blockElements)
              .arg(copies)
              .arg(kMaxPublishedElements);
}

} // namespace orv::publish
