#include "Foundation/Logger.h"
#include "Maker/RemoteManifest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessary {
namespace {

using Json = nlohmann::json;

Json validTier()
{
    return { { "version", "3" }, { "key", "tiers/qwen4b-3.tar" }, { "bytes", 2'400'000'000 },
        { "sha256", "ab12" } };
}

Json validAsset()
{
    return { { "version", "1.0" }, { "key", "speech/parakeet.tar" }, { "bytes", 600 }, { "sha256", "cd34" },
        { "unpackedBytes", 900 } };
}

RemoteManifest decodeJson(const Json& document)
{
    return RemoteManifest::decode(document.dump());
}

class RemoteManifestTest : public ::testing::Test {
protected:
    ScopedLogCapture log;

    std::size_t skipLines() { return log->count("manifest: skipping undecodable tier", LogLevel::error); }
};

TEST_F(RemoteManifestTest, ADocumentWithOnlyTheSchemaHasNothingElse)
{
    auto manifest = decodeJson({ { "schema", 7 } });
    EXPECT_EQ(manifest.schema, 7);
    EXPECT_EQ(manifest.defaultTier, std::nullopt);
    EXPECT_TRUE(manifest.tiers.empty());
    EXPECT_EQ(manifest.parakeet, std::nullopt);
    EXPECT_EQ(manifest.parakeetGGUF, std::nullopt);
    EXPECT_EQ(skipLines(), 0u);
}

TEST_F(RemoteManifestTest, TheTopLevelAndTheSchemaAreRequired)
{
    const std::vector<std::string> documents = {
        "",
        "not json",
        "[]",
        "\"text\"",
        "42",
        "null",
        "{}",
        R"({"schema":null})",
        R"({"schema":"1","tiers":{"qwen4b":{"version":"3","key":"k","bytes":1,"sha256":"s"}}})",
        R"({"schema":1.5})",
        R"({"schema":true})",
        R"({"schema":9223372036854775808})",
    };
    for (const auto& document : documents) {
        EXPECT_THROW(RemoteManifest::decode(document), RemoteManifest::DecodingError) << document;
    }
    EXPECT_EQ(skipLines(), 0u);
}

TEST_F(RemoteManifestTest, TheSchemaTakesAnySigned64BitInteger)
{
    EXPECT_EQ(RemoteManifest::decode(R"({"schema":-3})").schema, -3);
    EXPECT_EQ(RemoteManifest::decode(R"({"schema":9223372036854775807})").schema, INT64_MAX);
}

TEST_F(RemoteManifestTest, AMalformedTierIsSkippedWithOneLineNamingIt)
{
    struct Case {
        const char* name;
        Json tier;
    };
    auto without = [](const char* key) {
        auto tier = validTier();
        tier.erase(key);
        return tier;
    };
    auto with = [](const char* key, Json value) {
        auto tier = validTier();
        tier[key] = std::move(value);
        return tier;
    };
    const std::vector<Case> cases = {
        { "no sha256", without("sha256") },
        { "no version", without("version") },
        { "no key", without("key") },
        { "no bytes", without("bytes") },
        { "null sha256", with("sha256", nullptr) },
        { "numeric version", with("version", 3) },
        { "string bytes", with("bytes", "12") },
        { "fractional bytes", with("bytes", 1.5) },
        { "bytes above INT64_MAX", with("bytes", std::uint64_t(9'223'372'036'854'775'808u)) },
        { "negative bytes", with("bytes", -1) },
        { "not an object", Json::array({ 1, 2 }) },
    };
    for (const auto& [name, tier] : cases) {
        log->clear();
        auto manifest
            = decodeJson({ { "schema", 1 }, { "tiers", { { "good", validTier() }, { "broken", tier } } } });
        ASSERT_EQ(manifest.tiers.size(), 1u) << name;
        EXPECT_TRUE(manifest.tiers.contains("good")) << name;
        ASSERT_EQ(skipLines(), 1u) << name;
        EXPECT_EQ(log->count("manifest: skipping undecodable tier broken — "), 1u) << name;
    }
}

TEST_F(RemoteManifestTest, TheSkipLineSaysWhatIsWrong)
{
    auto tier = validTier();
    tier.erase("sha256");
    decodeJson({ { "schema", 1 }, { "tiers", { { "qwen4b", tier } } } });
    EXPECT_EQ(log->messages(),
        std::vector<std::string> { "manifest: skipping undecodable tier qwen4b — \"sha256\" is missing" });
}

TEST_F(RemoteManifestTest, TiersThatAreNotAnObjectGiveNoTiersAndNoLine)
{
    for (const Json& tiers : { Json::array({ validTier() }), Json("qwen4b"), Json(3), Json(nullptr) }) {
        auto manifest = decodeJson({ { "schema", 1 }, { "defaultTier", "qwen4b" }, { "tiers", tiers },
            { "parakeet", validAsset() } });
        EXPECT_TRUE(manifest.tiers.empty()) << tiers.dump();
        EXPECT_EQ(manifest.defaultTier, "qwen4b");
        EXPECT_TRUE(manifest.parakeet.has_value());
    }
    EXPECT_EQ(skipLines(), 0u);
}

TEST_F(RemoteManifestTest, ATierForgivesMalformedOptionalValues)
{
    auto tier = validTier();
    tier["unpackedBytes"] = "5000000000";
    tier["speed"] = "fast";
    tier["accuracy"] = Json::array();
    tier["blurb"] = 12;
    tier["displayName"] = false;
    auto manifest = decodeJson({ { "schema", 1 }, { "tiers", { { "lite", tier } } } });
    ASSERT_TRUE(manifest.tiers.contains("lite"));
    const auto& decoded = manifest.tiers.at("lite");
    EXPECT_EQ(decoded.unpackedBytes, std::nullopt);
    EXPECT_EQ(decoded.speed, std::nullopt);
    EXPECT_EQ(decoded.accuracy, std::nullopt);
    EXPECT_EQ(decoded.blurb, std::nullopt);
    EXPECT_EQ(decoded.displayName, "Lite");
    EXPECT_EQ(skipLines(), 0u);
}

TEST_F(RemoteManifestTest, ATierReadsItsSizesExactly)
{
    struct Case {
        Json unpacked;
        std::optional<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        { 9'000'000'000, 9'000'000'000 },
        { 0, 0 },
        { -1, std::nullopt },
        { 1.5, std::nullopt },
        { std::uint64_t(18'000'000'000'000'000'000u), std::nullopt },
    };
    for (const auto& [unpacked, expected] : cases) {
        auto tier = validTier();
        tier["bytes"] = 4'294'967'297; // above 2^32
        tier["unpackedBytes"] = unpacked;
        auto manifest = decodeJson({ { "schema", 1 }, { "tiers", { { "qwen4b", tier } } } });
        ASSERT_TRUE(manifest.tiers.contains("qwen4b")) << unpacked.dump();
        EXPECT_EQ(manifest.tiers.at("qwen4b").bytes, 4'294'967'297) << unpacked.dump();
        EXPECT_EQ(manifest.tiers.at("qwen4b").unpackedBytes, expected) << unpacked.dump();
    }
    auto largest = validTier();
    largest["bytes"] = INT64_MAX;
    EXPECT_EQ(
        decodeJson({ { "schema", 1 }, { "tiers", { { "x", largest } } } }).tiers.at("x").bytes, INT64_MAX);
}

TEST_F(RemoteManifestTest, AnIntegerSpeedIsTheEqualDouble)
{
    auto tier = validTier();
    tier["speed"] = 3;
    tier["accuracy"] = 0.875;
    const auto decoded
        = decodeJson({ { "schema", 1 }, { "tiers", { { "qwen4b", tier } } } }).tiers.at("qwen4b");
    EXPECT_EQ(decoded.speed, 3.0);
    EXPECT_EQ(decoded.accuracy, 0.875);
}

TEST_F(RemoteManifestTest, AMissingOrEmptyDisplayNameIsTheTiersPublicName)
{
    struct Case {
        std::string identifier;
        std::optional<std::string> displayName;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "qwen4b", std::nullopt, "D1 Azu" },
        { "qwen4b", "", "D1 Azu" },
        { "qwen2b", std::nullopt, "N1 Flash" },
        { "lite", std::nullopt, "Lite" },
        { "lite", "", "Lite" },
        { "", std::nullopt, "Model" },
        { "qwen4b", "Shown as given", "Shown as given" },
    };
    for (const auto& [identifier, displayName, expected] : cases) {
        auto tier = validTier();
        if (displayName) {
            tier["displayName"] = *displayName;
        }
        auto manifest = decodeJson({ { "schema", 1 }, { "tiers", { { identifier, tier } } } });
        ASSERT_TRUE(manifest.tiers.contains(identifier)) << identifier;
        EXPECT_EQ(manifest.tiers.at(identifier).displayName, expected) << identifier;
    }
}

TEST_F(RemoteManifestTest, AMalformedAssetIsNoneWithoutFailingTheRest)
{
    struct Case {
        const char* name;
        Json asset;
    };
    auto with = [](const char* key, Json value) {
        auto asset = validAsset();
        asset[key] = std::move(value);
        return asset;
    };
    auto without = [](const char* key) {
        auto asset = validAsset();
        asset.erase(key);
        return asset;
    };
    const std::vector<Case> cases = {
        { "string unpackedBytes", with("unpackedBytes", "900") },
        { "negative unpackedBytes", with("unpackedBytes", -900) },
        { "negative bytes", with("bytes", -600) },
        { "bytes above INT64_MAX", with("bytes", std::uint64_t(9'223'372'036'854'775'808u)) },
        { "no sha256", without("sha256") },
        { "numeric key", with("key", 1) },
        { "not an object", Json("parakeet") },
    };
    for (const auto& [name, asset] : cases) {
        auto manifest = decodeJson({ { "schema", 1 }, { "parakeet", asset }, { "parakeetGGUF", validAsset() },
            { "tiers", { { "qwen4b", validTier() } } } });
        EXPECT_EQ(manifest.parakeet, std::nullopt) << name;
        EXPECT_TRUE(manifest.parakeetGGUF.has_value()) << name;
        EXPECT_EQ(manifest.tiers.size(), 1u) << name;
    }
    EXPECT_EQ(skipLines(), 0u);
}

TEST_F(RemoteManifestTest, AnAssetReadsItsFields)
{
    auto asset = validAsset();
    asset["bytes"] = 5'000'000'000;
    auto manifest = decodeJson({ { "schema", 1 }, { "parakeetGGUF", asset }, { "parakeet", nullptr } });
    EXPECT_EQ(manifest.parakeet, std::nullopt);
    EXPECT_EQ(
        manifest.parakeetGGUF, (RemoteAsset { "1.0", "speech/parakeet.tar", 5'000'000'000, "cd34", 900 }));
    asset.erase("unpackedBytes");
    EXPECT_EQ(decodeJson({ { "schema", 1 }, { "parakeet", asset } }).parakeet->unpackedBytes, std::nullopt);
    asset["unpackedBytes"] = nullptr;
    EXPECT_EQ(decodeJson({ { "schema", 1 }, { "parakeet", asset } }).parakeet->unpackedBytes, std::nullopt);
}

TEST_F(RemoteManifestTest, EncodingWritesTheFieldsInOrderAndDecodesToTheSameValues)
{
    RemoteManifest manifest;
    manifest.schema = 2;
    manifest.defaultTier = "qwen4b";
    manifest.tiers["qwen4b"] = RemoteTier { "3", "tiers/qwen4b-3.tar", 4'294'967'297, "ab12", 9'000'000'000,
        "D1 Azu", "The careful one", 2.5, 0.75 };
    manifest.tiers["lite"] = RemoteTier { "1", "tiers/lite.tar", 10, "ef56", std::nullopt, "Lite" };
    manifest.parakeet = RemoteAsset { "1.0", "speech/p.tar", 600, "cd34", 900 };
    manifest.parakeetGGUF = RemoteAsset { "1.1", "speech/g.tar", 700, "0f0f" };

    auto encoded = manifest.encode();
    EXPECT_EQ(RemoteManifest::decode(encoded), manifest);
    EXPECT_EQ(encoded,
        R"({"schema":2,"defaultTier":"qwen4b","tiers":{)"
        R"("lite":{"version":"1","key":"tiers/lite.tar","bytes":10,"sha256":"ef56","displayName":"Lite"},)"
        R"("qwen4b":{"version":"3","key":"tiers/qwen4b-3.tar","bytes":4294967297,"sha256":"ab12",)"
        R"("unpackedBytes":9000000000,"displayName":"D1 Azu","blurb":"The careful one","speed":2.5,"accuracy":0.75}},)"
        R"("parakeet":{"version":"1.0","key":"speech/p.tar","bytes":600,"sha256":"cd34","unpackedBytes":900},)"
        R"("parakeetGGUF":{"version":"1.1","key":"speech/g.tar","bytes":700,"sha256":"0f0f"}})");
}

TEST_F(RemoteManifestTest, ADecodedManifestEncodesWithoutWhatItDropped)
{
    auto broken = validTier();
    broken.erase("key");
    auto badAsset = validAsset();
    badAsset["unpackedBytes"] = "x";
    auto decoded
        = decodeJson({ { "schema", 1 }, { "tiers", { { "qwen4b", validTier() }, { "broken", broken } } },
            { "parakeet", badAsset }, { "unknown", 1 } });
    auto again = RemoteManifest::decode(decoded.encode());
    EXPECT_EQ(again, decoded);
    EXPECT_FALSE(again.tiers.contains("broken"));
    EXPECT_EQ(again.tiers.at("qwen4b").displayName, "D1 Azu");
    EXPECT_EQ(again.parakeet, std::nullopt);
}

} // namespace
} // namespace tessary
