#include "Pages/ModelSizeText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace tessary {
namespace {

// Runs each case under a locale whose decimal separator is a comma, as the C library and printf see it.
class ModelSizeTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = previous ? previous : "C";
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr)
            << "the de_DE.UTF-8 locale is missing (scripts/install-deps installs it)";
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(ModelSizeTextTest, CompactSizeUsesAPointAndRoundsHalvesUp)
{
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    for (const Case& c : { Case { 999'999'999, "1000 MB" }, Case { 1'000'000'000, "1.0 GB" },
             Case { 1'500'000, "2 MB" }, Case { 0, "0 MB" }, Case { 499'999, "0 MB" },
             Case { 500'000, "1 MB" }, Case { 965'000'000, "965 MB" }, Case { 1'260'000'000, "1.3 GB" },
             Case { 2'161'000'000, "2.2 GB" }, Case { 612'400'000, "612 MB" } }) {
        EXPECT_EQ(ModelSizeText::compactSize(c.bytes), c.text) << c.bytes;
    }
}

TEST_F(ModelSizeTextTest, TierDiskSizePrefersAPositiveRemoteSize)
{
    PolishTier tier { .id = "qwen2b", .name = "Q2", .diskGB = 2.161 };
    RemoteManifest remote;
    EXPECT_EQ(ModelSizeText::tierDiskSize(tier, std::nullopt), "\u22482.2 GB");
    EXPECT_EQ(ModelSizeText::tierDiskSize(tier, remote), "\u22482.2 GB") << "tier missing from the manifest";
    remote.tiers["qwen2b"].unpackedBytes = 0;
    EXPECT_EQ(ModelSizeText::tierDiskSize(tier, remote), "\u22482.2 GB") << "a zero size falls back";
    remote.tiers["qwen2b"].unpackedBytes = 1'310'000'000;
    EXPECT_EQ(ModelSizeText::tierDiskSize(tier, remote), "1.3 GB");
    tier.diskGB = 0.965;
    EXPECT_EQ(ModelSizeText::tierDiskSize(tier, std::nullopt), "\u22481.0 GB");
}

TEST_F(ModelSizeTextTest, SpeechBytesComeFromThePackageInUse)
{
    RemoteManifest remote;
    EXPECT_EQ(ModelSizeText::speechBytes(std::nullopt, false), ModelSizeText::builtInSpeechBytes);
    EXPECT_EQ(ModelSizeText::speechBytes(remote, false), ModelSizeText::builtInSpeechBytes);
    remote.parakeet = RemoteAsset { .unpackedBytes = std::nullopt };
    EXPECT_EQ(ModelSizeText::speechBytes(remote, false), ModelSizeText::builtInSpeechBytes);
    remote.parakeet->unpackedBytes = 0;
    EXPECT_EQ(ModelSizeText::speechBytes(remote, false), 0) << "zero is a size, not a missing one";
    remote.parakeetGGUF = RemoteAsset { .unpackedBytes = 1'260'000'000 };
    EXPECT_EQ(ModelSizeText::speechBytes(remote, true), 1'260'000'000);
    EXPECT_EQ(ModelSizeText::speechBytes(remote, false), 0);
    EXPECT_EQ(ModelSizeText::compactSize(ModelSizeText::builtInSpeechBytes), "483 MB");
}

} // namespace
} // namespace tessary
