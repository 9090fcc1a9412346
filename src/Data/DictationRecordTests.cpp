#include "Data/DictationRecord.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace tessary {
namespace {

using Json = nlohmann::json;

DictationRecord sample()
{
    DictationRecord record;
    record.timestamp = std::chrono::sys_days(std::chrono::year(2026) / 3 / 5) + std::chrono::hours(14)
        + std::chrono::minutes(7) + std::chrono::seconds(9);
    record.storageID = "2026-03-05_14-07-09-000-6f1c";
    record.durationSec = 2.5;
    record.appBundleID = "org.gnome.TextEditor";
    record.appName = "Text Editor";
    record.windowTitle = "Notes";
    record.mode = "personal";
    record.style = "casual";
    record.cleanup = "medium";
    record.polishEnabled = true;
    record.detectedLanguage = "en";
    record.modelRan = true;
    record.polishPath = "modelRan";
    record.tier = "qwen4b";
    record.loadMs = 12.5;
    record.generateMs = 340;
    record.transcribeMs = 95;
    record.raw = "hello world";
    record.polished = "Hello, world.";
    return record;
}

TEST(DictationRecord, LineAndPrettyFormsReadBackAsTheSameRecord)
{
    auto record = sample();
    EXPECT_EQ(DictationRecord::decode(record.lineJSON()), record);
    EXPECT_EQ(DictationRecord::decode(record.prettyJSON()), record);
    EXPECT_EQ(record.lineJSON().find('\n'), std::string::npos);
    EXPECT_NE(record.prettyJSON().find('\n'), std::string::npos);
}

TEST(DictationRecord, WritesSortedKeysAndTheTimestampInWholeSecondsUTC)
{
    auto line = sample().lineJSON();
    EXPECT_EQ(line.rfind(R"({"appBundleID":"org.gnome.TextEditor","appName":"Text Editor","cleanup":"medium",)", 0), 0u)
        << line;
    EXPECT_NE(line.find(R"("timestamp":"2026-03-05T14:07:09Z")"), std::string::npos) << line;
}

TEST(DictationRecord, OptionalKeysAreLeftOutWhenAbsent)
{
    auto record = sample();
    record.storageID.reset();
    auto json = Json::parse(record.lineJSON());
    EXPECT_FALSE(json.contains("storageID"));
    EXPECT_FALSE(json.contains("wavFile"));
    EXPECT_FALSE(json.contains("textRedacted"));
    EXPECT_EQ(DictationRecord::decode(record.lineJSON()), record);
}

TEST(DictationRecord, RedactedCopyEmptiesTheTextsAndTheWindowOnly)
{
    auto record = sample();
    auto redacted = record.redacted();
    EXPECT_EQ(redacted.raw, "");
    EXPECT_EQ(redacted.polished, "");
    EXPECT_EQ(redacted.windowTitle, "");
    EXPECT_EQ(redacted.textRedacted, true);
    redacted.raw = record.raw;
    redacted.polished = record.polished;
    redacted.windowTitle = record.windowTitle;
    redacted.textRedacted.reset();
    EXPECT_EQ(redacted, record);
}

struct Damage {
    const char* name;
    void (*apply)(Json&);
};

class DictationRecordDamageTest : public ::testing::TestWithParam<Damage> { };

TEST_P(DictationRecordDamageTest, MakesTheWholeRecordUndecodable)
{
    auto json = Json::parse(sample().lineJSON());
    GetParam().apply(json);
    EXPECT_EQ(DictationRecord::decode(json.dump()), std::nullopt) << json.dump();
}

INSTANTIATE_TEST_SUITE_P(Shapes, DictationRecordDamageTest,
    ::testing::Values(Damage { "missingMode", [](Json& j) { j.erase("mode"); } },
        Damage { "missingLoadMs", [](Json& j) { j.erase("loadMs"); } },
        Damage { "missingTimestamp", [](Json& j) { j.erase("timestamp"); } },
        Damage { "numberAsText", [](Json& j) { j["durationSec"] = "2.5"; } },
        Damage { "flagAsNumber", [](Json& j) { j["modelRan"] = 1; } },
        Damage { "numberAsFlag", [](Json& j) { j["loadMs"] = true; } },
        Damage { "textAsNumber", [](Json& j) { j["raw"] = 3; } },
        Damage { "storageIDAsNumber", [](Json& j) { j["storageID"] = 7; } },
        Damage { "redactedAsText", [](Json& j) { j["textRedacted"] = "yes"; } },
        Damage { "timestampWithFraction", [](Json& j) { j["timestamp"] = "2026-03-05T14:07:09.5Z"; } },
        Damage { "notAnObject", [](Json& j) { j = Json::array({ 1, 2 }); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictationRecord, UnknownKeysAreIgnoredAndTextThatIsNotJSONIsRefused)
{
    auto json = Json::parse(sample().lineJSON());
    json["futureField"] = { 1, 2, 3 };
    EXPECT_EQ(DictationRecord::decode(json.dump()), sample());
    EXPECT_EQ(DictationRecord::decode("{not json"), std::nullopt);
    EXPECT_EQ(DictationRecord::decode(""), std::nullopt);
}

} // namespace
} // namespace tessary
