#pragma once

#include "logic/document/documentlimits.h"

#include <QString>

namespace orv {

class uo_bjd;

// What the add-days dialog does: it reads how many days the trip has, how many may still be added
// (a trip holds at most 31), checks the typed count and appends that many days at the end.
class AddDays
{
public:
    static constexpr int kMaxDays = doclimits::kMaxDays;

    explicit AddDays(uo_bjd &doc);

    // Reads the day count again.
    void ue_opened();
    int rccount() const { return m_rccount; }
    int maxrc() const { return m_maxrc; }
    // The day count as the dialog shows it: the number followed by four blanks.
    QString countText() const;
    // False when the trip already has 31 days: the input and 确定 are off.
    bool canAdd() const { return m_maxrc >= 1; }

    enum class Outcome {
        Added, // the days were appended; the dialog closes
        Invalid, // below 1 or empty: "您输入的天数无效！"
        TooMany, // past 31 days in all: "行程最大天数不能超过31天！", the count is corrected
    };
    struct Result
    {
        Outcome outcome = Outcome::Invalid;
        QString text; // TooMany: the largest count still allowed, for the input
    };
    // 确定 with the typed text (an empty text counts as 0); shows the message of a refusal.
    Result add(const QString &typed);

private:
    uo_bjd &m_doc;
    int m_rccount = 0;
    int m_maxrc = kMaxDays;
};

} // namespace orv
