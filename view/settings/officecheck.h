#pragma once

#include <QString>
#include <QStringList>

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
inline const QString kWordFailed = QStringLiteral("启动Word失败！错误码：");
inline const QString kWordFailedHint
    = QStringLiteral("请确认您的系统已经安装Microsoft Office Word及获得其运行的权限。");
inline const QString kWordStarted = QStringLiteral("已成功启动Microsoft Office Word!");
inline const QString kExcelFailed = QStringLiteral("启动excel失败！错误码：");
inline const QString kExcelFailedHint
    = QStringLiteral("请确认您的系统已经安装Microsoft Office Excel及获得其运行的权限。");
inline const QString kExcelStarted = QStringLiteral("已成功启动Microsoft Office Excel!");
inline const QString kNoLibreOffice
    = QStringLiteral("未找到LibreOffice（soffice），无法使用 .doc 格式的模板。");

inline const QString kDocxType
    = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
inline const QString kXlsType = QStringLiteral("application/vnd.ms-excel");
} // namespace mstest

// Whether this computer can open the program's documents and sheets: a default application for
// .docx and .xls files (asked of xdg-mime) and LibreOffice (soffice or libreoffice) for converting
// .doc templates. Programs are looked up on the given search path only and run with an argument
// list, never through a shell, each within the time-out.
class OfficeCheck
{
public:
    // Codes of a failed check (0 is success).
    enum Code {
        Ok = 0,
        NoDefaultApplication = 1, // the desktop names no application for the file type
        NoQueryTool = 2, // xdg-mime is not on the search path
        QueryFailed = 3, // xdg-mime did not start, failed or did not answer in time
    };

    struct Result
    {
        int code = NoQueryTool;
        QString application; // the desktop entry named by xdg-mime on success
    };

    // A test's outcome as the window reports it.
    struct Report
    {
        bool ok = false;
        QString text;
    };

    // searchPath: the folders of PATH, in order; timeoutMs: per program run.
    explicit OfficeCheck(QStringList searchPath = systemSearchPath(), int timeoutMs = 5000);

    // The folders of this process's PATH.
    static QStringList systemSearchPath();

    // Full path of soffice (or else libreoffice) on the search path; empty when neither is there.
    QString libreOffice() const;
    // The default application for a MIME type.
    Result defaultApplication(const QString &mimeType) const;

    // The window's two tests: the Word test wants a default application for .docx and notes a missing
    // LibreOffice; the Excel test wants one for .xls.
    Report wordTest() const;
    Report excelTest() const;

private:
    QString findProgram(const QString &name) const;

    QStringList m_searchPath;
    int m_timeoutMs;
};

} // namespace orv
