#pragma once

#include "logic/document/documentbundle.h"
#include "logic/document/documentlimits.h"
#include "logic/document/referencecaches.h"
#include "runtime/table.h"
#include "runtime/ziparchive.h"

#include <QString>

#include <functional>

namespace orv {

// Referencing other document files beside the open document, and cancelling them again.
//
// A referenced file is unpacked into a folder of its own inside the working folder (named after the
// reference with ".orvc" appended, so that the working folder takes it along when it is removed), its
// four tables are read into the shared reference caches under a new reference id, and the toolbox shows
// it on a page of its own. Nothing here touches the open document's tables.
//
// Results follow the program's convention; every failure has shown its message box first.
class ReferenceFiles
{
public:
    // Closes the page that shows the reference of that name, if one is open.
    using PageCloser = std::function<void(const QString &name)>;

    // The caches are the document's own (its bundle's); the document's tables decide, with the caches,
    // from where new reference ids start.
    ReferenceFiles(const DocumentBundle &document, QString workingFolder);

    void setPageCloser(PageCloser closer) { m_closePage = std::move(closer); }
    // Deletes one file of a reference's folder on cancel; true when it is gone (QFile::remove by default).
    using FileRemover = std::function<bool(const QString &path)>;
    void setFileRemover(FileRemover remover) { m_removeFile = std::move(remover); }
    // The bounds an unpacking stops at (those of an open by default).
    void setZipLimits(const ZipLimits &limits) { m_zipLimits = limits; }

    const ReferenceCaches &caches() const { return m_caches; }
    const QString &workingFolder() const { return m_workingFolder; }
    // The reference id the last referencing gave out (0 before the first).
    qint64 orvid() const { return m_orvid; }

    // The reference button: asks for a file in the dialog "引用文件" and references it. The result of
    // uf_yyorvfile, or 0 when no file was chosen.
    qint64 chooseAndReference();

    // References the file: its new reference id (1 or more); 0 when the name is referenced already and
    // the user declines to reference it again; -1 when refused or failed.
    qint64 uf_yyorvfile(const QString &filename);

    // Cancels reference `id` after the user's Yes: closes its page, deletes the plain files of its folder
    // and the folder, and drops its rows from the caches. 0 when cancelled or declined; -1 for an id
    // below 1, an unknown reference, or a file that could not be deleted (each after its message).
    int uf_clearyy(qint64 id);

    // The reference name of a file path: its file name without the extension. A null string when that
    // is no single plain folder name (blank, ".", "..", or holding a separator, ":" or NUL).
    static QString referenceName(const QString &filename);
    // True for a single plain folder name: not blank, "." or "..", and without separators, ":" or NUL.
    static bool isPlainName(const QString &name);
    // The folder a reference of that name is unpacked into.
    QString folderOf(const QString &name) const { return folderIn(m_workingFolder, name); }
    static QString folderIn(const QString &workingFolder, const QString &name);

private:
    enum class Cancel { Done, Declined, Failed };
    Cancel cancel(qint64 id);
    bool isOpenDocument(const QString &filename) const;
    // One above every reference open now and every reference id the document's rows carry, so that
    // rows copied from a file referenced before (in this or an earlier session) are never taken for
    // rows of the new one.
    qint64 nextReferenceId() const;
    qint64 importTables(const QString &filename, const QString &folder, const QString &name,
                        const QList<Table> &buffers);

    ReferenceCaches m_caches;
    QList<SharedTable> m_documentTables; // header, days, items, interfaces
    QString m_workingFolder;
    PageCloser m_closePage;
    qint64 m_orvid = 0;
    ZipLimits m_zipLimits = doclimits::archiveLimits();
    FileRemover m_removeFile;
};

} // namespace orv
