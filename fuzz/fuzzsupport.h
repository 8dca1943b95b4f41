#pragma once

// What every fuzz target shares: a headless application, a scratch program folder and documents folder
// (so that nothing the code under test writes lands outside them; in memory where the system has a
// folder of it), and message boxes that are recorded and answered with their defaults.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Sets everything up once per process; later calls do nothing.
void initialise();

// Called at the start of each input: forgets the message boxes of the input before.
void beginInput();

// The scratch folders made by initialise().
QString programFolder();
QString documentsFolder();

// A scratch file path under the documents folder, the same for every input of one target.
QString scratchFile(const QString &name);

// A zip archive of the files (name, content) made in memory, each stored as it is: deflating them would
// cost each input more than reading it, and inflating is reached by the inputs that are archives
// themselves. Empty when it cannot be made.
QByteArray storedArchive(const QList<QPair<QByteArray, QByteArray>> &files);

// The files (name, content) of a zip archive in memory, in its order; empty when it cannot be read.
QList<QPair<QByteArray, QByteArray>> archiveFiles(const QByteArray &archive);

// A minimal Word package (content types, relationships, `story` as its main part), a stored archive.
QByteArray wordPackage(const QByteArray &story);

// The input as a byte array without a copy that outlives the call.
QByteArray bytes(const uint8_t *data, size_t size);

} // namespace fuzzing
