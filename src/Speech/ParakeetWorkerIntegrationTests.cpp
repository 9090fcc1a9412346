// The speech worker client driving the real worker executable on a tiny Parakeet GGUF model.
#include "Speech/GGUFParakeetWorker.h"
#include "Speech/SpeechTestSupport.h"
#include "support/ParakeetTestModel.h"

#include <gmock/gmock.h>

namespace tessary {
namespace {

using testing::runOnMain;
using Kind = GGUFParakeetWorker::WorkerError::Kind;

class ParakeetWorkerTest : public ::testing::Test {
protected:
    std::unique_ptr<GGUFParakeetWorker> makeWorker(const std::string& modelName)
    {
        return std::make_unique<GGUFParakeetWorker>(testing::ParakeetTestModel::instance().file(modelName),
            testing::realWorker(), 90, 55, testing::workerBuild(), clock);
    }

    // The deadlines are on the manual clock, which never moves here: a slow machine cannot time out.
    ManualClock clock;
    ScopedLogCapture logs;
};

TEST_F(ParakeetWorkerTest, TakesAreTranscribedByTheModelThatStaysLoaded)
{
    const auto& model = testing::ParakeetTestModel::instance();
    auto worker = makeWorker("tiny.gguf");
    auto [first, second, firstPid, secondPid] = runOnMain(
        [&]() -> Async<std::tuple<std::string, std::string, std::optional<pid_t>, std::optional<pid_t>>> {
            auto one = co_await worker->transcribe(model.samples("short"));
            auto onePid = co_await worker->processID();
            auto two = co_await worker->transcribe(model.samples("short"));
            auto twoPid = co_await worker->processID();
            co_await worker->stop();
            co_return std::tuple { one, two, onePid, twoPid };
        });
    EXPECT_EQ(first, model.text("short"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(second, first);
    ASSERT_TRUE(firstPid.has_value());
    EXPECT_EQ(firstPid, secondPid) << "one worker serves both takes";
}

TEST_F(ParakeetWorkerTest, AForeignOrDamagedModelFailsToStartInTheLoadingStage)
{
    for (const char* name : { "wrong-architecture.gguf", "missing-tensor.gguf", "wrong-shape.gguf" }) {
        SCOPED_TRACE(name);
        auto worker = makeWorker(name);
        try {
            runOnMain([&]() -> Async<void> { co_await worker->prepare(); });
            ADD_FAILURE() << "the worker started";
        } catch (const GGUFParakeetWorker::WorkerError& error) {
            EXPECT_EQ(error.kind(), Kind::failed);
            EXPECT_EQ(error.stage(), "loading");
        }
        runOnMain([&]() -> Async<void> { co_await worker->stop(); });
    }
}

} // namespace
} // namespace tessary
