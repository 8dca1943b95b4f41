// The main window's layout rule and its untitled document names.

#include "app/orvanta.h"
#include "view/mainwin/mainlayout.h"
#include "view/mainwin/untitledname.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TEST(MainwinLayout, SheetFollowsTheWindowAndTheHelpPanelShowsOnlyBesideTheToolbar)
{
    struct Case
    {
        int width;
        int height;
        QRect sheet;
        int helpX;
        bool helpVisible;
    };
    const Case cases[] = {
        {4832, 3312, QRect(0, 372, 4772, 2780), 4340, true},
        {4082, 2000, QRect(0, 372, 4022, 1468), 3590, true},
        {4081, 2000, QRect(0, 372, 4021, 1468), 3589, false},
        {3000, 600, QRect(0, 372, 2940, 68), 2508, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const MainLayout layout = MainLayout::forWindow(c.width, c.height);
        EXPECT_EQ(layout.sheet, c.sheet);
        EXPECT_EQ(layout.help, QRect(c.helpX, 0, 462, 300));
        EXPECT_EQ(layout.helpVisible, c.helpVisible);
    }
}

TEST(MainwinLayout, UntitledNameIsTheFirstNoRunningWindowCarries)
{
    const QString app = kAppName;
    const auto title = [&app](const char *name) { return documentWindowTitle(app, QString::fromUtf8(name)); };
    struct Case
    {
        QStringList live;
        QString own;
        QString expected;
    };
    const Case cases[] = {
        {{}, {}, "新建"},
        {{title("新建")}, {}, "新建1"},
        {{title("新建"), title("新建1")}, {}, "新建2"},
        // The first window closed: its name is free again, and so is a gap further on.
        {{title("新建1"), title("新建2")}, {}, "新建"},
        {{title("新建"), title("新建2"), title("新建3")}, {}, "新建1"},
        // A document of that name, or another program's window titled just "新建", does not count.
        {{title("beijing"), QStringLiteral("新建"), QStringLiteral("新建1")}, {}, "新建"},
        // The asking window may keep its own name.
        {{title("新建"), title("新建1")}, title("新建1"), "新建1"},
        {{title("新建10")}, {}, "新建"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.live.join('|').toStdString());
        EXPECT_EQ(firstUntitledName(c.live, app, c.own), c.expected);
    }
}

} // namespace
