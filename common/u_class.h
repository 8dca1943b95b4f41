#pragma once

#include <QString>

namespace orv {

// Small non-visual base class. Nothing in the program switches ib_canwork on; the name is only
// informative.
class u_class
{
public:
    u_class() = default;
    virtual ~u_class() = default;

    bool canwork() const { return ib_canwork; }
    QString getclassname() const { return is_classname; }

protected:
    bool ib_canwork = false;
    QString is_classname = QStringLiteral("NonVisualBaseClass");
};

} // namespace orv
