#pragma once

#include <QString>

#include <memory>

namespace orv {

class InstanceRegistry;

// The one window that writes a document file. The window that opens, recovers or saves a document
// claims its file in the instance registry, under a key made of the file's canonical path; while it holds
// the claim, no other window of any instance can claim the file, and so none saves over it. A window
// that cannot claim its file shows the document as a copy.
class DocumentClaim
{
public:
    DocumentClaim();
    ~DocumentClaim();
    DocumentClaim(const DocumentClaim &) = delete;
    DocumentClaim &operator=(const DocumentClaim &) = delete;

    // The registry key of a document file: its canonical path, or its cleaned absolute path while it
    // does not exist.
    static QString key(const QString &path);

    // Claims `path` for this window, letting go of the file it held before. True when this window holds
    // the file now, also when it held it already, and when the registry cannot be used at all (then no
    // window can tell, as before there were claims). False when another window holds the file: this one
    // then keeps the claim it had.
    bool claim(const QString &path);
    // Lets go of the file this window holds.
    void release();
    // The file this window holds; empty when none.
    QString path() const { return m_path; }

private:
    std::unique_ptr<InstanceRegistry> m_registry;
    QString m_path;
};

} // namespace orv
