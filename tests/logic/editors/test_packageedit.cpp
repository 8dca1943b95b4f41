// The package logic over a small document: set-up of a new and an existing package, the member ticks
// with their sub-items and the rows that offer none, the totals over the members, the price from the
// members, typed and cleared, the checks and the save that swaps the built rows in for the items.

#include "app/orvanta.h"
#include "logic/document/doctables.h"
#include "logic/editors/package/packageedit.h"
#include "logic/settings/refdata.h"
#include "logic/text/packagetext.h"
#include "runtime/decimal.h"
#include "runtime/messageservice.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace orv;
namespace msg = packageedit::msg;

Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

class PackageEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tables.header = std::make_shared<Table>(doctables::newHeader());
        tables.days = std::make_shared<Table>(doctables::newDays());
        tables.items = std::make_shared<Table>(doctables::newItems());
        const int h = tables.header->appendRow();
        tables.header->setValue(h, col::renshu, Value(qint64(25)));
        const int d = tables.days->appendRow();
        tables.days->setValue(d, col::rcid, Value(qint64(1)));
        tables.header->resetUpdate();
        tables.days->resetUpdate();
    }

    // An item row: tc 2 makes a package row (tcid = its own jdid); `main` above 0 a sub-item.
    int addItem(qint64 jdid, const char *price, qint64 tcid = 0, int tc = 0, qint64 main = 0)
    {
        Table &items = *tables.items;
        const int row = items.appendRow();
        items.setValue(row, col::jdid, Value(jdid));
        items.setValue(row, col::jdmc, Value(QStringLiteral("项目%1").arg(jdid)));
        items.setValue(row, col::lx, Value(tc == 2 ? kind::kPackage : kind::kSight));
        items.setValue(row, col::ssjdid, Value(main));
        items.setValue(row, col::tcid, Value(tcid));
        items.setValue(row, col::tc, Value(qint64(tc)));
        items.setValue(row, col::ifsx, Value(qint64(1)));
        items.setValue(row, col::sl, Value(qint64(1)));
        items.setValue(row, col::mpjg, Value(dec(price)));
        items.setValue(row, col::choose, Value(qint64(0)));
        items.resetUpdate();
        return row;
    }
    // Items 1 to 3 plain (3 with sub-items 4, in no package, and 5, in package 9); package 9 with
    // member 6 priced 40.
    void standardDocument()
    {
        addItem(1, "100");
        addItem(2, "30.5");
        addItem(3, "10");
        addItem(4, "5", 0, 0, 3);
        addItem(5, "7", 9, 0, 3);
        addItem(9, "0", 9, 2);
        tables.items->setValue(6, col::jdmc, Value(QStringLiteral("老套餐")));
        addItem(6, "40", 9, 1);
        tables.items->resetUpdate();
    }
    const Table &work() const { return *edit.workingCopy(); }
    int rowOf(qint64 jdid) const
    {
        return work().find([jdid](const Record &r) { return r.value(col::jdid).toInt() == jdid; });
    }
    int itemRowOf(qint64 jdid) const
    {
        return tables.items->find([jdid](const Record &r) { return r.value(col::jdid).toInt() == jdid; });
    }

    DocumentBundle tables;
    MessageRecorder messages;
    PackageEdit edit;
};

