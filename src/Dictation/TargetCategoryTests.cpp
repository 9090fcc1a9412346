#include "Dictation/TargetCategory.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using Category = std::optional<AppCategory>;

AppContext targetOf(std::string bundleID, std::string title = {})
{
    AppContext context;
    context.processID = 42;
    context.bundleID = std::move(bundleID);
    context.windowTitle = std::move(title);
    return context;
}

struct BundleCase {
    std::string bundleID;
    Category expected;
};

TEST(TargetCategoryApplications, TheTableMatchesIdsExactlyAndCaseSensitively)
{
    const std::vector<BundleCase> cases {
        { "com.apple.mail", AppCategory::mail },
        { "com.apple.Mail", std::nullopt },
        { "com.microsoft.teams", AppCategory::messaging },
        { "com.microsoft.teams2", AppCategory::messaging },
        { "com.microsoft.teams3", std::nullopt },
        { "com.tinyspeck.slackmacgap", AppCategory::messaging },
        { "com.facebook.archon", AppCategory::messaging },
        { "com.readdle.smartemail-Mac", AppCategory::mail },
        { "notion.id", AppCategory::docs },
        { "md.obsidian", AppCategory::docs },
        { "com.apple.Notes", AppCategory::docs },
        { "maccatalyst.com.atebits.Tweetie2", AppCategory::social },
        { "xyz.blueskyweb.app", AppCategory::social },
        { "", std::nullopt },
        { "unknown", std::nullopt },
        { " com.apple.mail", std::nullopt },
        // Browsers are not in the application table.
        { "com.apple.Safari", std::nullopt },
        { "firefox-esr", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TargetCategory::appCategory(c.bundleID), c.expected) << c.bundleID;
    }
}

TEST(TargetCategoryApplications, LinuxDesktopAndFlathubIdsShareTheirApplicationsCategory)
{
    const std::vector<BundleCase> cases {
        { "signal-desktop", AppCategory::messaging },
        { "org.signal.Signal", AppCategory::messaging },
        { "discord", AppCategory::messaging },
        { "com.discordapp.Discord", AppCategory::messaging },
        { "slack", AppCategory::messaging },
        { "com.slack.Slack", AppCategory::messaging },
        { "org.telegram.desktop", AppCategory::messaging },
        { "thunderbird", AppCategory::mail },
        { "org.mozilla.Thunderbird", AppCategory::mail },
        { "net.thunderbird.Thunderbird", AppCategory::mail },
        { "org.gnome.Evolution", AppCategory::mail },
        { "evolution", AppCategory::mail },
        { "obsidian", AppCategory::docs },
        { "md.obsidian.Obsidian", AppCategory::docs },
        { "Slack", std::nullopt },
        { "Thunderbird", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TargetCategory::appCategory(c.bundleID), c.expected) << c.bundleID;
    }
}

TEST(TargetCategoryBrowsers, ElevenBundleIdentifiersAndTheLinuxBrowserIdsAreBrowsers)
{
    for (const auto* id : { "com.apple.Safari", "com.apple.SafariTechnologyPreview", "com.google.Chrome",
             "com.google.Chrome.canary", "com.google.Chrome.beta", "com.microsoft.edgemac",
             "com.brave.Browser", "company.thebrowser.Browser", "org.mozilla.firefox",
             "com.operasoftware.Opera", "com.vivaldi.Vivaldi", "firefox", "firefox-esr", "google-chrome",
             "chromium", "org.chromium.Chromium", "microsoft-edge", "brave-browser", "vivaldi-stable",
             "opera" }) {
        EXPECT_TRUE(TargetCategory::isBrowser(id)) << id;
    }
    for (const auto* id : { "com.apple.safari", "Firefox", "thunderbird", "", "unknown" }) {
        EXPECT_FALSE(TargetCategory::isBrowser(id)) << id;
    }
}

struct TitleCase {
    std::string title;
    Category expected;
};

TEST(TargetCategoryTitles, WordListsDecideInOrderOnTheLowerCasedTitle)
{
    const std::vector<TitleCase> cases {
        { "Inbox (3) - ann@example.com - Gmail", AppCategory::mail },
        { "ann.lee@gmail.com", std::nullopt },
        { "  ann.lee@gmail.com  ", std::nullopt },
        { "general - Acme - Slack", AppCategory::messaging },
        { "Home / X", AppCategory::social },
        { "Home / x", AppCategory::social },
        { "Untitled document - Google Docs", std::nullopt },
        { "Outlook and Slack", AppCategory::mail },
        { "Profile on x.com", AppCategory::social },
        { "x", std::nullopt },
        { "X", std::nullopt },
        { "", std::nullopt },
        { "Proton Mail", AppCategory::mail },
        { "HEY \u00b7 Imbox", AppCategory::mail },
        { "HEY \u2014 The Feed", AppCategory::mail },
        { "hey - there", std::nullopt },
        { "Microsoft Teams", AppCategory::messaging },
        { "Messenger", AppCategory::messaging },
        { "Threads", AppCategory::social },
        { "Bluesky", AppCategory::social },
        { "bsky.app", AppCategory::social },
        // Full Unicode lower-casing: the Kelvin sign lower-cases to an ASCII k.
        { "General - SLAC\u212A", AppCategory::messaging },
        { "\uFF33\uFF2C\uFF21\uFF23\uFF2B", std::nullopt },
        { "ANN@GMAIL.COM", std::nullopt },
        // A word inside an address does not count; the rest of the title still does.
        { "slack@example.org", std::nullopt },
        { "slack@example.org - Discord", AppCategory::messaging },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TargetCategory::webAppCategory(c.title), c.expected) << c.title;
    }
}

struct TargetCase {
    std::string bundleID;
    std::string title;
    Category expected;
    std::string ledger;
};

TEST(TargetCategoryTargets, BrowsersGoByTitleFirstAndOtherApplicationsOnlyByTheirId)
{
    const std::vector<TargetCase> cases {
        { "com.apple.Safari", "Inbox - ann@example.com - Gmail", AppCategory::mail, "Mail" },
        { "com.google.Chrome", "ann@gmail.com", std::nullopt, "" },
        { "com.google.Chrome", "random - Slack", AppCategory::messaging, "Messages & chat" },
        { "firefox-esr", "Home / X", AppCategory::social, "Social" },
        { "google-chrome", "Untitled document", std::nullopt, "" },
        { "chromium", "", std::nullopt, "" },
        { "com.tinyspeck.slackmacgap", "Gmail", AppCategory::messaging, "Messages & chat" },
        { "org.gnome.TextEditor", "gmail notes", std::nullopt, "" },
        { "notion.id", "", AppCategory::docs, "Docs & notes" },
        { "thunderbird", "Inbox", AppCategory::mail, "Mail" },
    };
    for (const auto& c : cases) {
        const auto target = targetOf(c.bundleID, c.title);
        EXPECT_EQ(TargetCategory::of(target), c.expected) << c.bundleID << " / " << c.title;
        EXPECT_EQ(TargetCategory::ledgerWindowCategory(target), c.ledger) << c.bundleID << " / " << c.title;
    }
}

} // namespace
} // namespace tessary
