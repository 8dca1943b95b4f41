#include "orvanta_app.h"

#include "appversion.h"
#include "firstpaint.h"
#include "mainwindowfactory.h"
#include "orvanta.h"

#include "common/stringhelpers.h"
#include "common/u_singleinstanceclass.h"
#include "common/uo_getsyspath.h"
#include "common/updateverifier.h"
#include "runtime/atomicsave.h"
#include "runtime/inifile.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/processstarter.h"
#include "runtime/systempaths.h"
#include "runtime/textcodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString kSectionConfig = QStringLiteral("config");
const QString kKeyVersion = QStringLiteral("version");
const QString kKeyWeb = QStringLiteral("web");
const QByteArray kNewProgramIni = QByteArrayLiteral("[config]\r\n[update]\r\n");

constexpr qint64 kCopyChunk = 1 << 16;

// Only the space character counts as blank here; tabs and other white space stay.
QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

bool isBlank(const QString &text)
{
    return trimSpaces(text).isEmpty();
}

QString updaterFolder()
{
    return QDir(globals().as_apppath).filePath(kUpdaterFolder);
}

// A program ini that cannot be read, or holds no text (binary bytes, neither UTF-8 nor GBK), is moved
// aside before the start-up writes its version into it, which would keep the damage and bury what the
// file held; the operator is told where it went. A fresh ini takes its place.
void setAsideDamagedIni(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    bool damaged = info.isDir();
    if (!damaged) {
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        bool text = file.error() == QFileDevice::NoError && !bytes.contains('\0');
        if (text)
            (void)decodeUtf8OrGbk(bytes, &text);
        damaged = !text;
    }
    if (!damaged)
        return;
    const QString aside
        = path + QStringLiteral(".damaged-") + QString::number(QDateTime::currentSecsSinceEpoch());
    if (!QFile::rename(path, aside)) {
        MessageService::error(QStringLiteral("以下设置文件已损坏，无法读取（文件保持原样）：\n")
                              + QDir::toNativeSeparators(path));
        return;
    }
    MessageService::error(QStringLiteral("以下设置文件已损坏，无法读取，已另存为“%1”：\n%2")
                              .arg(QDir::toNativeSeparators(aside), QDir::toNativeSeparators(path)));
}

// A missing ini is created with its two sections before any key is written. Failure is not
// reported: the start-up goes on, and reading a missing ini gives empty values.
void ensureProgramIni(const QString &path)
{
    if (QFileInfo::exists(path))
        return;
    (void)writeFileAtomically(path, kNewProgramIni);
}