TEST_F(PackageEditTest, SetUpOfNewAndExistingPackages)
{
    standardDocument();
    ASSERT_EQ(edit.open(0, tables), 1);
    EXPECT_EQ(edit.title(), QStringLiteral("新建套餐"));
    EXPECT_TRUE(edit.isNew());
    EXPECT_EQ(edit.packageId(), 10);
    EXPECT_EQ(edit.headCount(), 25);
    EXPECT_EQ(work().rowCount(), tables.items->rowCount());
    EXPECT_EQ(edit.formValue(col::jdid).toInt(), 10);
    EXPECT_EQ(edit.formValue(col::tcid).toInt(), 10);
    EXPECT_EQ(edit.formValue(col::lx).toString(), kind::kPackage);
    EXPECT_EQ(edit.formValue(col::tc).toInt(), 2);
    EXPECT_EQ(edit.formValue(col::tcxmsl).toInt(), 0);
    EXPECT_FALSE(edit.hasChanges());
    EXPECT_EQ(edit.closeQuery(), PackageEdit::CloseAnswer::Close);
    EXPECT_TRUE(messages.texts().isEmpty());

    PackageEdit existing;
    ASSERT_EQ(existing.open(9, tables), 1);
    EXPECT_EQ(existing.title(), QStringLiteral("编辑套餐"));
    EXPECT_EQ(existing.packageId(), 9);
    EXPECT_EQ(existing.formValue(col::jdmc).toString(), QStringLiteral("老套餐"));
    const Table &copy = *existing.workingCopy();
    for (int row = 1; row <= copy.rowCount(); ++row) {
        // Only the member (tc 1) is ticked: not the package row, not a sub-item carrying the number.
        EXPECT_EQ(copy.integer(row, col::choose), copy.integer(row, col::jdid) == 6 ? 1 : 0) << row;
    }
    EXPECT_EQ(existing.formValue(col::tcxmsl).toInt(), 1);
    EXPECT_EQ(existing.formValue(col::xmje).toDecimal(), dec("40"));
    EXPECT_FALSE(existing.hasChanges());

    // A document without items creates package 1 whatever number was asked for.
    PackageEdit empty;
    DocumentBundle bare = tables;
    bare.items = std::make_shared<Table>(doctables::newItems());
    ASSERT_EQ(empty.open(5, bare), 1);
    EXPECT_TRUE(empty.isNew());
    EXPECT_EQ(empty.packageId(), 1);
}

TEST_F(PackageEditTest, SetUpFailuresShowTheirMessageAndLeaveTheDocument)
{
    standardDocument();
    const struct
    {
        qint64 id;
        bool header, days, items;
        QString message;
    } cases[] = {
        {42, true, true, true, msg::kPackageMissing},
        {9, false, true, true, msg::kHeaderShare},
        {9, true, false, true, msg::kDaysShare},
        {9, true, true, false, msg::kItemsShare},
    };
    for (const auto &c : cases) {
        messages.clear();
        DocumentBundle given = tables;
        if (!c.header)
            given.header.reset();
        if (!c.days)
            given.days.reset();
        if (!c.items)
            given.items.reset();
        PackageEdit failing;
        EXPECT_EQ(failing.open(c.id, given), -1) << c.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList {c.message});
    }
    EXPECT_EQ(tables.items->modifiedCount(), 0);
}

