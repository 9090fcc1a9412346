#include "Platform/GlobalKeys/DisplaySession.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tessary::platform {
namespace {

struct SessionCase {
    const char* name;
    std::map<std::string, std::string> variables;
    DisplaySession::Kind expected;
};

class DisplaySessionTest : public ::testing::TestWithParam<SessionCase> { };

TEST_P(DisplaySessionTest, KindFollowsTheEnvironment)
{
    const auto& variables = GetParam().variables;
    const auto kind = DisplaySession::detect([&](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    });
    EXPECT_EQ(kind, GetParam().expected);
}

using SessionKind = DisplaySession::Kind;

INSTANTIATE_TEST_SUITE_P(Sessions, DisplaySessionTest,
    ::testing::Values(SessionCase { "nothing", {}, SessionKind::x11 },
        SessionCase { "x11Login", { { "XDG_SESSION_TYPE", "x11" }, { "DISPLAY", ":0" } }, SessionKind::x11 },
        SessionCase { "waylandLogin", { { "XDG_SESSION_TYPE", "wayland" }, { "DISPLAY", ":0" } },
            SessionKind::wayland },
        SessionCase { "compositorSocket", { { "WAYLAND_DISPLAY", "wayland-1" } }, SessionKind::wayland },
        SessionCase { "compositorInsideTtyLogin",
            { { "XDG_SESSION_TYPE", "tty" }, { "WAYLAND_DISPLAY", "wayland-0" } }, SessionKind::wayland },
        SessionCase { "emptySocketName", { { "WAYLAND_DISPLAY", "" }, { "XDG_SESSION_TYPE", "x11" } },
            SessionKind::x11 },
        SessionCase { "otherSessionType", { { "XDG_SESSION_TYPE", "mir" } }, SessionKind::x11 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessary::platform
