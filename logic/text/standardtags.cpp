/*
 * Describes each standard's tags, item kinds and palette settings, and ties them to the
 * ReceptionStandard of the same number. The table is built once, on first use, and the lookups
 * scan it, reading number, word and code column through the tied pointer. That pointer is
 * therefore checked before each comparison.
 */
#include "standardtags.h"

#include "tagtext.h"

#include "logic/document/doccolumns.h"
#include "logic/document/doctables.h"
#include "logic/settings/refdata.h"

#include "runtime/table.h"

namespace orv::text {

namespace {

StandardTags make(int number, const QString &settingId, const QStringList &kinds, const QString &tagWord,
                  const QString &label, int offset, bool countedOnly = false)
{
    StandardTags tags;
    // The loop variable must stay a reference: its address is kept, and it has to be that of the
    // static table's element, not of a copy. A number without a match leaves the pointer null.
    for (const ReceptionStandard &standard : receptionStandards()) {
        if (standard.number == number)
            tags.standard = &standard;
    }
    tags.settingId = settingId;
    tags.kinds = kinds;
    tags.listTag = tag(tagWord + QStringLiteral("项目列表"));
    tags.detailTag = tag(tagWord + QStringLiteral("项目详情"));
    tags.paletteLabel = label;
    tags.paletteOffset = offset;
    tags.countedOnly = countedOnly;
    return tags;
}

} // namespace

const QList<StandardTags> &standardTags()
{
    using namespace configid;
    // Building this table first completes the one in receptionStandards(), which is thus destroyed
    // later and outlives the pointers held here. In entry 5 the tags are made from "景点" but the
    // tied word is "门票", so standardTagsByWord finds it by "门票" and returns null for "景点".
    static const QList<StandardTags> all {
        make(1, kAJTBQ, {kind::kTransport}, QStringLiteral("交通"), QStringLiteral("* 所有交通项目列表"), 0,
             true),
        make(2, kAZSBQ, {kind::kLodging}, QStringLiteral("住宿"), QStringLiteral("<住宿项目列表>"), 138),
        make(3, kAFWBQ, {kind::kService}, QStringLiteral("服务"), QStringLiteral("<服务项目列表>"), 269),
        make(4, kACYBQ, {kind::kMeal, kind::kBreakfast, kind::kLunch, kind::kDinner}, QStringLiteral("餐饮"),
             QStringLiteral("<餐饮项目列表>"), 402),
        make(5, kAMPBQ, {kind::kSight}, QStringLiteral("景点"), QStringLiteral("<景点项目列表>"), 532),
        make(6, kABXBQ, {kind::kInsurance}, QStringLiteral("保险"), QStringLiteral("<保险项目列表>"), 664),
        make(7, kAQTBQ, {kind::kOther}, QStringLiteral("其它"), QStringLiteral("<其它项目列表>"), 796),
    };
    return all;
}

const StandardTags *standardTagsByNumber(int number)
{
    for (const StandardTags &tags : standardTags()) {
        if (tags.standard && tags.standard->number == number)
            return &tags;
    }
    return nullptr;
}

const StandardTags *standardTagsByWord(const QString &word)
{
    for (const StandardTags &tags : standardTags()) {
        if (tags.standard && tags.standard->word == word)
            return &tags;
    }
    return nullptr;
}

const StandardTags *standardTagsByCodeColumn(const QString &column)
{
    for (const StandardTags &tags : standardTags()) {
        // Letter case counts here, unlike in standardByCodeColumn.
        if (tags.standard && tags.standard->codeColumn == column)
            return &tags;
    }
    return nullptr;
}

bool isOfStandard(const StandardTags &tags, const Record &item)
{
    // One standard may cover several kinds: a lunch item belongs to standard 4 just as a plain
    // meal does.
    return tags.kinds.contains(item.text(ItemColumns::of(item).lx));
}

} // namespace orv::text
