#include "Maker/UpdateControllerTestWorld.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tessary {
namespace {

using testing::UpdateControllerTestWorld;

TEST(UpdateControllerTests, PreviewsShowForOneLaunchOfAReviewBuild)
{
    struct Case {
        bool review;
        std::optional<std::string> value;
        bool newModel;
        bool app;
        bool model;
        bool newModelShown;
    };
    const Case cases[] = {
        { true, "both", false, true, true, false },
        { true, "app", false, true, false, false },
        { true, "model", false, false, true, false },
        { true, "Both", false, false, false, false },
        { true, "none", true, false, false, true },
        { true, std::nullopt, false, false, false, false },
        { false, "both", true, false, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<absent>") + (c.review ? " review" : " normal"));
        UpdateControllerTestWorld world;
        world.build.TSFastBuild = c.review;
        if (c.value) {
            world.defaults.set(UpdateController::previewUpdateStateKey, *c.value);
        }
        world.defaults.set(UpdateController::previewNewModelKey, c.newModel);
        auto controller = world.start();
        EXPECT_EQ(controller->isFastBuild(), c.review);
        EXPECT_EQ(controller->previewAppReady(), c.app);
        EXPECT_EQ(controller->previewModelAvailable(), c.model);
        EXPECT_EQ(controller->previewNewModelAvailable(), c.newModelShown);
        EXPECT_EQ(controller->showsModelUpdate(), c.model || c.newModelShown);
        EXPECT_FALSE(world.defaults.contains(UpdateController::previewUpdateStateKey));
        EXPECT_FALSE(world.defaults.contains(UpdateController::previewNewModelKey));

        controller.reset();
        auto next = world.start();
        EXPECT_FALSE(next->previewAppReady());
        EXPECT_FALSE(next->showsModelUpdate());
    }
}

TEST(UpdateControllerTests, AutomaticUpdatesAreSwitchedOnOncePerUser)
{
    UpdateControllerTestWorld world;
    world.updater.automaticDownloads = true;
    auto first = world.start();
    EXPECT_EQ(world.updater.starts, 1);
    EXPECT_TRUE(world.updater.automaticChecks);
    EXPECT_TRUE(world.updater.automaticDownloads);
    EXPECT_EQ(world.defaults.boolean(UpdateController::automaticUpdatesDefaultKey), true);
    EXPECT_TRUE(first->automaticAppUpdates());
    first.reset();

    world.updater.automaticDownloads = false;
    auto second = world.start();
    EXPECT_FALSE(world.updater.automaticDownloads);
    EXPECT_FALSE(second->automaticAppUpdates());

    QSignalSpy changed(second.get(), &UpdateController::automaticAppUpdatesChanged);
    second->setAutomaticAppUpdates(true);
    EXPECT_TRUE(world.updater.automaticDownloads);
    EXPECT_TRUE(second->automaticAppUpdates());
    EXPECT_EQ(changed.count(), 1);
}

TEST(UpdateControllerTests, AReviewBuildNeverStartsTheUpdater)
{
    UpdateControllerTestWorld world;
    world.build.TSFastBuild = true;
    auto controller = world.start();
    EXPECT_EQ(world.updater.starts, 0);
    EXPECT_FALSE(world.updater.automaticChecks);
    EXPECT_FALSE(world.defaults.contains(UpdateController::automaticUpdatesDefaultKey));
    EXPECT_FALSE(controller->automaticAppUpdates());

    controller->checkForUpdates();
    controller->setAutomaticAppUpdates(true);
    EXPECT_EQ(world.updater.userChecks, 0);
    EXPECT_FALSE(world.updater.automaticDownloads);
}

TEST(UpdateControllerTests, WithoutServicesOnlyTheCacheIsRead)
{
    UpdateControllerTestWorld world;
    world.defaults.set(UpdateController::previewUpdateStateKey, "both");
    auto controller = world.start(false);
    EXPECT_NE(world.updater.delegate(), nullptr);
    EXPECT_EQ(world.updater.starts, 0);
    EXPECT_EQ(world.manifestFetches, 0);
    EXPECT_EQ(world.noticesFetches, 0);
    EXPECT_TRUE(world.defaults.contains(UpdateController::previewUpdateStateKey));
    EXPECT_FALSE(world.defaults.contains(UpdateController::automaticUpdatesDefaultKey));
    EXPECT_EQ(world.clock.sleeperCount(), 0u);
    EXPECT_FALSE(controller->recheckScheduled());
}

TEST(UpdateControllerTests, TheUserCheckGoesToTheUpdater)
{
    UpdateControllerTestWorld world;
    auto controller = world.start();
    controller->checkForUpdates();
    EXPECT_EQ(world.updater.userChecks, 1);
}

// The updater's reports, in order, and the flags they leave.
TEST(UpdateControllerTests, ReportsSetTheUpdateFlags)
{
    enum class Report { found, notFound, skip, dismiss, install, abort, willInstall };
    struct Case {
        const char* name;
        std::vector<Report> reports;
        bool available;
        bool ready;
        bool installKept;
    };
    const Case cases[] = {
        { "found", { Report::found }, true, false, false },
        { "prepared", { Report::found, Report::willInstall }, true, true, true },
        { "prepared without a found report", { Report::willInstall }, true, true, true },
        { "skip after ready", { Report::willInstall, Report::skip }, false, false, false },
        { "dismiss after ready", { Report::willInstall, Report::dismiss }, true, true, true },
        { "install choice after ready", { Report::willInstall, Report::install }, true, true, true },
        { "abort after found", { Report::found, Report::abort }, false, false, false },
        { "abort after ready", { Report::willInstall, Report::abort }, false, false, false },
        { "none found after ready", { Report::willInstall, Report::notFound }, false, false, false },
        { "found again after none", { Report::notFound, Report::found }, true, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateControllerTestWorld world;
        auto controller = world.start();
        auto* delegate = world.updater.delegate();
        ASSERT_NE(delegate, nullptr);
        int installs = 0;
        for (auto report : c.reports) {
            switch (report) {
            case Report::found:
                delegate->didFindValidUpdate();
                break;
            case Report::notFound:
                delegate->didNotFindUpdate();
                break;
            case Report::skip:
                delegate->userDidMakeChoice(AppUpdater::Choice::skip);
                break;
            case Report::dismiss:
                delegate->userDidMakeChoice(AppUpdater::Choice::dismiss);
                break;
            case Report::install:
                delegate->userDidMakeChoice(AppUpdater::Choice::install);
                break;
            case Report::abort:
                delegate->didAbortWithError();
                break;
            case Report::willInstall:
                EXPECT_TRUE(delegate->willInstallUpdateOnQuit("2.0", [&] { ++installs; }));
                break;
            }
            world.settle();
        }
        EXPECT_EQ(controller->appUpdateAvailable(), c.available);
        EXPECT_EQ(controller->appUpdateReady(), c.ready);
        EXPECT_EQ(bool(controller->immediateAppInstall()), c.installKept);
        if (controller->immediateAppInstall()) {
            controller->immediateAppInstall()();
            EXPECT_EQ(installs, 1);
        }
    }
}

TEST(UpdateControllerTests, APreparedUpdateKeepsItsBlockBeforeItIsShownReady)
{
    UpdateControllerTestWorld world;
    auto controller = world.start();
    std::vector<std::string> order;
    QObject::connect(
        controller.get(), &UpdateController::immediateAppInstallChanged, [&] { order.push_back("block"); });
    QObject::connect(controller.get(), &UpdateController::appUpdateAvailableChanged,
        [&] { order.push_back("available"); });
    QObject::connect(
        controller.get(), &UpdateController::appUpdateReadyChanged, [&] { order.push_back("ready"); });
    controller->prepareAppUpdate("2.0", [] {});
    EXPECT_EQ(order, (std::vector<std::string> { "block", "available", "ready" }));
}

TEST(UpdateControllerTests, ReportsAfterTheControllerIsGoneChangeNothing)
{
    UpdateControllerTestWorld world;
    auto controller = world.start();
    auto* delegate = world.updater.delegate();
    delegate->didFindValidUpdate();
    controller.reset();
    EXPECT_EQ(world.updater.delegate(), nullptr);
    world.settle();
}

TEST(UpdateControllerTests, EachHourTheManifestAndTheNoticesAreFetchedAgain)
{
    UpdateControllerTestWorld world;
    RemoteManifest manifest;
    manifest.schema = 1;
    manifest.tiers["qwen4b"].version = "3";
    world.manifest = manifest;
    auto controller = world.start();
    EXPECT_EQ(world.manifestFetches, 1);
    EXPECT_EQ(world.noticesFetches, 1);
    EXPECT_EQ(controller->lastRemoteManifest(), manifest);
    EXPECT_TRUE(controller->recheckScheduled());

    world.clock.advance(UpdateController::recheckInterval - std::chrono::seconds(1));
    world.settle();
    EXPECT_EQ(world.manifestFetches, 1);
    world.clock.advance(std::chrono::seconds(1));
    world.settle();
    EXPECT_EQ(world.manifestFetches, 2);
    EXPECT_EQ(world.noticesFetches, 2);

    world.manifest.reset();
    world.clock.advance(UpdateController::recheckInterval);
    world.settle();
    EXPECT_EQ(world.manifestFetches, 3);
    EXPECT_EQ(world.noticesFetches, 3);
    EXPECT_EQ(controller->lastRemoteManifest(), manifest) << "a failed fetch keeps the last manifest";

    controller->recheck();
    world.settle();
    EXPECT_EQ(world.manifestFetches, 4);
    EXPECT_EQ(world.noticesFetches, 4);
}

TEST(UpdateControllerTests, AControllerWithoutServicesDoesNothing)
{
    UpdateController controller(true);
    EXPECT_TRUE(controller.previewAppReady());
    EXPECT_FALSE(controller.recheckScheduled());
    controller.recheck();
    controller.checkForUpdates();
    controller.refreshModelDiff();
    EXPECT_EQ(testing::runOnMain([&] { return controller.startTierDownload("qwen4b"); }),
        std::string(UpdateController::unreachableServerText));
    testing::runOnMain([&] { return controller.checkNotices(); });
    EXPECT_TRUE(controller.notices().empty());
}

} // namespace
} // namespace tessary
