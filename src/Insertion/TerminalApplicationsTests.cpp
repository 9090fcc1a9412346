#include "Insertion/TerminalApplications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(TerminalApplicationsTests, KnownTerminalsAndTerminalRolesPasteWithShift)
{
    struct Case {
        std::string applicationID;
        std::vector<std::string> roles;
        bool terminal;
    };
    const std::vector<Case> cases {
        { "org.gnome.Terminal", { "terminal" }, true },
        { "org.kde.konsole", {}, true },
        { "kitty", {}, true },
        { "XTerm", {}, true },
        { "some-editor", { "terminal" }, true },
        { "org.gnome.TextEditor", { "text" }, false },
        { "firefox", { "entry" }, false },
        { "unknown", {}, false },
        { "Terminal", {}, false },
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(TerminalApplications::isTerminal(entry.applicationID, entry.roles), entry.terminal)
            << entry.applicationID;
    }
}

TEST(TerminalApplicationsTests, TerminalWindowsAreKnownByEitherHalfOfTheirWindowClass)
{
    struct Case {
        std::string instanceName;
        std::string className;
        bool terminal;
    };
    const std::vector<Case> cases {
        { "xterm", "XTerm", true },
        { "st", "St", true },
        { "urxvt", "URxvt", true },
        { "kitty", "kitty", true },
        { "alacritty", "Alacritty", true },
        { "gnome-terminal-server", "Gnome-terminal", true },
        { "zenity", "Zenity", false },
        { "", "", false },
        { "sterm", "Sterm", false },
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(TerminalApplications::isTerminalWindow(entry.instanceName, entry.className), entry.terminal)
            << entry.instanceName << "/" << entry.className;
    }
}

TEST(TerminalApplicationsTests, OnlyTerminalsWithoutAClipboardPasteKeyAreTypedInto)
{
    for (const char* className : { "XTerm", "UXTerm", "KOI8RXTerm", "URxvt" }) {
        EXPECT_FALSE(TerminalApplications::pastesClipboardByKeys(className)) << className;
    }
    for (const char* className : { "St", "kitty", "Alacritty", "Gnome-terminal", "Zenity", "" }) {
        EXPECT_TRUE(TerminalApplications::pastesClipboardByKeys(className)) << className;
    }
}

} // namespace
} // namespace tessary
