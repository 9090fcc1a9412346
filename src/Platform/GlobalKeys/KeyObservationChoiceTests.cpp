#include "Platform/GlobalKeys/KeyObservationChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary::platform {
namespace {

using Path = KeyObservationReport::Path;

struct ChoiceCase {
    const char* name;
    KeyObservationChoice::Facts facts;
    Path path;
    bool dictationKeyEverywhere;
    bool otherKeys;
};

class KeyObservationChoiceTest : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(KeyObservationChoiceTest, ChoosesThePathAndSaysWhatItSees)
{
    const auto report = KeyObservationChoice::choose(GetParam().facts);

    EXPECT_EQ(report.path, GetParam().path);
    EXPECT_EQ(report.dictationKeyEverywhere, GetParam().dictationKeyEverywhere);
    EXPECT_EQ(report.otherKeys, GetParam().otherKeys);
    EXPECT_FALSE(report.summary.empty());
}

INSTANTIATE_TEST_SUITE_P(Sessions, KeyObservationChoiceTest,
    ::testing::Values(ChoiceCase { "x11", { false, false, false }, Path::x11, true, true },
        ChoiceCase { "x11KeepsX11BesidesPortalAndDevices", { false, true, true }, Path::x11, true, true },
        ChoiceCase { "waylandPortal", { true, true, false }, Path::globalShortcutsPortal, true, false },
        ChoiceCase {
            "waylandPortalBeforeDevices", { true, true, true }, Path::globalShortcutsPortal, true, false },
        ChoiceCase { "waylandDevices", { true, false, true }, Path::evdev, true, true },
        ChoiceCase { "waylandNeither", { true, false, false }, Path::x11, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyObservationChoiceSummary, WithNeitherPathUnderWaylandSaysWhatToDo)
{
    const auto summary = KeyObservationChoice::choose({ true, false, false }).summary;

    EXPECT_NE(summary.find("only while an X11 window is in front"), std::string::npos);
    EXPECT_NE(summary.find("global shortcuts"), std::string::npos);
    EXPECT_NE(summary.find("sudo usermod -aG input $USER"), std::string::npos);
}

TEST(KeyObservationChoiceSummary, ThePortalPathNamesTheKeysItCannotSee)
{
    const auto summary = KeyObservationChoice::choose({ true, true, false }).summary;

    EXPECT_NE(summary.find("lock key, Escape and the selection chord"), std::string::npos);
}

} // namespace
} // namespace tessary::platform
