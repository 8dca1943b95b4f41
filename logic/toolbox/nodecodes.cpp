/*
 * Takes a node's data text apart and supplies the pictures of the structure trees. parseNodeData()
 * splits code from content, kindPicture() turns an item kind into a picture number, and the two
 * lists hold the file names those numbers point to. Picture n stands at index n - 1, so the order
 * of the names must match the enum in the header.
 */
#include "nodecodes.h"

#include "logic/document/doctables.h"

namespace orv::nodecode {

NodeData parseNodeData(const QString &data)
{
    NodeData node;
    // Neither long code begins with the other, so their order is free, but both must be tried
    // before the cut at four characters. HSBJ_FZF120 gives code HSBJ_FZF and id 120.
    for (const QString &longCode : {HSBJ_FZF, HSBJ_ZF}) {
        if (data.startsWith(longCode)) {
            node.code = longCode;
            break;
        }
    }
    if (node.code.isEmpty()) {
        if (data.size() < 4)
            return node;
        node.code = data.left(4);
    }
    node.rest = data.mid(node.code.size());
    bool ok = false;
    const qint64 id = node.rest.trimmed().toLongLong(&ok);
    // ZBJE12.5 keeps 12.5 in rest but gets id 0, so an id of 0 alone does not show that rest is
    // empty.
    node.id = ok ? id : 0;
    return node;
}

} // namespace orv::nodecode

namespace orv::treepicture {

int kindPicture(const QString &lx)
{
    if (lx == kind::kSight || lx == kind::kShopping)
        return SightItem;
    if (lx == kind::kMeal || lx == kind::kBreakfast || lx == kind::kLunch || lx == kind::kDinner)
        return MealItem;
    if (lx == kind::kTransport)
        return TransportItem;
    if (lx == kind::kLodging)
        return LodgingItem;
    if (lx == kind::kService)
        return ServiceItem;
    if (lx == kind::kInsurance || lx == kind::kOther)
        return OtherItem;
    return 0;
}

const QStringList &documentTreePictures()
{
    static const QStringList files {
        QStringLiteral("logo16.bmp"),    QStringLiteral("xc16.bmp"),       QStringLiteral("jdxm16.bmp"),
        QStringLiteral("cyxm16.bmp"),    QStringLiteral("jtxm16.bmp"),     QStringLiteral("zsxm16.bmp"),
        QStringLiteral("fwxm16.bmp"),    QStringLiteral("qtxm16.bmp"),     QStringLiteral("wsxxm16.bmp"),
        QStringLiteral("tc16.bmp"),      QStringLiteral("xmwsx16.bmp"),    QStringLiteral("xmlb16.bmp"),
        QStringLiteral("jdxmt16.bmp"),   QStringLiteral("cyxmt16.bmp"),    QStringLiteral("jtxmt16.bmp"),
        QStringLiteral("zsxmt16.bmp"),   QStringLiteral("fwxmt16.bmp"),    QStringLiteral("qtxmt16.bmp"),
        QStringLiteral("puzzle16.bmp"),  QStringLiteral("word2007.bmp"),   QStringLiteral("fjxm.bmp"),
        QStringLiteral("fjxmb.bmp"),     QStringLiteral("jg16.bmp"),       QStringLiteral("hsje16.bmp"),
        QStringLiteral("fzfje16.bmp"),   QStringLiteral("zfje16.bmp"),     QStringLiteral("bj16.bmp"),
        QStringLiteral("zk16.bmp"),      QStringLiteral("renshu16.bmp"),   QStringLiteral("outorv16.bmp"),
        QStringLiteral("code16.bmp"),    QStringLiteral("tags16.bmp"),     QStringLiteral("tagsys16.bmp"),
        QStringLiteral("taguser16.bmp"), QStringLiteral("tagwrong16.bmp"), QStringLiteral("tagsm16.bmp"),
        QStringLiteral("word16.bmp"),    QStringLiteral("worddf16.bmp"),   QStringLiteral("shuxin16.bmp"),
        QStringLiteral("ruler16.bmp"),   QStringLiteral("excel2007.bmp"),  QStringLiteral("yy16.bmp"),
        QStringLiteral("yyorv16.bmp"),
    };
    return files;
}

const QStringList &referenceTreePictures()
{
    static const QStringList files = [] {
        // mid() returns a list of its own, so the replacements below leave the document tree's
        // names alone. Numbers 41 to 43 have no picture here.
        QStringList list = documentTreePictures().mid(0, 40);
        list[Document - 1] = QStringLiteral("yyorv16.bmp");
        list[Output - 1] = QStringLiteral("dc16.bmp");
        return list;
    }();
    return files;
}

} // namespace orv::treepicture
