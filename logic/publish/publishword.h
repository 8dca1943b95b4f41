#pragma once

#include "logic/document/documentbundle.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

class DocxDocument;

namespace publish {

// Message texts of the publishing run.
namespace text {
inline const QString kDialogTitle = QStringLiteral("发布报价单");
inline const QString kNoTemplate = QStringLiteral("获取模板文件出错！");
inline const QString kInvalidName = QStringLiteral("文件名无效！");
inline const QString kExists = QStringLiteral("文件已经存在，是否覆盖？");
inline const QString kProgress = QStringLiteral("正在发布，可能需要几分钟时间，请稍候……");
inline const QString kDone = QStringLiteral("已成功发布报价单！");
inline const QString kContainer = QStringLiteral("容器及样式");
// A bookmark whose name begins so marks a section of the template (a heading with its table, say)
// that the published file leaves out when none of the interfaces inside it has anything to show.
inline const QString kSectionPrefix = QStringLiteral("可省略_");
inline QString overwriteFailed(const QString &path)
{
    return QStringLiteral("覆盖") + path + QStringLiteral("文件出错！如果文件已经打开，请将它关闭。");
}
inline QString notAWordFile(const QString &name)
{
    return QStringLiteral("模板文件“") + name + QStringLiteral("”不是有效的Word文档，无法发布报价单！");
}
inline QString macroTemplate(const QString &name)
{
    return QStringLiteral("模板文件“") + name + QStringLiteral("”含有宏，不能作为模板，无法发布报价单！");
}
inline QString badBookmark(const QString &name)
{
    return QStringLiteral("模板中的书签“") + name + QStringLiteral("”首尾位置无效，无法发布报价单！");
}
inline QString writeFailed(const QString &path)
{
    return QStringLiteral("写入") + path + QStringLiteral("文件出错！");
}
inline QString needsOffice(const QString &what)
{
    return what
        + QStringLiteral("需要LibreOffice进行格式转换，但系统中没有安装LibreOffice（soffice）。请安装它，"
                         "或者使用.docx格式的模板和文件名。");
}
// The names a list of the final message shows: as many as stand within this many characters (the first
// always), so that a message naming hundreds fits a box on the screen; the rest are counted.
constexpr qsizetype kListedNameCharacters = 100;
// The names joined "、" as far as they fit, then, when some are left out, how many there are in all and
// how many are not listed.
inline QString listed(const QStringList &names)
{
    qsizetype shown = 0;
    qsizetype length = 0;
    for (; shown < names.size(); ++shown) {
        const qsizetype next = length + (shown > 0 ? 1 : 0) + names.at(shown).size();
        if (shown > 0 && next > kListedNameCharacters)
            break;
        length = next;
    }
    const QString list = names.first(shown).join(QStringLiteral("、"));
    if (shown == names.size())
        return list;
    return list + QStringLiteral("等 %1 个（其余 %2 个未列出）").arg(names.size()).arg(names.size() - shown);
}
// The final message when the file is written but not everything went through.
inline QString publishedTo(const QString &path)
{
    return QStringLiteral("报价单已发布到“") + path + QStringLiteral("”。");
}
inline QString notFilled(const QStringList &interfaces)
{
    return QStringLiteral("模板中以下接口的书签不完整（可能是另存模板时被改动），没有填写：")
        + listed(interfaces);
}
inline QString noneFound(const QStringList &interfaces)
{
    return QStringLiteral("模板中找不到本报价单任何接口的书签（模板可能已损坏，或不是为本报价单制作的），以下"
                          "接口没有填写：")
        + listed(interfaces);
}
inline QString sectionsKept(const QStringList &sections)
{
    return QStringLiteral("模板中以下可省略部分的书签不完整（可能是另存模板时被改动），已按原样保留：")
        + listed(sections);
}
inline QString picturesLeftOut(const QStringList &pictures)
{
    return QStringLiteral("以下图片无法读取（文件不在、已损坏或不是本程序能用的图片），没有放进报价单：")
        + listed(pictures);
}
inline QString withoutData(const QStringList &interfaces)
{
    return QStringLiteral("以下接口没有设定要发布的数据（可能由旧版本的接口窗口保存），没有填写：")
        + listed(interfaces) + QStringLiteral("。请在接口窗口中重新选择它的数据源。");
}
inline QString notOpened(const QString &why)
{
    return QStringLiteral("无法在本机打开它")
        + (why.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + why);
}
inline QString conversionFailed(const QString &what)
{
    return what + QStringLiteral("的格式转换失败，无法发布报价单！");
}
} // namespace text

// What the run asks of the user interface: the progress pop-up (opened with its close posted, so it
// goes when the run returns) and its bar, busy while LibreOffice converts (a conversion gives no
// measure of how far it is). Empty members show nothing.
struct PublishUi
{
    std::function<void(const QString &text)> openProgress;
    std::function<void(int amount)> advanceProgress;
    std::function<void(bool busy)> progressBusy;
};

// The program's own pop-ups (the popup service).
PublishUi publishUi();

// True for the columns whose values are picture files: the day picture of the day list and the item
// picture of the items (letter case ignored).
bool isPictureColumn(const QString &layout, const QString &column);

// Publishes the quotation of `source` into a Word file (uf_outputword): the template named by the header's
// scmb (in the working folder) or the setting "DMoBan" (in the program's template folder) is filled
// with the document's interfaces, written under the name the user chooses in the save dialog (a .docx
// file, or a .doc file through LibreOffice) and opened with the desktop's word processor.
// 1 published (also when the file could not be opened here, some interfaces could not be filled, a
// day's or an item's picture could not be read (left out like a missing one, named with its day or
// item), or the template holds none of them:
// the final message always says where the file is, and what went wrong; the placeholder and sample of
// an interface that could not be filled do not stay, and its `mbchk` is -1; when the desktop reports
// only after the run that nothing opened the file, an error box says so then); 0 cancelled (dialog, or No to
// replacing a file); -1 after a message. Nothing is
// written, and the interfaces' `mbchk` stay as they were, unless every step succeeded; the file goes
// to a temporary name first and replaces an existing one only when complete.
//
// The run reads the document and writes none of it: the `mbchk` values it found come back in the
// result, for the document control to write.
struct PublishSource
{
    DocumentBundle document;
    int headerRow = 0; // the title band's current header row; 0: the header has no row
    int headCount = 1; // h of the per-person figures
};
struct PublishResult
{
    int result = 0;
    // After a publication (result 1): the mbchk of each interface row the run looked at, 1 for a
    // bookmark the template holds and that was filled, -1 for one it lacks or could not fill.
    QList<QPair<int, int>> checks;
};
PublishResult outputWord(const PublishSource &source, const PublishUi &ui = publishUi());

// A template filled with the quotation, before it is written anywhere.
struct FilledTemplate
{
    QList<QPair<int, int>> checks; // as PublishResult::checks
    QStringList problems; // the final message's lines after where the file is, empty when all went in
};
// What outputWord does between the save dialog and the file: loads the template at templatePath (scmb:
// its name as the document gives it), refuses it where outputWord does and fills `word`, in memory
// (`scratch` is a folder for a .doc template's conversion). False after the message that says why.
[[nodiscard]] bool fillTemplate(const PublishSource &source, const QString &templatePath, const QString &scmb,
                                const QString &scratch, const PublishUi &ui, DocxDocument &word,
                                FilledTemplate *filled);

} // namespace publish

} // namespace orv
