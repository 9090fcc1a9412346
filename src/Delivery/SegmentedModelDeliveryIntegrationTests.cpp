// The segmented delivery against the test model service on 127.0.0.1: ranged success, stops in either
// phase, and the fallback to a single stream when ranges are not honoured.
#include "Delivery/DeliveryStopOutcome.h"
#include "Delivery/SegmentedModelDelivery.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Platform/Http/UrlLoadingError.h"
#include "support/MainLoop.h"
#include "support/ModelService.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using Event = ModelDeliveryEvent;
using Answer = testing::ModelService::Answer;

std::string segmentedTestArchive()
{
    std::string bytes;
    for (std::int64_t i = 0; bytes.size() < 300'000; ++i) {
        bytes += std::to_string(i * 104729) + ";";
    }
    return bytes;
}

class SegmentedModelDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.offer("tiers", archive);
        service.setETag("\"s1\"");
    }

    ModelDeliveryHandle start(std::function<void()> fallbackStarting = {})
    {
        platform::HttpRequest request;
        request.url = service.baseURL() + "v1/model/qwen";
        SegmentedArtifactDownload downloader(folder / "parts", folder / "tmp");
        return SegmentedModelDelivery::start(
            { downloader, request, std::int64_t(archive.size()), "qwen4b-abc",
                [this](Event event) {
                    EXPECT_TRUE(isMainThread());
                    events.push_back(std::move(event));
                },
                folder / "tmp", nullptr, std::move(fallbackStarting) });
    }

    bool ended() const { return !events.empty() && events.back().isTerminal(); }

    const Event::Finished* finished() const
    {
        return events.empty() ? nullptr : std::get_if<Event::Finished>(&events.back().value);
    }

    const std::string archive = segmentedTestArchive();
    testing::ModelService service;
    testing::TemporaryFolder folder;
    std::vector<Event> events;
};

TEST_F(SegmentedModelDeliveryTest, ARangedSuccessReports200)
{
    start();
    testing::pumpUntil([this] { return ended(); });
    ASSERT_NE(finished(), nullptr);
    EXPECT_EQ(finished()->status, 200);
    EXPECT_EQ(AtomicFile::read(finished()->file), archive);
    EXPECT_EQ(service.ranges().front(), "bytes=0-" + std::to_string(archive.size() - 1))
        << "answered with 206";
}

TEST_F(SegmentedModelDeliveryTest, AStopInTheRangedPhaseAnswersOnceTheJobEndedWithoutAnEvent)
{
    service.limitRate(100'000);
    auto handle = start();
    testing::pumpUntil([this] { return service.bodyBytes() > 0; });
    auto outcome = std::make_shared<DeliveryStopOutcome>();
    handle.suspend(DeliveryStopOutcome::into(outcome));
    EXPECT_EQ(outcome->get(), std::nullopt) << "answered only after the job ended, on the main thread";
    testing::pumpUntil([&] { return outcome->get().has_value(); });
    EXPECT_EQ(outcome->get(), ModelDeliverySuspension::suspended());
    testing::drainMainLoop();
    EXPECT_FALSE(ended()) << "a stop posts no event";
    EXPECT_TRUE(std::filesystem::exists(folder / "parts" / "qwen4b-abc"))
        << "the parts stay for the next start";
}

TEST_F(SegmentedModelDeliveryTest, IgnoredRangesFallBackToOneStreamFromByteZero)
{
    ScopedLogCapture logs;
    service.script(std::vector<Answer>(8, Answer { .ignoreRange = true }));
    start();
    testing::pumpUntil([this] { return ended(); });
    EXPECT_EQ(
        logs->count(
            "segmented transport unusable (stale/unranged answers) \u2014 falling back to single-stream",
            LogLevel::info),
        1u);
    ASSERT_NE(finished(), nullptr);
    EXPECT_EQ(finished()->status, 200);
    EXPECT_EQ(AtomicFile::read(finished()->file), archive);
    EXPECT_EQ(service.ranges().back(), "") << "the single stream asks for the whole archive";
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.isTerminal(); }), 1);
}

TEST_F(SegmentedModelDeliveryTest, AStopDuringTheFallbacksStartReachesTheNewStream)
{
    service.script(std::vector<Answer>(8, Answer { .ignoreRange = true }));
    service.limitRate(100'000);
    std::promise<ModelDeliveryHandle> handlePromise;
    auto handleFuture = handlePromise.get_future().share();
    auto outcome = std::make_shared<DeliveryStopOutcome>();
    auto handle
        = start([handleFuture, outcome] { handleFuture.get().suspend(DeliveryStopOutcome::into(outcome)); });
    handlePromise.set_value(handle);
    testing::pumpUntil([&] { return outcome->get().has_value(); });
    auto answer = outcome->get().value();
    EXPECT_EQ(answer.kind, ModelDeliverySuspension::Kind::suspended);
    testing::pumpUntil([this] { return ended(); });
    const auto* failed = std::get_if<Event::Failed>(&events.back().value);
    ASSERT_NE(failed, nullptr) << "the single stream was stopped, not left downloading";
    EXPECT_EQ(failed->resumeData, answer.resumeData);
    // The ranged phase ends a stop without an event: this one is the stopped stream's. Whether the stream's
    // request reached the service before the stop is a matter of timing.
    EXPECT_EQ(
        failed->message, platform::UrlLoadingError::sentence(platform::UrlLoadingError::Code::cancelled));
}

} // namespace
} // namespace tessary
