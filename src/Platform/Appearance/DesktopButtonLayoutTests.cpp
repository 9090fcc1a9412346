#include "Platform/Appearance/DesktopButtonLayout.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace tessary::platform {
namespace {

using Side = std::optional<WindowButtonSide>;
constexpr Side left = WindowButtonSide::left;
constexpr Side right = WindowButtonSide::right;

TEST(DesktopButtonLayout, ReadsTheCloseButtonsSideFromAGnomeLayout)
{
    const struct {
        const char* layout;
        Side side;
    } cases[] = {
        { "appmenu:minimize,maximize,close", right },
        { "appmenu:close", right },
        { "close,minimize,maximize:", left },
        { "close:appmenu", left },
        { "close,minimize,maximize", left },
        { "appmenu:", std::nullopt },
        { "", std::nullopt },
        { "minimize:close", right },
        { "minimize,maximize:appmenu", left },
        { "closed:menu", std::nullopt },
    };
    for (const auto& each : cases) {
        EXPECT_EQ(DesktopButtonLayout::fromGnomeLayout(each.layout), each.side) << each.layout;
    }
}

TEST(DesktopButtonLayout, ReadsTheCloseButtonsSideFromKdeButtonLetters)
{
    const struct {
        const char* onLeft;
        const char* onRight;
        Side side;
    } cases[] = {
        { "MS", "HIAX", right },
        { "XIA", "MS", left },
        { "M", "X", right },
        { "IA", "M", left },
        { "MS", "H", std::nullopt },
        { "", "", std::nullopt },
    };
    for (const auto& each : cases) {
        EXPECT_EQ(DesktopButtonLayout::fromKdeButtons(each.onLeft, each.onRight), each.side)
            << each.onLeft << " | " << each.onRight;
    }
}

class DesktopButtonLayoutFileTest : public ::testing::Test {
protected:
    void writeKwinrc(const std::string& text) { std::ofstream(folder / "kwinrc") << text; }

    testing::TemporaryFolder folder { "tessary-button-layout" };
};

TEST_F(DesktopButtonLayoutFileTest, UnderKdeTheDecorationGroupOfKwinrcDecides)
{
    writeKwinrc("[Windows]\nBorderlessMaximizedWindows=false\n\n"
                "[org.kde.kdecoration2]\nButtonsOnLeft=XAI\nButtonsOnRight=M\n");
    EXPECT_EQ(DesktopButtonLayout::fromKwinrc(folder / "kwinrc"), left);
    EXPECT_EQ(DesktopButtonLayout::current("KDE", folder.path()), WindowButtonSide::left);
}

TEST_F(DesktopButtonLayoutFileTest, UnderKdeAKwinrcThatSaysNothingGivesTheRight)
{
    writeKwinrc("[Windows]\nBorderlessMaximizedWindows=false\n");
    EXPECT_EQ(DesktopButtonLayout::fromKwinrc(folder / "kwinrc"), std::nullopt);
    EXPECT_EQ(DesktopButtonLayout::current("KDE", folder.path()), WindowButtonSide::right);
    EXPECT_EQ(DesktopButtonLayout::current("KDE", folder / "missing"), WindowButtonSide::right);
}

} // namespace
} // namespace tessary::platform
