#include "Data/JSONFileStore.h"
#include "Foundation/AtomicFile.h"
#include "Maker/UpdateControllerTestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tessary {
namespace {

using testing::feedJSON;
using testing::noticeJSON;
using testing::UpdateControllerTestWorld;
using IDs = UpdateController::IDs;

// `count` user-perceived characters, each a ZWJ sequence of three code points.
std::string graphemes(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "\U0001F469\u200D\U0001F4BB";
    }
    return text;
}

std::vector<std::string> ids(const std::vector<Notice>& notices)
{
    std::vector<std::string> result;
    for (const auto& notice : notices) {
        result.push_back(notice.id);
    }
    return result;
}

std::vector<std::string> postedIdentifiers(const platform::FakeNotificationCenter& center)
{
    std::vector<std::string> result;
    for (const auto& content : center.posted) {
        result.push_back(content.identifier);
    }
    return result;
}

// A world whose controller has seen a feed before and may post notices.
struct NoticesWorld : UpdateControllerTestWorld {
    NoticesWorld() { defaults.set(UpdateController::noticeNotificationsKey, true); }
};

TEST(NoticesFeedTests, LengthsAreCountedInCharacters)
{
    struct Case {
        const char* name;
        std::string id;
        std::string title;
        std::string body;
        bool kept;
    };
    const Case cases[] = {
        { "id of 64", graphemes(64), "t", "b", true },
        { "id of 65", graphemes(65), "t", "b", false },
        { "title of 120", "a", graphemes(120), "b", true },
        { "title of 121", "a", graphemes(121), "b", false },
        { "body of 1000", "a", "t", graphemes(1000), true },
        { "body of 1001", "a", "t", graphemes(1001), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoticesWorld world;
        world.serveNotices(feedJSON({ noticeJSON(c.id, "update", c.title, c.body) }));
        auto controller = world.start();
        std::vector<std::string> expected;
        if (c.kept) {
            expected.push_back(c.id);
        }
        EXPECT_EQ(ids(controller->notices()), expected);
        auto cached = world.cachedFeed();
        ASSERT_TRUE(cached);
        EXPECT_EQ(ids(cached->notices), expected);
        EXPECT_EQ(world.notifications.posted.size(), expected.size());
    }
}

TEST(NoticesFeedTests, OnlyAnExpiryInThePastDropsANotice)
{
    struct Case {
        nlohmann::json expiry;
        bool kept;
    };
    const Case cases[] = {
        { "2026-05-31T23:59:59Z", false },
        { "2026-06-01T00:00:00Z", false },
        { "2026-06-01T00:00:01Z", true },
        { "2026-06-01T01:00:00+02:00", false },
        { "2026-05-31T23:00:00-02:00", true },
        { "2020-01-01", true },
        { "2020-01-01T00:00:00.5Z", true },
        { "2020-01-01t00:00:00z", true },
        { "2020-13-01T00:00:00Z", true },
        { "2020-02-30T00:00:00Z", true },
        { "2020-01-01T24:00:00Z", true },
        { "2020-01-01T00:00:00", true },
        { nullptr, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiry.dump());
        UpdateControllerTestWorld world;
        auto notice = noticeJSON("n1");
        notice["expires_at"] = c.expiry;
        world.serveNotices(feedJSON({ notice }));
        auto controller = world.start();
        EXPECT_EQ(controller->notices().size(), c.kept ? 1u : 0u);
    }
}

TEST(NoticesFeedTests, AnUnreadableFeedKeepsThePreviousNotices)
{
    auto withoutKind = noticeJSON("n2");
    withoutKind.erase("kind");
    auto numericID = noticeJSON("n2");
    numericID["id"] = 7;
    auto numericTitle = noticeJSON("n2");
    numericTitle["title"] = 7;
    const std::pair<const char*, std::string> cases[] = {
        { "no kind", feedJSON({ withoutKind }).dump() },
        { "numeric id", feedJSON({ numericID }).dump() },
        { "numeric title", feedJSON({ numericTitle }).dump() },
        { "no revision", nlohmann::json { { "notices", nlohmann::json::array() } }.dump() },
        { "fractional revision",
            nlohmann::json { { "revision", 1.5 }, { "notices", nlohmann::json::array() } }.dump() },
        { "notices not an array", nlohmann::json { { "revision", 1 }, { "notices", {} } }.dump() },
        { "not JSON", "{" },
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        NoticesWorld world;
        world.serveNotices(feedJSON({ noticeJSON("n1") }));
        auto controller = world.start();
        ASSERT_EQ(ids(controller->notices()), std::vector<std::string> { "n1" });
        world.noticesAnswer = { 200, body };
        testing::runOnMain([&] { return controller->checkNotices(); });
        EXPECT_EQ(ids(controller->notices()), std::vector<std::string> { "n1" });
        EXPECT_EQ(controller->unreadNoticeIDs(), IDs { "n1" });
        EXPECT_EQ(ids(world.cachedFeed()->notices), std::vector<std::string> { "n1" });
        EXPECT_EQ(world.notifications.posted.size(), 1u);
    }
}

TEST(NoticesFeedTests, OtherAnswersChangeNothing)
{
    struct Case {
        const char* name;
        long status;
        bool offline;
    };
    const Case cases[] = {
        { "304", 304, false },
        { "500", 500, false },
        { "not HTTP", 0, false },
        { "offline", 200, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoticesWorld world;
        world.serveNotices(feedJSON({ noticeJSON("n1") }));
        auto controller = world.start();
        world.noticesAnswer = { c.status, feedJSON({ noticeJSON("n2") }).dump() };
        world.noticesOffline = c.offline;
        testing::runOnMain([&] { return controller->checkNotices(); });
        EXPECT_EQ(ids(controller->notices()), std::vector<std::string> { "n1" });
        EXPECT_EQ(ids(world.cachedFeed()->notices), std::vector<std::string> { "n1" });
        EXPECT_EQ(postedIdentifiers(world.notifications), std::vector<std::string> { "tessary.notice.n1" });
    }
}

TEST(NoticesFeedTests, TheFirstFeedMarksNewsReadAndPostsTheRestOnce)
{
    NoticesWorld world;
    world.serveNotices(
        feedJSON({ noticeJSON("old-news", "news"), noticeJSON("survey", "survey", "R&D", "Tell us") }));
    auto controller = world.start();
    EXPECT_TRUE(controller->hasSeenNoticeFeed());
    EXPECT_EQ(world.defaults.stringArray(UpdateController::readNoticeIDsKey),
        std::vector<std::string> { "old-news" });
    EXPECT_EQ(controller->unreadNoticeIDs(), IDs { "survey" });
    ASSERT_EQ(world.notifications.posted.size(), 1u);
    const auto& posted = world.notifications.posted[0];
    EXPECT_EQ(posted.identifier, "tessary.notice.survey");
    EXPECT_EQ(posted.title, "R&D");
    EXPECT_EQ(posted.body, "Tell us");
    EXPECT_EQ(posted.userInfo, (platform::NotificationContent::UserInfo { { "noticeID", "survey" } }));

    world.clock.advance(UpdateController::recheckInterval);
    world.settle();
    EXPECT_EQ(world.noticesFetches, 2);
    EXPECT_EQ(world.notifications.posted.size(), 1u) << "the same feed again posts nothing";

    world.serveNotices(feedJSON({ noticeJSON("late-news", "news"), noticeJSON("survey", "survey") }));
    testing::runOnMain([&] { return controller->checkNotices(); });
    EXPECT_EQ(postedIdentifiers(world.notifications),
        (std::vector<std::string> { "tessary.notice.survey", "tessary.notice.late-news" }))
        << "news after the first feed is announced";
    EXPECT_EQ(world.defaults.stringArray(UpdateController::readNoticeIDsKey),
        std::vector<std::string> { "old-news" });
}

TEST(NoticesFeedTests, ARelaunchOnTheEncryptedCachePostsOnlyNewNotices)
{
    NoticesWorld world;
    world.serveNotices(feedJSON({ noticeJSON("a") }, 4));
    auto controller = world.start();
    ASSERT_EQ(world.notifications.posted.size(), 1u);
    controller.reset();

    std::ifstream file(world.cacheFile(), std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(stored.starts_with(JSONFileStore::envelope)) << "the cache is sealed";
    EXPECT_EQ(world.cachedFeed()->revision, 4);

    world.stores.newRun();
    world.noticesAnswer = { 500, "" };
    auto cachedOnly = world.start(false);
    EXPECT_TRUE(cachedOnly->hasSeenNoticeFeed());
    EXPECT_EQ(ids(cachedOnly->notices()), std::vector<std::string> { "a" });
    EXPECT_EQ(cachedOnly->unreadNoticeIDs(), IDs { "a" });
    cachedOnly.reset();

    world.stores.newRun();
    world.serveNotices(feedJSON({ noticeJSON("a"), noticeJSON("b", "news") }, 5));
    auto relaunched = world.start();
    EXPECT_EQ(postedIdentifiers(world.notifications),
        (std::vector<std::string> { "tessary.notice.a", "tessary.notice.b" }));
    EXPECT_EQ(relaunched->unreadNoticeIDs(), (IDs { "a", "b" }));
}

TEST(NoticesFeedTests, AnUnreadableCacheCountsAsNoCache)
{
    UpdateControllerTestWorld world;
    std::filesystem::create_directories(world.cacheFile().parent_path());
    std::ofstream(world.cacheFile()) << "not a feed";
    world.defaults.set(UpdateController::noticeNotificationsKey, true);
    world.serveNotices(feedJSON({ noticeJSON("news-1", "news") }));
    auto controller = world.start();
    EXPECT_TRUE(world.notifications.posted.empty()) << "the first-feed rule applies";
    EXPECT_EQ(world.defaults.stringArray(UpdateController::readNoticeIDsKey),
        std::vector<std::string> { "news-1" });
}

TEST(NoticesFeedTests, AnEmptyFeedEmptiesTheNotices)
{
    NoticesWorld world;
    world.serveNotices(feedJSON({ noticeJSON("a") }));
    auto controller = world.start();
    world.serveNotices(feedJSON({}, 2));
    testing::runOnMain([&] { return controller->checkNotices(); });
    EXPECT_TRUE(controller->notices().empty());
    EXPECT_TRUE(controller->unreadNoticeIDs().empty());
    auto cached = world.cachedFeed();
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, (NoticeFeed { 2, {} }));
}

TEST(NoticesFeedTests, NoticesUnreadWhilePostingIsOffAreNeverPostedLater)
{
    UpdateControllerTestWorld world;
    world.serveNotices(feedJSON({ noticeJSON("a") }));
    auto controller = world.start();
    EXPECT_EQ(controller->unreadNoticeIDs(), IDs { "a" });
    EXPECT_TRUE(world.notifications.posted.empty());

    world.defaults.set(UpdateController::noticeNotificationsKey, true);
    world.serveNotices(feedJSON({ noticeJSON("a"), noticeJSON("b") }));
    testing::runOnMain([&] { return controller->checkNotices(); });
    EXPECT_EQ(postedIdentifiers(world.notifications), std::vector<std::string> { "tessary.notice.b" });
}

TEST(NoticesFeedTests, OverlappingChecksPostANoticeOnce)
{
    NoticesWorld world;
    world.noticesDelay = std::chrono::seconds(5);
    auto controller = world.start(false);
    world.serveNotices(feedJSON({ noticeJSON("a") }));
    auto first = spawn(mainExecutor(), controller->checkNotices());
    auto second = spawn(mainExecutor(), controller->checkNotices());
    ASSERT_TRUE(testing::pumpUntil([&] { return world.clock.sleeperCount() == 2; }));
    world.clock.advance(world.noticesDelay);
    ASSERT_TRUE(testing::pumpUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_EQ(postedIdentifiers(world.notifications), std::vector<std::string> { "tessary.notice.a" });
}

TEST(NoticesFeedTests, ARefusedNotificationDoesNotStopTheOthers)
{
    NoticesWorld world;
    world.notifications.postFailure = "refused";
    world.serveNotices(feedJSON({ noticeJSON("a"), noticeJSON("b") }));
    auto controller = world.start();
    EXPECT_EQ(controller->unreadNoticeIDs(), (IDs { "a", "b" }));
    world.notifications.postFailure.reset();
    world.serveNotices(feedJSON({ noticeJSON("a"), noticeJSON("b"), noticeJSON("c") }));
    testing::runOnMain([&] { return controller->checkNotices(); });
    EXPECT_EQ(postedIdentifiers(world.notifications), std::vector<std::string> { "tessary.notice.c" });
}

TEST(NoticesFeedTests, AReviewBuildTakesALivePreviewFeed)
{
    struct Case {
        const char* name;
        nlohmann::json previewExpiry;
        bool fromPreview;
    };
    const Case cases[] = {
        { "live preview", nullptr, true },
        { "expired preview", "2026-01-01T00:00:00Z", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateControllerTestWorld world;
        world.build.TSFastBuild = true;
        auto preview = noticeJSON("preview");
        preview["expires_at"] = c.previewExpiry;
        world.defaults.set(UpdateController::previewNoticeFeedKey, feedJSON({ preview }).dump());
        world.serveNotices(feedJSON({ noticeJSON("network") }));
        auto controller = world.start();
        EXPECT_EQ(
            ids(controller->notices()), std::vector<std::string> { c.fromPreview ? "preview" : "network" });
        EXPECT_EQ(world.noticesFetches, c.fromPreview ? 0 : 1);
        EXPECT_TRUE(world.defaults.contains(UpdateController::previewNoticeFeedKey));
    }
}

} // namespace
} // namespace tessary
