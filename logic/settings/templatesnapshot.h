#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace orv {

// What the Word templates of a folder looked like at one moment: the name, size and modification
// time of each ".doc", ".docx", ".dot" and ".dotx" file. A template edited in Word, added or removed
// since gives a different snapshot.
class TemplateSnapshot
{
public:
    TemplateSnapshot() = default;

    static TemplateSnapshot take(const QString &folder);

    QString folder() const { return m_folder; }
    bool isNull() const { return m_folder.isEmpty(); }
    // True when the folder's templates no longer look as they did when this snapshot was taken.
    bool changedOnDisk() const;

    friend bool operator==(const TemplateSnapshot &, const TemplateSnapshot &) = default;

private:
    struct Entry
    {
        QString name;
        qint64 size = 0;
        QDateTime modified;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QString m_folder;
    QList<Entry> m_entries;
};

// The snapshot of the open document's templates (the working folder as_tempname). The document
// takes it whenever its files match its archive (new, open, reopen, save) and asks
// templatesChangedOnDisk() in its test of unsaved changes, so that a template edited in Word since
// is not lost without a question.
void snapshotDocumentTemplates();
// True when the templates of as_tempname changed since the last snapshotDocumentTemplates(); false
// when no snapshot of that folder was taken.
bool templatesChangedOnDisk();

} // namespace orv
