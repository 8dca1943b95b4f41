/*
 * Tries numbered names in turn against a set of the live window titles.
 */
#include "untitledname.h"

#include "app/orvanta.h"

#include <QSet>

namespace orv {

QString firstUntitledName(const QStringList &liveTitles, const QString &appname, const QString &ownTitle)
{
    static const QString untitled = QStringLiteral("新建");
    QSet<QString> taken(liveTitles.cbegin(), liveTitles.cend());
    taken.remove(ownTitle);
    // With the titles of "新建" and "新建1" taken, number 2 gives "新建2".
    for (qsizetype number = 0;; ++number) {
        const QString name = number == 0 ? untitled : untitled + QString::number(number);
        if (!taken.contains(documentWindowTitle(appname, name)))
            return name;
    }
}

} // namespace orv
