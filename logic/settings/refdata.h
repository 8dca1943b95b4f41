#pragma once

#include "logic/document/doctables.h"
#include "runtime/table.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

// The program-wide reference data: settings, regions, reference values, item kinds and the
// interface dictionary. Layout names are also the root element of their data files.
namespace layout {
inline const QString kConfig = QStringLiteral("d_config_data"); // ds_config
inline const QString kRegions = QStringLiteral("d_dq_data"); // ds_dic_dq
inline const QString kReferences = QStringLiteral("d_ck_list"); // ds_dic_ck (also the options list)
inline const QString kItemKinds = QStringLiteral("d_choose_xmlx"); // ds_xmlx
// ds_dic_sq uses the interfaces layout layout::kInterfaces ("d_sq_data").
} // namespace layout

// Column names of the reference-data layouts. Names shared with the document tables refer to the
// same constants.
namespace refcol {
// settings
inline const QString CONFIGID = QStringLiteral("CONFIGID");
// The caption column, spelled "name" in the files, shown in the settings list.
inline const QString configname = QStringLiteral("name");
inline const QString configvalues = QStringLiteral("configvalues");
// regions and reference values
inline const QString &id = col::id;
inline const QString &guo = col::guo;
inline const QString &sheng = col::sheng;
inline const QString shi = QStringLiteral("shi");
inline const QString sys = QStringLiteral("sys"); // above 0: a built-in row
inline const QString cktype = QStringLiteral("cktype");
inline const QString xmtype = QStringLiteral("xmtype");
inline const QString ckz = QStringLiteral("ckz");
// item kinds
inline const QString xuanxiang = QStringLiteral("xuanxiang");
} // namespace refcol

// Setting ids (CONFIGID).
namespace configid {
inline const QString kDMoBan = QStringLiteral("DMoBan"); // default Word template file name
inline const QString kDateFormat = QStringLiteral("DateFormat"); // date format of published dates
inline const QString kAXCBQ = QStringLiteral("AXCBQ"); // automatic text of a day
inline const QString kAXMBQ = QStringLiteral("AXMBQ"); // of an item
inline const QString kATCBQ = QStringLiteral("ATCBQ"); // of a package
inline const QString kAJTBQ = QStringLiteral("AJTBQ"); // reception standards: transport
inline const QString kAZSBQ = QStringLiteral("AZSBQ"); // lodging
inline const QString kAFWBQ = QStringLiteral("AFWBQ"); // service
inline const QString kACYBQ = QStringLiteral("ACYBQ"); // meals
inline const QString kAMPBQ = QStringLiteral("AMPBQ"); // tickets
inline const QString kABXBQ = QStringLiteral("ABXBQ"); // insurance
inline const QString kAQTBQ = QStringLiteral("AQTBQ"); // other
} // namespace configid

namespace refdata {

// The ten automatic tag template ids, day, item, package, then the seven standards in their order.
QStringList automaticTemplateIds();
// The date formats "DateFormat" may hold, the default first.
QStringList dateFormats();
// Shown in place of a blank automatic tag template (the reader's built-in text).
inline const QString kSystemDefault = QStringLiteral("系统默认");
// Shipped value of "DMoBan": a file of the program's template folder data/template.
inline const QString kDefaultTemplateName = QStringLiteral("默认模板.docx");

// Reference fields (cktype): the item column a reference value is offered for.
inline const QString kFieldGrade = QStringLiteral("jdjb");
inline const QString kFieldTimeUnit = QStringLiteral("sjdw");
inline const QString kFieldPriceUnit = QStringLiteral("dw");
// The reference fields in display order, and the caption of each ("" for an unknown code).
QStringList referenceFields();
QString referenceFieldCaption(const QString &cktype);
// xmtype of a reference value that applies to every item kind.
inline const QString kAllKinds = QStringLiteral("全部");

// Column definitions of the layouts, in file and list order.
QList<ColumnDef> configColumns(); // CONFIGID, name, configvalues
QList<ColumnDef> regionColumns(); // id, guo, sheng, shi, sys
QList<ColumnDef> referenceColumns(); // id, cktype, xmtype, ckz, sys
QList<ColumnDef> itemKindColumns(); // xuanxiang

// Empty tables of the current layouts.
Table newConfig();
Table newRegions();
Table newReferences();
Table newItemKinds();
Table newInterfaceDictionary();

// Standing sort order of each layout: settings keep their file order (no keys), regions by id,
// reference values by cktype then id. Empty for any other layout.
QList<SortKey> standingSortOrder(const QString &layoutName);

// Registers the current reference-data layouts by name (d_config_data, d_dq_data, d_ck_list,
// d_choose_xmlx), so that LayoutRegistry::create() knows them. Harmless to call again.
void registerLayouts();

} // namespace refdata

} // namespace orv
