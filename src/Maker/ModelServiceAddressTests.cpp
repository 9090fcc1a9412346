#include "Maker/ModelServiceAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(ModelServiceAddress, TakesHttpsAndLoopbackOnly)
{
    const std::vector<std::pair<std::string, bool>> cases {
        { "https://models.example.org/", true },
        { "HTTPS://models.example.org/tessary/", true },
        { "https://models.example.org:8443", true },
        { "http://127.0.0.1:8080/", true },
        { "http://localhost:9000/tree/", true },
        { "http://[::1]:8080/", true },
        { "http://models.example.org/", false },
        { "http://127.0.0.2/", false },
        { "http://localhost.example.org/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///srv/models/", false },
        { "https://user:secret@models.example.org/", false },
        { "https:///no-host", false },
        { "models.example.org", false },
        { "", false },
    };
    for (const auto& [address, taken] : cases) {
        const auto refusal = ModelServiceAddress::check(address);
        EXPECT_EQ(!refusal.has_value(), taken) << address;
        if (refusal) {
            EXPECT_NE(refusal->find("\u201c" + address + "\u201d was refused"), std::string::npos)
                << *refusal;
        }
    }
}

TEST(ModelServiceAddress, TheEnvironmentOverridesTheSettingsWhichOverrideTheBuild)
{
    const std::string build = "https://build.example.org/";
    const std::string settings = "https://org.example.org/";
    const std::string environment = "http://127.0.0.1:8080/";
    const std::string refused = "http://evil.example.org/";
    struct Case {
        const char* name;
        std::optional<std::string> configured;
        std::optional<std::string> environment;
        std::string address;
        bool refusal;
    };
    const Case cases[] = {
        { "the build's alone", std::nullopt, std::nullopt, build, false },
        { "empty run-time values are unset", "", "", build, false },
        { "the settings' over the build's", settings, std::nullopt, settings, false },
        { "the environment's over both", settings, environment, environment, false },
        { "a refused environment falls to the settings", settings, refused, settings, true },
        { "a refused setting falls to the build", refused, std::nullopt, build, true },
        { "both refused", refused, refused, build, true },
    };
    for (const auto& c : cases) {
        const auto chosen = ModelServiceAddress::choose(build, c.configured, c.environment);
        EXPECT_EQ(chosen.address, c.address) << c.name;
        EXPECT_EQ(chosen.refusal.has_value(), c.refusal) << c.name;
    }
    EXPECT_EQ(ModelServiceAddress::choose("", std::nullopt, std::nullopt),
        (ModelServiceAddress { "", std::nullopt }))
        << "no address at all";
}

} // namespace
} // namespace tessary
