#pragma once

#include "Data/JSONDate.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Maker/FakeAppUpdater.h"
#include "Maker/FakeTierDownloads.h"
#include "Maker/UpdateController.h"
#include "Platform/Notifications/FakeNotificationCenter.h"
#include "support/MainLoop.h"
#include "support/TestStoreFiles.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tessary::testing {

// Everything an update controller reaches, as fakes a test sets: the manifest and notices answers, the
// installed-tier manifest, the tier states, the updater and the notification centre, an encrypted data
// folder and a hand-driven clock standing at 2026-06-01T00:00:00Z.
struct UpdateControllerTestWorld {
    UpdateControllerTestWorld() { clock.setWallTime(*JSONDate::parse("2026-06-01T00:00:00Z")); }

    UpdateServices services() { return services(updater); }
    UpdateServices services(AppUpdater& updater)
    {
        return UpdateServices {
            .defaults = defaults,
            .clock = clock,
            .updater = updater,
            .downloads = downloads,
            .notifications = notifications,
            .files = stores.files(),
            .build = build,
            .noticesCache = cacheFile(),
            .fetchRemoteManifest = [this]() -> Async<RemoteManifest> {
                ++manifestFetches;
                if (!manifest) {
                    throw std::runtime_error("offline");
                }
                co_return *manifest;
            },
            .fetchNotices = [this]() -> Async<std::pair<long, std::string>> {
                ++noticesFetches;
                if (noticesDelay.count() > 0) {
                    co_await clock.sleepFor(noticesDelay);
                }
                if (noticesOffline) {
                    throw std::runtime_error("offline");
                }
                co_return noticesAnswer;
            },
            .readTierManifest =
                [this] {
                    ++tierManifestReads;
                    return tierManifest;
                },
            .isDeployed
            = [this](const TierManifest&, const std::string& tier) { return deployed.contains(tier); },
        };
    }

    std::filesystem::path cacheFile() const { return stores.dataFolder() / "notifications" / "feed.json"; }

    // A controller as the application starts it, after its first checks have run.
    std::unique_ptr<UpdateController> start(bool startServices = true)
    {
        auto controller = std::make_unique<UpdateController>(services(), startServices);
        settle();
        return controller;
    }

    // Runs main-thread work until nothing is left that is ready now.
    static void settle()
    {
        for (int round = 0; round < 10; ++round) {
            drainMainLoop();
        }
    }

    void serveNotices(const nlohmann::json& feed) { noticesAnswer = { 200, feed.dump() }; }

    std::optional<NoticeFeed> cachedFeed() { return stores.files().load<NoticeFeed>(cacheFile()); }

    TestStoreFiles stores { "tessary-updates" };
    MemorySettingsStore defaults;
    ManualClock clock;
    FakeAppUpdater updater;
    FakeTierDownloads downloads;
    platform::FakeNotificationCenter notifications;
    BuildInfo build = BuildInfo::compiled();

    std::optional<RemoteManifest> manifest;
    int manifestFetches = 0;
    std::pair<long, std::string> noticesAnswer { 500, "" };
    bool noticesOffline = false;
    Clock::Duration noticesDelay {};
    int noticesFetches = 0;
    std::optional<TierManifest> tierManifest;
    int tierManifestReads = 0;
    std::set<std::string> deployed;
};

// A notice object of the feed.
inline nlohmann::json noticeJSON(const std::string& id, const std::string& kind = "update",
    const std::string& title = "Title", const std::string& body = "Body")
{
    return { { "id", id }, { "title", title }, { "body", body }, { "kind", kind },
        { "created_at", "2026-05-01T00:00:00Z" } };
}

inline nlohmann::json feedJSON(std::vector<nlohmann::json> notices, std::int64_t revision = 1)
{
    return { { "revision", revision }, { "notices", std::move(notices) } };
}

} // namespace tessary::testing
