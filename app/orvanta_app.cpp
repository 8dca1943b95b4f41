#include "orvanta_app.h"

#include "appversion.h"
#include "mainwindowfactory.h"
#include "orvanta.h"
#include "updateverifier.h"

#include "common/stringhelpers.h"
#include "common/u_singleinstanceclass.h"
#include "common/uo_getsyspath.h"
#include "runtime/atomicsave.h"
#include "runtime/decimal.h"
#include "runtime/inifile.h"
#include "runtime/instanceregistry.h"
#include "runtime/messageservice.h"
#include "runtime/processstarter.h"
#include "runtime/systempaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString kSectionConfig = QStringLiteral("config");
const QString kSectionUpdate = QStringLiteral("update");
const QString kKeyVersion = QStringLiteral("version");
const QString kKeyFile = QStringLiteral("file");
const QString kKeySha256 = QStringLiteral("sha256");
const QString kKeySignature = QStringLiteral("signature");
const QString kKeyPublicKey = QStringLiteral("publickey");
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
    if (dwnverms == kSoftwareVersion)
        return false;
    const Decimal downloaded = Decimal::fromString(dwnverms).value_or(Decimal());
    const Decimal running = Decimal::fromString(kSoftwareVersion).value_or(Decimal());
    return downloaded > running;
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
    if (QFileInfo(g.as_qvupdater).isFile())
        (void)ProcessStarter::start(g.as_qvupdater);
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

    ensureProgramIni(g.as_profile);
    // The start-up goes on whether or not the ini can be written.
    (void)IniFile::writeString(g.as_profile, kSectionConfig, kKeyVersion, kSoftwareVersion);
    // The maker's web address is a setting, not a constant of the program.
    g.mrwz_web = IniFile::readString(g.as_profile, kSectionConfig, kKeyWeb).trimmed();
    if (g.mrwz_web.isEmpty())
        g.mrwz_web = kDefaultMakerWebAddress;
    g.mrwz_update = g.mrwz_web + QStringLiteral("/update.html");

    // A branch answers OpenedMainWindow when the start-up goes on to the main window.
    const StartOutcome outcome = g.as_command.isEmpty() ? updateBranch() : argumentBranch();
    if (outcome != StartOutcome::OpenedMainWindow)
        return outcome;
    return openMainWindow() ? StartOutcome::OpenedMainWindow : StartOutcome::NoWindow;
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

    const QString dwnverms = IniFile::readString(globals().as_profile, kSectionUpdate, kKeyVersion);
    if (!isNewerVersion(dwnverms)) {
        gf_getupdate();
        return StartOutcome::OpenedMainWindow;
    }
    return handOverUpdate(dwnverms);
}

StartOutcome orvanta::handOverUpdate(const QString &version)
{
    GlobalState &g = globals();
    UpdateRecord record;
    record.version = version;
    record.file = IniFile::readString(g.as_profile, kSectionUpdate, kKeyFile);
    record.sha256 = IniFile::readString(g.as_profile, kSectionUpdate, kKeySha256);
    record.signature = IniFile::readString(g.as_profile, kSectionUpdate, kKeySignature);

    if (record.file.isEmpty()) {
        gf_getupdate();
        return StartOutcome::OpenedMainWindow;
    }
    g.as_qvupdate = UpdateVerifier::packagePath(updaterFolder(), record.file);
    if (g.as_qvupdate.isEmpty()) {
        // A name that would lead out of the updater folder is never started, nor is the updater.
        MessageService::notice(kMsgUpdateStartFailed);
        return StartOutcome::OpenedMainWindow;
    }
    if (!QFileInfo(g.as_qvupdate).isFile()) {
        gf_getupdate();
        return StartOutcome::OpenedMainWindow;
    }

    // Verified before the user is told of an update, so that a package that fails is never announced.
    const QString keyFile = QDir(g.as_apppath)
                                .filePath(IniFile::readString(g.as_profile, kSectionUpdate, kKeyPublicKey,
                                                              kDefaultUpdatePublicKey));
    UpdateVerifier verifier;
    const auto refuse = [&g, &verifier] {
        qWarning("Update package %s refused: %s", qUtf8Printable(g.as_qvupdate),
                 qUtf8Printable(verifier.errorString()));
        MessageService::notice(kMsgUpdateStartFailed);
        return StartOutcome::OpenedMainWindow;
    };
    if (!verifier.loadPublicKey(keyFile) || !verifier.verify(g.as_qvupdate, record))
        return refuse();

    MessageService::notice(kMsgUpdateReleased);
    // The package may have changed while the box waited for the user: what runs is what verifies now.
    if (UpdateVerifier::packagePath(updaterFolder(), record.file).isEmpty()
        || !verifier.verify(g.as_qvupdate, record))
        return refuse();
    if (ProcessStarter::start(g.as_qvupdate))
        return StartOutcome::StartedUpdatePackage;
    // [update] stays as it is, so the next start without argument tries again.
    MessageService::notice(kMsgUpdateStartFailed);
    return StartOutcome::OpenedMainWindow;
}

} // namespace orv
