#include "Platform/Tray/FakeTrayIcon.h"
#include "Platform/Tray/QtTrayIcon.h"
#include "Platform/Tray/QtTrayMenu.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

MenuModel sampleModel(int& quits)
{
    MenuEntry detail = MenuEntry::label("So Tessary can hear you dictate", 1);
    MenuEntry quit = MenuEntry::command("Quit Tessary", [&quits] { ++quits; });
    quit.shortcut = "Ctrl+Q";
    quit.tooltip = "Ends the application";
    MenuEntry copied = MenuEntry::command("Copied", [] {});
    copied.checked = true;
    MenuEntry styles { .title = "Writing style" };
    styles.submenu = { MenuEntry::command("Automatic (by app)", [] {}), MenuEntry::separator(),
        MenuEntry::command("General", [] {}) };
    return { MenuEntry::label("Heading"), detail, MenuEntry::separator(), copied, styles, quit };
}

TEST(QtTrayMenu, FillsRowsWithTheirLooksAndActions)
{
    int quits = 0;
    QMenu menu;
    fillMenu(menu, sampleModel(quits));

    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), "Heading");
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), QString::fromUtf8("\u2003\u2003So Tessary can hear you dictate"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_TRUE(actions[3]->isCheckable());
    EXPECT_TRUE(actions[3]->isChecked());
    EXPECT_FALSE(actions[5]->isCheckable());
    ASSERT_NE(actions[4]->menu(), nullptr);
    EXPECT_EQ(actions[4]->menu()->actions().size(), 3);
    EXPECT_TRUE(actions[4]->menu()->actions()[1]->isSeparator());
    EXPECT_EQ(actions[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(actions[5]->toolTip(), "Ends the application");

    actions[5]->trigger();
    EXPECT_EQ(quits, 1);
}

TEST(QtTrayMenu, RefillingReplacesTheRows)
{
    int quits = 0;
    QMenu menu;
    fillMenu(menu, sampleModel(quits));
    fillMenu(menu, { MenuEntry::label("Nothing yet") });

    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Nothing yet");
}

TEST(QtTrayIcon, RebuildsTheMenuBeforeEachOpening)
{
    int openings = 0;
    QtTrayIcon tray;
    tray.install(
        [&openings] {
            ++openings;
            return MenuModel { MenuEntry::label("Opening " + std::to_string(openings)) };
        },
        {});
    Q_EMIT tray.menu().aboutToShow();
    Q_EMIT tray.menu().aboutToShow();

    ASSERT_EQ(tray.menu().actions().size(), 1);
    EXPECT_EQ(tray.menu().actions()[0]->text(), "Opening 3");
}

TEST(FakeTrayIcon, ChoosesOnlyEnabledRowsWithAnAction)
{
    int quits = 0;
    FakeTrayIcon tray;
    EXPECT_TRUE(tray.open().empty());
    tray.install([&quits] { return sampleModel(quits); }, {});

    EXPECT_FALSE(tray.choose("Heading"));
    EXPECT_TRUE(tray.choose("General"));
    EXPECT_TRUE(tray.choose("Quit Tessary"));
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace tessary::platform
