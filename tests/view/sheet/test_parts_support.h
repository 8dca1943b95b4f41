#pragma once

// A document with days and items, the sheet's views over it and a log of every command and refresh
// step the control reports, in the order raised; "--" in the log marks the end of the event, so that
// what follows it was posted.

#include "app/orvanta.h"
#include "logic/control/editdispatch.h"
#include "logic/control/uo_bjd.h"
#include "logic/document/doctables.h"
#include "runtime/messageservice.h"
#include "runtime/postqueue.h"
#include "support/changetrace.h"
#include "support/newdocumenttest.h"
#include "view/sheet/parts/sheetstate.h"
#include "view/sheet/parts/sheetview.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace partstest {

using namespace orv;

class PartsTest : public testsupport::NewDocumentTest
{
protected:
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(900, 1400);
        record();
    }

    void TearDown() override
    {
        host.reset();
        NewDocumentTest::TearDown();
    }

    // Days 1..n with rcid 1..n (the new document has day 1).
    void addDays(int total)
    {
        while (doc->dw_rc()->rowCount() < total)
            doc->uf_addrc(0, 1);
        PostQueue::drain();
        log.clear();
    }

    // A selected item row: its id, kind, name, day list, package role, main item, package and picture.
    void addItem(qint64 jdid, const QString &lx, const QString &jdmc, const QString &jsff = {}, int tc = 0,
                 qint64 ssjdid = 0, qint64 tcid = 0, const QString &jdtp = {})
    {
        Table &items = *doc->dw_orv_bjd_jdbz();
        const int row = items.appendRow();
        items.setValue(row, col::jdid, jdid);
        items.setValue(row, col::lx, lx);
        items.setValue(row, col::jdmc, jdmc);
        items.setValue(row, col::jsff, jsff);
        items.setValue(row, col::tc, tc);
        items.setValue(row, col::ssjdid, ssjdid);
        items.setValue(row, col::tcid, tcid);
        items.setValue(row, col::ifsx, 1);
        if (!jdtp.isEmpty())
            items.setValue(row, col::jdtp, jdtp);
    }

    // Shows a view in the host window at the width of the sheet and the height of its content.
    template<class View> View &show(View &view, int top = 0)
    {
        view.setParent(host.get());
        view.setGeometry(0, top, 800, 10);
        view.reload();
        view.resize(800, view.contentHeight(800));
        if (!host->isVisible()) {
            host->show();
            QApplication::setActiveWindow(host.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
        }
        view.show();
        return view;
    }

    void click(SheetView &view, int row, const QString &object)
    {
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString() << " not drawn on row " << row;
        QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center());
        endEvent();
    }

    void doubleClick(SheetView &view, int row, const QString &object)
    {
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString() << " not drawn on row " << row;
        // The press of a double-click raises the click first, as on screen.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, rect.center());
        endEvent();
    }

    // Types a value into an object's editor and accepts it with Enter (Ctrl+Enter for texts of
    // several lines).
    void edit(SheetView &view, int row, const QString &object, const QString &text)
    {
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString() << " not drawn on row " << row;
        if (!view.isEditing() || view.editRow() != row || view.editColumn() != object)
            QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(view.isEditing());
        ASSERT_EQ(view.editColumn(), object);
        log.clear();
        view.setEditorText(text);
        QTest::keyClick(view.editor(), Qt::Key_Return, Qt::ControlModifier);
        endEvent();
    }

    // Marks the end of the event and runs what it posted.
    void endEvent()
    {
        log << QStringLiteral("--");
        PostQueue::drain();
    }

    QStringList takeLog()
    {
        QStringList taken = log;
        log.clear();
        return taken;
    }

    Table &days() { return *doc->dw_rc(); }
    Table &items() { return *doc->dw_orv_bjd_jdbz(); }
    Table &header() { return *doc->dw_title(); }
    MessageRecorder messages;
    // The state the sheet would share among its parts; made before the parts and gone after them.
    SheetState state;
    std::unique_ptr<QWidget> host;
    QStringList log;

private:
    void record()
    {
        uo_bjd *d = doc.get();
        const auto note = [this](const QString &entry) { log << entry; };
        QObject::connect(d, &uo_bjd::changed, [=](const DocChange &change) {
            for (const RefreshStep step : change.steps) {
                if (step == RefreshStep::StandardTexts) {
                    note(QStringLiteral("flashjdsm"));
                    continue;
                }
                const QString name = orvtest::stepName(step);
                if (name == QLatin1String("savedo"))
                    note(name);
                else if (name == QLatin1String("xmlist") || name == QLatin1String("rcsm")
                         || name == QLatin1String("hs"))
                    note(QStringLiteral("flash") + name);
                else if (name == QLatin1String("height"))
                    note(QStringLiteral("flashheight"));
            }
            // The toolbox follows the change as the window's relay does.
            if (EditDispatch::toolboxFollows(change))
                note(QStringLiteral("flashdata"));
        });
        QObject::connect(d, &uo_bjd::flashDataRequested, [=] { note(QStringLiteral("flashdata")); });
        QObject::connect(d, &uo_bjd::editJdRequested, [=](const st_rcxm &x) {
            note(QStringLiteral("editjd %1/%2/%3/%4/%5")
                     .arg(x.lx)
                     .arg(x.id)
                     .arg(x.jdmc)
                     .arg(x.rcid)
                     .arg(x.tc));
        });
        QObject::connect(d, &uo_bjd::editRcRequested,
                         [=](int rcid) { note(QStringLiteral("editrc %1").arg(rcid)); });
        QObject::connect(d, &uo_bjd::editTcRequested,
                         [=](qint64 id) { note(QStringLiteral("edittc %1").arg(id)); });
        QObject::connect(d, &uo_bjd::editRcJdRequested, [=](int rcid, const QString &lx) {
            note(QStringLiteral("editrcjd %1 %2").arg(rcid).arg(lx));
        });
        QObject::connect(d, &uo_bjd::dropDataRequested, [=](const st_tools_drop &r) {
            note(QStringLiteral("drop %1/%2/%3").arg(r.droptype).arg(r.rcid).arg(r.jsff));
        });
        // The tag palettes open on the requests of the sheet's state.
        QObject::connect(&state, &SheetState::listXmBqRequested,
                         [=](qint64 id) { note(QStringLiteral("listxmbq %1").arg(id)); });
        QObject::connect(&state, &SheetState::listJdBqRequested,
                         [=](const QString &bq) { note(QStringLiteral("listjdbq ") + bq); });
    }
};

inline QStringList L(std::initializer_list<const char *> entries)
{
    QStringList list;
    for (const char *e : entries)
        list << QString::fromUtf8(e);
    return list;
}

} // namespace partstest
