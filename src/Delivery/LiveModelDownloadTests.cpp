// The single stream's progress over a transport that hands the body over piece by piece as the test says:
// the pace of the reports on the clock, the whole body reported before the end, and no report after a stop.
#include "Delivery/DeliveryStopOutcome.h"
#include "Delivery/LiveModelDownload.h"
#include "Foundation/AsyncStream.h"
#include "Foundation/ManualClock.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Event = ModelDeliveryEvent;

// Answers 200 with an ETag and hands the receiver each piece the test sends, until the test ends the body.
class SteppedHttpClient final : public platform::HttpClient {
public:
    explicit SteppedHttpClient(std::int64_t length)
        : length_(length)
    {
    }

    Async<Outcome> perform(platform::HttpRequest, Receiver receiver) override
    {
        platform::HttpResponseHead head;
        head.status = 200;
        head.headers = { { "content-length", std::to_string(length_) }, { "etag", "\"e1\"" } };
        receiver.head(head);
        while (auto piece = co_await pieces.next()) {
            receiver.body(*piece);
            ++handedOver;
            handedOver.notify_all();
        }
        co_return Outcome { 200, false };
    }

    AsyncStream<std::string> pieces;
    std::atomic<int> handedOver { 0 };

private:
    std::int64_t length_;
};

class LiveModelDownloadProgressTest : public ::testing::Test {
protected:
    ModelDeliveryHandle start()
    {
        platform::HttpRequest request;
        request.url = "http://127.0.0.1:1/v1/model/qwen4b";
        return LiveModelDownload::start({ &client, request, std::nullopt,
            [this](Event event) { events.push_back(std::move(event)); }, folder.path(), &clock });
    }
    // Hands over one piece and runs what it posted to the main thread.
    void handOver(std::size_t bytes)
    {
        auto before = client.handedOver.load();
        client.pieces.send(std::string(bytes, 'x'));
        ASSERT_TRUE(testing::pumpUntil([&] { return client.handedOver.load() > before; }));
        testing::drainMainLoop();
    }
    std::vector<std::int64_t> reported() const
    {
        std::vector<std::int64_t> written;
        for (const auto& event : events) {
            if (const auto* progress = std::get_if<Event::Progress>(&event.value)) {
                written.push_back(progress->written);
            }
        }
        return written;
    }

    static constexpr std::int64_t total = 700;
    SteppedHttpClient client { total };
    ManualClock clock;
    testing::TemporaryFolder folder;
    std::vector<Event> events;
};

TEST_F(LiveModelDownloadProgressTest, TheFirstPieceAtOnceThenAtMostEveryIntervalAndTheWholeBodyLast)
{
    struct Step {
        Clock::Duration after; // since the previous piece
        bool reported;
    };
    const Step steps[] = {
        { 0ms, true },
        { 30ms, false },
        { 30ms, false },
        { 40ms, true }, // 100 ms after the last report
        { 50ms, false },
        { 49ms, false },
        { 1ms, true },
    };
    start();
    std::vector<std::int64_t> expected;
    std::int64_t written = 0;
    for (const auto& step : steps) {
        clock.advance(step.after);
        handOver(100);
        written += 100;
        if (step.reported) {
            expected.push_back(written);
        }
        EXPECT_EQ(reported(), expected) << "after " << written << " bytes";
    }
    client.pieces.finish();
    ASSERT_TRUE(testing::pumpUntil([&] { return !events.empty() && events.back().isTerminal(); }));
    EXPECT_EQ(reported(), expected) << "the whole body was reported already";
    const auto* finished = std::get_if<Event::Finished>(&events.back().value);
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->status, 200);
}

TEST_F(LiveModelDownloadProgressTest, TheWholeBodyIsReportedBeforeTheEndWhateverThePace)
{
    start();
    handOver(100);
    clock.advance(10ms);
    handOver(600);
    EXPECT_EQ(reported(), std::vector<std::int64_t> { 100 });
    client.pieces.finish();
    ASSERT_TRUE(testing::pumpUntil([&] { return !events.empty() && events.back().isTerminal(); }));
    EXPECT_EQ(reported(), (std::vector<std::int64_t> { 100, total }));
    ASSERT_GE(events.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<Event::Progress>(events[events.size() - 2].value))
        << "the terminal event comes after the last report";
}

TEST_F(LiveModelDownloadProgressTest, AStopDropsTheReportOnItsWay)
{
    auto handle = start();
    client.pieces.send(std::string(100, 'x'));
    // Waits without running the main loop: the report of the piece is posted but has not run.
    client.handedOver.wait(0);
    auto outcome = std::make_shared<DeliveryStopOutcome>();
    handle.suspend(DeliveryStopOutcome::into(outcome));
    ASSERT_TRUE(testing::pumpUntil([&] { return !events.empty() && events.back().isTerminal(); }));
    EXPECT_TRUE(reported().empty()) << "no progress after a stop";
    const auto* failed = std::get_if<Event::Failed>(&events.back().value);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->resumeData.has_value());
    ASSERT_TRUE(testing::pumpUntil([&] { return outcome->get().has_value(); }));
    EXPECT_EQ(outcome->get()->resumeData, failed->resumeData);
}

} // namespace
} // namespace tessary
