/*
 * Finds the outside programs, documents and addresses behind the menu commands and hands them to
 * the desktop. startCalculator takes its program from calculatorProgram, which reads the ini file
 * that programIni locates; the manual and the update page go through Opener, and each result is
 * passed to Opener::report.
 */
#include "toolcommands.h"

#include "app/orvanta.h"
#include "app/orvanta_app.h"
#include "runtime/inifile.h"
#include "runtime/messageservice.h"
#include "runtime/opener.h"
#include "runtime/processstarter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

namespace {

QString programIni()
{
    // With both as_profile and as_apppath empty the result is empty, and calculatorProgram goes
    // straight to the PATH.
    const GlobalState &g = globals();
    if (!g.as_profile.isEmpty())
        return g.as_profile;
    return g.as_apppath.isEmpty() ? QString() : QDir(g.as_apppath).filePath(kProgramIni);
}

} // namespace

QString calculatorProgram()
{
    const QString ini = programIni();
    if (!ini.isEmpty()) {
        // A setting of blanks only counts as unset. Any other value is returned unchecked, so a
        // wrong name fails in startCalculator and the candidates are not tried.
        const QString configured = IniFile::readString(ini, kCalculatorSection, kCalculatorKey).trimmed();
        if (!configured.isEmpty())
            return configured;
    }
    for (const QString &candidate : kCalculatorCandidates) {
        const QString found = QStandardPaths::findExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

bool startCalculator()
{
    const QString program = calculatorProgram();
    if (program.isEmpty()) {
        qWarning("No calculator program found");
        return false;
    }
    const ProcessStartResult result = ProcessStarter::start(program);
    if (!result)
        qWarning("Calculator not started: %s", qUtf8Printable(result.errorString));
    return bool(result);
}

void openUserManual()
{
    const QString manual = QDir(globals().as_apppath).filePath(kUserManualFile);
    if (!QFileInfo::exists(manual)) {
        MessageService::error(QStringLiteral("无法找到“") + kUserManualFile + QStringLiteral("”文件！"));
        return;
    }
    Opener::report(Opener::openFile(manual, {QStringLiteral("pdf")}));
}

bool openUpdatePage()
{
    const OpenResult opened = Opener::openWebAddress(globals().mrwz_update);
    Opener::report(opened);
    return bool(opened);
}

} // namespace orv
