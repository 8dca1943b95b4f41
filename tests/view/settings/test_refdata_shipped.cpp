// The reference data shipped in the program's data folder: it loads, and it holds what the rest of the
// program relies on.

#include "app/orvanta.h"
#include "logic/document/calcregistry.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"
#include "logic/settings/refdataloader.h"
#include "support/testsupport.h"
#include "view/settings/w_config.h"
#include "view/settings/w_out_mb.h"
#include "view/widgets/uo_icobutton.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Each test starts from a scratch program root and loads the reference tables from it into the
// globals. The root is a member, so it lasts as long as the tests read from it.
class ShippedDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        resetGlobals();
        globals().as_apppath = root.path();
        // A result of 1 means the load succeeded. With anything else the assertion ends the
        // set-up, because the tables that the tests dereference might not be there.
        ASSERT_EQ(loadReferenceData(), 1);
    }
    void TearDown() override { resetGlobals(); }

    // Reads one setting by its id. Table rows count from 1 and find gives 0 when no row matches,
    // so an absent id yields "<missing>". That text equals no expected value and holds no orv tag,
    // so both kinds of check fail on it visibly.
    static QString setting(const QString &id)
    {
        const Table &config = *globals().ds_config;
        const int row = config.find([&id](const Record &r) { return r.text(refcol::CONFIGID) == id; });
        return row > 0 ? config.text(row, refcol::configvalues) : QStringLiteral("<missing>");
    }

    testsupport::ScratchAppRoot root;
};

