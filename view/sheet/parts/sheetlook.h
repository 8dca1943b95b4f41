#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

// Look of the sheet's views and the texts they show of their own.
namespace orv::sheetlook {

inline constexpr int kBodyPointSize = 10;
inline constexpr int kSmallPointSize = 9;
inline constexpr int kTitlePointSize = 16;
inline constexpr int kFocusMarkWidth = 3;
inline constexpr int kMarkSide = 16;
// Inner margin of a view and the gap between objects, in pixels.
inline constexpr int kMargin = 10;
inline constexpr int kGap = 6;
inline constexpr int kLineHeight = 22;
inline constexpr int kButtonHeight = 22;

inline QColor pageColor()
{
    return QColor(255, 255, 255);
}
inline QColor panelColor()
{
    return QColor(229, 235, 225);
}
inline QColor accentColor()
{
    return QColor(90, 128, 179);
}
inline QColor textColor()
{
    return QColor(34, 34, 34);
}
inline QColor mutedColor()
{
    return QColor(110, 110, 110);
}
inline QColor ruleColor()
{
    return QColor(200, 206, 214);
}
inline QColor buttonColor()
{
    return QColor(238, 243, 249);
}
inline QColor buttonBorderColor()
{
    return QColor(159, 180, 204);
}
inline QColor currentRowColor()
{
    return QColor(247, 245, 230);
}

// A date as the sheet shows it: "2020年05月01日"; empty for no date.
inline QString dateText(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    const QDate d = date.date();
    return QStringLiteral("%1年%2月%3日")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

namespace text {
inline const QString kInvalidNumber = QStringLiteral("您输入的数值无效！");
// What the discount field takes: a rate below 1 or an amount off above 1.
inline const QString kDiscountTakes = QStringLiteral(
    "优惠折扣可填小于 1 的折扣率（如 0.95 即九五折，优惠 5%），或大于 1 的优惠金额（如 200）。");
inline const QString kInvalidValue = QStringLiteral("您输入的值无效！");
inline const QString kNoDayId = QStringLiteral("获取行程ID出错！");
inline const QString kClearStandardPrices = QStringLiteral("您确定要清除所有标配项目的价格吗？");
inline const QString kClearSelfPaidPrices = QStringLiteral("您确定要清除所有自费项目的价格吗？");
inline const QString kClearAllPrices = QStringLiteral("您确定要清除所有项目的价格吗？");
inline const QString kChoosePicture = QStringLiteral("选择日程图片");
inline const QString kPictureUnchanged = QStringLiteral("本日图片未更改！");
inline const QString kPictureExtension = QStringLiteral("jpg");
inline const QString kCopyPictureFailed = QStringLiteral("复制图片文件出错！");
} // namespace text

} // namespace orv::sheetlook
