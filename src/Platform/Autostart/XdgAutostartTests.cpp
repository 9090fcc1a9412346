#include "Platform/Autostart/AutostartError.h"
#include "Platform/Autostart/DesktopExec.h"
#include "Platform/Autostart/XdgAutostart.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tessary::platform {
namespace {

std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeWholeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class XdgAutostartTest : public ::testing::Test {
protected:
    testing::TemporaryFolder home;
    std::filesystem::path folder = home.path() / "autostart";
    std::filesystem::path executable = "/opt/tessary/bin/tessary";

    XdgAutostart autostart() const { return XdgAutostart(folder, executable); }
    void writeEntry(const std::string& text) const { writeWholeFile(folder / "tessary.desktop", text); }
};

TEST_F(XdgAutostartTest, StatusReadsTheEntry)
{
    struct Case {
        const char* name;
        std::optional<std::string> entry;
        LoginItemState expected;
    };
    const std::string ours = "Exec=/opt/tessary/bin/tessary\n";
    const std::vector<Case> cases = {
        { "no file", std::nullopt, LoginItemState::notRegistered },
        { "ours", "[Desktop Entry]\nType=Application\n" + ours, LoginItemState::enabled },
        { "ours with arguments", "[Desktop Entry]\nExec=/opt/tessary/bin/tessary --hidden\n",
            LoginItemState::enabled },
        { "ours, quoted", "[Desktop Entry]\nExec=\"/opt/tessary/bin/tessary\"\n", LoginItemState::enabled },
        { "hidden", "[Desktop Entry]\nHidden=true\n" + ours, LoginItemState::notRegistered },
        { "switched off", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n" + ours,
            LoginItemState::notRegistered },
        { "switched on", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n" + ours,
            LoginItemState::enabled },
        { "another program", "[Desktop Entry]\nExec=/usr/bin/other\n", LoginItemState::notFound },
        { "a prefix of ours", "[Desktop Entry]\nExec=/opt/tessary/bin/tess\n", LoginItemState::notFound },
        { "no Exec", "[Desktop Entry]\nType=Application\n", LoginItemState::notFound },
        { "Exec in another group", "[Desktop Action x]\n" + ours, LoginItemState::notFound },
        { "broken quote", "[Desktop Entry]\nExec=\"/opt/tessary/bin/tessary\n", LoginItemState::notFound },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::filesystem::remove_all(folder);
        if (testCase.entry) {
            writeEntry(*testCase.entry);
        }
        EXPECT_EQ(autostart().status(), testCase.expected);
    }
}

TEST_F(XdgAutostartTest, AnUnreadableEntryIsNotFound)
{
    std::filesystem::create_directories(folder / "tessary.desktop");
    EXPECT_EQ(autostart().status(), LoginItemState::notFound);
}

TEST_F(XdgAutostartTest, RegisteringWritesAnEntryThatReadsBackAndLeavesOtherFilesAlone)
{
    writeWholeFile(folder / "other.desktop", "[Desktop Entry]\nExec=/usr/bin/other\n");
    auto entry = autostart();
    entry.registerApplication();
    EXPECT_EQ(entry.status(), LoginItemState::enabled);
    EXPECT_EQ(readWholeFile(folder / "tessary.desktop"), entry.entryText());

    entry.unregisterApplication();
    EXPECT_FALSE(std::filesystem::exists(folder / "tessary.desktop"));
    EXPECT_EQ(entry.status(), LoginItemState::notRegistered);
    EXPECT_EQ(readWholeFile(folder / "other.desktop"), "[Desktop Entry]\nExec=/usr/bin/other\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(XdgAutostartTest, RegisteringReplacesAnotherProgramsEntry)
{
    writeEntry("[Desktop Entry]\nExec=/usr/bin/other\n");
    autostart().registerApplication();
    EXPECT_EQ(autostart().status(), LoginItemState::enabled);
}

TEST_F(XdgAutostartTest, UnregisteringWithoutAnEntrySucceeds)
{
    EXPECT_NO_THROW(autostart().unregisterApplication());
}

TEST_F(XdgAutostartTest, ExecLineQuotesAwkwardPaths)
{
    struct Case {
        std::string path;
        std::string execLine;
    };
    const std::vector<Case> cases = {
        { "/opt/tessary/tessary", "Exec=/opt/tessary/tessary" },
        { "/opt/my apps/tessary", "Exec=\"/opt/my apps/tessary\"" },
        { "/opt/it's \"here\"/tessary", "Exec=\"/opt/it's \\\\\"here\\\\\"/tessary\"" },
        { "/opt/$HOME/tessary", "Exec=\"/opt/\\\\$HOME/tessary\"" },
        { "/opt/100%/tessary", "Exec=/opt/100%%/tessary" },
        { "/opt/100% sure/tessary", "Exec=\"/opt/100%% sure/tessary\"" },
        { "/opt/back\\slash/tessary", "Exec=\"/opt/back\\\\\\\\slash/tessary\"" },
        { "/opt/`tick`/tessary", "Exec=\"/opt/\\\\`tick\\\\`/tessary\"" },
        { "/opt/Grüße/tessary", "Exec=/opt/Grüße/tessary" },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        std::filesystem::remove_all(folder);
        XdgAutostart entry(folder, testCase.path);
        entry.registerApplication();
        EXPECT_NE(readWholeFile(entry.entryFile()).find("\n" + testCase.execLine + "\n"), std::string::npos)
            << readWholeFile(entry.entryFile());
        EXPECT_EQ(entry.status(), LoginItemState::enabled);
    }
}

TEST_F(XdgAutostartTest, AControlCharacterInThePathIsRefused)
{
    for (std::string path : { "/opt/new\nline/tessary", "/opt/tab\there/tessary" }) {
        SCOPED_TRACE(path);
        XdgAutostart entry(folder, path);
        EXPECT_THROW(entry.registerApplication(), AutostartError);
        EXPECT_FALSE(std::filesystem::exists(entry.entryFile()));
    }
}

TEST_F(XdgAutostartTest, AFolderThatCannotBeMadeIsAnError)
{
    writeWholeFile(home.path() / "blocker", "not a folder");
    XdgAutostart entry(home.path() / "blocker" / "autostart", executable);
    EXPECT_THROW(entry.registerApplication(), AutostartError);
}

TEST(DesktopExecTest, ArgumentsSplitAndUnquote)
{
    struct Case {
        std::string exec;
        std::optional<std::vector<std::string>> expected;
    };
    const std::vector<Case> cases = {
        { "a b  c", std::vector<std::string> { "a", "b", "c" } },
        { "\"a b\" c", std::vector<std::string> { "a b", "c" } },
        { "\"a\\\"b\\\\c\\$d\"", std::vector<std::string> { "a\"b\\c$d" } },
        { "100%% \"50%%\"", std::vector<std::string> { "100%", "50%" } },
        { "%%%%", std::vector<std::string> { "%%" } },
        { "\"open", std::nullopt },
        { "\"dangling\\", std::nullopt },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.exec);
        EXPECT_EQ(DesktopExec::arguments(testCase.exec), testCase.expected);
    }
}

TEST(DesktopExecTest, ValueEscapesRoundTrip)
{
    for (std::string value : { "plain", " leading space", "back\\slash", "tab\tnew\nline\r" }) {
        SCOPED_TRACE(value);
        auto escaped = DesktopExec::escapedValue(value);
        EXPECT_EQ(escaped.find_first_of("\n\t\r"), std::string::npos);
        EXPECT_EQ(DesktopExec::unescapedValue(escaped), value);
    }
}

} // namespace
} // namespace tessary::platform
