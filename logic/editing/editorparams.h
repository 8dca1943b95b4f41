#pragma once

#include <QString>
#include <QtGlobal>

namespace orv {

// The opening parameter of the item editor, and of the package editor, which reads only `id`.
struct st_editxm
{
    QString pwname; // the opener: "bjd" document window, "tc" package editor, "rcjd" day arrangement
    qint64 id = 0; // jdid of the item (the package's jdid for the package editor); 0 asks for a new one
    qint64 rcid = 0; // day of a new item
    QString lx; // item kind
    int ifzf = 0; // 1 for a new self-paid item
    int tc = 0;
    // "tc" only: the package the package editor holds. A new member joins it, and every number the item
    // editor gives goes above it, since a package being created has its number before its row exists.
    qint64 tcid = 0;
    int lxlock = 0; // 1 locks the kind

    friend bool operator==(const st_editxm &, const st_editxm &) = default;
};

// The opening parameter of the day-arrangement editor: one item kind on one day.
struct st_editrcjd
{
    qint64 rcid = 0;
    QString lx;

    friend bool operator==(const st_editrcjd &, const st_editrcjd &) = default;
};

// The opener of the document window's editors.
inline const QString kDocumentOpener = QStringLiteral("bjd");

} // namespace orv
