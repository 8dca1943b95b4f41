#pragma once

// For the view suites that work on the program's whole sheet: the sheet of a document, shown and
// active as in the program window, so that clicks, keys and the focus behave as on screen.

#include "logic/control/uo_bjd.h"
#include "newdocumenttest.h"
#include "view/sheet/parts/sheetview.h"
#include "view/sheet/quotationsheet.h"

#include <QApplication>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

inline std::unique_ptr<orv::QuotationSheet> showSheet(orv::uo_bjd &doc, QSize size)
{
    auto sheet = std::make_unique<orv::QuotationSheet>(doc);
    sheet->resize(size);
    sheet->show();
    QApplication::setActiveWindow(sheet.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    return sheet;
}

// A new document and its sheet: the fixture shows the sheet with showSheet() when the document is
// ready, reaches its views by kind and clicks their objects as the operator does.
class SheetTest : public NewDocumentTest
{
protected:
    void TearDown() override
    {
        sheet.reset();
        NewDocumentTest::TearDown();
    }

    orv::SheetView &part(orv::QuotationSheet::PartKind kind)
    {
        return *qobject_cast<orv::SheetView *>(sheet->part(kind));
    }

    // A click on an object of a row, and what it posted run.
    void clickObject(orv::SheetView &view, int row, const QString &object)
    {
        const QRect rect = view.objectRect(row, object);
        ASSERT_FALSE(rect.isEmpty()) << object.toStdString();
        QTest::mouseClick(&view, Qt::LeftButton, {}, rect.center());
        orv::PostQueue::drain();
    }

    std::unique_ptr<orv::QuotationSheet> sheet;
};

} // namespace testsupport