// Collects the names inside the orv tags in order, repeats included. The class [^>]* stops at the
// first closing bracket, so "<orv:日期>,<orv:城市>" gives 日期 and 城市 and not one long match.
QStringList tagsIn(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<orv:([^>]*)>"));
    QStringList names;
    for (auto it = tag.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

TEST_F(ShippedDataTest, SettingsHoldTheDocumentedDefaults)
{
    EXPECT_EQ(setting(configid::kDMoBan), refdata::kDefaultTemplateName);
    EXPECT_EQ(setting(configid::kDateFormat), QStringLiteral("yyyy年mm月dd日"));
    // The two settings above and the ten automatic templates below make up the 12 rows. A new
    // setting has to change this number.
    EXPECT_EQ(globals().ds_config->rowCount(), 12);

    // Each automatic template uses only tags that its generator replaces, and never the automatic tag.
    const QStringList day
        = {"行程名称", "所属天数", "日期", "城市", "车程距离", "温馨提示",     "特别提示",    "备注",
           "用餐",     "早餐",     "午餐", "晚餐", "住宿",     "行程项目详情", "行程项目列表"};
    const QStringList item
        = {"套餐名称", "项目名称", "类别",     "城市",     "自费",         "等级",       "型号1",
           "型号2",    "型号3",    "游览时间", "门票单价", "子项目列表",   "子项目费用", "执行方式",
           "执行范围", "执行次数", "附加算法", "项目费用", "项目费用合计", "备注",       "子项目详情"};
    const QStringList package
        = {"套餐名称", "套餐城市", "自费", "套餐价格", "备注", "套餐项目详情", "套餐项目列表"};
    // The templates for single kinds share one pattern: 交通 allows just 交通项目列表 and 交通项目详情.
    const auto standard = [](const QString &word) {
        return QStringList({word + "项目列表", word + "项目详情"});
    };
    const QList<QPair<QString, QStringList>> templates = {
        {configid::kAXCBQ, day},
        {configid::kAXMBQ, item},
        {configid::kATCBQ, package},
        {configid::kAJTBQ, standard("交通")},
        {configid::kAZSBQ, standard("住宿")},
        {configid::kAFWBQ, standard("服务")},
        {configid::kACYBQ, standard("餐饮")},
        {configid::kAMPBQ, standard("景点")},
        {configid::kABXBQ, standard("保险")},
        {configid::kAQTBQ, standard("其它")},
    };
    // Ties the table above to the program's own list of ids, so an automatic template added there
    // without a list of allowed tags here stops the test.
    ASSERT_EQ(templates.size(), refdata::automaticTemplateIds().size());
    for (const auto &[id, allowed] : templates) {
        SCOPED_TRACE(id.toStdString());
        const QString value = setting(id);
        const QStringList used = tagsIn(value);
        // A template without tags would pass the loop below unchecked, and so would the
        // "<missing>" text of an absent setting.
        EXPECT_FALSE(used.isEmpty()) << value.toStdString();
        for (const QString &name : used)
            EXPECT_TRUE(allowed.contains(name)) << name.toStdString();
    }
}

TEST_F(ShippedDataTest, ItemKindsAreTheElevenKindsInOrder)
{
    const Table &kinds = *globals().ds_xmlx;
    QStringList names;
    for (int row = 1; row <= kinds.rowCount(); ++row)
        names << kinds.text(row, refcol::xuanxiang);
    // The lists are compared whole, so a changed order fails just as a missing or additional kind
    // does.
    EXPECT_EQ(names,
              QStringList({kind::kSight, kind::kShopping, kind::kMeal, kind::kBreakfast, kind::kLunch,
                           kind::kDinner, kind::kTransport, kind::kLodging, kind::kService, kind::kInsurance,
                           kind::kOther}));
}

TEST_F(ShippedDataTest, RegionsAreCompleteUniqueAndGrouped)
{
    const Table &regions = *globals().ds_dic_dq;
    // A floor and not an exact count: regions may be added, while a nearly empty table cannot slip
    // through the loop below.
    ASSERT_GT(regions.rowCount(), 100);
    QSet<qint64> ids;
    // The closed sets hold the groups whose run of rows has ended. With countries in the order A,
    // A, B, A, country A is closed when B begins, and the fourth row fails because A opens again.
    QSet<QString> triples, countries, closedCountries, closedProvinces, chineseProvinces;
    QString lastCountry, lastProvince;
    for (int row = 1; row <= regions.rowCount(); ++row) {
        const QString guo = regions.text(row, refcol::guo);
        const QString sheng = regions.text(row, refcol::sheng);
        const QString shi = regions.text(row, refcol::shi);
        // Blank names stop the test at once, since the keys and the grouping below would mean
        // nothing with them. The row number is printed to find the entry.
        ASSERT_FALSE(guo.trimmed().isEmpty() || sheng.trimmed().isEmpty() || shi.trimmed().isEmpty()) << row;
        const qint64 id = regions.integer(row, refcol::id);
        EXPECT_FALSE(ids.contains(id)) << "id of row " << row;
        ids.insert(id);
        EXPECT_GT(regions.integer(row, refcol::sys), 0);
        // Uniqueness holds for the three names together; the same city name may stand under
        // another province.
        const QString triple = guo + '/' + sheng + '/' + shi;
        EXPECT_FALSE(triples.contains(triple)) << triple.toStdString();
        triples.insert(triple);
        // The editors group by country and province: the rows of each lie together.
        const QString province = guo + '/' + sheng;
        // On the first row the last country is still empty and goes into the closed set. No later
        // row can match it, because blank names have already been refused.
        if (guo != lastCountry) {
            EXPECT_FALSE(closedCountries.contains(guo)) << guo.toStdString();
            closedCountries.insert(lastCountry);
        }
        // The province is compared together with its country, so provinces of the same name in two
        // countries count as two groups.
        if (province != lastProvince) {
            EXPECT_FALSE(closedProvinces.contains(province)) << province.toStdString();
            closedProvinces.insert(lastProvince);
        }
        countries.insert(guo);
        lastCountry = guo;
        lastProvince = province;
        if (guo == QStringLiteral("中国"))
            chineseProvinces.insert(sheng);
    }
    // The set counts different province names under 中国, however many cities each of them has.
    EXPECT_EQ(chineseProvinces.size(), 34);
    EXPECT_GE(countries.size(), 11);
}

TEST_F(ShippedDataTest, ReferenceValuesOfferTheUsualGradesAndUnits)
{
    const Table &values = *globals().ds_dic_ck;
    // A reference value belongs to one item kind or to the entry for all kinds, so that entry
    // joins the kinds read from the shipped table.
    QSet<QString> kinds = {refdata::kAllKinds};
    for (int row = 1; row <= globals().ds_xmlx->rowCount(); ++row)
        kinds.insert(globals().ds_xmlx->text(row, refcol::xuanxiang));
    QSet<QString> seen;
    for (int row = 1; row <= values.rowCount(); ++row) {
        const QString field = values.text(row, refcol::cktype);
        const QString kind = values.text(row, refcol::xmtype);
        const QString value = values.text(row, refcol::ckz);
        EXPECT_TRUE(refdata::referenceFields().contains(field)) << field.toStdString();
        EXPECT_TRUE(kinds.contains(kind)) << kind.toStdString();
        EXPECT_FALSE(value.trimmed().isEmpty());
        // The key joins field, kind and value, for example "jdjb/景点/5A". The same value may appear
        // again under another kind, but not twice under one.
        const QString key = field + '/' + kind + '/' + value;
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.insert(key);
    }
    // These keys have the same form as those gathered above. They are the entries that must be
    // there; others may be added freely.
    for (const char *expected :
         {"jdjb/景点/5A", "jdjb/景点/4A", "jdjb/住宿/五星", "jdjb/住宿/四星", "dw/全部/元", "dw/全部/元/人",
          "dw/住宿/元/间", "sjdw/全部/小时", "sjdw/全部/分钟", "sjdw/全部/天"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(expected))) << expected;
}

// Two sorts of row share this table: interfaces, and field rows that name the interface they
// belong to. Ids and bookmark names must be unique across both. A bookmark name has one letter and
// up to 39 further characters, so 40 at most.
TEST_F(ShippedDataTest, InterfaceDictionaryHoldsTheBuiltInInterfaces)
{
    const Table &sq = *globals().ds_dic_sq;
    ASSERT_GT(sq.rowCount(), 0);

    QSet<qint64> sqids;
    QSet<QString> bookmarks;
    QSet<QString> headerColumns;
    // Column and computed names are lowered on this side and the interface's field name below, so
    // the comparison ignores case.
    for (const ColumnDef &def : doctables::headerColumns())
        headerColumns.insert(def.name.toLower());
    QSet<QString> headerComputed;
    for (const QString &name : calc::CalcRegistry::instance().names(layout::kHeader))
        headerComputed.insert(name.toLower());
    QHash<qint64, QSet<QString>> markers; // marker names of the field rows, by list interface
    for (int row = 1; row <= sq.rowCount(); ++row) {
        const qint64 sqid = sq.integer(row, col::sqid);
        const QString sqmc = sq.text(row, col::sqmc);
        EXPECT_FALSE(sqids.contains(sqid)) << sqid;
        sqids.insert(sqid);
        // Word does not tell bookmark names apart by case, so two names that differ only in case
        // would collide.
        EXPECT_FALSE(bookmarks.contains(sqmc.toLower())) << sqmc.toStdString();
        bookmarks.insert(sqmc.toLower());
        // Word accepts letters, digits and "_" in a bookmark name, starting with a letter.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\p{L}[\\p{L}\\p{N}_]{0,39}$")).match(sqmc).hasMatch())
            << sqmc.toStdString();

        // A positive owner id marks a field row. It is filed under its owner and leaves the loop
        // early, as the checks further down apply to interfaces alone.
        const qint64 owner = sq.integer(row, col::sssqid);
        if (owner > 0) {
            markers[owner].insert(sq.text(row, col::sjy));
            EXPECT_FALSE(sq.text(row, col::zdmc).isEmpty());
            EXPECT_FALSE(sq.text(row, col::mbsq).isEmpty());
            continue;
        }
        EXPECT_EQ(sq.integer(row, col::xt), 1) << sqmc.toStdString();
        const QString source = sq.text(row, col::sjy);
        // Ids 1 and 2 are fixed: 1 must be the day list and 2 the item list. The marker checks at
        // the end look the field rows up under these two numbers.
        if (sqid == 1 || sqid == 2) {
            EXPECT_EQ(source, sqid == 1 ? QStringLiteral("行程列表") : QStringLiteral("项目列表"));
        }
        // A data set repeats for each entry, so it needs one of the two lists as its source and a
        // template text of its own.
        if (sq.text(row, col::sjlx) == QStringLiteral("数据集")) {
            EXPECT_TRUE(source == QStringLiteral("行程列表") || source == QStringLiteral("项目列表"))
                << sqmc.toStdString();
            EXPECT_FALSE(sq.text(row, col::mbsq).isEmpty());
        } else {
            // A value: a column of the header or a value computed on it.
            const QString field = sq.text(row, col::zdmc).toLower();
            EXPECT_TRUE(headerColumns.contains(field) || headerComputed.contains(field))
                << sqmc.toStdString();
        }
    }
    // Without these two interfaces each marker below would fail one by one; stopping here names
    // the real cause.
    ASSERT_TRUE(sqids.contains(1) && sqids.contains(2));

    // Every marker the text generators write has a field row, so publishing styles it and removes it.
    const QStringList dayMarkers
        = {"行程名称", "所属天数", "行程日期", "行程城市", "车程距离", "行程温馨提示", "行程特别提示",
           "行程备注", "行程用餐", "行程早餐", "行程午餐", "行程晚餐", "行程住宿"};
    const QStringList itemMarkers
        = {"套餐名称",     "项目名称", "类别",     "项目城市", "自费",     "等级",
           "型号1",        "型号2",    "型号3",    "游览时间", "门票单价", "子项目列表",
           "子项目费用",   "执行方式", "执行范围", "执行次数", "附加算法", "项目费用",
           "项目费用合计", "项目备注", "套餐城市", "套餐价格"};
    // For an owner without field rows value() gives an empty set, so the markers fail by name and
    // the map is not changed.
    for (const QString &marker : dayMarkers)
        EXPECT_TRUE(markers.value(1).contains(marker)) << marker.toStdString();
    for (const QString &marker : itemMarkers)
        EXPECT_TRUE(markers.value(2).contains(marker)) << marker.toStdString();
}

TEST_F(ShippedDataTest, ASecondStartReadsWhatTheFirstWrote)
{
    // Table objects are taken here and not the shared pointers, so the second load is not compared
    // with itself.
    const Table config = *globals().ds_config;
    const Table regions = *globals().ds_dic_dq;
    const Table references = *globals().ds_dic_ck;
    // The root is the same as in SetUp, so this load starts from whatever the first one left in
    // the folder.
    ASSERT_EQ(loadReferenceData(), 1);
    for (const auto &[before, after] :
         {std::pair {&config, globals().ds_config.get()}, std::pair {&regions, globals().ds_dic_dq.get()},
          std::pair {&references, globals().ds_dic_ck.get()}}) {
        // The row counts must agree before the cells are read, or the loop would ask the second
        // table for rows it does not have.
        ASSERT_EQ(before->rowCount(), after->rowCount());
        // Rows count from 1 and columns from 0. Values are compared as text, so a null and an
        // empty string count as equal.
        for (int row = 1; row <= before->rowCount(); ++row)
            for (int c = 0; c < before->columnCount(); ++c)
                EXPECT_EQ(before->value(row, c).toString(), after->value(row, c).toString());
    }
}

// Neither window is shown or opened; the pictures must be in place once the windows are
// constructed.
TEST_F(ShippedDataTest, SettingsWindowsFindTheirPictures)
{
    w_config options;
    w_out_mb templates(std::make_shared<Table>(doctables::newHeader()));
    const struct
    {
        const char *window;
        QWidget *widget;
        // The number of band marks expected in the window, which catches one that was dropped as
        // well as one without a picture.
        int bands;
    } windows[] = {{"options", &options, 2}, {"templates", &templates, 1}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.window);
        const QList<uo_icobutton *> buttons = w.widget->findChildren<uo_icobutton *>();
        // With no buttons found, the loop below would check nothing and still pass.
        ASSERT_FALSE(buttons.isEmpty());
        for (const uo_icobutton *button : buttons) {
            SCOPED_TRACE(button->names().s_tag.toStdString());
            EXPECT_FALSE(button->p_1()->pixmap().isNull());
            // The pictures of the other states appear only when a button is disabled, hovered or
            // pressed, so each file is loaded here by name.
            const PicButtonState &state = button->p_1()->state();
            for (const QString &name :
                 {state.is_picnormal, state.is_picdisabled, state.is_picmouseover, state.is_picclickdown})
                EXPECT_FALSE(QPixmap(uo_picbutton2::pictureFile(name)).isNull()) << name.toStdString();
        }
        // The band marks: the labels that hold no text.
        int bands = 0;
        // The search goes through nested children too. The label st_1 is left out by name, since
        // it can be without text and is not a band mark.
        for (const QLabel *label : w.widget->findChildren<QLabel *>()) {
            if (label->objectName() == QLatin1String("st_1") || !label->text().isEmpty())
                continue;
            ++bands;
            EXPECT_FALSE(label->pixmap().isNull());
        }
        EXPECT_EQ(bands, w.bands);
    }
}

} // namespace
