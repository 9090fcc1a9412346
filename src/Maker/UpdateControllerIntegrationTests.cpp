// The update controller and the release-feed updater against a service on 127.0.0.1: the model manifest,
// the notices feed and the Linux release feed over real HTTP.
#include "Maker/GateClient.h"
#include "Maker/ReleaseFeedUpdater.h"
#include "Maker/UpdateControllerTestWorld.h"
#include "support/GateService.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::feedJSON;
using testing::noticeJSON;

class UpdateControllerServiceTest : public ::testing::Test {
protected:
    UpdateControllerServiceTest()
    {
        world.defaults.set(UpdateController::noticeNotificationsKey, true);
        world.tierManifest = TierManifest { 1, "qwen4b", { { "qwen4b", { "Qwen", "qwen4b", "2", "" } } } };
        world.deployed.insert("qwen4b");
    }

    std::unique_ptr<UpdateController> start()
    {
        auto services = world.services(updater);
        services.fetchRemoteManifest = [gate = gate] { return gate.fetchRemoteManifest(); };
        services.fetchNotices = [gate = gate] { return gate.fetchNotices(); };
        return std::make_unique<UpdateController>(std::move(services), true);
    }

    void serveRelease(const std::string& page)
    {
        service.answerReleaseFeed({ 200, nlohmann::json { { "version", "99.0" }, { "page", page } }.dump() });
    }

    testing::GateService service;
    GateClient gate { service.baseURL() };
    testing::UpdateControllerTestWorld world;
    std::vector<std::string> opened;
    ReleaseFeedUpdater updater { world.defaults, world.clock,
        ReleaseFeedUpdater::feedURL(BuildInfo {}, service.baseURL()), "1.0",
        { {}, [this](const std::string& page) { opened.push_back(page); } } };
};

TEST_F(UpdateControllerServiceTest, ManifestAndNoticesArriveAtStart)
{
    service.answerManifest({ 200,
        R"({"schema":1,"tiers":{"qwen4b":{"version":"3","key":"k","bytes":1,"sha256":"ab","display_name":"Q"}}})" });
    service.answerNotices(
        { 200, feedJSON({ noticeJSON("welcome", "survey", "R&D <beta>", "<b>new</b>") }).dump() });
    auto controller = start();
    ASSERT_TRUE(testing::pumpUntil(
        [&] { return !controller->modelUpdatesAvailable().empty() && !world.notifications.posted.empty(); }));
    EXPECT_EQ(controller->modelUpdatesAvailable(), UpdateController::IDs { "qwen4b" });
    ASSERT_EQ(world.notifications.posted.size(), 1u);
    EXPECT_EQ(world.notifications.posted[0].identifier, "tessary.notice.welcome");
    EXPECT_EQ(world.notifications.posted[0].title, "R&D <beta>");
    EXPECT_EQ(world.notifications.posted[0].body, "<b>new</b>");
}

TEST_F(UpdateControllerServiceTest, ANewerReleaseIsAvailableAndTheUserCheckOpensItsPage)
{
    serveRelease("https://tessary.example/download");
    auto controller = start();
    ASSERT_TRUE(testing::pumpUntil([&] { return controller->appUpdateAvailable(); }));
    EXPECT_TRUE(opened.empty()) << "an automatic check opens nothing";
    EXPECT_FALSE(controller->automaticAppUpdates());

    controller->checkForUpdates();
    ASSERT_TRUE(testing::pumpUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string> { "https://tessary.example/download" });
    EXPECT_FALSE(controller->appUpdateReady()) << "nothing is downloaded";
}

TEST_F(UpdateControllerServiceTest, APageThatIsNotHttpsIsRefused)
{
    // Only the user's checks run.
    world.defaults.set(UpdateController::automaticUpdatesDefaultKey, true);
    auto controller = start();
    for (const char* page : { "http://tessary.example/download", "file:///usr/bin/tessary" }) {
        SCOPED_TRACE(page);
        serveRelease("https://tessary.example/download");
        controller->checkForUpdates();
        ASSERT_TRUE(testing::pumpUntil([&] { return controller->appUpdateAvailable() && !opened.empty(); }));
        opened.clear();
        serveRelease(page);
        controller->checkForUpdates();
        ASSERT_TRUE(testing::pumpUntil([&] { return !controller->appUpdateAvailable(); }));
        world.settle();
        EXPECT_TRUE(opened.empty());
    }
}

} // namespace
} // namespace tessary
