#include "view/widgets/treeitemsearch.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using orv::gf_findtvi;

namespace {

// 报价单
// ├── 第1天            (data "rc1")
// │   ├── 故宫         (data "xm10")
// │   └── 长城一日游   (data "xm11")
// ├── 第2天            (data "rc2", marked as having children, has none)
// └── 第3天            (data "rc3")
//     └── 长城         (data "xm30")
class TreeSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = add(nullptr, "报价单", "bjd");
        day1 = add(root, "第1天", "rc1");
        gugong = add(day1, "故宫", "xm10");
        changchengTour = add(day1, "长城一日游", "xm11");
        day2 = add(root, "第2天", "rc2");
        day2->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        day3 = add(root, "第3天", "rc3");
        changcheng = add(day3, "长城", "xm30");
        // Collapsed branches are searched as well.
        tree.collapseAll();
    }

    QTreeWidgetItem *add(QTreeWidgetItem *parent, const char *label, const char *data)
    {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, QString::fromUtf8(label));
        item->setData(0, Qt::UserRole, QString::fromUtf8(data));
        return item;
    }

    QTreeWidgetItem *findLabel(const char *text, bool bylike, QTreeWidgetItem *start)
    {
        return gf_findtvi(&tree, false, QString::fromUtf8(text), bylike, start);
    }

    QTreeWidget tree;
    QTreeWidgetItem *root = nullptr, *day1 = nullptr, *gugong = nullptr, *changchengTour = nullptr,
                    *day2 = nullptr, *day3 = nullptr, *changcheng = nullptr;
};

TEST_F(TreeSearch, FindsTheNextMatchInDepthFirstOrder)
{
    EXPECT_EQ(findLabel("长城", true, nullptr), changchengTour);
    EXPECT_EQ(findLabel("长城", true, changchengTour), changcheng);
    // Past the end it wraps to the top and finds the match before the start item.
    EXPECT_EQ(findLabel("长城", true, changcheng), changchengTour);
    // The item marked as having children but without any is followed by its next sibling.
    EXPECT_EQ(findLabel("第", true, day2), day3);
}

TEST_F(TreeSearch, EqualityAndContainmentAreCaseSensitive)
{
    EXPECT_EQ(findLabel("长城", false, nullptr), changcheng);
    EXPECT_EQ(findLabel("一日", false, nullptr), nullptr);
    EXPECT_EQ(findLabel("一日", true, nullptr), changchengTour);

    changcheng->setText(0, QStringLiteral("Great Wall"));
    EXPECT_EQ(findLabel("great", true, nullptr), nullptr);
    EXPECT_EQ(findLabel("Wall", true, nullptr), changcheng);
}

TEST_F(TreeSearch, NeverReturnsTheStartItem)
{
    EXPECT_EQ(findLabel("故宫", false, gugong), nullptr);
    // Started at the top-level item, that item is not tested.
    EXPECT_EQ(findLabel("报价单", false, root), nullptr);
    // Started elsewhere, the top-level item is tested after the wrap-around.
    EXPECT_EQ(findLabel("报价单", false, changcheng), root);
}

TEST_F(TreeSearch, ComparesTheItemData)
{
    EXPECT_EQ(gf_findtvi(&tree, true, QStringLiteral("xm30"), false, nullptr), changcheng);
    EXPECT_EQ(gf_findtvi(&tree, true, QStringLiteral("xm1"), false, nullptr), nullptr);
    EXPECT_EQ(gf_findtvi(&tree, true, QStringLiteral("xm1"), true, gugong), changchengTour);
    // Labels are not data.
    EXPECT_EQ(gf_findtvi(&tree, true, QStringLiteral("故宫"), true, nullptr), nullptr);
}

TEST_F(TreeSearch, NothingToSearch)
{
    QTreeWidget empty;
    EXPECT_EQ(gf_findtvi(&empty, false, QStringLiteral("x"), true, nullptr), nullptr);
    EXPECT_EQ(gf_findtvi(nullptr, false, QStringLiteral("x"), true, nullptr), nullptr);

    QTreeWidget other;
    auto *stranger = new QTreeWidgetItem(&other, QStringList {QStringLiteral("长城")});
    EXPECT_EQ(gf_findtvi(&tree, false, QStringLiteral("长城"), true, stranger), nullptr);

    // An empty text is contained in nothing.
    EXPECT_EQ(findLabel("", true, nullptr), nullptr);
}

TEST_F(TreeSearch, SearchesEveryTopLevelItem)
{
    auto *second = add(nullptr, "参考文件", "ref");
    auto *inSecond = add(second, "长城夜景", "xm99");
    EXPECT_EQ(findLabel("长城", true, changcheng), inSecond);
    EXPECT_EQ(findLabel("长城", true, inSecond), changchengTour);
    EXPECT_EQ(findLabel("没有", true, inSecond), nullptr);
}

} // namespace