TEST_F(PackageEditTest, TicksAndUnticksWithSubItemsAndTotals)
{
    standardDocument();
    // Sub-item 4 as older files hold it, with an empty package number; item 2 unselected.
    tables.items->setValue(itemRowOf(4), col::tcid, Value());
    tables.items->setValue(itemRowOf(2), col::ifsx, Value(qint64(0)));
    tables.items->resetUpdate();
    ASSERT_EQ(edit.open(0, tables), 1);
    const qint64 p = edit.packageId();
    // Rows that never offer the tick: a package row and sub-items.
    for (const qint64 jdid : {9, 4, 5}) {
        EXPECT_FALSE(edit.offersTick(rowOf(jdid))) << jdid;
        EXPECT_FALSE(edit.setMember(rowOf(jdid), true)) << jdid;
    }
    EXPECT_FALSE(edit.hasChanges());
    EXPECT_FALSE(edit.setMember(0, true));

    // Each step: the row ticked or unticked, then what the row, its sub-items and the totals hold.
    const struct
    {
        qint64 jdid;
        bool member;
        qint64 tcid3, tcid4, tcid5;
        int count;
        const char *total;
        QString list;
    } steps[] = {
        {3, true, p, p, 9, 1, "10", QStringLiteral("项目3")},
        {1, true, p, p, 9, 2, "110", QStringLiteral("项目1、项目3")},
        {6, true, p, p, 9, 3, "150", QStringLiteral("项目1、项目3、项目6")},
        {3, false, 0, 0, 9, 2, "140", QStringLiteral("项目1、项目6")},
        {1, false, 0, 0, 9, 1, "40", QStringLiteral("项目6")},
        // An unselected member is counted as the total and the list take it: not at all.
        {2, true, 0, 0, 9, 1, "40", QStringLiteral("项目6")},
    };
    for (const auto &s : steps) {
        ASSERT_TRUE(edit.setMember(rowOf(s.jdid), s.member)) << s.jdid;
        const int row = rowOf(s.jdid);
        EXPECT_EQ(work().integer(row, col::choose), s.member ? 1 : 0);
        EXPECT_FALSE(work().value(rowOf(4), col::tcid).isNull()) << s.jdid;
        EXPECT_EQ(work().integer(row, col::tcid), s.member ? p : 0);
        EXPECT_EQ(work().integer(row, col::tc), s.member ? 1 : 0);
        EXPECT_EQ(work().integer(rowOf(3), col::tcid), s.tcid3) << s.jdid;
        EXPECT_EQ(work().integer(rowOf(4), col::tcid), s.tcid4) << s.jdid;
        EXPECT_EQ(work().integer(rowOf(5), col::tcid), s.tcid5) << s.jdid;
        EXPECT_EQ(work().integer(rowOf(4), col::tc), 0);
        EXPECT_EQ(edit.formValue(col::tcxmsl).toInt(), s.count) << s.jdid;
        EXPECT_EQ(edit.formValue(col::xmje).toDecimal(), dec(s.total)) << s.jdid;
        EXPECT_EQ(edit.formValue(col::fjxm).toString(), s.list) << s.jdid;
    }
    // Item 6 moved from package 9 into the new one; the old package row is untouched.
    EXPECT_EQ(work().integer(rowOf(9), col::tc), 2);
    EXPECT_TRUE(edit.hasChanges());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PackageEditTest, PriceFromMembersTypedAndCleared)
{
    standardDocument();
    ASSERT_EQ(edit.open(9, tables), 1);
    ASSERT_TRUE(edit.setMember(rowOf(2), true));
    edit.priceFromMembers();
    EXPECT_EQ(edit.formValue(col::mpjg).toDecimal(), dec("70.5"));

    // Typed prices: a number is taken, a blank clears, anything else is refused and changes nothing.
    const struct
    {
        QString typed;
        bool taken;
        const char *price; // nullptr: no value
    } typed[] = {
        {QStringLiteral("88.25"), true, "88.25"}, {QStringLiteral("abc"), false, "88.25"},
        {QStringLiteral("12,5"), false, "88.25"}, {QStringLiteral(" "), true, nullptr},
        {QStringLiteral("120"), true, "120"},
    };
    for (const auto &t : typed) {
        messages.clear();
        EXPECT_EQ(edit.setPriceText(t.typed), t.taken) << t.typed.toStdString();
        EXPECT_EQ(messages.texts(), t.taken ? QStringList {} : QStringList {msg::kInvalidValue});
        if (t.price) {
            EXPECT_EQ(edit.formValue(col::mpjg).toDecimal(), dec(t.price)) << t.typed.toStdString();
        } else {
            EXPECT_TRUE(edit.formValue(col::mpjg).isNull()) << t.typed.toStdString();
        }
    }

    // Clearing: No changes nothing; the member clearing keeps the package price; the package
    // clearing takes both, and the totals follow.
    messages.answer(MessageAnswer::No);
    EXPECT_FALSE(edit.clearPrices(false));
    EXPECT_EQ(work().decimal(rowOf(6), col::mpjg), dec("40"));
    messages.clear();
    ASSERT_TRUE(edit.clearPrices(false));
    EXPECT_EQ(messages.texts(), QStringList {msg::kClearMemberPrices});
    EXPECT_EQ(work().decimal(rowOf(6), col::mpjg), Decimal());
    EXPECT_EQ(work().decimal(rowOf(2), col::mpjg), Decimal());
    EXPECT_EQ(work().decimal(rowOf(1), col::mpjg), dec("100"));
    EXPECT_EQ(edit.formValue(col::mpjg).toDecimal(), dec("120"));
    EXPECT_EQ(edit.formValue(col::xmje).toDecimal(), Decimal());
    ASSERT_TRUE(edit.clearPrices(true));
    EXPECT_EQ(edit.formValue(col::mpjg).toDecimal(), Decimal());
}

