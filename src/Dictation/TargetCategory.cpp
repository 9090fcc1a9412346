#include "Dictation/TargetCategory.h"

#include "App/RawValueEnum.h"
#include "Dictation/LowerCased.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <utility>

namespace tessary {

namespace {

enum class TargetKind { browser, messaging, mail, docs, social };

// The one table of target applications: the macOS bundle identifiers, then the Linux desktop-file, Flathub
// and window-class ids of the same applications.
constexpr std::pair<std::string_view, TargetKind> targetApplications[] {
    { "com.apple.Safari", TargetKind::browser },
    { "com.apple.SafariTechnologyPreview", TargetKind::browser },
    { "com.google.Chrome", TargetKind::browser },
    { "com.google.Chrome.canary", TargetKind::browser },
    { "com.google.Chrome.beta", TargetKind::browser },
    { "com.microsoft.edgemac", TargetKind::browser },
    { "com.brave.Browser", TargetKind::browser },
    { "company.thebrowser.Browser", TargetKind::browser },
    { "org.mozilla.firefox", TargetKind::browser },
    { "com.operasoftware.Opera", TargetKind::browser },
    { "com.vivaldi.Vivaldi", TargetKind::browser },
    { "firefox", TargetKind::browser },
    { "firefox-esr", TargetKind::browser },
    { "google-chrome", TargetKind::browser },
    { "google-chrome-beta", TargetKind::browser },
    { "google-chrome-unstable", TargetKind::browser },
    { "chromium", TargetKind::browser },
    { "chromium-browser", TargetKind::browser },
    { "org.chromium.Chromium", TargetKind::browser },
    { "microsoft-edge", TargetKind::browser },
    { "microsoft-edge-beta", TargetKind::browser },
    { "com.microsoft.Edge", TargetKind::browser },
    { "brave-browser", TargetKind::browser },
    { "opera", TargetKind::browser },
    { "com.opera.Opera", TargetKind::browser },
    { "vivaldi-stable", TargetKind::browser },
    { "com.apple.MobileSMS", TargetKind::messaging },
    { "net.whatsapp.WhatsApp", TargetKind::messaging },
    { "desktop.WhatsApp", TargetKind::messaging },
    { "ph.telegra.Telegraph", TargetKind::messaging },
    { "ru.keepcoder.Telegram", TargetKind::messaging },
    { "org.telegram.desktop", TargetKind::messaging },
    { "org.whispersystems.signal-desktop", TargetKind::messaging },
    { "org.signal.signal-mac", TargetKind::messaging },
    { "com.hnc.Discord", TargetKind::messaging },
    { "com.tinyspeck.slackmacgap", TargetKind::messaging },
    { "com.microsoft.teams", TargetKind::messaging },
    { "com.microsoft.teams2", TargetKind::messaging },
    { "com.facebook.archon", TargetKind::messaging },
    { "telegram-desktop", TargetKind::messaging },
    { "signal-desktop", TargetKind::messaging },
    { "org.signal.Signal", TargetKind::messaging },
    { "discord", TargetKind::messaging },
    { "com.discordapp.Discord", TargetKind::messaging },
    { "slack", TargetKind::messaging },
    { "com.slack.Slack", TargetKind::messaging },
    { "teams-for-linux", TargetKind::messaging },
    { "com.github.IsmaelMartinez.teams_for_linux", TargetKind::messaging },
    { "whatsapp-for-linux", TargetKind::messaging },
    { "com.github.eneshecan.WhatsAppForLinux", TargetKind::messaging },
    { "com.apple.mail", TargetKind::mail },
    { "com.microsoft.Outlook", TargetKind::mail },
    { "com.readdle.smartemail-Mac", TargetKind::mail },
    { "thunderbird", TargetKind::mail },
    { "org.mozilla.Thunderbird", TargetKind::mail },
    { "net.thunderbird.Thunderbird", TargetKind::mail },
    { "org.gnome.Evolution", TargetKind::mail },
    { "evolution", TargetKind::mail },
    { "com.apple.iWork.Pages", TargetKind::docs },
    { "com.microsoft.Word", TargetKind::docs },
    { "notion.id", TargetKind::docs },
    { "md.obsidian", TargetKind::docs },
    { "com.apple.Notes", TargetKind::docs },
    { "obsidian", TargetKind::docs },
    { "md.obsidian.Obsidian", TargetKind::docs },
    { "maccatalyst.com.atebits.Tweetie2", TargetKind::social },
    { "com.twitter.twitter-mac", TargetKind::social },
    { "xyz.blueskyweb.app", TargetKind::social },
};

std::optional<TargetKind> targetKind(std::string_view bundleID)
{
    auto found = std::find_if(std::begin(targetApplications), std::end(targetApplications),
        [&](const auto& entry) { return entry.first == bundleID; });
    if (found == std::end(targetApplications)) {
        return std::nullopt;
    }
    return found->second;
}

constexpr std::string_view mailTitleWords[] { "gmail", "outlook", "proton mail", "protonmail", "fastmail",
    "yahoo mail", "icloud mail", "zoho mail", "hey \u00b7", "hey \u2014" };
constexpr std::string_view messagingTitleWords[] { "slack", "microsoft teams", "discord", "whatsapp",
    "telegram", "messenger" };
// " / x" ends the window titles of the social network at x.com.
constexpr std::string_view socialTitleWords[] { "threads", "bsky", "bluesky", " / x", "x.com" };

struct TitleWords {
    AppCategory category;
    std::span<const std::string_view> words;
};

// Tested in this order; the first list with a word in the title decides.
constexpr TitleWords titleWordLists[] {
    { AppCategory::mail, mailTitleWords },
    { AppCategory::messaging, messagingTitleWords },
    { AppCategory::social, socialTitleWords },
};

// The compiled address pattern; a RegexPattern is immutable and shared by every matcher.
const icu::RegexPattern* emailAddressPattern()
{
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8("[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,}"), 0, parseError, status));
        return U_SUCCESS(status) ? std::move(compiled) : nullptr;
    }();
    return pattern.get();
}