// Copies the updater's spare copy into place, runnable by its owner.
bool restoreUpdater(const QString &spare, const QString &target)
{
    QFile source(spare);
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    const bool copied = writeFileAtomically(target, [&source](QIODevice &copy, QString *) {
        QByteArray chunk;
        while (!(chunk = source.read(kCopyChunk)).isEmpty()) {
            if (copy.write(chunk) != chunk.size())
                return false;
        }
        return source.error() == QFileDevice::NoError;
    });
    if (!copied)
        return false;
    return QFile::setPermissions(target,
                                 QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

bool isNewerVersion(const QString &dwnverms)
{
    return isVersionAbove(dwnverms, kSoftwareVersion);
}

QString commandArgument(const QString &command)
{
    const QString trimmed = trimSpaces(command);
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

void gf_getupdate()
{
    GlobalState &g = globals();
    if (!QFileInfo(g.as_qvupdater).isFile()) {
        const QString spare = QDir(g.as_apppath).filePath(kUpdaterSpareCopy);
        if (QFileInfo(spare).isFile())
            (void)restoreUpdater(spare, g.as_qvupdater);
    }
    // Started in its own folder, where it keeps its log.
    if (QFileInfo(g.as_qvupdater).isFile())
        (void)ProcessStarter::start(g.as_qvupdater, {kUpdaterHiddenArgument}, updaterFolder());
}

orvanta::orvanta() : m_single([] { return gf_single(); }) { }

void orvanta::systemerror(const AppErrorRecord &error)
{
    (void)gf_apperror(error);
}

StartOutcome orvanta::open(const QString &commandline)
{
    GlobalState &g = globals();
    g.as_appname = kAppName;
    g.gl_color = QColor(247, 245, 230);
    g.gl_choosecolor = QColor(255, 196, 55);
    g.auo_syspath = std::make_shared<uo_getsyspath>();

    g.as_apppath = SystemPaths::appRoot();
    g.as_currentpath = QDir::currentPath();
    if (isBlank(g.as_apppath))
        g.as_apppath = g.as_currentpath;

    QString ls_mydocuments = g.auo_syspath->uf_getmydocuments();
    if (isBlank(ls_mydocuments) || !QFileInfo(ls_mydocuments).isDir())
        ls_mydocuments = g.as_currentpath;
    g.as_mydocuments = ls_mydocuments;

    g.as_command = isBlank(commandline) ? QString() : trimSpaces(commandline);
    g.as_profile = QDir(g.as_apppath).filePath(kProgramIni);
    g.as_qvupdater = QDir(updaterFolder()).filePath(kUpdaterProgram);

    setAsideDamagedIni(g.as_profile);
    ensureProgramIni(g.as_profile);
    // The start-up goes on whether or not the ini can be written.
    (void)IniFile::writeString(g.as_profile, kSectionConfig, kKeyVersion, kSoftwareVersion);
    // The maker's web address is a setting, not a constant of the program.
    g.mrwz_web = IniFile::readString(g.as_profile, kSectionConfig, kKeyWeb).trimmed();
    if (g.mrwz_web.isEmpty())
        g.mrwz_web = kDefaultMakerWebAddress;
    g.mrwz_update = g.mrwz_web + QStringLiteral("/update.html");

    // A branch answers OpenedMainWindow when the start-up goes on to the main window.
    m_startUpdater = false;
    const StartOutcome outcome = g.as_command.isEmpty() ? updateBranch() : argumentBranch();
    if (outcome != StartOutcome::OpenedMainWindow)
        return outcome;
    if (!openMainWindow()) {
        if (m_startUpdater)
            gf_getupdate();
        return StartOutcome::NoWindow;
    }
    // Starting a process takes a while; the window the user waits for comes first.
    if (m_startUpdater)
        FirstPaint::post(nullptr, gf_getupdate);
    return StartOutcome::OpenedMainWindow;
}

StartOutcome orvanta::argumentBranch()
{
    GlobalState &g = globals();
    const QFileInfo argument(commandArgument(g.as_command));
    // A folder is the working folder of a document to reopen; the main window takes it from as_command.
    if (!argument.isFile())
        return StartOutcome::OpenedMainWindow;

    const QString ls_filename = argument.fileName();
    const QString ls_ext = gf_getfileextname(ls_filename);
    g.as_filename = ls_filename;
    g.as_pathfile = QDir::cleanPath(argument.absoluteFilePath());
    g.as_bjdmc = ls_filename.left(ls_filename.size() - ls_ext.size());

    const QString title = documentWindowTitle(g.as_appname, g.as_bjdmc);
    // A window that closes between the two calls leaves nobody to show the document, so this
    // process opens it itself.
    if (InstanceRegistry::find(title) && InstanceRegistry::raise(title))
        return StartOutcome::RaisedOtherWindow;
    return StartOutcome::OpenedMainWindow;
}

StartOutcome orvanta::updateBranch()
{
    if (!m_single())
        return StartOutcome::OpenedMainWindow;

    const QString dwnverms = IniFile::readString(globals().as_profile, kUpdateSection, kKeyVersion);
    if (!isNewerVersion(dwnverms)) {
        m_startUpdater = true;
        return StartOutcome::OpenedMainWindow;
    }
    return handOverUpdate(dwnverms);
}

StartOutcome orvanta::handOverUpdate(const QString &version)
{
    GlobalState &g = globals();
    UpdateRecord record = readUpdateRecord(g.as_profile);
    record.version = version;

    if (record.file.isEmpty()) {
        m_startUpdater = true;
        return StartOutcome::OpenedMainWindow;
    }
    g.as_qvupdate = UpdateVerifier::packagePath(updaterFolder(), record.file);
    if (!g.as_qvupdate.isEmpty() && !QFileInfo(g.as_qvupdate).isFile()) {
        m_startUpdater = true;
        return StartOutcome::OpenedMainWindow;
    }

    // A package that fails is forgotten whole, version included, so that the next updater pass
    // fetches a good copy instead of this start failing at every start.
    UpdateVerifier verifier;
    const auto refuse = [&g, &verifier] {
        qWarning("Update package %s refused: %s", qUtf8Printable(g.as_qvupdate),
                 qUtf8Printable(verifier.errorString()));
        (void)writeUpdateRecord(g.as_profile, UpdateRecord());
        MessageService::notice(kMsgUpdateStartFailed);
        return StartOutcome::OpenedMainWindow;
    };
    // A name that would lead out of the updater folder is never started, nor is the updater.
    if (g.as_qvupdate.isEmpty())
        return refuse();
    // Verified before the user is told of an update, so that a package that fails is never announced.
    if (!verifier.loadPublicKey(QDir(g.as_apppath).filePath(kUpdatePublicKey))
        || !verifier.verify(g.as_qvupdate, record))
        return refuse();

    MessageService::notice(kMsgUpdateReleased);
    // The package may have changed while the box waited for the user: what runs is what verifies now.
    if (UpdateVerifier::packagePath(updaterFolder(), record.file).isEmpty()
        || !verifier.verify(g.as_qvupdate, record))
        return refuse();

    // One attempt per download: a package that the user cancels, or that cannot start, does not come
    // back at every start. The version stays, so the updater does not fetch the same package again.
    UpdateRecord attempted;
    attempted.version = record.version;
    (void)writeUpdateRecord(g.as_profile, attempted);
    if (ProcessStarter::start(g.as_qvupdate))
        return StartOutcome::StartedUpdatePackage;
    MessageService::notice(kMsgUpdateStartFailed);
    return StartOutcome::OpenedMainWindow;
}

} // namespace orv
