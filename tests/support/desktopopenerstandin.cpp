/*
 * Writes a shell script under the name orv::kDesktopOpener into a temporary folder and puts that
 * folder first on the PATH. Test and script then talk only through files there: the script writes
 * "asked" and "pid", and release() writes the file its loop waits for.
 */
#include "desktopopenerstandin.h"

#include "runtime/opener.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

DesktopOpenerStandIn::DesktopOpenerStandIn(const QByteArray &ending)
{
    const QString script = file(orv::kDesktopOpener);
    m_valid = m_bin.isValid()
        && writeAll(script,
                    QByteArray("#!/bin/sh\n"
                               "dir=$(dirname \"$0\")\n"
                               "printf '%s' \"$1\" > \"$dir/asked\"\n"
                               "printf '%s' \"$$\" > \"$dir/pid\"\n"
                               "i=0\n"
                               "while [ ! -e \"$dir/release\" ] && [ $i -lt 1200 ]; do\n"
                               "  sleep 0.05; i=$((i+1))\n"
                               "done\n")
                        + ending + '\n')
        && QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only the stand-in is found: the PATH holds its folder and the shell's.
    m_oldPath = qgetenv("PATH");
    qputenv("PATH", (m_bin.path() + QStringLiteral(":/bin:/usr/bin")).toLocal8Bit());
}

DesktopOpenerStandIn::~DesktopOpenerStandIn()
{
    // The script looks for the release file in m_bin's folder, which is removed only after this
    // body, so it must be released first.
    release();
    qputenv("PATH", m_oldPath);
}

QString DesktopOpenerStandIn::file(const QString &name) const
{
    return QDir(m_bin.path()).filePath(name);
}

QByteArray DesktopOpenerStandIn::asked() const
{
    return readAll(file(QStringLiteral("asked")));
}

void DesktopOpenerStandIn::release() const
{
    (void)writeAll(file(QStringLiteral("release")), "go");
}

bool DesktopOpenerStandIn::gone() const
{
    // No process id yet means the script has not started, which must not count as gone.
    const QByteArray pid = readAll(file(QStringLiteral("pid")));
    return !pid.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid));
}

} // namespace testsupport
