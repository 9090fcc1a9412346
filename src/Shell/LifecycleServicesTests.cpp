#include "Audio/AudioRecorder.h"
#include "Maker/UpdateControllerTestWorld.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Capture/FakeMicrophoneCaptureMaker.h"
#include "Shell/LifecycleServices.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace tessary {
namespace {

// The live binding over a real recorder on a fake sound server and a real update controller on fakes.
class LiveLifecycleServicesTest : public ::testing::Test {
protected:
    LiveLifecycleServicesTest() { platform.addDevice({ 11, "Desk Mic", "desk-mic", 1, {} }); }

    ~LiveLifecycleServicesTest() override
    {
        testing::runOnMain([&]() -> Async<void> { co_await recorder->teardown(); });
    }

    std::size_t graphsAfterIdlePreparation()
    {
        testing::runOnMain([&]() -> Async<void> { co_await recorder->prepareIdleInput(); });
        return platform.graphsMade();
    }

    template <typename Work> auto run(Work work) { return testing::runOnMain(std::move(work)); }

    ManualClock clock;
    platform::FakeAudioPlatform platform;
    platform::FakeMicrophoneCaptureMaker captures;
    std::shared_ptr<AudioRecorder> recorder = AudioRecorder::create({ &platform, captures.maker(), &clock });
    testing::UpdateControllerTestWorld world;
    std::unique_ptr<UpdateController> updates = world.start(false);
    std::shared_ptr<LifecycleServices> services = LifecycleServices::live({
        .recorder = recorder,
        .updates = updates.get(),
        .fetchRemoteManifest = [this]() -> Async<RemoteManifest> {
            ++world.manifestFetches;
            co_return RemoteManifest { .schema = 7 };
        },
    });
};

TEST_F(LiveLifecycleServicesTest, TheBlockReachesTheRecorderAndTheManifestAndNoticesTheUpdateController)
{
    run([&]() -> Async<void> { co_await services->setReadinessSuspended(true, "sleep"); });
    EXPECT_EQ(graphsAfterIdlePreparation(), 0u);
    run([&]() -> Async<void> { co_await services->setReadinessSuspended(false, "sleep"); });
    EXPECT_EQ(graphsAfterIdlePreparation(), 1u);

    auto reads = world.tierManifestReads;
    auto manifest
        = run([&]() -> Async<RemoteManifest> { co_return co_await services->fetchRemoteManifest(); });
    services->applyRemoteManifest(manifest);
    ASSERT_TRUE(updates->lastRemoteManifest().has_value());
    EXPECT_EQ(updates->lastRemoteManifest()->schema, 7);
    EXPECT_GT(world.tierManifestReads, reads);

    auto fetches = world.noticesFetches;
    run([&]() -> Async<void> { co_await services->checkNotices(); });
    EXPECT_EQ(world.noticesFetches, fetches + 1);
}

TEST_F(LiveLifecycleServicesTest, PartsThatAreAbsentOrGoneDoNothing)
{
    EXPECT_FALSE(
        run([&]() -> Async<bool> { co_return co_await services->warmActiveTier("general", false); }));
    services->clearStuckModifierState();
    services->recheckPermissions();

    updates.reset();
    auto fetches = world.noticesFetches;
    run([&]() -> Async<void> { co_await services->checkNotices(); });
    services->applyRemoteManifest(RemoteManifest {});
    EXPECT_EQ(world.noticesFetches, fetches);

    auto unbound = LifecycleServices::live({});
    EXPECT_THROW(run([&]() -> Async<RemoteManifest> { co_return co_await unbound->fetchRemoteManifest(); }),
        std::runtime_error);
    run([&]() -> Async<void> { co_await unbound->setReadinessSuspended(true, "lock"); });
}

} // namespace
} // namespace tessary
