#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Maker/ReleaseFeed.h"
#include "Maker/ReleaseFeedUpdater.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace tessary {
namespace {

// The delegate's reports, by name.
class RecordingDelegate final : public AppUpdater::Delegate {
public:
    void didFindValidUpdate() override { reports.push_back("found"); }
    void didNotFindUpdate() override { reports.push_back("none"); }
    void userDidMakeChoice(AppUpdater::Choice) override { reports.push_back("choice"); }
    void didAbortWithError() override { reports.push_back("aborted"); }
    bool willInstallUpdateOnQuit(const std::string&, std::function<void()>) override
    {
        reports.push_back("will-install");
        return true;
    }

    std::vector<std::string> reports;
};

struct UpdaterWorld {
    UpdaterWorld() { updater.setDelegate(&delegate); }

    void serve(long status, std::string body) { answer = { status, std::move(body) }; }
    void serveFeed(const std::string& version, const std::string& page = "https://tessary.example/download")
    {
        serve(200, nlohmann::json { { "version", version }, { "page", page } }.dump());
    }
    static void settle()
    {
        for (int round = 0; round < 10; ++round) {
            testing::drainMainLoop();
        }
    }

    MemorySettingsStore defaults;
    ManualClock clock;
    RecordingDelegate delegate;
    std::pair<long, std::string> answer { 500, "" };
    bool offline = false;
    std::vector<std::string> fetched;
    std::vector<std::string> opened;
    ReleaseFeedUpdater updater { defaults, clock, "https://service.example/v1/app/linux", "1.4.2",
        { [this](std::string url) -> Async<std::pair<long, std::string>> {
             fetched.push_back(url);
             if (offline) {
                 throw std::runtime_error("offline");
             }
             co_return answer;
         },
            [this](const std::string& url) { opened.push_back(url); } } };
};

TEST(ReleaseFeedTests, VersionsCompareAsDottedNumbers)
{
    struct Case {
        const char* version;
        const char* current;
        std::optional<bool> newer;
    };
    const Case cases[] = {
        { "1.4.3", "1.4.2", true },
        { "1.10", "1.9", true },
        { "2", "1.99.99", true },
        { "1.4.2", "1.4.2", false },
        { "1.4.2.0", "1.4.2", false },
        { "1.4", "1.4.2", false },
        { "1.3.9", "1.4.2", false },
        { "1.4.2-beta", "1.4.2", std::nullopt },
        { "1..2", "1.4.2", std::nullopt },
        { "", "1.4.2", std::nullopt },
        { "v2", "1.4.2", std::nullopt },
        { "1.5", "", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReleaseFeed::isNewer(c.version, c.current), c.newer) << c.version << " vs " << c.current;
    }
}

TEST(ReleaseFeedTests, TheFeedIsStrict)
{
    struct Case {
        std::string body;
        bool readable;
    };
    const Case cases[] = {
        { R"({"version":"1.5","page":"https://tessary.example/get","notes":"x"})", true },
        { R"({"version":"1.5"})", false },
        { R"({"page":"https://tessary.example/get"})", false },
        { R"({"version":1.5,"page":"https://tessary.example/get"})", false },
        { R"({"version":"1.5","page":"http://tessary.example/get"})", false },
        { R"({"version":"1.5","page":"file:///etc/passwd"})", false },
        { R"({"version":"1.5","page":"https:///nohost"})", false },
        { R"({"version":"1.5","page":"javascript:void"})", false },
        { R"({"version":"latest","page":"https://tessary.example/get"})", false },
        { R"([])", false },
        { "{", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReleaseFeed::decode(c.body).has_value(), c.readable) << c.body;
    }
}

TEST(ReleaseFeedUpdaterTests, TheFeedAddressOfABuild)
{
    BuildInfo build;
    EXPECT_EQ(ReleaseFeedUpdater::feedURL(build, "https://service.example/"),
        "https://service.example/v1/app/linux");
    EXPECT_EQ(ReleaseFeedUpdater::feedURL(build, "https://service.example"),
        "https://service.example/v1/app/linux");
    EXPECT_EQ(ReleaseFeedUpdater::feedURL(build, ""), "");
    build.TSUpdateFeedURL = "https://feeds.example/tessary.json";
    EXPECT_EQ(
        ReleaseFeedUpdater::feedURL(build, "https://service.example/"), "https://feeds.example/tessary.json");
}

TEST(ReleaseFeedUpdaterTests, AUserCheckReportsWhatTheFeedSays)
{
    struct Case {
        const char* name;
        long status;
        std::string body;
        bool offline;
        const char* report;
        bool opens;
    };
    auto feed = [](const char* version, const char* page) {
        return nlohmann::json { { "version", version }, { "page", page } }.dump();
    };
    const Case cases[] = {
        { "newer", 200, feed("1.5.0", "https://tessary.example/get"), false, "found", true },
        { "same", 200, feed("1.4.2", "https://tessary.example/get"), false, "none", false },
        { "older", 200, feed("1.3", "https://tessary.example/get"), false, "none", false },
        { "http page", 200, feed("1.5.0", "http://tessary.example/get"), false, "aborted", false },
        { "file page", 200, feed("1.5.0", "file:///tmp/x"), false, "aborted", false },
        { "bad version", 200, feed("1.5-rc1", "https://tessary.example/get"), false, "aborted", false },
        { "status 404", 404, feed("1.5.0", "https://tessary.example/get"), false, "aborted", false },
        { "not JSON", 200, "<html>", false, "aborted", false },
        { "offline", 200, "", true, "aborted", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterWorld world;
        world.serve(c.status, c.body);
        world.offline = c.offline;
        world.updater.checkForUpdates();
        world.settle();
        EXPECT_EQ(world.fetched, std::vector<std::string> { "https://service.example/v1/app/linux" });
        EXPECT_EQ(world.delegate.reports, std::vector<std::string> { c.report });
        EXPECT_EQ(world.opened,
            c.opens ? std::vector<std::string> { "https://tessary.example/get" }
                    : std::vector<std::string> {});
    }
}

TEST(ReleaseFeedUpdaterTests, AutomaticChecksRunAtStartAndDailyWhileOn)
{
    UpdaterWorld world;
    world.updater.setAutomaticallyChecksForUpdates(true);
    world.serveFeed("1.5");
    world.updater.start();
    world.settle();
    EXPECT_EQ(world.delegate.reports, std::vector<std::string> { "found" });
    EXPECT_TRUE(world.opened.empty()) << "only a user check opens the page";

    world.clock.advance(ReleaseFeedUpdater::checkInterval - std::chrono::seconds(1));
    world.settle();
    EXPECT_EQ(world.fetched.size(), 1u);
    world.clock.advance(std::chrono::seconds(1));
    world.settle();
    EXPECT_EQ(world.fetched.size(), 2u);

    world.updater.setAutomaticallyChecksForUpdates(false);
    world.clock.advance(ReleaseFeedUpdater::checkInterval);
    world.settle();
    EXPECT_EQ(world.fetched.size(), 2u);
    EXPECT_EQ(world.defaults.boolean(ReleaseFeedUpdater::automaticChecksKey), false);
}

TEST(ReleaseFeedUpdaterTests, WithAutomaticChecksOffNothingIsFetchedUntilTheUserAsks)
{
    UpdaterWorld world;
    world.updater.start();
    world.settle();
    world.clock.advance(ReleaseFeedUpdater::checkInterval);
    world.settle();
    EXPECT_TRUE(world.fetched.empty());
    EXPECT_FALSE(world.updater.automaticallyChecksForUpdates());
}

TEST(ReleaseFeedUpdaterTests, NothingIsEverDownloaded)
{
    UpdaterWorld world;
    world.updater.setAutomaticallyDownloadsUpdates(true);
    EXPECT_FALSE(world.updater.automaticallyDownloadsUpdates());
}

TEST(ReleaseFeedUpdaterTests, WithoutAFeedAddressACheckAborts)
{
    MemorySettingsStore defaults;
    ManualClock clock;
    RecordingDelegate delegate;
    int fetches = 0;
    ReleaseFeedUpdater updater(defaults, clock, "", "1.0",
        { [&](std::string) -> Async<std::pair<long, std::string>> {
             ++fetches;
             co_return std::pair<long, std::string> { 200, "" };
         },
            [](const std::string&) {} });
    updater.setDelegate(&delegate);
    updater.checkForUpdates();
    UpdaterWorld::settle();
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(delegate.reports, std::vector<std::string> { "aborted" });
}

TEST(ReleaseFeedUpdaterTests, ACheckEndingAfterTheUpdaterIsGoneReportsNothing)
{
    MemorySettingsStore defaults;
    ManualClock clock;
    RecordingDelegate delegate;
    auto updater
        = std::make_unique<ReleaseFeedUpdater>(defaults, clock, "https://service.example/feed", "1.0",
            ReleaseFeedUpdater::Doors { [&](std::string) -> Async<std::pair<long, std::string>> {
                                           co_await clock.sleepFor(std::chrono::seconds(1));
                                           co_return std::pair<long, std::string> { 500, "" };
                                       },
                [](const std::string&) {} });
    updater->setDelegate(&delegate);
    updater->checkForUpdates();
    ASSERT_TRUE(testing::pumpUntil([&] { return clock.sleeperCount() == 1; }));
    updater.reset();
    clock.advance(std::chrono::seconds(1));
    UpdaterWorld::settle();
    EXPECT_TRUE(delegate.reports.empty());
}

} // namespace
} // namespace tessary