TEST_F(PackageEditTest, ChecksRefuseAndLeaveTheDocumentUnchanged)
{
    standardDocument();
    const Table before = *tables.items;
    ASSERT_EQ(edit.open(0, tables), 1);
    EXPECT_EQ(edit.save(), 0); // nothing typed: nothing written, no message
    EXPECT_TRUE(messages.texts().isEmpty());

    const struct
    {
        QString name;
        bool tick;
        QString message;
    } cases[] = {
        {QStringLiteral("  "), true, msg::kNameEmpty},
        {QStringLiteral("新套餐"), false, msg::kNoMembers},
        {QStringLiteral("老套餐"), true, msg::duplicateName(QStringLiteral("老套餐"))},
    };
    for (const auto &c : cases) {
        PackageEdit refused;
        ASSERT_EQ(refused.open(0, tables), 1);
        ASSERT_TRUE(refused.setFormValue(col::jdmc, Value(c.name)));
        if (c.tick) {
            ASSERT_TRUE(refused.setMember(2, true));
        }
        messages.clear();
        EXPECT_EQ(refused.save(), -1) << c.message.toStdString();
        EXPECT_EQ(messages.texts(), QStringList {c.message});
        EXPECT_TRUE(refused.hasChanges());
        EXPECT_EQ(tables.items->rowCount(), before.rowCount());
        EXPECT_EQ(tables.items->modifiedCount(), 0);
    }
}

TEST_F(PackageEditTest, SaveSwapsTheBuiltRowsIn)
{
    standardDocument();
    // A new package of items 1 and 3.
    ASSERT_EQ(edit.open(0, tables), 1);
    ASSERT_TRUE(edit.setFormValue(col::jdmc, Value(QStringLiteral("新套餐"))));
    ASSERT_TRUE(edit.setMember(rowOf(1), true));
    ASSERT_TRUE(edit.setMember(rowOf(3), true));
    EXPECT_EQ(edit.save(), 1);
    EXPECT_FALSE(edit.hasChanges());
    const Table &items = *tables.items;
    ASSERT_EQ(items.rowCount(), 8);
    const int pkg = itemRowOf(10);
    ASSERT_EQ(pkg, 8);
    EXPECT_EQ(items.integer(pkg, col::tc), 2);
    EXPECT_EQ(items.integer(pkg, col::tcid), 10);
    EXPECT_EQ(items.text(pkg, col::lx), kind::kPackage);
    EXPECT_EQ(items.integer(pkg, col::tcxmsl), 2);
    EXPECT_EQ(items.text(pkg, col::fjxm), QStringLiteral("项目1、项目3"));
    EXPECT_EQ(items.decimal(pkg, col::xmje), dec("110"));
    EXPECT_EQ(items.integer(itemRowOf(1), col::tcid), 10);
    EXPECT_EQ(items.integer(itemRowOf(1), col::tc), 1);
    EXPECT_EQ(items.integer(itemRowOf(4), col::tcid), 10);
    EXPECT_EQ(items.integer(itemRowOf(5), col::tcid), 9);
    EXPECT_GT(items.modifiedCount(), 0); // the document counts as changed

    // Editing package 9: renamed, member 6 out and item 2 in; the package row stays in its place, once.
    PackageEdit again;
    ASSERT_EQ(again.open(9, tables), 1);
    const Table &copy = *again.workingCopy();
    auto copyRow = [&copy](qint64 jdid) {
        return copy.find([jdid](const Record &r) { return r.value(col::jdid).toInt() == jdid; });
    };
    ASSERT_TRUE(again.setFormValue(col::jdmc, Value(QStringLiteral("项目1"))));
    ASSERT_TRUE(again.setMember(copyRow(6), false));
    ASSERT_TRUE(again.setMember(copyRow(2), true));
    EXPECT_EQ(again.save(), 1);
    ASSERT_EQ(items.rowCount(), 8);
    EXPECT_EQ(itemRowOf(9), 6);
    EXPECT_EQ(items.find([](const Record &r) { return r.value(col::jdid).toInt() == 9; }, 7), 0);
    EXPECT_EQ(items.text(6, col::jdmc), QStringLiteral("项目1")); // an existing package takes any name
    EXPECT_EQ(items.integer(6, col::tcxmsl), 1);
    EXPECT_EQ(items.decimal(6, col::xmje), dec("30.5"));
    EXPECT_EQ(items.text(6, col::fjxm), QStringLiteral("项目2"));
    EXPECT_EQ(items.integer(itemRowOf(6), col::tcid), 0);
    EXPECT_EQ(items.integer(itemRowOf(2), col::tcid), 9);
}

