/*
 * Detects template edits by comparing two directory listings: one snapshot per process is stored
 * for the working folder, and a later query takes a fresh one and compares.
 */
#include "templatesnapshot.h"

#include "app/orvanta.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

TemplateSnapshot TemplateSnapshot::take(const QString &folder)
{
    TemplateSnapshot snapshot;
    snapshot.m_folder = folder;
    if (folder.isEmpty())
        return snapshot;
    const QStringList kinds
        = {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("dot"), QStringLiteral("dotx")};
    // Hidden and system files count here, unlike in the template list. The fixed name order
    // matters because the entries are compared position by position.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (kinds.contains(entry.suffix(), Qt::CaseInsensitive))
            snapshot.m_entries.append({entry.fileName(), entry.size(), entry.lastModified().toUTC()});
    }
    return snapshot;
}

bool TemplateSnapshot::changedOnDisk() const
{
    return !isNull() && take(m_folder) != *this;
}

namespace {

TemplateSnapshot &documentSnapshot()
{
    static TemplateSnapshot snapshot;
    return snapshot;
}

} // namespace

void snapshotDocumentTemplates()
{
    documentSnapshot() = TemplateSnapshot::take(globals().as_tempname);
}

bool templatesChangedOnDisk()
{
    const TemplateSnapshot &snapshot = documentSnapshot();
    // After a switch to another working folder the stored snapshot says nothing about the new one,
    // so no change is reported.
    if (snapshot.isNull() || snapshot.folder() != globals().as_tempname)
        return false;
    return snapshot.changedOnDisk();
}

} // namespace orv
