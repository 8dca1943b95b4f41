#pragma once

#include "logic/editors/closequestion.h"

// What the parts of ItemEdit share: the texts of its messages and a few readers.

#include "runtime/table.h"

#include <QString>

#include <optional>

namespace orv::itemedit {

// Messages of the item dialog.
namespace msg {
inline const QString kNoParent = QStringLiteral("获取父窗口出错！");
inline const QString kHeaderShareDocument = QStringLiteral("设置文件数据缓存出错！");
inline const QString kHeaderShare = QStringLiteral("设置数据缓存出错！");
inline const QString kDaysShare = QStringLiteral("设置行程数据缓存出错！");
inline const QString kItemsShare = QStringLiteral("设置项目数据缓存出错！");
inline const QString kNewItemFailed = QStringLiteral("新建项目出错！");
inline const QString kItemMissing = QStringLiteral("获取项目数据出错！");
inline const QString kItemCopyFailed = QStringLiteral("创建项目数据出错！");
inline const QString kNoCurrentItem = QStringLiteral("获取当前项目数据出错！");
inline const QString kNameBlank = QStringLiteral("项目名称不能为空！");
inline const QString kKindBlank = QStringLiteral("项目类别不能为空！");
inline const QString kSubItemNameBlank = QStringLiteral("子项目名称不能为空！");
inline const QString kInvalidValue = QStringLiteral("您输入的数值无效！");
inline const QString &kSaveChanges = editors::kSaveChanges;
inline const QString kClearRange = QStringLiteral("您确定要清除项目的执行范围吗？");
inline const QString kClearPrices = QStringLiteral("您确定要清除项目的价格吗？");
inline const QString kClearSubItemPrices = QStringLiteral("您确定要清除所有子项目的价格吗？");
inline const QString kDeleteRow = QStringLiteral("您确定要删除该项数据吗？");
inline const QString kDeletePicture = QStringLiteral("您确定要删除项目图片吗？");
inline const QString kAddFailed = QStringLiteral("增加数据出错！");
inline const QString kPictureUnchanged = QStringLiteral("项目图片未更改！");
inline const QString kPictureCopyFailed = QStringLiteral("复制项目图片到文件目录出错，项目图片未更改！");
// "名称为“" + name + "”" + kind + "类别的项目已经存在，是否继续？"
QString duplicateQuestion(const QString &name, const QString &kind);
} // namespace msg

inline constexpr qint64 kNoDay = 0;
// Days of a trip; a day id above it stands for no day of a new item.
inline constexpr qint64 kLastDayId = 99;
// The result of a saved item without a day.
inline constexpr int kNoDayResult = 100;
// The unit a new item starts with.
inline const QString kDefaultUnit = QStringLiteral("元");

// True when the cell already reads as `value`: a text cell by its text (null and "" alike), a number cell
// by its number (null only as null).
bool readsSame(const Table &table, int row, const QString &column, const Value &value);
// Writes the value unless the cell reads the same, so that recomputing what did not change is no edit.
void keepValue(Table &table, int row, const QString &column, const Value &value);

// Largest whole value of a column over the primary rows; 0 without rows.
qint64 largest(const Table &table, const QString &column);

} // namespace orv::itemedit
