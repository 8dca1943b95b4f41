#pragma once

#include <QByteArray>
#include <QString>

namespace orv {

// The text of bytes that carry no mark of their encoding: valid UTF-8 is read as UTF-8 (an initial
// byte order mark is dropped), anything else as GBK, the code page of files and names written on
// Chinese Windows. Bytes that are neither give the UTF-8 reading, with replacement characters, and
// set *ok to false; *ok is true otherwise.
QString decodeUtf8OrGbk(const QByteArray &bytes, bool *ok = nullptr);

} // namespace orv
