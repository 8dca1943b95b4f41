/*
 * Builds the reports of two checks that look up the programs needed for opening documents, and
 * decides whether each check passed. A check asks the finder for program paths and the query for a
 * default application, turns each answer into one line, and hands the lines to report() together
 * with the verdict, which becomes the first line. The two probes set in the constructor are the
 * only state and no answer is kept, so the checks can run in either order and look everything up
 * anew.
 */
#include "officecheck.h"

#include "runtime/opener.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace orv {

namespace {

const QString kQueryTool = QStringLiteral("xdg-mime");

OfficeCheck::Report report(bool ok, const QString &ready, const QString &incomplete, const QStringList &lines)
{
    QStringList text {ok ? ready : incomplete};
    text += lines;
    text += mstest::kNothingStarted;
    return {ok, text.join(QLatin1Char('\n'))};
}

} // namespace

OfficeCheck::OfficeCheck(ProgramFinder finder, DefaultAppQuery query)
    : m_finder(std::move(finder)), m_query(std::move(query))
{ }

QStringList OfficeCheck::systemSearchPath()
{
    const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH"));
    // Empty entries are dropped, so "/usr/bin::/bin" gives two folders. An unset or empty PATH
    // gives an empty list, with which pathFinder() finds nothing.
    return path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

OfficeCheck::ProgramFinder OfficeCheck::pathFinder(QStringList searchPath)
{
    return [searchPath = std::move(searchPath)](const QString &name) {
        // An empty search path would make findExecutable fall back to the process's own PATH.
        if (searchPath.isEmpty())
            return QString();
        return QStandardPaths::findExecutable(name, searchPath);
    };
}

OfficeCheck::DefaultAppQuery OfficeCheck::processQuery(int timeoutMs)
{
    return [timeoutMs](const QString &tool, const QString &mimeType) {
        Result result;
        // Set before the first step, so each early return below reports a failed query rather than
        // the struct's default, NoQueryTool.
        result.code = QueryFailed;
        QProcess process;
        process.setProgram(tool);
        process.setArguments({QStringLiteral("query"), QStringLiteral("default"), mimeType});
        process.start(QIODevice::ReadOnly);
        if (!process.waitForStarted(timeoutMs))
            return result;
        // Each wait has its own limit: with 5000 ms, a slow start, a hang and a slow end after the
        // kill can together block the caller for about 15 seconds.
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished(timeoutMs);
            return result;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return result;

        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Output "a.desktop\n" gives "a.desktop". A normal exit with code 0 but no output, or with
        // only blanks in the first line, counts as no default being set, not as a failure.
        result.application = lines.isEmpty() ? QString() : lines.first().trimmed();
        result.code = result.application.isEmpty() ? NoDefaultApplication : Ok;
        return result;
    };
}

QString OfficeCheck::libreOffice() const
{
    const QString soffice = m_finder(QStringLiteral("soffice"));
    return soffice.isEmpty() ? m_finder(QStringLiteral("libreoffice")) : soffice;
}

QString OfficeCheck::opener() const
{
    return m_finder(kDesktopOpener);
}

OfficeCheck::Result OfficeCheck::defaultApplication(const QString &mimeType) const
{
    const QString tool = m_finder(kQueryTool);
    // The default Result already carries NoQueryTool, so m_query is not called with an empty tool
    // path.
    if (tool.isEmpty())
        return {};
    return m_query(tool, mimeType);
}

QString OfficeCheck::openerLine(bool *found) const
{
    const QString path = opener();
    *found = !path.isEmpty();
    return *found ? mstest::openerFound(kDesktopOpener, path) : missingOpenerMessage(QStringLiteral("文件"));
}

QString OfficeCheck::defaultApplicationLine(const QString &extension, const QString &mimeType,
                                            bool *found) const
{
    const Result answer = defaultApplication(mimeType);
    *found = answer.code == Ok;
    switch (answer.code) {
    case Ok:
        return mstest::defaultFound(extension, answer.application);
    case NoDefaultApplication:
        return mstest::defaultMissing(extension);
    case NoQueryTool:
        return mstest::queryToolMissing(kQueryTool, extension, kDesktopOpenerPackage);
    // Leaves the switch so that the final return also covers a code outside the enumerators.
    case QueryFailed:
        break;
    }
    return mstest::queryFailed(kQueryTool, extension);
}

OfficeCheck::Report OfficeCheck::wordTest() const
{
    bool hasOpener = false;
    bool hasDefault = false;
    QStringList lines {openerLine(&hasOpener)};
    lines += defaultApplicationLine(mstest::kDocxExtension, mstest::kDocxType, &hasDefault);
    const QString office = libreOffice();
    lines += office.isEmpty() ? mstest::kNoLibreOffice : mstest::libreOfficeFound(office);
    // Combined after all three lookups have run, so a missing opener does not hide the lines about
    // the other two.
    const bool ok = hasOpener && hasDefault && !office.isEmpty();
    return report(ok, mstest::kWordReady, mstest::kWordIncomplete, lines);
}

OfficeCheck::Report OfficeCheck::excelTest() const
{
    bool hasOpener = false;
    bool hasDefault = false;
    QStringList lines {openerLine(&hasOpener)};
    lines += defaultApplicationLine(mstest::kXlsExtension, mstest::kXlsType, &hasDefault);
    const bool ok = hasOpener && hasDefault;
    return report(ok, mstest::kExcelReady, mstest::kExcelIncomplete, lines);
}

} // namespace orv
