#pragma once

// What every fuzz target shares: a headless application, a scratch program folder and documents folder
// (so that nothing the code under test writes lands outside them; in memory where the system has a
// folder of it), and message boxes that are recorded and answered with their defaults.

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

// Writes a minimal Word package (content types, relationships, `story` as its main part) to `path`,
// its entries stored: deflating each input would cost more than the walk under test.
bool writeWordPackage(const QString &path, const QByteArray &story);

// The input as a byte array without a copy that outlives the call.
QByteArray bytes(const uint8_t *data, size_t size);

} // namespace fuzzing
