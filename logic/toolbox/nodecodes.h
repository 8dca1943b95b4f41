#pragma once

#include <QString>
#include <QStringList>

// The node codes of the structure trees, the tree pictures and the reading of a node's data text.
// A node's data is its code followed directly by what the node stands for: an id, an amount, a file
// path, or nothing for a group node.
namespace orv::nodecode {

inline const QString ORVF = QStringLiteral("ORVF"); // the document
inline const QString CTRS = QStringLiteral("CTRS"); // head count
inline const QString RCID = QStringLiteral("RCID"); // a day
inline const QString RCXM = QStringLiteral("RCXM"); // an item as it runs on a day
inline const QString XMLB = QStringLiteral("XMLB"); // the item list
inline const QString XMID = QStringLiteral("XMID"); // a plain item
inline const QString TCID = QStringLiteral("TCID"); // a package
inline const QString TCXM = QStringLiteral("TCXM"); // a member of a package
inline const QString XMOP = QStringLiteral("XMOP"); // an information leaf of an item or member
inline const QString ZXID = QStringLiteral("ZXID"); // a sub-item of a plain item
inline const QString TCFJ = QStringLiteral("TCFJ"); // a sub-item of a member
inline const QString JGBJ = QStringLiteral("JGBJ"); // the price block
inline const QString HSBJ = QStringLiteral("HSBJ"); // the cost price
inline const QString FZBJ = QStringLiteral("FZBJ"); // the standard items' amount
inline const QString ZFBJ = QStringLiteral("ZFBJ"); // the self-paid items' amount
inline const QString ZKYH = QStringLiteral("ZKYH"); // the discount
inline const QString ZBJE = QStringLiteral("ZBJE"); // the quoted total
inline const QString XTMK = QStringLiteral("XTMK"); // the modules
inline const QString DCLB = QStringLiteral("DCLB"); // the quotation output
inline const QString MBLB = QStringLiteral("MBLB"); // the template list
inline const QString XTMB = QStringLiteral("XTMB"); // the system default template
inline const QString MBWJ = QStringLiteral("MBWJ"); // a template file of the document
inline const QString SJLB = QStringLiteral("SJLB"); // the interface list
inline const QString XTSQ = QStringLiteral("XTSQ"); // a built-in interface
inline const QString ZDSQ = QStringLiteral("ZDSQ"); // an interface of the user
inline const QString ZDID = QStringLiteral("ZDID"); // a chosen field of a list interface
inline const QString HSBB = QStringLiteral("HSBB"); // the cost sheet
inline const QString YYWJ = QStringLiteral("YYWJ"); // the referenced documents
inline const QString YYFF = QStringLiteral("YYFF"); // one referenced document
// Only in the tree of a referenced document, in place of FZBJ and ZFBJ.
inline const QString HSBJ_FZF = QStringLiteral("HSBJ_FZF");
inline const QString HSBJ_ZF = QStringLiteral("HSBJ_ZF");

// A node's data taken apart: the code, the text after it, and that text read as a whole number (0 when
// it is no whole number: an amount, a path, nothing). The two long codes of a referenced document's
// tree are read whole, so that they are never taken for HSBJ; every other code is the first four
// characters. Data shorter than four characters has no code.
struct NodeData
{
    QString code;
    QString rest;
    qint64 id = 0;
};
NodeData parseNodeData(const QString &data);

} // namespace orv::nodecode

namespace orv::treepicture {

// Picture numbers of the structure trees (1-based indexes into the trees' picture lists).
enum : int {
    Document = 1,
    Day = 2,
    SightItem = 3, // 景点, 购物点 in the item list; +10 under a day
    MealItem = 4,
    TransportItem = 5,
    LodgingItem = 6,
    ServiceItem = 7,
    OtherItem = 8,
    NotSelected = 9,
    Package = 10,
    PackageNotSelected = 11,
    ItemList = 12,
    DaySight = 13, // … 18: the kind groups under a day
    DayOther = 18,
    Modules = 19,
    Output = 20,
    SubItem = 21,
    SubItemNotSelected = 22,
    Prices = 23,
    CostPrice = 24,
    StandardAmount = 25,
    SelfPaidAmount = 26,
    QuotedTotal = 27,
    Discount = 28,
    HeadCount = 29,
    InterfaceList = 32,
    BuiltInInterface = 33,
    UserInterface = 34,
    MissingBookmark = 35,
    ChosenField = 36,
    Template = 37,
    DefaultTemplate = 38,
    InfoLeaf = 39,
    TemplateList = 40,
    CostSheet = 41,
    References = 42,
    ReferencedDocument = 43,
};

// The picture of an item kind in the item list (3 … 8); 0 for a kind outside the eleven kinds. Under a
// day the same group is 10 higher.
int kindPicture(const QString &lx);

// The picture files of the document tree's list, in index order (43 names), and of a reference page's
// tree (its first 40, with its own pictures at 1 and 20). Files of the program's resource folder.
const QStringList &documentTreePictures();
const QStringList &referenceTreePictures();

} // namespace orv::treepicture
