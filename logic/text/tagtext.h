#pragma once

#include "runtime/decimal.h"

#include <QList>
#include <QString>

// The tag language of the generated texts: tags, format markers and the passes that expand a template
// and clean the result. Nothing here reads a table.
namespace orv::text {

// "<orv:" + name + ">".
QString tag(const QString &name);
// The format marker "<orv" + name + ">" that opens a marked value.
QString marker(const QString &name);
// Closes a marked value.
inline const QString kMarkerEnd = QStringLiteral("</orv>");
// The opening of every tag and marker, and the opening of a tag.
inline const QString kMarkerStart = QStringLiteral("<orv");
inline const QString kTagStart = QStringLiteral("<orv:");

// Names of the tags (the tag is "<orv:" + name + ">") and of the markers that differ from them.
namespace tagname {
// automatic text, every generator
inline const QString kAuto = QStringLiteral("自动");
// days
inline const QString kDayName = QStringLiteral("行程名称");
inline const QString kDayNumber = QStringLiteral("所属天数");
inline const QString kDate = QStringLiteral("日期");
inline const QString kCity = QStringLiteral("城市");
inline const QString kDistance = QStringLiteral("车程距离");
inline const QString kTips = QStringLiteral("温馨提示");
inline const QString kNotes = QStringLiteral("特别提示");
inline const QString kRemark = QStringLiteral("备注");
inline const QString kMeals = QStringLiteral("用餐");
inline const QString kBreakfast = QStringLiteral("早餐");
inline const QString kLunch = QStringLiteral("午餐");
inline const QString kDinner = QStringLiteral("晚餐");
inline const QString kLodging = QStringLiteral("住宿");
inline const QString kDayItemDetails = QStringLiteral("行程项目详情");
inline const QString kDayItemList = QStringLiteral("行程项目列表");
inline const QString kReception
    = QStringLiteral("接待项目"); // offered by the day palette; no generator fills it
// items
inline const QString kPackageName = QStringLiteral("套餐名称");
inline const QString kItemName = QStringLiteral("项目名称");
inline const QString kKind = QStringLiteral("类别");
inline const QString kSelfPaid = QStringLiteral("自费");
inline const QString kGrade = QStringLiteral("等级");
inline const QString kModel1 = QStringLiteral("型号1");
inline const QString kModel2 = QStringLiteral("型号2");
inline const QString kModel3 = QStringLiteral("型号3");
inline const QString kVisitTime = QStringLiteral("游览时间");
inline const QString kTicketPrice = QStringLiteral("门票单价");
inline const QString kSubItemList = QStringLiteral("子项目列表");
inline const QString kSubItemCost = QStringLiteral("子项目费用");
inline const QString kRunWay = QStringLiteral("执行方式");
inline const QString kRunRange = QStringLiteral("执行范围");
inline const QString kRunCount = QStringLiteral("执行次数");
inline const QString kExtraRule = QStringLiteral("附加算法");
inline const QString kItemCost = QStringLiteral("项目费用");
inline const QString kItemCostTotal = QStringLiteral("项目费用合计");
inline const QString kSubItemDetails = QStringLiteral("子项目详情");
// packages
inline const QString kPackageCity = QStringLiteral("套餐城市");
inline const QString kPackagePrice = QStringLiteral("套餐价格");
inline const QString kPackageDetails = QStringLiteral("套餐项目详情");
inline const QString kPackageList = QStringLiteral("套餐项目列表");
} // namespace tagname

// Every tag of tagname, built once: tags::kX is tag(tagname::kX). The generators fill them for every
// row of every refresh.
namespace tags {
inline const QString kAuto = tag(tagname::kAuto);
inline const QString kDayName = tag(tagname::kDayName);
inline const QString kDayNumber = tag(tagname::kDayNumber);
inline const QString kDate = tag(tagname::kDate);
inline const QString kCity = tag(tagname::kCity);
inline const QString kDistance = tag(tagname::kDistance);
inline const QString kTips = tag(tagname::kTips);
inline const QString kNotes = tag(tagname::kNotes);
inline const QString kRemark = tag(tagname::kRemark);
inline const QString kMeals = tag(tagname::kMeals);
inline const QString kBreakfast = tag(tagname::kBreakfast);
inline const QString kLunch = tag(tagname::kLunch);
inline const QString kDinner = tag(tagname::kDinner);
inline const QString kLodging = tag(tagname::kLodging);
inline const QString kDayItemDetails = tag(tagname::kDayItemDetails);
inline const QString kDayItemList = tag(tagname::kDayItemList);
inline const QString kReception = tag(tagname::kReception);
inline const QString kPackageName = tag(tagname::kPackageName);
inline const QString kItemName = tag(tagname::kItemName);
inline const QString kKind = tag(tagname::kKind);
inline const QString kSelfPaid = tag(tagname::kSelfPaid);
inline const QString kGrade = tag(tagname::kGrade);
inline const QString kModel1 = tag(tagname::kModel1);
inline const QString kModel2 = tag(tagname::kModel2);
inline const QString kModel3 = tag(tagname::kModel3);
inline const QString kVisitTime = tag(tagname::kVisitTime);
inline const QString kTicketPrice = tag(tagname::kTicketPrice);
inline const QString kSubItemList = tag(tagname::kSubItemList);
inline const QString kSubItemCost = tag(tagname::kSubItemCost);
inline const QString kRunWay = tag(tagname::kRunWay);
inline const QString kRunRange = tag(tagname::kRunRange);
inline const QString kRunCount = tag(tagname::kRunCount);
inline const QString kExtraRule = tag(tagname::kExtraRule);
inline const QString kItemCost = tag(tagname::kItemCost);
inline const QString kItemCostTotal = tag(tagname::kItemCostTotal);
inline const QString kSubItemDetails = tag(tagname::kSubItemDetails);
inline const QString kPackageCity = tag(tagname::kPackageCity);
inline const QString kPackagePrice = tag(tagname::kPackagePrice);
inline const QString kPackageDetails = tag(tagname::kPackageDetails);
inline const QString kPackageList = tag(tagname::kPackageList);
} // namespace tags

namespace markername {
inline const QString kDayName = QStringLiteral("行程名称");
inline const QString kDayNumber = QStringLiteral("所属天数");
inline const QString kDayDate = QStringLiteral("行程日期");
inline const QString kDayCity = QStringLiteral("行程城市");
inline const QString kDistance = QStringLiteral("车程距离");
inline const QString kDayTips = QStringLiteral("行程温馨提示");
inline const QString kDayNotes = QStringLiteral("行程特别提示");
inline const QString kDayRemark = QStringLiteral("行程备注");
inline const QString kDayMeals = QStringLiteral("行程用餐");
inline const QString kDayBreakfast = QStringLiteral("行程早餐");
inline const QString kDayLunch = QStringLiteral("行程午餐");
inline const QString kDayDinner = QStringLiteral("行程晚餐");
inline const QString kDayLodging = QStringLiteral("行程住宿");
inline const QString kItemCity = QStringLiteral("项目城市");
inline const QString kItemRemark = QStringLiteral("项目备注");
} // namespace markername

// The values of "<orv:自费>".
inline const QString kSelfPaidText = QStringLiteral("自费");
inline const QString kStandardText = QStringLiteral("标配");
// What stands in a blank lodging or meal text of a day.
inline const QString kSelfArranged = QStringLiteral("自理");
// The date form of "<orv:日期>".
inline const QString kDayDateFormat = QStringLiteral("yyyy年mm月dd日");

// How the tag passes put a value into the text: between its format marker and "</orv>" (the
// document's marked text) or bare (an editor's preview, which writes no markers).
enum class Marking { Marked, Plain };

// The two texts a generator writes for an item or a package.
struct GeneratedText
{
    QString marked; // xmsmflag
    QString display; // xmsm
};

// A text is blank when it is null, empty or made only of space characters (tabs and line breaks are
// content).
bool isBlank(const QString &text);

// Replaces every occurrence of `tag` in `text` by `value` in one pass from left to right: the search
// for the next occurrence goes on behind the inserted value, so a value that holds the tag itself is
// inserted once and the pass always ends. Matching is exact and case-sensitive; a null text stays
// null.
// `text` is a text the generation makes for the document: each value put in is charged to the installed
// TextBudget (textbudget.h). The pass stops, leaving the occurrences behind as they are, as soon as the
// text passes a generated text's bound (doclimits::kMaxGeneratedTextLength: such a text is refused
// anyway) or a value finds the budget spent; a text already beyond its bound, or a spent budget, takes
// nothing more.
void replaceTag(QString &text, const QString &tag, const QString &value);
// The same for an automatic text, which goes into the document only through "<orv:自动>" and is charged
// there: held to a generated text's bound, not charged.
void replaceTagInAutoText(QString &autoText, const QString &tag, const QString &value);

// The template with every "<orv:换行>" turned into a line break (CR LF). A document file stores every
// line break of a text as that tag, so a tag typed into a template comes back from a reopen as a line
// break: taken as one from the start, the template gives the same text before a save and after a
// reopen. Templates only; an automatic text from the settings is no document text and keeps the tag.
QString withLineBreaks(QString templ);

// An amount in plain decimal digits followed directly by its unit; "" when the amount is not above 0.
QString amountText(const Decimal &amount, const QString &unit);

// marker(markerName) + value + "</orv>".
QString markedValue(const QString &markerName, const QString &value);

// A template and the automatic text that is expanded beside it. Every tag goes into the template
// and, when the automatic text is not blank, into the automatic text with the same value (replaceTag
// and replaceTagInAutoText).
struct TagPair
{
    QString text;
    QString autoText;

