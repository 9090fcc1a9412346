// The single-stream download against the test model service on 127.0.0.1: error answers, stops with resume
// data, and restarts from it.
#include "Delivery/DeliveryStopOutcome.h"
#include "Delivery/LiveModelDownload.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/MainExecutor.h"
#include "support/MainLoop.h"
#include "support/ModelService.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Event = ModelDeliveryEvent;

std::string liveTestArchive()
{
    std::string bytes;
    for (int i = 0; bytes.size() < 300'000; ++i) {
        bytes += std::to_string(i * 7919) + ",";
    }
    return bytes;
}

class LiveModelDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.offer("tiers", archive);
        service.setETag("\"v1\"");
    }

    ModelDeliveryHandle start(std::optional<std::string> resumeData = std::nullopt)
    {
        events.clear();
        platform::HttpRequest request;
        request.url = service.baseURL() + "v1/model/qwen";
        return LiveModelDownload::start({ nullptr, request, std::move(resumeData),
            [this](Event event) {
                EXPECT_TRUE(isMainThread());
                events.push_back(std::move(event));
            },
            folder.path() });
    }

    bool ended() const { return !events.empty() && events.back().isTerminal(); }
    void pumpUntilEnded()
    {
        testing::pumpUntil([this] { return ended(); });
    }
    void pumpUntilProgress()
    {
        testing::pumpUntil([this] { return !events.empty(); });
    }

    int terminalCount() const
    {
        return int(
            std::count_if(events.begin(), events.end(), [](const Event& e) { return e.isTerminal(); }));
    }

    // Starts, stops after the first progress, and answers the stop's resume data.
    std::string stoppedMidway()
    {
        service.limitRate(100'000);
        auto handle = start();
        pumpUntilProgress();
        auto first = std::make_shared<DeliveryStopOutcome>();
        auto second = std::make_shared<DeliveryStopOutcome>();
        handle.suspend(DeliveryStopOutcome::into(first));
        handle.suspend(DeliveryStopOutcome::into(second));
        EXPECT_EQ(second->get(), ModelDeliverySuspension::suspended()) << "a second stop answers at once";
        pumpUntilEnded();
        testing::pumpUntil([&] { return first->get().has_value(); });
        service.limitRate(0);
        auto outcome = first->get().value();
        EXPECT_EQ(outcome.kind, ModelDeliverySuspension::Kind::suspended);
        EXPECT_TRUE(outcome.resumeData.has_value());
        EXPECT_EQ(terminalCount(), 1);
        const auto* failed = std::get_if<Event::Failed>(&events.back().value);
        EXPECT_NE(failed, nullptr);
        if (failed != nullptr) {
            EXPECT_EQ(failed->resumeData, outcome.resumeData);
        }
        return outcome.resumeData.value_or("");
    }

    // The finished file's content and status; the file must be the renamed archive in the folder.
    std::pair<std::string, int> finishedFile()
    {
        const auto* finished = std::get_if<Event::Finished>(&events.back().value);
        if (finished == nullptr) {
            ADD_FAILURE() << "the download did not finish";
            return {};
        }
        EXPECT_EQ(finished->file.parent_path(), folder.path());
        EXPECT_TRUE(std::regex_match(finished->file.filename().string(),
            std::regex("wm-llm-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.tar\\.gz")))
            << finished->file;
        return { AtomicFile::read(finished->file).value_or(""), finished->status };
    }

    const std::string archive = liveTestArchive();
    testing::ModelService service;
    testing::TemporaryFolder folder;
    std::vector<Event> events;
};

TEST_F(LiveModelDownloadTest, AnErrorStatusFinishesWithTheErrorBody)
{
    service.script({ { .status = 404, .errorBody = "no such tier" } });
    start();
    pumpUntilEnded();
    EXPECT_EQ(finishedFile(), (std::pair<std::string, int> { "no such tier", 404 }));
    EXPECT_EQ(terminalCount(), 1);
}

TEST_F(LiveModelDownloadTest, AWholeBodyFinishesWithProgressUpToItsSize)
{
    start();
    pumpUntilEnded();
    EXPECT_EQ(finishedFile(), (std::pair<std::string, int> { archive, 200 }));
    ASSERT_GE(events.size(), 2u);
    const auto& last = std::get<Event::Progress>(events[events.size() - 2].value);
    EXPECT_EQ(last, (Event::Progress { std::int64_t(archive.size()), std::int64_t(archive.size()) }));
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << "the partial file became the archive";
    }
}

