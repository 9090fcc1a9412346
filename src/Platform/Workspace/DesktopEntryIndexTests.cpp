#include "Platform/Workspace/DesktopEntryIndex.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tessary::platform {
namespace {

class DesktopEntryIndexTest : public ::testing::Test {
protected:
    void write(const std::filesystem::path& file, const std::string& contents)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << contents;
    }

    testing::TemporaryFolder folder { "desktop-entries" };
    std::filesystem::path user = folder / "user";
    std::filesystem::path system = folder / "system";
    DesktopEntryIndex index { { user, system }, "de_DE" };
};

TEST_F(DesktopEntryIndexTest, MatchesTheDeclaredWindowClassFirst)
{
    write(system / "org.example.Notes.desktop", "[Desktop Entry]\nName=Notes\nStartupWMClass=Scribble\n");
    write(system / "scribble.desktop", "[Desktop Entry]\nName=Scribble\n");
    auto entry = index.entryForWindowClass("scribble", "Scribble");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "org.example.Notes");
    EXPECT_EQ(entry->name, "Notes");
}

TEST_F(DesktopEntryIndexTest, MatchesTheIdIgnoringCaseAndNamesSubfolders)
{
    write(system / "vendor" / "Firefox.desktop", "[Desktop Entry]\nName=Firefox\n");
    write(system / "firefox.desktop",
        "[Desktop Entry]\nName=Firefox Web Browser\nName[de]=Firefox-Webbrowser\n");
    auto entry = index.entryForWindowClass("Navigator", "firefox");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->id, "firefox");
    EXPECT_EQ(entry->name, "Firefox-Webbrowser");
    EXPECT_EQ(index.entryForWindowClass("x", "VENDOR-FIREFOX")->id, "vendor-Firefox");
    EXPECT_FALSE(index.entryForWindowClass("Navigator", "chromium"));
}

TEST_F(DesktopEntryIndexTest, LetsEarlierFoldersHideLaterOnes)
{
    write(user / "editor.desktop", "[Desktop Entry]\nName=My Editor\n");
    write(system / "editor.desktop", "[Desktop Entry]\nName=Editor\n");
    write(user / "viewer.desktop", "[Desktop Entry]\nHidden=true\n");
    write(system / "viewer.desktop", "[Desktop Entry]\nName=Viewer\n");
    EXPECT_EQ(index.entryForWindowClass("editor", "Editor")->name, "My Editor");
    EXPECT_FALSE(index.entryForWindowClass("viewer", "Viewer"));
}

TEST_F(DesktopEntryIndexTest, ReadsOnlyTheDesktopEntryGroupAndUnescapesValues)
{
    write(system / "tool.desktop",
        "# comment\n[Desktop Action new]\nName=New Window\nStartupWMClass=Other\n[Desktop Entry]\n"
        "Name = Tool\\sBox\nStartupWMClass=ToolBox\n");
    EXPECT_FALSE(index.entryForWindowClass("other", "Other"));
    EXPECT_EQ(index.entryForWindowClass("toolbox", "ToolBox")->name, "Tool Box");
}

TEST_F(DesktopEntryIndexTest, SeesApplicationsInstalledAfterTheFirstLookUp)
{
    std::filesystem::create_directories(system);
    EXPECT_FALSE(index.entryForWindowClass("late", "Late"));
    write(system / "late.desktop", "[Desktop Entry]\nName=Late\n");
    std::filesystem::last_write_time(
        system, std::filesystem::last_write_time(system) + std::chrono::seconds(5));
    EXPECT_EQ(index.entryForWindowClass("late", "Late")->id, "late");
}

} // namespace
} // namespace tessary::platform