    // The bare value.
    void replace(const QString &tagText, const QString &value);
    // The value between its format marker and "</orv>".
    void replaceMarked(const QString &tagText, const QString &markerName, const QString &value);

    // Whether a replacement of the tag would change anything. A template names a handful of the
    // tags, so the generators ask before they work out a value.
    bool holds(const QString &tagText) const;
    // replace and replaceMarked with the value worked out only when the tag is there.
    template<typename MakeValue> void replaceWith(const QString &tagText, MakeValue makeValue)
    {
        if (holds(tagText))
            replace(tagText, makeValue());
    }
    template<typename MakeValue>
    void replaceMarkedWith(const QString &tagText, const QString &markerName, MakeValue makeValue)
    {
        if (holds(tagText))
            replaceMarked(tagText, markerName, makeValue());
    }
};

// The display text of a marked text: every span from "<orv" to the next ">" (markers and tags that no
// step expanded) and then every "</orv>" removed. An "<orv" without ">" after it stays with the rest.
QString displayText(QString marked);
// The positions in `marked` of the characters that displayText keeps, in ascending order: the same
// clean-up for a text whose characters stand in a document's runs.
QList<qsizetype> displayTextPositions(const QString &marked);
// The same clean-up in three passes, as the package and reception-standard texts take it: "<orv" to
// ">", "<orv:" to ">", then "</orv>".
QString displayTextOfExpanded(QString expanded);

} // namespace orv::text
