#pragma once

#include "logic/document/calcfixtures.h"
#include "logic/document/doctables.h"
#include "logic/toolbox/structuretree.h"

#include <QStringList>

#include <string>

// A small document for the structure tree: two days, a plain item with a sub-item, a package with a
// member that has a sub-item of its own, an item that is not selected, an item of no known kind,
// interfaces (a built-in list interface with its fields, one of the user's whose bookmark was missing,
// one that is never shown), two template files and two reference rows.
namespace toolboxtest {

using calctest::Row;
using namespace orv;

struct TreeDoc : calctest::Doc
{
    Table interfaces = doctables::newInterfaces();
    // The referenced documents' header rows as the reference cache keeps them.
    Table references {layout::kHeader,
                      {{col::id, QStringLiteral("long")}, {col::bjdmc, QStringLiteral("char(100)")}}};
    QString folder = QStringLiteral("/work/doc");
    QStringList templates {QStringLiteral("a'b.docx"), QStringLiteral("报价.doc")};

    TreeDoc()
    {
        head({{col::bjdmc, "桂林三日游"},
              {col::renshu, 0},
              {col::FTDYF, Decimal::fromString(u"1234.6").value()},
              {col::zkbj, 0},
              {col::zk, Decimal::fromString(u"0.85").value()},
              {col::scmb, "报价.doc"}});
        day(11, {{col::ssts, 1}, {col::rcmc, "桂林"}, {col::id, 201}});
        day(12, {{col::ssts, 2}, {col::rcmc, "  "}, {col::id, 202}});
        item(calctest::plainItem(1,
                                 {{col::lx, kind::kSight},
                                  {col::jdmc, "漓江"},
                                  {col::jsff, "<11>,<12>"},
                                  {col::zxfw, "第1-2天"},
                                  {col::mpjg, 100},
                                  {col::sl, 2},
                                  {col::xmje, 50},
                                  {col::dw, "元"},
                                  {col::id, 101}}));
        item(calctest::subItem(2, 1, {{col::jdmc, "索道"}, {col::mpjg, 30}, {col::sl, 1}, {col::id, 102}}));
        item(calctest::packageRow(3, {{col::jdmc, "桂林套餐"}, {col::id, 103}}));
        item(calctest::memberItem(4, 3,
                                  {{col::lx, kind::kLodging},
                                   {col::jdmc, "酒店"},
                                   {col::jsff, "<12>"},
                                   {col::mpjg, 150},
                                   {col::sl, 2},
                                   {col::id, 104}}));
        item(calctest::subItem(5, 4, {{col::jdmc, "早餐"}, {col::ifsx, 0}, {col::id, 105}}));
        item(calctest::plainItem(6, {{col::lx, "套餐"}, {col::jdmc, "无类"}, {col::id, 106}}));
        item(calctest::plainItem(7,
                                 {{col::lx, kind::kLunch},
                                  {col::jdmc, "午餐"},
                                  {col::ifsx, 0},
                                  {col::jsff, "<11>"},
                                  {col::dw, "元"},
                                  {col::id, 107}}));
        interface(
            {{col::sqid, 1}, {col::id, 301}, {col::xt, 1}, {col::sjy, "行程列表"}, {col::sqmc, "行程安排"}});
        interface({{col::sqid, 22},
                   {col::id, 322},
                   {col::sssqid, 1},
                   {col::xt, 0},
                   {col::xz, 1},
                   {col::sjy, "所属天数"},
                   {col::sqmc, "所属天数"}});
        interface({{col::sqid, 23},
                   {col::id, 323},
                   {col::sssqid, 1},
                   {col::xt, 0},
                   {col::xz, 0},
                   {col::sjy, "行程日期"},
                   {col::sqmc, "行程日期"}});
        interface({{col::sqid, 50},
                   {col::id, 350},
                   {col::xt, 0},
                   {col::mbchk, -1},
                   {col::sjy, "报价单名称"},
                   {col::sqmc, "我的书签"}});
        interface({{col::sqid, 60}, {col::id, 360}, {col::xt, 2}, {col::sqmc, "隐藏"}});
        calctest::addRow(references, {{col::id, 1}, {col::bjdmc, "甲"}});
        calctest::addRow(references, {{col::id, 0}, {col::bjdmc, "无号"}});
    }

    void interface(const Row &row) { calctest::addRow(interfaces, row); }

    toolbox::TreeSource source() const
    {
        toolbox::TreeSource s;
        s.header = &header;
        s.days = &days;
        s.items = &items;
        s.interfaces = &interfaces;
        s.references = &references;
        s.folder = folder;
        s.templateFiles = templates;
        return s;
    }
};

// Rows as lines to compare: depth, data, label, picture and "+" for an open node.
inline std::string dump(const QList<toolbox::TreeRow> &rows)
{
    QStringList lines;
    for (const toolbox::TreeRow &r : rows)
        lines << QStringLiteral("%1 %2 | %3 | %4%5")
                     .arg(r.depth)
                     .arg(r.data, r.label)
                     .arg(r.picture)
                     .arg(r.expanded ? QStringLiteral(" +") : QString());
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace toolboxtest