TEST_F(LiveModelDownloadTest, AStopAnswersResumeDataAndTheRestartAsksOnlyTheRest)
{
    auto blob = stoppedMidway();
    auto bytes = nlohmann::json::parse(blob).at("bytes").get<std::int64_t>();
    ASSERT_GT(bytes, 0);
    ASSERT_LT(bytes, std::int64_t(archive.size()));
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
        const auto& progress = std::get<Event::Progress>(events[i].value);
        EXPECT_LE(progress.written, bytes) << "no progress beyond what the stop kept";
    }

    start(blob);
    pumpUntilEnded();
    EXPECT_EQ(service.ranges().back(), "bytes=" + std::to_string(bytes) + "-");
    auto [content, status] = finishedFile();
    EXPECT_EQ(status, 206);
    EXPECT_EQ(platform::Sha256::hex(platform::Sha256::digest(content)),
        platform::Sha256::hex(platform::Sha256::digest(archive)));
}

TEST_F(LiveModelDownloadTest, AnETagThatIsNotUtf8IsKeptInTheResumeDataAndTheRestartFinishes)
{
    service.setETag(std::string("\"v\xff\xfe\"", 6));
    auto blob = stoppedMidway();
    ASSERT_FALSE(blob.empty());
    EXPECT_EQ(nlohmann::json::parse(blob).value("etagHex", ""), "2276fffe22") << blob;
    start(blob);
    pumpUntilEnded();
    EXPECT_EQ(finishedFile().first, archive);
}

TEST_F(LiveModelDownloadTest, AChangedEntityRestartsFromByteZero)
{
    auto blob = stoppedMidway();
    service.setETag("\"v2\"");
    start(blob);
    pumpUntilEnded();
    EXPECT_EQ(finishedFile(), (std::pair<std::string, int> { archive, 200 }));
}

TEST_F(LiveModelDownloadTest, AStopAfterTheTerminalEventAnswersThatItIsPending)
{
    std::optional<ModelDeliverySuspension> answer;
    std::optional<ModelDeliveryHandle> handle;
    platform::HttpRequest request;
    request.url = service.baseURL() + "v1/model/qwen";
    handle = LiveModelDownload::start({ nullptr, request, std::nullopt,
        [&](Event event) {
            if (event.isTerminal()) {
                handle->suspend([&](ModelDeliverySuspension s) { answer = s; });
            }
            events.push_back(std::move(event));
        },
        folder.path() });
    pumpUntilEnded();
    EXPECT_EQ(answer, ModelDeliverySuspension::terminalEventPending());
    // Once its job and its terminal event are done, the download is gone and a stop has nothing to wait for.
    EXPECT_TRUE(testing::pumpUntil([&] {
        auto later = std::make_shared<DeliveryStopOutcome>();
        handle->suspend(DeliveryStopOutcome::into(later));
        return later->get() == ModelDeliverySuspension::suspended();
    }));
}

TEST_F(LiveModelDownloadTest, ABlobThatCannotBeContinuedFails)
{
    auto blob = stoppedMidway();
    auto json = nlohmann::json::parse(blob);
    fs::path partial = json.at("partialFile").get<std::string>();
    // A blob naming a file outside the download folder is refused, even when that file has the right size.
    auto outside = folder.path() / "elsewhere" / partial.filename();
    fs::create_directories(outside.parent_path());
    fs::copy_file(partial, outside);
    auto elsewhere = json;
    elsewhere["partialFile"] = outside.string();
    const std::string cases[]
        = { "not json", nlohmann::json { { "url", json["url"] } }.dump(), elsewhere.dump(), blob };
    AtomicFile::write(partial, "shorter");
    for (const auto& resumeData : cases) {
        SCOPED_TRACE(resumeData);
        start(resumeData);
        pumpUntilEnded();
        EXPECT_EQ(events.back().value,
            (Event { Event::Failed { LiveModelDownload::cannotContinueMessage, std::nullopt } }.value));
    }
    fs::remove(partial);
    start(blob);
    pumpUntilEnded();
    EXPECT_EQ(events.back().value,
        (Event { Event::Failed { LiveModelDownload::cannotContinueMessage, std::nullopt } }.value));
}

} // namespace
} // namespace tessary
