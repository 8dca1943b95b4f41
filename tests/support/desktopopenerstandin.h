#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The desktop's own opener (xdg-open), stood in for by a script that is the only one on the PATH for
// the stand-in's lifetime. It notes the file it was given and its process id, and waits until the
// test releases it; then it ends with `ending` (a line of shell, such as "exit 3"). A stand-in that
// is never released ends by itself after a minute.
class DesktopOpenerStandIn
{
public:
    explicit DesktopOpenerStandIn(const QByteArray &ending);
    ~DesktopOpenerStandIn();
    DesktopOpenerStandIn(const DesktopOpenerStandIn &) = delete;
    DesktopOpenerStandIn &operator=(const DesktopOpenerStandIn &) = delete;

    bool isValid() const { return m_valid; }
    // What it was asked to open; empty until it has started.
    QByteArray asked() const;
    void release() const;
    // It has ended and the program has taken note of it (its process is gone).
    bool gone() const;

private:
    QString file(const QString &name) const;

    QTemporaryDir m_bin;
    QByteArray m_oldPath;
    bool m_valid = false;
};

} // namespace testsupport
