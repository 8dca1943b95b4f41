#pragma once

// The runtime's own: an archive that libzip writes into a device (the temporary file of an atomic save,
// or a buffer), so that every archive the program writes goes through the one atomic save.

#include <QString>

#include <zip.h>

class QIODevice;

namespace orv {

// A new, empty archive whose bytes go into `device` (open for writing, random access) when it is closed:
// each entry's header and data, and the header again at its place once the checksum is known. Null, with
// *error set, when libzip cannot make it. The device must outlive the archive; whoever owns the device
// commits it. An archive closed without entries fails: libzip asks to remove such a file.
zip_t *createArchiveOn(QIODevice &device, QString *error);

} // namespace orv
