// The tag engine: the item and day texts of a small document whose every text (templates, names,
// day lists, stored orders) comes from the input. The input is cut at each line "--8<--" into the texts,
// which are dealt round the text columns of the rows in turn; the first bytes shape the rows (kinds,
// sub-items, packages). Generation ends for any input, and the marked texts clean up.

#include "fuzzsupport.h"

#include "logic/document/doctables.h"
#include "logic/text/daytext.h"
#include "logic/text/itemtext.h"
#include "logic/text/tagtext.h"
#include "runtime/table.h"

#include <cstdlib>

namespace {

using namespace orv;

constexpr int kDays = 3;
constexpr int kItems = 5;

struct Texts
{
    QList<QString> parts;
    qsizetype next = 0;
    QString take()
    {
        if (parts.isEmpty())
            return QString();
        return parts.at(next++ % parts.size());
    }
};

void fillTexts(Table &table, int row, Texts &texts)
{
    for (int c = 0; c < table.columnCount(); ++c) {
        if (table.column(c).type == ColumnType::Text)
            (void)table.setValue(row, c, texts.take());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::initialise();
    fuzzing::beginInput();
    const QByteArray input = fuzzing::bytes(data, size);
    const QByteArray shape = input.left(kItems);
    Texts texts;
    for (const QByteArray &part : input.mid(shape.size()).split('\n'))
        texts.parts.append(QString::fromUtf8(part));
    // Rejoined at the cut lines: a text may hold line breaks.
    QList<QString> joined {QString()};
    for (const QString &line : std::as_const(texts.parts)) {
        if (line == QStringLiteral("--8<--"))
            joined.append(QString());
        else
            joined.last() += joined.last().isEmpty() ? line : QStringLiteral("\r\n") + line;
    }
    texts.parts = joined;

    Table header = doctables::newHeader();
    fillTexts(header, header.appendRow(), texts);
    Table days = doctables::newDays();
    for (int d = 1; d <= kDays; ++d) {
        const int row = days.appendRow();
        fillTexts(days, row, texts);
        (void)days.setValue(row, col::rcid, d);
        (void)days.setValue(row, col::ssts, d);
    }
    static const QStringList kinds = {QStringLiteral("景点"), QStringLiteral("餐饮"), QStringLiteral("住宿"),
                                      QStringLiteral("交通"), QStringLiteral("套餐"), QStringLiteral("早餐")};
    Table items = doctables::newItems();
    for (int i = 1; i <= kItems; ++i) {
        const int row = items.appendRow();
        fillTexts(items, row, texts);
        const uchar b = i <= shape.size() ? uchar(shape.at(i - 1)) : 0;
        (void)items.setValue(row, col::jdid, i);
        (void)items.setValue(row, col::rcid, 1 + b % kDays);
        (void)items.setValue(row, col::lx, kinds.at((b >> 2) % kinds.size()));
        if (i > 1 && (b & 0x40))
            (void)items.setValue(row, col::ssjdid, 1 + (b >> 3) % (i - 1));
        if (b & 0x80) {
            (void)items.setValue(row, col::tc, 1);
            (void)items.setValue(row, col::tcid, 1 + b % kItems);
        }
    }

    const QString autoTemplate = texts.take();
    (void)text::flashItemTexts(items, days, header, 2, autoTemplate);
    (void)text::flashDayTexts(days, items, header, 2, autoTemplate);
    for (int row = 1; row <= items.rowCount(); ++row)
        (void)text::displayTextOfExpanded(items.text(row, col::xmsmflag));
    return 0;
}
