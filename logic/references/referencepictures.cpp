/*
 * Brings pictures of a referenced document into the working folder under names that clash with
 * nothing there. The constructor collects the names the given tables already hold; copyIn checks
 * its source, picks a target name against both that set and the folder, copies, and records the
 * result. Because the set grows with each copy, one object should serve a whole batch.
 */
#include "referencepictures.h"

#include "logic/document/calc_base.h"
#include "logic/document/doctables.h"
#include "logic/document/picturefiles.h"
#include "logic/references/referencefiles.h"
#include "logic/settings/templatefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace orv {

QString referenceFolder(const QString &workingFolder, const QString &name)
{
    if (workingFolder.isEmpty() || !ReferenceFiles::isPlainName(name))
        return {};
    return ReferenceFiles::folderIn(workingFolder, name);
}

ReferencePictures::ReferencePictures(QString workingFolder, const QList<const Table *> &namingTables)
    : m_folder(std::move(workingFolder))
{
    for (const Table *table : namingTables) {
        // A table lacking one of the two columns is skipped for it, so tables of different kinds
        // can share this loop.
        for (const QString &column : {col::jdtp, col::rctp}) {
            if (!table->hasColumn(column))
                continue;
            for (int row = 1; row <= table->rowCount(); ++row) {
                const QString name = table->text(row, column);
                if (!calc::isBlank(name))
                    m_taken.insert(name);
            }
        }
    }
}

bool ReferencePictures::taken(const QString &name) const
{
    return m_taken.contains(name);
}

QString ReferencePictures::copyIn(const QString &sourceFolder, const QString &name, bool keepName)
{
    if (m_folder.isEmpty() || sourceFolder.isEmpty() || !templatefiles::isBareFileName(name))
        return {};
    const QString source = templatefiles::pathInFolder(sourceFolder, name);
    const QFileInfo info(source);
    if (source.isEmpty() || !info.isFile() || info.isSymLink())
        return {};
    const QDir folder(m_folder);
    // Both tests are needed: a row may name a picture whose file is absent, and a copy under that
    // name would suddenly appear in that row.
    const bool nameFree = !QFileInfo::exists(folder.filePath(name)) && !taken(name);
    const QString target = keepName && nameFree
        ? name
        : picturefiles::uniqueName(QDateTime::currentDateTime(), name, m_folder,
                                   [this](const QString &candidate) { return taken(candidate); });
    if (!templatefiles::copyOver(source, folder.filePath(target)))
        return {};
    // Recorded only after a successful copy, so later calls avoid the name even before a row holds
    // it, while a failed copy reserves nothing.
    m_taken.insert(target);
    return target;
}

} // namespace orv
