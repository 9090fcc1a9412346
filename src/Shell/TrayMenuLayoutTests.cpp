#include "Shell/TrayMenuLayout.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

std::string repeated(std::string_view piece, int count)
{
    std::string text;
    for (int index = 0; index < count; ++index) {
        text += piece;
    }
    return text;
}

TEST(RecentTitle, CutsAtFortyEightUserPerceivedCharacters)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string accented = "e\u0301";
    const std::pair<std::string, std::string> cases[] = {
        { repeated("a", 48), repeated("a", 48) },
        { repeated("a", 49), repeated("a", 48) + "…" },
        { "  \n " + repeated("b", 48) + " \t", repeated("b", 48) },
        { "     ", "" },
        { repeated("a", 47) + family + "z", repeated("a", 47) + family + "…" },
        { repeated("a", 47) + accented + "z", repeated("a", 47) + accented + "…" },
        { repeated(accented, 48), repeated(accented, 48) },
    };
    for (const auto& [text, title] : cases) {
        EXPECT_EQ(recentTitle(text), title) << text;
    }
}

TEST(TrayStateLine, JoinsItsParts)
{
    using S = HotkeyManager::Status;
    EXPECT_EQ(trayStateLine(false, S::active, "Q6 model", true), "Mic ready · Q6 model");
    EXPECT_EQ(trayStateLine(false, S::needsPermission, "No model", true), "Needs permission · No model");
    EXPECT_EQ(trayStateLine(false, S::inactive, "No model", false), "Mic idle · No model · Pill hidden");
    EXPECT_EQ(trayStateLine(true, S::active, "Q6 model", true), "Mic access off · Q6 model");
    EXPECT_EQ(trayStateLine(false, std::nullopt, "Q6 model", true), "Mic idle · Q6 model");
}

TEST(TrayToolTip, NamesTheHeadlineByBadge)
{
    using DictationDiagnostics::Blocker;
    EXPECT_EQ(trayToolTip(std::nullopt), "Tessary");
    EXPECT_EQ(trayToolTip(Blocker::speechModelDownloading),
        "Tessary — " + std::string(DictationDiagnostics::headline(Blocker::speechModelDownloading)));
    EXPECT_EQ(trayToolTip(Blocker::setupInProgress),
        "Tessary — " + std::string(DictationDiagnostics::headline(Blocker::setupInProgress)));
    EXPECT_EQ(
        trayToolTip(Blocker::microphoneMissing), DictationDiagnostics::headline(Blocker::microphoneMissing));
}

} // namespace
} // namespace tessary
