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

} // namespace
} // namespace tessary
