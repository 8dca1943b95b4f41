#pragma once

// For the editor suites: the program's shipped regions, and an editor's region drop-downs driven as the
// operator drives them (the arrow opens the list, the pointer over an entry and Enter take it).

#include "logic/settings/refdata.h"
#include "runtime/postqueue.h"
#include "runtime/table.h"
#include "runtime/xmltablefile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The regions the program ships (data/dq), in their stored order.
inline orv::SharedTable shippedRegions()
{
    auto regions = std::make_shared<orv::Table>(orv::refdata::newRegions());
    EXPECT_GT(orv::XmlTableFile::read(*regions, QStringLiteral(ORVANTA_SOURCE_DIR "/data/dq/202010.xml")),
              100);
    return regions;
}

// A click on the box's arrow: its list, open.
inline QAbstractItemView *openList(QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect arrow
        = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->view()->isVisible(); }));
    return box->view();
}

// The entry the box's list opens at, which must stand in sight; the list is closed again.
inline QString listOpensAt(QComboBox *box)
{
    QAbstractItemView *list = openList(box);
    const QModelIndex current = list->currentIndex();
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(current)))
        << current.data().toString().toStdString() << " out of sight";
    box->hidePopup();
    return current.data().toString();
}

// Takes an entry from the box's list: the pointer over it makes it current, Enter takes it.
inline void pickFromList(QComboBox *box, const QString &entry)
{
    QAbstractItemView *list = openList(box);
    const QModelIndex index = list->model()->index(box->findText(entry), 0);
    ASSERT_TRUE(index.isValid()) << entry.toStdString();
    list->scrollTo(index);
    QTest::mouseMove(list->viewport(), list->visualRect(index).center());
    ASSERT_EQ(list->currentIndex(), index);
    QTest::keyClick(list, Qt::Key_Return);
    orv::PostQueue::drain();
    ASSERT_FALSE(list->isVisible());
}

// Whether the box, or the edit field inside it, is where its window's keys go (the window itself may
// not be the active one while a list that was open hands activation back).
inline bool hasFocus(QComboBox *box)
{
    QWidget *focus = box->window()->focusWidget();
    return focus && (focus == box || focus == box->lineEdit());
}

// A country and then a province chosen from the shipped regions: each moves the focus on to the next
// box, whose list opens at the first entry of the region chosen.
inline void chooseCountryThenProvince(QComboBox *guo, QComboBox *sheng, QComboBox *sscs)
{
    ASSERT_TRUE(guo && sheng && sscs);
    pickFromList(guo, QStringLiteral("日本"));
    EXPECT_TRUE(hasFocus(sheng));
    EXPECT_EQ(listOpensAt(sheng), QStringLiteral("东京都"));
    pickFromList(sheng, QStringLiteral("北海道"));
    EXPECT_TRUE(hasFocus(sscs));
    EXPECT_EQ(listOpensAt(sscs), QStringLiteral("札幌"));
    EXPECT_EQ(guo->currentText(), QStringLiteral("日本"));
    EXPECT_EQ(sheng->currentText(), QStringLiteral("北海道"));
}

} // namespace testsupport
