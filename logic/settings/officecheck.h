#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

// Texts of the office check.
namespace mstest {
inline const QString kTitle = QStringLiteral("测试环境");
inline const QString kWordButton = QStringLiteral("启动 Microsoft Office Word");
inline const QString kExcelButton = QStringLiteral("启动 Microsoft Office Excel");
// On Linux no administrator rights are involved: documents open with the desktop's default
// applications, and .doc templates need LibreOffice.
inline const QString kNotice
    = QStringLiteral("    重要提醒：本软件用系统默认程序打开Word文档和Excel表格，请为 .docx、.xls "
                     "文件设置默认程序；使用 .doc 格式的模板需安装LibreOffice。");

// The first line of a report: whether everything the documents or the sheets need was found.
inline const QString kWordReady = QStringLiteral("Word文档（.docx、.doc）所需的程序都已找到：");
inline const QString kWordIncomplete = QStringLiteral("Word文档（.docx、.doc）所需的程序不全：");
inline const QString kExcelReady = QStringLiteral("Excel表格（.xls）所需的程序都已找到：");
inline const QString kExcelIncomplete = QStringLiteral("Excel表格（.xls）所需的程序不全：");
// The last line of every report: the check only looks, it never starts a program.
inline const QString kNothingStarted = QStringLiteral("本检查只查找程序，没有启动任何程序。");

inline QString openerFound(const QString &program, const QString &path)
{
    return QStringLiteral("打开文件的程序 ") + program + QStringLiteral("：") + path;
}
inline QString defaultFound(const QString &extension, const QString &application)
{
    return extension + QStringLiteral(" 文件的默认程序：") + application;
}
inline QString defaultMissing(const QString &extension)
{
    return QStringLiteral("系统没有为 ") + extension + QStringLiteral(" 文件设置默认程序。");
}
inline QString queryToolMissing(const QString &program, const QString &extension, const QString &package)
{
    return QStringLiteral("未找到 ") + program + QStringLiteral("，无法查询 ") + extension
        + QStringLiteral(" 文件的默认程序。请安装 ") + package + QStringLiteral("。");
}
inline QString queryFailed(const QString &program, const QString &extension)
{
    return QStringLiteral("查询 ") + extension + QStringLiteral(" 文件的默认程序失败（") + program
        + QStringLiteral(" 出错或没有应答）。");
}
inline QString libreOfficeFound(const QString &path)
{
    return QStringLiteral("LibreOffice（用于转换 .doc 格式的模板）：") + path;
}
inline const QString kNoLibreOffice
    = QStringLiteral("未找到LibreOffice（soffice），无法使用 .doc 格式的模板。请安装LibreOffice。");

inline const QString kDocxExtension = QStringLiteral(".docx");
inline const QString kXlsExtension = QStringLiteral(".xls");
inline const QString kDocxType
    = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
inline const QString kXlsType = QStringLiteral("application/vnd.ms-excel");
} // namespace mstest

// Whether this computer has what the program uses to open its documents and sheets: the desktop's
// opener (xdg-open, through which every file is opened), a default application for .docx and for
// .xls files (asked of xdg-mime) and LibreOffice (soffice, else libreoffice) for converting .doc
// templates. It only looks: nothing is opened or started except the query program. Both probes are
// replaceable, so a test decides what this computer has.
class OfficeCheck
{
public:
    // How a default-application query ended.
    enum Code {
        Ok = 0,
        NoDefaultApplication = 1, // the desktop names no application for the file type
        NoQueryTool = 2, // xdg-mime is not installed
        QueryFailed = 3, // xdg-mime did not start, failed or did not answer in time
    };

    struct Result
    {
        Code code = NoQueryTool;
        QString application; // the desktop entry the desktop names on success
    };

    // A test's outcome as the window reports it: ok when everything needed was found; the text
    // says line by line what was found and what is missing.
    struct Report
    {
        bool ok = false;
        QString text;
    };

    // The full path of an installed program, or empty when it is not installed.
    using ProgramFinder = std::function<QString(const QString &name)>;
    // Runs the query program at `tool` for the default application of `mimeType`.
    using DefaultAppQuery = std::function<Result(const QString &tool, const QString &mimeType)>;

    explicit OfficeCheck(ProgramFinder finder = pathFinder(systemSearchPath()),
                         DefaultAppQuery query = processQuery(5000));

    // The folders of this process's PATH.
    static QStringList systemSearchPath();
    // Looks programs up in the given folders only; an empty list finds nothing.
    static ProgramFinder pathFinder(QStringList searchPath);
    // Runs "<tool> query default <type>" with an argument list, never through a shell, and takes
    // the first line of its output; gives up after timeoutMs per step.
    static DefaultAppQuery processQuery(int timeoutMs);

    // Full path of soffice (or else libreoffice); empty when neither is installed.
    QString libreOffice() const;
    // Full path of the desktop's opener; empty when it is not installed.
    QString opener() const;
    // The default application for a MIME type; NoQueryTool, without running anything, when
    // xdg-mime is not installed.
    Result defaultApplication(const QString &mimeType) const;

    // The window's two tests: the Word test wants the opener, a default application for .docx and
    // LibreOffice; the Excel test wants the opener and a default application for .xls.
    Report wordTest() const;
    Report excelTest() const;

private:
    QString openerLine(bool *found) const;
    QString defaultApplicationLine(const QString &extension, const QString &mimeType, bool *found) const;

    ProgramFinder m_finder;
    DefaultAppQuery m_query;
};

} // namespace orv
