#pragma once

// The item editor's logic over small opener tables: a header, numbered days and item rows given by
// their columns; messages recorded and answered from the test.

#include "app/orvanta.h"
#include "logic/document/doctables.h"
#include "logic/editors/item/itemedit.h"
#include "logic/settings/refdata.h"
#include "runtime/decimal.h"
#include "runtime/messageservice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace itemedittest {

using namespace orv;

using Row = QList<std::pair<QString, Value>>;

inline Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

class ItemEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetGlobals();
        ASSERT_TRUE(work.isValid());
        globals().as_tempname = work.path();
        globals().as_mydocuments = work.path();
        tables.header = std::make_shared<Table>(doctables::newHeader());
        tables.days = std::make_shared<Table>(doctables::newDays());
        tables.items = std::make_shared<Table>(doctables::newItems());
        tables.header->appendRow();
        tables.header->setValue(1, col::renshu, 2);
    }

    void TearDown() override { resetGlobals(); }

    // Days with the given ids, in trip order.
    void setDays(std::initializer_list<qint64> ids)
    {
        for (const qint64 id : ids) {
            const int row = tables.days->appendRow();
            tables.days->setValue(row, col::rcid, id);
            tables.days->setValue(row, col::ssts, row);
        }
    }
    void setDayCount(int count)
    {
        for (int id = 1; id <= count; ++id)
            setDays({id});
    }

    // An item row: jdid, name and kind, main item (ssjdid 0) unless the columns say otherwise.
    int addItem(qint64 jdid, const QString &name, const Row &columns = {})
    {
        Table &items = *tables.items;
        const int row = items.appendRow();
        items.setValue(row, col::jdid, jdid);
        items.setValue(row, col::jdmc, name);
        items.setValue(row, col::lx, kind::kSight);
        items.setValue(row, col::ssjdid, 0);
        items.setValue(row, col::tc, 0);
        items.setValue(row, col::ifsx, 1);
        items.setValue(row, col::sx, jdid);
        for (const auto &[column, value] : columns)
            items.setValue(row, column, value);
        return row;
    }
    int addSubItem(qint64 jdid, qint64 main, const QString &name, const Row &columns = {})
    {
        Row all {{col::ssjdid, main}, {col::jsfs, 3}};
        all.append(columns);
        return addItem(jdid, name, all);
    }
    // The opener's items as they stand now count as stored: nothing pending.
    void settle() { tables.items->resetUpdate(); }

    // Opens the edit; fails the test when it does not open.
    void open(const st_editxm &parameter)
    {
        edit = std::make_unique<ItemEdit>();
        ASSERT_EQ(edit->open(parameter, tables), 1) << recorder.texts().join(QLatin1Char('|')).toStdString();
    }
    void openItem(qint64 id, const QString &opener = QStringLiteral("bjd"))
    {
        st_editxm p;
        p.pwname = opener;
        p.id = id;
        open(p);
    }
    void openNew(qint64 day = 0, const QString &opener = QStringLiteral("bjd"), qint64 tcid = 0)
    {
        st_editxm p;
        p.pwname = opener;
        p.rcid = day;
        p.lx = kind::kSight;
        p.tcid = tcid;
        open(p);
    }

    Table &form() { return *edit->form(); }
    Table &subs() { return *edit->subItems(); }
    Table &items() { return *tables.items; }
    QString formText(const QString &column) { return form().text(1, column); }

    int itemRow(qint64 jdid)
    {
        return items().find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    }
    int subRow(qint64 jdid)
    {
        return subs().find([jdid](const Record &r) { return r.integer(col::jdid) == jdid; });
    }
    QList<qint64> itemIds()
    {
        QList<qint64> ids;
        for (int row = 1; row <= items().rowCount(); ++row)
            ids << items().integer(row, col::jdid);
        return ids;
    }

    // Ticks exactly the picker rows of these day ids (through the user's tick, one at a time).
    void tick(const QList<qint64> &ids)
    {
        Table &picker = *edit->picker();
        for (const qint64 id : ids) {
            const int row = picker.find([id](const Record &r) { return r.integer(col::rcid) == id; });
            ASSERT_GT(row, 0) << id;
            edit->setPickerTick(row, true);
        }
    }

    // A name for the form; typing it must be accepted.
    void type(const QString &column, const QString &text)
    {
        ASSERT_TRUE(edit->setFormValue(column, text).has_value()) << column.toStdString();
    }

    QTemporaryDir work;
    DocumentBundle tables;
    MessageRecorder recorder;
    std::unique_ptr<ItemEdit> edit;
};

} // namespace itemedittest