std::string withoutEmailAddresses(const std::string& text)
{
    const auto* pattern = emailAddressPattern();
    if (!pattern) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto input = icu::UnicodeString::fromUTF8(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status)) {
        return text;
    }
    auto replaced = matcher->replaceAll(icu::UnicodeString(), status);
    if (U_FAILURE(status)) {
        return text;
    }
    std::string result;
    replaced.toUTF8String(result);
    return result;
}

} // namespace

std::optional<AppCategory> TargetCategory::appCategory(std::string_view bundleID)
{
    switch (targetKind(bundleID).value_or(TargetKind::browser)) {
    case TargetKind::messaging:
        return AppCategory::messaging;
    case TargetKind::mail:
        return AppCategory::mail;
    case TargetKind::docs:
        return AppCategory::docs;
    case TargetKind::social:
        return AppCategory::social;
    case TargetKind::browser:
        break;
    }
    return std::nullopt;
}

bool TargetCategory::isBrowser(std::string_view bundleID)
{
    return targetKind(bundleID) == TargetKind::browser;
}

std::optional<AppCategory> TargetCategory::webAppCategory(std::string_view title)
{
    const auto text = withoutEmailAddresses(lowerCased(title));
    if (text.empty()) {
        return std::nullopt;
    }
    for (const auto& list : titleWordLists) {
        if (std::any_of(list.words.begin(), list.words.end(),
                [&](std::string_view word) { return text.find(word) != std::string::npos; })) {
            return list.category;
        }
    }
    return std::nullopt;
}

std::optional<AppCategory> TargetCategory::of(const AppContext& context)
{
    if (isBrowser(context.bundleID)) {
        if (auto category = webAppCategory(context.windowTitle)) {
            return category;
        }
    }
    return appCategory(context.bundleID);
}

std::string TargetCategory::ledgerWindowCategory(const AppContext& context)
{
    auto category = of(context);
    return category ? std::string(rawValue(*category)) : std::string();
}

} // namespace tessary