TEST_F(PackageEditTest, DeleteAndClosingQuestion)
{
    standardDocument();
    ASSERT_EQ(edit.open(9, tables), 1);
    messages.answer(MessageAnswer::No);
    EXPECT_FALSE(edit.deleteItem(rowOf(3)));
    EXPECT_EQ(messages.texts(), QStringList {msg::deleteQuestion(QStringLiteral("项目3"))});
    EXPECT_FALSE(edit.hasChanges());
    ASSERT_TRUE(edit.deleteItem(rowOf(3)));
    EXPECT_EQ(work().rowCount(), 4); // item 3 with its sub-items 4 and 5
    EXPECT_EQ(rowOf(4), 0);
    EXPECT_EQ(rowOf(5), 0);
    // Deleting a member: the totals and the description stop naming it at once.
    ASSERT_TRUE(edit.setFormText(col::jdsm, QStringLiteral("<orv:套餐项目列表>")));
    EXPECT_EQ(edit.formValue(col::xmsm).toString(), QStringLiteral("项目6"));
    ASSERT_TRUE(edit.deleteItem(rowOf(6)));
    EXPECT_EQ(edit.formValue(col::xmsm).toString(), QString());
    EXPECT_EQ(edit.formValue(col::tcxmsl).toInt(), 0);
    EXPECT_EQ(edit.formValue(col::fjxm).toString(), QString());

    const struct
    {
        MessageAnswer answer;
        PackageEdit::CloseAnswer result;
    } answers[] = {
        {MessageAnswer::Yes, PackageEdit::CloseAnswer::SaveFirst},
        {MessageAnswer::No, PackageEdit::CloseAnswer::Close},
        {MessageAnswer::Cancel, PackageEdit::CloseAnswer::KeepOpen},
    };
    for (const auto &a : answers) {
        messages.clear();
        messages.answer(a.answer);
        EXPECT_EQ(edit.closeQuery(), a.result);
        EXPECT_EQ(messages.texts(), QStringList {msg::kSaveChanges});
    }
    EXPECT_EQ(tables.items->rowCount(), 7); // dropped without saving
}

} // namespace

