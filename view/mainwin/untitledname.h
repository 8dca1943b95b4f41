#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// The name of an untitled document: "新建", else "新建" followed by 1, 2, 3, …; the first whose window
// title (appname + "︱" + name) is none of `liveTitles`. The running windows are the only counter, so
// the number of a closed window is used again. `ownTitle`, the asking window's own title, counts as
// free: a window may keep its name.
QString firstUntitledName(const QStringList &liveTitles, const QString &appname,
                          const QString &ownTitle = {});

} // namespace orv
