#include "App/AppCategory.h"
#include "App/InsertMethod.h"
#include "App/Pane.h"
#include "App/PillState.h"
#include "App/WMIcon.h"
#include "App/WritingStyle.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

namespace tessary {
namespace {

// Every case with its stored text, in the order the enumeration lists them.
template <typename E, std::size_t N>
void expectCases(const std::array<std::pair<E, std::string_view>, N>& expected)
{
    auto cases = allCases<E>();
    ASSERT_EQ(cases.size(), N);
    for (std::size_t index = 0; index < N; ++index) {
        SCOPED_TRACE(std::string(expected[index].second));
        EXPECT_EQ(cases[index], expected[index].first);
        EXPECT_EQ(rawValue(expected[index].first), expected[index].second);
        EXPECT_EQ(fromRawValue<E>(expected[index].second), expected[index].first);
    }
}

TEST(EnumerationTest, CasesAndTheirTexts)
{
    expectCases<WritingStyle, 3>({ { { WritingStyle::general, "General" }, { WritingStyle::casual, "Casual" },
        { WritingStyle::formal, "Formal" } } });
    expectCases<AppCategory, 4>(
        { { { AppCategory::messaging, "Messages & chat" }, { AppCategory::mail, "Mail" },
            { AppCategory::docs, "Docs & notes" }, { AppCategory::social, "Social" } } });
    expectCases<InsertMethod, 2>({ { { InsertMethod::paste, "Paste" }, { InsertMethod::type, "Type" } } });
    expectCases<PillState, 8>({ { { PillState::micro, "micro" }, { PillState::prompt, "prompt" },
        { PillState::rec, "rec" }, { PillState::lock, "lock" }, { PillState::stt, "stt" },
        { PillState::polish, "polish" }, { PillState::paste, "paste" }, { PillState::cancel, "cancel" } } });
}

TEST(EnumerationTest, TextsAreExactAndCaseSensitive)
{
    EXPECT_FALSE(fromRawValue<WritingStyle>("general"));
    EXPECT_FALSE(fromRawValue<WritingStyle>("General "));
    EXPECT_FALSE(fromRawValue<AppCategory>("Messages"));
    EXPECT_FALSE(fromRawValue<AppCategory>("mail"));
    EXPECT_FALSE(fromRawValue<InsertMethod>("type"));
    EXPECT_FALSE(fromRawValue<InsertMethod>(""));
    EXPECT_FALSE(fromRawValue<Pane>("Home"));
    EXPECT_FALSE(fromRawValue<PillState>("Micro"));
}

TEST(EnumerationTest, EncodesAndDecodesAsItsText)
{
    EXPECT_EQ(nlohmann::json(AppCategory::messaging), "Messages & chat");
    EXPECT_EQ(
        nlohmann::json::parse(R"({"method":"Type"})").at("method").get<InsertMethod>(), InsertMethod::type);
    EXPECT_EQ(nlohmann::json("Docs & notes").get<AppCategory>(), AppCategory::docs);
    EXPECT_EQ(nlohmann::json(WritingStyle::formal).get<WritingStyle>(), WritingStyle::formal);
}

TEST(EnumerationTest, DecodingAnotherTextFails)
{
    EXPECT_THROW(nlohmann::json("type").get<InsertMethod>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json("Messages").get<AppCategory>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json(1).get<WritingStyle>(), nlohmann::json::exception);
}

TEST(PaneTest, PagesInSidebarOrderWithTitlesAndIcons)
{
    struct Page {
        Pane pane;
        std::string_view raw;
        std::string_view title;
        const WMIcon& icon;
    };
    const Page pages[] = {
        { Pane::home, "home", "Home", WMIcon::home() },
        { Pane::dictation, "dictation", "Dictation", WMIcon::dictation() },
        { Pane::models, "models", "Models", WMIcon::models() },
        { Pane::transcribe, "transcribe", "Transcribe", WMIcon::transcribe() },
        { Pane::vocabulary, "vocabulary", "Vocabulary", WMIcon::vocabulary() },
        { Pane::replacements, "replacements", "Replacements", WMIcon::replacements() },
        { Pane::history, "history", "History", WMIcon::history() },
        { Pane::style, "style", "Style", WMIcon::cleanup() },
        { Pane::apps, "apps", "By app", WMIcon::modes() },
        { Pane::advanced, "advanced", "Advanced", WMIcon::advanced() },
        { Pane::updates, "updates", "Updates", WMIcon::updates() },
        { Pane::reportBug, "reportBug", "Report a bug", WMIcon::bug() },
    };
    auto cases = allCases<Pane>();
    ASSERT_EQ(cases.size(), std::size(pages));
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& page = pages[index];
        SCOPED_TRACE(std::string(page.raw));
        EXPECT_EQ(cases[index], page.pane);
        EXPECT_EQ(rawValue(page.pane), page.raw);
        EXPECT_EQ(fromRawValue<Pane>(page.raw), page.pane);
        EXPECT_EQ(title(page.pane), page.title);
        EXPECT_EQ(&icon(page.pane), &page.icon);
    }
}

TEST(PaneTest, EachIconIsOneValueBuiltOnce)
{
    EXPECT_EQ(&WMIcon::cleanup(), &WMIcon::cleanup());
    EXPECT_NE(WMIcon::cleanup(), WMIcon::modes());
    EXPECT_EQ(WMIcon::bug().name(), "bug");
}

} // namespace
} // namespace tessary