namespace {

// The description of a new package named 春游 with items 1 and 2 ticked (their descriptions d1, d2).
class PackagePreviewTest : public PackageEditTest
{
protected:
    void SetUp() override
    {
        PackageEditTest::SetUp();
        standardDocument();
        for (const auto &[jdid, text] : {std::pair {1, "d1"}, {2, "d2"}}) {
            const int row = itemRowOf(jdid);
            tables.items->setValue(row, col::jdsm, Value(QString::fromLatin1(text)));
            tables.items->setValue(row, col::xmsm, Value(QString::fromLatin1(text)));
            tables.items->setValue(row, col::xmsmflag, Value(QString::fromLatin1(text)));
        }
        tables.items->resetUpdate();
        ASSERT_EQ(edit.open(0, tables), 1);
        ASSERT_TRUE(edit.setMember(rowOf(1), true));
        ASSERT_TRUE(edit.setMember(rowOf(2), true));
        for (const auto &[column, value] :
             {std::pair {col::jdmc, "春游"}, {col::sscs, "桂林"}, {col::mpjg, "120"}, {col::dw, "元"}})
            ASSERT_TRUE(edit.setFormText(column, QString::fromUtf8(value)));
    }
    QString preview(const QString &templ, const QString &setting = {})
    {
        EXPECT_TRUE(edit.setFormText(col::jdsm, templ));
        return edit.previewText(setting);
    }
};

TEST_F(PackagePreviewTest, TagsGoInBareAndEveryOtherTagIsCut)
{
    const struct
    {
        const char *templ;
        const char *shown;
    } cases[] = {
        {"plain\r\n text ", "plain\r\n text "},
        {"<orv:套餐名称>|<orv:套餐名称>|<orv:套餐城市>", "春游|春游|桂林"},
        {"a<orv:类别>b<orv:换行>c<orv:未知>", "ab\r\nc"},
        {"<orv:自费>|<orv:套餐价格>|<orv:备注>x", "标配|120元|x"},
        {"<orv:项目ID1名称>=<orv:项目ID1详情>;<orv:项目ID3名称><orv:项目1>", "项目1=d1;d1"},
        {"<orv:套餐项目列表>|<orv:套餐项目详情>", "项目1、项目2|d1d2"},
        {"<orv:自动>", "春游(含：项目1、项目2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templ);
        EXPECT_EQ(preview(QString::fromUtf8(c.templ)), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(preview(QStringLiteral("<orv:自动>"), QStringLiteral("<orv:套餐名称>,<orv:套餐价格>")),
              QStringLiteral("春游,120元"));

    ASSERT_TRUE(edit.setFormText(col::ifzf, QStringLiteral("1")));
    ASSERT_TRUE(edit.setFormText(col::dw, QString()));
    EXPECT_EQ(preview(QStringLiteral("<orv:自费>|<orv:套餐价格>")), QStringLiteral("自费|120"));
    ASSERT_TRUE(edit.setFormText(col::mpjg, QStringLiteral("0")));
    EXPECT_EQ(preview(QStringLiteral("[<orv:套餐价格>]")), QStringLiteral("[]"));

    // An unticked member leaves the lists and its id tags vanish.
    ASSERT_TRUE(edit.setMember(rowOf(2), false));
    EXPECT_EQ(preview(QStringLiteral("<orv:套餐项目列表>|<orv:项目ID2名称>|<orv:自动>")),
              QStringLiteral("项目1||春游(含：项目1)"));
}

TEST_F(PackagePreviewTest, DescriptionFollowsEveryChangeAndABlankTemplateEmptiesBothTexts)
{
    ASSERT_TRUE(edit.setFormText(col::jdsm, QStringLiteral("<orv:套餐项目列表>")));
    EXPECT_EQ(edit.formValue(col::xmsm).toString(), QStringLiteral("项目1、项目2"));
    ASSERT_TRUE(edit.setMember(rowOf(3), true));
    EXPECT_EQ(edit.formValue(col::xmsm).toString(), QStringLiteral("项目1、项目2、项目3"));

    // Inserting at the caret, clearing (which leaves the description) and turning it into fixed text.
    EXPECT_EQ(edit.insertTag(1, QStringLiteral("<orv:套餐名称>:")), 12);
    EXPECT_EQ(edit.formValue(col::xmsm).toString(), QStringLiteral("春游:项目1、项目2、项目3"));
    edit.convertToText();
    EXPECT_EQ(edit.formValue(col::jdsm).toString(), QStringLiteral("春游:项目1、项目2、项目3"));
    edit.clearTemplate();
    EXPECT_EQ(edit.formValue(col::jdsm).toString(), QString());
    EXPECT_EQ(edit.formValue(col::xmsm).toString(), QStringLiteral("春游:项目1、项目2、项目3"));
    edit.uf_getxmsm();
    EXPECT_EQ(edit.formValue(col::xmsm).toString(), QString());
    EXPECT_EQ(edit.formValue(col::xmsmflag).toString(), QString());

    // A price that is no number is refused with its message and changes nothing.
    EXPECT_FALSE(edit.setFormText(col::mpjg, QStringLiteral("12元")));
    EXPECT_EQ(messages.texts(), QStringList {msg::kInvalidValue});
    EXPECT_EQ(edit.formValue(col::mpjg).toInt(), 120);
}

TEST_F(PackagePreviewTest, SavedPackageTextIsWhatThePreviewShowed)
{
    const QString templ
        = QStringLiteral("<orv:自动>：<orv:项目ID1名称>=<orv:项目ID1详情>；<orv:项目ID2名称>");
    ASSERT_TRUE(edit.setFormText(col::jdsm, templ));
    const QString shown = edit.formValue(col::xmsm).toString();
    EXPECT_EQ(shown, QStringLiteral("春游(含：项目1、项目2)：项目1=d1；项目2"));
    ASSERT_EQ(edit.save(), 1);

    Table &items = *tables.items;
    EXPECT_EQ(text::flashPackageTexts(items, *tables.days, *tables.header, 25, QString()), 0);
    const int package = itemRowOf(edit.packageId());
    ASSERT_GE(package, 1);
    EXPECT_EQ(items.text(package, col::jdsm), templ);
    EXPECT_EQ(items.text(package, col::xmsm), shown);
}

// The preview makes the document's item texts as its refresh would, and is held to the document's bound
// of its texts together as the refresh is: a long name typed over members whose descriptions repeat it
// seven times stops the preview where those texts would pass the bound (at the thirty-sixth of forty,
// 448,105 characters each), and it shows nothing of texts the document would not take.
TEST_F(PackageEditTest, APreviewWhoseTextsWouldPassTheDocumentsBoundStopsThere)
{
    constexpr int kMembers = 40;
    addItem(100, "0", 100, 2);
    for (int member = 1; member <= kMembers; ++member) {
        const int row = addItem(100 + member, "1", 100, 1);
        tables.items->setValue(row, col::jdsm, Value(QStringLiteral("<orv:套餐名称>").repeated(7)));
    }
    tables.items->resetUpdate();
    ASSERT_EQ(edit.open(100, tables), 1);
    ASSERT_TRUE(edit.setFormText(col::jdsm, QStringLiteral("<orv:套餐项目详情>")));
    EXPECT_EQ(edit.formValue(col::xmsm).toString().size(), kMembers * 7 * 5);

    ASSERT_TRUE(edit.setFormText(col::jdmc, QString(32000, u'套')));
    EXPECT_EQ(edit.formValue(col::xmsm).toString().size(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PackageEditTest, ChosenCityBringsItsCountryAndProvince)
{
    auto dq = std::make_shared<Table>(refdata::newRegions());
    for (const auto &[guo, sheng, shi] : {std::tuple {"中国", "广西", "桂林"}, {"泰国", "曼谷", "曼谷"}}) {
        const int row = dq->appendRow();
        dq->setValue(row, refcol::guo, QString::fromUtf8(guo));
        dq->setValue(row, refcol::sheng, QString::fromUtf8(sheng));
        dq->setValue(row, refcol::shi, QString::fromUtf8(shi));
    }
    globals().ds_dic_dq = dq;
    standardDocument();
    ASSERT_EQ(edit.open(0, tables), 1);
    const auto country = edit.setFormText(col::guo, QStringLiteral("泰"));
    ASSERT_TRUE(country);
    EXPECT_EQ(country->nextColumn, col::sheng);
    EXPECT_EQ(country->listRow, 2);
    ASSERT_TRUE(edit.setFormText(col::sscs, QStringLiteral("桂林")));
    EXPECT_EQ(edit.formValue(col::guo).toString(), QStringLiteral("中国"));
    EXPECT_EQ(edit.formValue(col::sheng).toString(), QStringLiteral("广西"));
    resetGlobals();
}

} // namespace
