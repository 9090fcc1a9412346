#include "Foundation/OperatingSystemVersion.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace tessary {
namespace {

TEST(OperatingSystemVersionTests, JoinsThePrettyNameAndTheKernelRelease)
{
    struct Case {
        std::optional<std::string> osRelease;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
            "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64" },
        { "PRETTY_NAME=Arch\n", "Arch, Linux 6.1.0-18-amd64" },
        { "PRETTY_NAME='Single quoted'\n", "Single quoted, Linux 6.1.0-18-amd64" },
        { "PRETTY_NAME=\"Say \\\"hi\\\" \\\\o/\"\r\n", "Say \"hi\" \\o/, Linux 6.1.0-18-amd64" },
        { "NAME=Other\nMY_PRETTY_NAME=\"not this\"\n", "Linux 6.1.0-18-amd64" },
        { "PRETTY_NAME=\"\"\n", "Linux 6.1.0-18-amd64" },
        { "", "Linux 6.1.0-18-amd64" },
        { std::nullopt, "Linux 6.1.0-18-amd64" },
    };
    for (const auto& [osRelease, expected] : cases) {
        EXPECT_EQ(operatingSystemVersion(osRelease, "6.1.0-18-amd64"), expected)
            << "os-release: " << osRelease.value_or("(none)");
    }
}

TEST(OperatingSystemVersionTests, TheRunningSystemEndsWithItsKernelRelease)
{
    utsname system {};
    ASSERT_EQ(uname(&system), 0);
    auto version = operatingSystemVersion();
    EXPECT_TRUE(version.ends_with(std::string("Linux ") + system.release)) << version;
}

} // namespace
} // namespace tessary
