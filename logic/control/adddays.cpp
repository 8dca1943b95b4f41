/*
 * Checks a typed day count against the room left in the trip and appends the days through the
 * document control.
 */
#include "adddays.h"

#include "runtime/messageservice.h"
#include "uo_bjd.h"

namespace orv {

AddDays::AddDays(uo_bjd &doc) : m_doc(doc)
{
    ue_opened();
}

void AddDays::ue_opened()
{
    m_rccount = m_doc.dw_rc()->rowCount();
    m_maxrc = kMaxDays - m_rccount;
}

QString AddDays::countText() const
{
    return QString::number(m_rccount) + QStringLiteral("    ");
}

AddDays::Result AddDays::add(const QString &typed)
{
    ue_opened();
    // Text that is no whole number, or too large for an int, becomes 0 and is refused as invalid.
    const int count = typed.trimmed().toInt();
    if (count < 1) {
        MessageService::error(QStringLiteral("您输入的天数无效！"));
        return {Outcome::Invalid, typed};
    }
    if (count + m_rccount > kMaxDays) {
        MessageService::notice(doclimits::kTooManyDaysText);
        // With 28 days, a typed 5 would make 33, so the text returned is 3.
        return {Outcome::TooMany, QString::number(kMaxDays - m_rccount)};
    }
    (void)m_doc.uf_addrc(0, count);
    return {Outcome::Added, typed};
}

} // namespace orv
