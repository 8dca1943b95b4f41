/*
 * Claims a document file for one window through an InstanceRegistry under the file's key(), and
 * keeps the registry held so far when another window has the new file.
 */
#include "documentclaim.h"

#include "runtime/instanceregistry.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

DocumentClaim::DocumentClaim() = default;

// Defined here because destroying the unique_ptr member needs the complete InstanceRegistry type,
// which the header only declares.
DocumentClaim::~DocumentClaim() = default;

QString DocumentClaim::key(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QStringLiteral("orvanta-document:")
        + (canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
}

bool DocumentClaim::claim(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QString wanted = key(path);
    if (m_registry && m_registry->title() == wanted)
        return true;
    // A registry of its own, so that the claim held until now stays while the new one is refused.
    auto next = std::make_unique<InstanceRegistry>();
    switch (next->claim(wanted)) {
    case InstanceRegistry::Claim::Taken:
        return false;
    case InstanceRegistry::Claim::Failed:
        qWarning("Document %s not claimed: %s", qUtf8Printable(path), qUtf8Printable(next->errorString()));
        // An earlier claim is dropped here too. path() then names the file with no registry behind
        // it, and a later claim() of the same path asks again.
        m_registry.reset();
        m_path = path;
        return true;
    case InstanceRegistry::Claim::Claimed:
        break;
    }
    m_registry = std::move(next);
    m_path = path;
    return true;
}

void DocumentClaim::release()
{
    m_registry.reset();
    m_path.clear();
}

} // namespace orv
