/*
 * Defines the columns, empty tables and sort keys of the reference-data stores, along with a few
 * fixed lists. Most functions just build a new value on each call; registerLayouts() is the one
 * with a lasting effect, through LayoutRegistry. A layout's column function serves both its empty
 * table and its registration, so a change there reaches both.
 */
#include "refdata.h"

#include "logic/document/layoutregistry.h"

namespace orv::refdata {

namespace {
const QString kKey = QStringLiteral("char(40)");
const QString kName = QStringLiteral("char(200)");
const QString kText = QStringLiteral("char(32000)");
const QString kLong = QStringLiteral("long");
} // namespace

QStringList automaticTemplateIds()
{
    using namespace configid;
    return {kAXCBQ, kAXMBQ, kATCBQ, kAJTBQ, kAZSBQ, kAFWBQ, kACYBQ, kAMPBQ, kABXBQ, kAQTBQ};
}

QStringList dateFormats()
{
    return {QStringLiteral("yyyy年mm月dd日"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("mm月dd日"),
            QStringLiteral("mm-dd")};
}

QStringList referenceFields()
{
    return {kFieldGrade, kFieldTimeUnit, kFieldPriceUnit};
}

QString referenceFieldCaption(const QString &cktype)
{
    if (cktype == kFieldGrade)
        return QStringLiteral("级别");
    if (cktype == kFieldTimeUnit)
        return QStringLiteral("游览时间单位");
    if (cktype == kFieldPriceUnit)
        return QStringLiteral("价格单位");
    return {};
}

QList<ColumnDef> configColumns()
{
    return {{refcol::CONFIGID, kKey}, {refcol::configname, kName}, {refcol::configvalues, kText}};
}

QList<ColumnDef> regionColumns()
{
    return {{refcol::id, kLong},
            {refcol::guo, kName},
            {refcol::sheng, kName},
            {refcol::shi, kName},
            {refcol::sys, kLong}};
}

QList<ColumnDef> referenceColumns()
{
    return {{refcol::id, kLong},
            {refcol::cktype, kKey},
            {refcol::xmtype, kKey},
            {refcol::ckz, kName},
            {refcol::sys, kLong}};
}

QList<ColumnDef> itemKindColumns()
{
    return {{refcol::xuanxiang, kKey}};
}

Table newConfig()
{
    return Table(layout::kConfig, configColumns());
}

Table newRegions()
{
    return Table(layout::kRegions, regionColumns());
}

Table newReferences()
{
    return Table(layout::kReferences, referenceColumns());
}

Table newItemKinds()
{
    return Table(layout::kItemKinds, itemKindColumns());
}

Table newInterfaceDictionary()
{
    // Taken from doctables, so a change to the interfaces layout there also changes the
    // dictionary; registerLayouts() does not register this one.
    return doctables::newInterfaces();
}

QList<SortKey> standingSortOrder(const QString &layoutName)
{
    // Case is ignored, so "D_DQ_DATA" also gets the id key.
    if (layoutName.compare(layout::kRegions, Qt::CaseInsensitive) == 0)
        return {{refcol::id, true}};
    // Key order matters: rows of one cktype stay together, and id orders them within that group.
    if (layoutName.compare(layout::kReferences, Qt::CaseInsensitive) == 0)
        return {{refcol::cktype, true}, {refcol::id, true}};
    return {};
}

void registerLayouts()
{
    // Registered under the bare name. The loader looks up an older file's columns under name plus
    // version, so settings of version "3" need an entry "d_config_data3", separate from this one.
    LayoutRegistry::add(layout::kConfig, configColumns());
    LayoutRegistry::add(layout::kRegions, regionColumns());
    LayoutRegistry::add(layout::kReferences, referenceColumns());
    LayoutRegistry::add(layout::kItemKinds, itemKindColumns());
}

} // namespace orv::refdata
