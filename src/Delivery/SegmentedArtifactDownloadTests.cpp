// The downloader's pure pieces: Retry-After, the error sentences, meta.json, the plan and the progress
// throttle.
#include "Delivery/ProgressTracker.h"
#include "Delivery/RangeStream.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Foundation/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary {
namespace {

using Download = SegmentedArtifactDownload;

TEST(SegmentedArtifactDownloadRetryDelay, ReadsSecondsOrAnHttpDateClampedToAMinute)
{
    // 2026-12-16 14:00:00 UTC.
    auto now = std::chrono::system_clock::from_time_t(1797429600);
    struct Case {
        std::optional<std::string> header;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        { "5", 5.0 },
        { "120", 60.0 },
        { "-3", 0.0 },
        { "0x10", 16.0 },
        { "2.5", 2.5 },
        { " 5", std::nullopt },
        { "5 ", std::nullopt },
        { "inf", std::nullopt },
        { "nan", std::nullopt },
        { "", std::nullopt },
        { "Wed, 16 Dec 2026 14:00:30 GMT", 30.0 },
        { "Wed, 16 Dec 2026 13:59:00 GMT", 0.0 },
        { "Thu, 17 Dec 2026 14:00:00 GMT", 60.0 },
        { "Wed, 16 Dec 2026 14:00:30 GMT trailing", std::nullopt },
        { "soon", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        auto label = c.header.value_or("<none>");
        auto delay = Download::retryDelay(c.header, now);
        ASSERT_EQ(delay.has_value(), c.seconds.has_value()) << label;
        if (delay) {
            EXPECT_DOUBLE_EQ(*delay, *c.seconds) << label;
        }
    }
}

TEST(SegmentedArtifactDownloadErrors, EachCaseIsOneSentence)
{
    using Error = Download::SegmentError;
    const std::pair<Error, const char*> cases[] = {
        { Error::badStatus(503), "Gate returned 503" },
        { Error::shortRead(2, 30, 100), "Segment 2 ended early (30 of 100 bytes)" },
        { Error::insufficientDisk(1'048'575), "Not enough free disk space (about 0 MB needed)" },
        { Error::insufficientDisk(3 * 1'048'576 + 5), "Not enough free disk space (about 3 MB needed)" },
        { Error::rangeNotHonored(), "Server didn't honor the range request" },
        { Error::staleParts(), "The paused download no longer matches the server copy" },
    };
    for (const auto& [error, sentence] : cases) {
        EXPECT_STREQ(error.what(), sentence);
    }
    EXPECT_EQ(Error::badStatus(404).status(), 404);
}

TEST(SegmentedArtifactDownloadMeta, RoundTripsAndReadsOnlyWellFormedRecords)
{
    Download::Meta full { 1000, "\"v1\"", 64 };
    EXPECT_EQ(Download::Meta::decode(full.encoded()), full);
    Download::Meta bare { 1000, std::nullopt, std::nullopt };
    EXPECT_EQ(bare.encoded(), R"({"totalBytes":1000})") << "absent values are left out, not null";
    struct Case {
        const char* text;
        std::optional<Download::Meta> meta;
    };
    const Case cases[] = {
        { R"({"totalBytes":7,"etag":null,"partSize":null,"other":1})", Download::Meta { 7, {}, {} } },
        { R"({"partSize":64})", std::nullopt },
        { R"({"totalBytes":"7"})", std::nullopt },
        { R"({"totalBytes":7,"etag":5})", std::nullopt },
        { R"([7])", std::nullopt },
        { "{\"totalBytes\":7", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Download::Meta::decode(c.text), c.meta) << c.text;
    }
}

TEST(SegmentedArtifactDownloadMeta, AnyETagByteStringRoundTrips)
{
    const std::string tags[] = { std::string("\"v\xff\xfe\"", 6), std::string("W/\"\xc3\x28\"", 7),
        std::string("\0\x80", 2), "\"plain\"", "\"caf\xc3\xa9\"" };
    for (const auto& tag : tags) {
        Download::Meta meta { 1000, tag, 64 };
        EXPECT_EQ(Download::Meta::decode(meta.encoded()), meta) << meta.encoded();
    }
    const Download::Meta binary { 7, std::string("\xff", 1), std::nullopt };
    EXPECT_EQ(binary.encoded(), R"({"etagHex":"ff","totalBytes":7})");
    const Download::Meta text { 7, "\"v1\"", std::nullopt };
    EXPECT_EQ(text.encoded(), R"({"etag":"\"v1\"","totalBytes":7})") << "a UTF-8 tag is stored as before";
    for (const char* record : { R"({"totalBytes":7,"etagHex":"f"})", R"({"totalBytes":7,"etagHex":"zz"})",
             R"({"totalBytes":7,"etagHex":5})" }) {
        EXPECT_EQ(Download::Meta::decode(record), std::nullopt) << record;
    }
}

TEST(SegmentedArtifactDownloadPlan, SplitsIntoFullPartsAndARemainder)
{
    auto parts = Download::plan(150'000'000, 67'108'864);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].start, 0);
    EXPECT_EQ(parts[1].start, 67'108'864);
    EXPECT_EQ(parts[2].start, 134'217'728);
    EXPECT_EQ(parts[2].length, 15'782'272);
    EXPECT_EQ(parts[2].index, 2);
    EXPECT_TRUE(Download::plan(0, 64).empty());
    EXPECT_TRUE(Download::plan(100, 0).empty());
    EXPECT_EQ(Download::plan(128, 64).size(), 2u) << "an exact multiple has no empty last part";
    EXPECT_EQ(Download::partFileName(7), "part-0007");
    EXPECT_EQ(Download::partFileName(12345), "part-12345");
}

TEST(SegmentedArtifactDownloadRangeStream, ReadsTheStartOfAContentRange)
{
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        { "bytes 230-329/1000", 230 },
        { "bytes 0-99/*", 0 },
        { "230-329/1000", 230 },
        { "", std::nullopt },
        { "bytes */1000", std::nullopt },
        { "bytes x-1/2", std::nullopt },
    };
    for (const auto& [header, start] : cases) {
        EXPECT_EQ(RangeStream::rangeStart(header), start) << header;
    }
}

TEST(SegmentedArtifactDownloadProgress, ReportsAtOnceThenAtMostEveryTenthOfASecondAndCapsAtTheTotal)
{
    ManualClock clock;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    ProgressTracker tracker(
        100, 30, [&](std::int64_t done, std::int64_t total) { reports.emplace_back(done, total); }, clock);
    tracker.add(10); // the first delta reports: the last report lies a second back
    tracker.add(10);
    clock.advance(std::chrono::milliseconds(100));
    tracker.add(10); // exactly 0.1 s is not more than 0.1 s
    clock.advance(std::chrono::milliseconds(1));
    tracker.add(50);
    tracker.report();
    using Report = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(reports, (std::vector<Report> { { 30, 100 }, { 40, 100 }, { 100, 100 }, { 100, 100 } }));
}

} // namespace
} // namespace tessary
