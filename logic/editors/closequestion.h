#pragma once

#include <QString>

// What every editor asks when it is closed with changes, and what the answer means.
namespace orv::editors {

enum class CloseAnswer { Close, KeepOpen, SaveFirst };

inline const QString kSaveChanges = QStringLiteral("您对数据已作了修改，是否保存？");

// Asks kSaveChanges with Yes, No and Cancel: Yes saves first, No closes, Cancel keeps the editor open.
CloseAnswer askToSaveChanges();

} // namespace orv::editors
