#pragma once

#include "runtime/table.h"

#include <QString>
#include <QStringList>

namespace orv {

// The texts searched with the find dialog, latest first, for as long as the program runs (the
// application's ds_find, layout d_list_findtext: ftext the text as typed, idx its recency, a larger idx
// being more recent).
class FindHistory
{
public:
    static inline const QString kLayout = QStringLiteral("d_list_findtext");
    static inline const QString ftext = QStringLiteral("ftext");
    static inline const QString idx = QStringLiteral("idx");

    // An empty history table.
    static Table newTable();
    // The application's history, made empty when it does not exist yet.
    static SharedTable shared();

    // Records a searched text: a text already held (compared character for character, blanks included)
    // moves to the top, any other text is added on top. A null text or one that is empty once its outer
    // blanks are trimmed is not recorded. Returns true when something was recorded.
    static bool record(Table &history, const QString &text);
    // The texts, latest first.
    static QStringList texts(const Table &history);
    // The latest search; empty for an empty history.
    static QString latest(const Table &history);
};

} // namespace orv
