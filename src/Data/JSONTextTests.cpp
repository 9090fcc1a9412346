#include "Data/JSONText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(JSONText, StringsAreWrittenAsTheLibraryDumpsThem)
{
    std::string everyControl;
    for (char byte = 0; byte < 0x20; ++byte) {
        everyControl += byte;
    }
    const std::vector<std::string> cases = { "", "Send the budget to Ana.", "say \"hi\" \\ back\\",
        everyControl, "line one\nline two\ttab\r\f\b", std::string("nul\0inside", 10), "delete \x7f kept",
        "Grüße aus Köln — “quoted” ✓ \n", "emoji 🎉 and CJK 漢字", "\"" };
    for (const auto& text : cases) {
        std::string out = "prefix ";
        JSONText::appendString(out, text);
        EXPECT_EQ(out, "prefix " + nlohmann::json(text).dump()) << nlohmann::json(text).dump();
    }
}

TEST(JSONText, TextThatIsNotUTF8FailsAsTheLibraryFails)
{
    for (const std::string text : { "\xff", "ok \xc3", "\xe2\x82", "\xed\xa0\x80 surrogate" }) {
        std::string out;
        EXPECT_THROW(JSONText::appendString(out, text), nlohmann::json::type_error);
        EXPECT_THROW(nlohmann::json(text).dump(), nlohmann::json::type_error);
    }
}

TEST(JSONText, NumbersAndBooleansAreWrittenAsTheLibraryDumpsThem)
{
    for (double value : { 0.0, -0.0, 4.5, 0.1, 1.0 / 3, 1e-7, 1e21, 123456789.0, -2.25,
             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        std::string out;
        JSONText::appendNumber(out, value);
        EXPECT_EQ(out, nlohmann::json(value).dump());
    }
    for (std::int64_t value : { std::int64_t(0), std::int64_t(-17), std::numeric_limits<std::int64_t>::min(),
             std::numeric_limits<std::int64_t>::max() }) {
        std::string out;
        JSONText::appendInteger(out, value);
        EXPECT_EQ(out, nlohmann::json(value).dump());
    }
    for (bool value : { true, false }) {
        std::string out;
        JSONText::appendBoolean(out, value);
        EXPECT_EQ(out, nlohmann::json(value).dump());
    }
}

} // namespace
} // namespace tessary
