#pragma once

// For the view suites that work on the program's whole sheet: the sheet of a document, shown and
// active as in the program window, so that clicks, keys and the focus behave as on screen.

#include "view/document/uo_bjd.h"
#include "view/sheet/uo_bjdview.h"

#include <QApplication>
#include <QSize>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

inline std::unique_ptr<orv::uo_bjdview> showSheet(orv::uo_bjd &doc, QSize size)
{
    auto sheet = std::make_unique<orv::uo_bjdview>(doc);
    sheet->resize(size);
    sheet->show();
    QApplication::setActiveWindow(sheet.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    return sheet;
}

} // namespace testsupport
