#pragma once

#include <QString>

namespace orv {

// The longest bookmark name Word accepts.
inline constexpr int kBookmarkNameMax = 40;

// True when Word would accept the name as a bookmark: a letter first, then letters, digits and
// underscores only, at most kBookmarkNameMax characters. Letters of every script count (Chinese
// names are usual).
bool isValidBookmarkName(const QString &name);

// Word matches bookmark names without regard to case.
bool sameBookmarkName(const QString &a, const QString &b);

// The message that refuses a name Word would not accept.
QString invalidBookmarkText(const QString &name);

} // namespace orv
