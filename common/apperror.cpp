#include "apperror.h"

#include "runtime/messageservice.h"
#include "runtime/systempaths.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/file.h>

namespace orv {

namespace {

const QString kTitleAppError = QStringLiteral("提示信息");
const QString kDoubleRule = QStringLiteral("//") + QString(78, QLatin1Char('='));
const QString kSingleRule = QStringLiteral("//") + QString(78, QLatin1Char('-'));

void quitProgram()
{
    // Every window gets its close handling (saving question, removal of its working folder) first.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::closeAllWindows();
    std::exit(EXIT_FAILURE);
}

AppErrorQuitAction &quitAction()
{
    static AppErrorQuitAction action;
    return action;
}

QString lineText(int line)
{
    return QStringLiteral("第 ") + QString::number(line) + QStringLiteral(" 行");
}

QStringList summaryLines(const AppErrorRecord &e)
{
    return {QStringLiteral("1.代号：") + QString::number(e.number),
            QStringLiteral("2.信息：") + e.text,
            QStringLiteral("3.对象：") + e.windowName,
            QStringLiteral("4.控件：") + e.objectName,
            QStringLiteral("5.脚本：") + e.scriptName,
            QStringLiteral("6.行号：") + lineText(e.line)};
}

QString timestamp(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    return QString::asprintf("%04d.%02d.%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QByteArray reportBlock(const QStringList &items, const QDateTime &now)
{
    QStringList lines {QString(), kDoubleRule, QStringLiteral("// ") + timestamp(now), kSingleRule};
    for (const QString &item : items)
        lines.append(QStringLiteral("   ") + item);
    lines.append(kDoubleRule);
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The report is a log that grows by whole blocks. Appending under a lock keeps what is there intact
// and keeps the blocks of two instances that fail at the same moment apart.
bool appendReport(const QString &path, const QByteArray &block)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const bool locked = ::flock(file.handle(), LOCK_EX) == 0;
    const bool written = file.write(block) == block.size();
    if (locked)
        ::flock(file.handle(), LOCK_UN);
    return written;
}

} // namespace

QString appErrorFilePath()
{
    return QDir(SystemPaths::appRoot()).filePath(kAppErrorFile);
}

int gf_apperror(const AppErrorRecord &error)
{
    // Not written to the current folder: while a document is open that is its working folder, and the
    // report would end up packed into the user's document.
    // A report that cannot be written must not keep the user from the question below.
    (void)appendReport(appErrorFilePath(), reportBlock(summaryLines(error), QDateTime::currentDateTime()));

    MessageRequest request;
    request.title = kTitleAppError;
    request.text = QStringLiteral("\n系统发生错误，请记录以下错误信息后联系在线客服处理。\n\n")
        + summaryLines(error).join(QLatin1Char('\n')) + QStringLiteral("\n\n是否退出系统?");
    request.icon = MessageIcon::Stop;
    request.buttons = MessageButtons::YesNo;
    request.defaultAnswer = MessageAnswer::Yes;
    if (MessageService::show(request) != MessageAnswer::Yes)
        return 1;

    if (quitAction())
        quitAction()();
    else
        quitProgram();
    return 0;
}

void appendAppErrorNote(const QString &text)
{
    // Line breaks of the text become the block's own CRLF lines.
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    (void)appendReport(appErrorFilePath(), reportBlock(flat.split(u'\n'), QDateTime::currentDateTime()));
}

AppErrorQuitAction setAppErrorQuitAction(AppErrorQuitAction action)
{
    AppErrorQuitAction previous = std::move(quitAction());
    quitAction() = std::move(action);
    return previous;
}

} // namespace orv
