/*
 * Finds out which desktop application opens a file type by running xdg-mime and reading the first
 * line it prints. The two tests turn the outcome into a text for the window, and every program
 * lookup goes through findProgram, which keeps to the search path given at construction. The calls
 * block until the tool answers or a time-out passes.
 */
#include "officecheck.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace orv {

namespace {
const QString kQueryTool = QStringLiteral("xdg-mime");
} // namespace

OfficeCheck::OfficeCheck(QStringList searchPath, int timeoutMs)
    : m_searchPath(std::move(searchPath)), m_timeoutMs(timeoutMs)
{ }

QStringList OfficeCheck::systemSearchPath()
{
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    return path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

QString OfficeCheck::findProgram(const QString &name) const
{
    // An empty search path would make findExecutable fall back to the process's own PATH.
    if (m_searchPath.isEmpty())
        return {};
    return QStandardPaths::findExecutable(name, m_searchPath);
}

QString OfficeCheck::libreOffice() const
{
    const QString soffice = findProgram(QStringLiteral("soffice"));
    return soffice.isEmpty() ? findProgram(QStringLiteral("libreoffice")) : soffice;
}

OfficeCheck::Result OfficeCheck::defaultApplication(const QString &mimeType) const
{
    // A fresh Result carries NoQueryTool, so returning here reports code 2.
    Result result;
    const QString program = findProgram(kQueryTool);
    if (program.isEmpty())
        return result;

    // From here each early return means the tool was found but gave no usable answer, code 3.
    result.code = QueryFailed;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool's own helper programs are then looked up in the same folders as the tool.
    environment.insert(QStringLiteral("PATH"), m_searchPath.join(QDir::listSeparator()));
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments({QStringLiteral("query"), QStringLiteral("default"), mimeType});
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(m_timeoutMs))
        return result;
    if (!process.waitForFinished(m_timeoutMs)) {
        // The second wait collects the killed process before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(m_timeoutMs);
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return result;

    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Output "writer.desktop\n" gives "writer.desktop"; a normal exit with no output gives
    // NoDefaultApplication.
    result.application = lines.isEmpty() ? QString() : lines.first().trimmed();
    result.code = result.application.isEmpty() ? NoDefaultApplication : Ok;
    return result;
}

OfficeCheck::Report OfficeCheck::wordTest() const
{
    const Result document = defaultApplication(mstest::kDocxType);
    if (document.code != Ok)
        return {false, mstest::kWordFailed + QString::number(document.code) + mstest::kWordFailedHint};
    QString text = mstest::kWordStarted;
    // A missing LibreOffice only adds a line: the test still succeeds, since .docx files don't
    // need it.
    if (libreOffice().isEmpty())
        text += QLatin1Char('\n') + mstest::kNoLibreOffice;
    return {true, text};
}

OfficeCheck::Report OfficeCheck::excelTest() const
{
    const Result sheet = defaultApplication(mstest::kXlsType);
    if (sheet.code != Ok)
        return {false, mstest::kExcelFailed + QString::number(sheet.code) + mstest::kExcelFailedHint};
    return {true, mstest::kExcelStarted};
}

} // namespace orv
