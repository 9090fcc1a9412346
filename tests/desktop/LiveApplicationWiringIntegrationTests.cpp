// The application's own graph, as LiveApplication builds and launches it, on the private desktop over
// temporary XDG folders, with a model service on 127.0.0.1 as the maker's service and dunst as the
// notification daemon: the services the launch starts are live, not stand-ins.
#include "App/AppState.h"
#include "App/FeedbackModel.h"
#include "Delivery/LLMDownloadManager.h"
#include "Delivery/ManifestTier.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/TestArchive.h"
#include "Delivery/TierManifest.h"
#include "Dictation/HotkeyManager.h"
#include "Dictation/KeySpec.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Paths.h"
#include "Foundation/Process.h"
#include "Maker/UpdateController.h"
#include "Pages/LiveModelsPageSources.h"
#include "Platform/Crypto/Sha256.h"
#include "Platform/Keychain/KeychainStore.h"
#include "Platform/Notifications/NotificationAuthorization.h"
#include "Shell/LiveApplication.h"
#include "Shell/MenuBarController.h"
#include "Shell/SystemServices.h"
#include "e2e/LaunchedApplication.h"
#include "support/DesktopSession.h"
#include "support/MainLoop.h"
#include "support/ModelService.h"
#include "support/NotificationServer.h"
#include "support/PrivateXdgFolders.h"
#include "support/TemporaryFolder.h"
#include "support/UnlockedKeyring.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* tier = "qwen4b";
constexpr const char* deviceID = "7D1F3A52-0C4B-4E8A-9B6D-2F5E8C1A9D03";

std::string noticesFeed()
{
    return nlohmann::json {
        { "revision", 3 },
        { "notices",
            { { { "id", "maintenance-1" }, { "title", "Service maintenance" },
                { "body", "Downloads pause tonight." }, { "kind", "status" },
                { "created_at", "2026-01-01T00:00:00Z" } } } }
    }.dump();
}

std::string releaseFeed()
{
    return nlohmann::json {
        { "version", "999.0" }, { "page", "https://example.org/tessary/download" }
    }.dump();
}

// qwen4b at version 0.9 on disk, as an earlier download left it; the service offers 1.0.
void installOlderTier()
{
    const auto llm = ModelPaths::llmRoot(BuildInfo::compiled());
    const auto folder = llm / ".versions" / "qwen4b-earlier";
    fs::create_directories(folder);
    std::ofstream(folder / "config.json") << R"({"model_type":"qwen3"})";
    std::ofstream(folder / "system-prompts.json")
        << R"({"casual":"Keep it light.","formal":"Keep it formal.","general":"Tidy the text."})";
    std::ofstream(folder / "model.safetensors") << "weights";
    TierManifest manifest { 1, tier,
        { { tier,
            ManifestTier {
                .displayName = "D1 Azu", .folder = ".versions/qwen4b-earlier", .version = "0.9" } } } };
    manifest.save(llm / TierManifest::fileName);
}

void setLayout(const std::string& layout)
{
    auto result = Process::run({ "setxkbmap", layout });
    ASSERT_TRUE(result.exit.succeeded()) << result.errorOutput;
}

// One application graph for the whole suite: the process-wide objects it installs (the layout source, the
// main-window opener) exist once per process, as in the application.
class LiveApplicationWiring : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<testing::TemporaryFolder>();
        const auto& home = folder->path();
        testing::usePrivateXdgFolders(home);
        fs::create_directories(home / "bin");
        // The desktop's URL opener, first on the path, "opens" the offered download page by writing its
        // address down.
        const auto opener = home / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << (home / "opened").string() << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        setenv("PATH", ((home / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);

        IniSettingsStore defaults(Paths::settingsFile());
        defaults.setValue("completedOnboarding", true);
        defaults.setValue(platform::noticeNotificationsEnabledKey, true);
        defaults.setValue(std::string(platform::KeychainStore::deviceIDDefaultsKey), std::string(deviceID));

        installOlderTier();
        service = std::make_unique<testing::ModelService>();
        service->offerTier(tier, testing::smallTierArchive(tier, 200'000, 7));
        service->serveFeed("notices", noticesFeed());
        service->serveFeed("app/linux", releaseFeed());
        notifications = std::make_unique<testing::NotificationServer>(home);
        keyring = std::make_unique<testing::UnlockedKeyring>(home / "keyring");

        launched = std::make_unique<testing::LaunchedApplication>(service->baseURL());
    }

    static void TearDownTestSuite()
    {
        launched.reset();
        keyring.reset();
        notifications.reset();
        service.reset();
        folder.reset();
    }

    static std::string openedPages()
    {
        std::ifstream file(folder->path() / "opened");
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    static LiveApplication& application() { return launched->application(); }

    static inline std::unique_ptr<testing::TemporaryFolder> folder;
    static inline std::unique_ptr<testing::ModelService> service;
    static inline std::unique_ptr<testing::NotificationServer> notifications;
    static inline std::unique_ptr<testing::UnlockedKeyring> keyring;
    static inline std::unique_ptr<testing::LaunchedApplication> launched;
};

TEST_F(LiveApplicationWiring, TheUpdateControllerStartsWithItsServicesAndIsTheTraysToo)
{
    auto& updates = application().updates();
    EXPECT_TRUE(updates.recheckScheduled()) << "the hourly recheck runs";
    EXPECT_FALSE(updates.automaticAppUpdatesOffered())
        << "the Linux updater offers pages, not automatic downloads";
    EXPECT_EQ(application().menuBar().updates(), &updates);
    ASSERT_TRUE(testing::pumpUntil([&] { return updates.lastRemoteManifest().has_value(); }))
        << "the manifest check at start reaches the service";
    EXPECT_TRUE(updates.lastRemoteManifest()->tiers.contains(tier));
    EXPECT_EQ(updates.modelUpdatesAvailable(), UpdateController::IDs { tier })
        << "the tier on disk is older than the offered one";
    EXPECT_TRUE(updates.showsModelUpdate());
}

TEST_F(LiveApplicationWiring, ANewNoticeInTheFeedBecomesANotification)
{
    ASSERT_TRUE(testing::pumpUntil([] {
        return testing::NotificationServer::control({ "count", "displayed" }) == "1\n";
    })) << "the notices check at start posts the unread notice";
    EXPECT_EQ(application().updates().unreadNoticeIDs(), UpdateController::IDs { "maintenance-1" });
    testing::NotificationServer::control({ "close-all" });
    ASSERT_TRUE(testing::pumpUntil([] {
        return testing::NotificationServer::control({ "count", "history" }) == "1\n";
    }));
    auto history = nlohmann::json::parse(testing::NotificationServer::control({ "history" }));
    EXPECT_EQ(history.at("data").at(0).at(0).at("summary").at("data"), "Service maintenance");
}

TEST_F(LiveApplicationWiring, CheckForUpdatesReadsTheReleaseFeedAndOpensItsPage)
{
    auto& updates = application().updates();
    updates.checkForUpdates();
    ASSERT_TRUE(testing::pumpUntil([&] { return updates.appUpdateAvailable(); }));
    ASSERT_TRUE(testing::pumpUntil([] { return !openedPages().empty(); }));
    EXPECT_EQ(openedPages(), "https://example.org/tessary/download\n");
}

TEST_F(LiveApplicationWiring, DownloadOnTheModelsPageReachesTheDownloadQueue)
{
    auto& updates = application().updates();
    ASSERT_TRUE(testing::pumpUntil([&] { return updates.lastRemoteManifest().has_value(); }));
    auto refused = testing::runOnMain(application().modelSources().startTierDownload(tier));
    EXPECT_EQ(refused, std::nullopt);
    auto& downloads = application().services().llmDownloads();
    ASSERT_TRUE(downloads.states().contains(tier)) << "the tier download manager took the request";
    ASSERT_TRUE(testing::pumpUntil([&] { return !service->requestedModels().empty(); }));
    EXPECT_EQ(service->requestedModels().front(), tier);
    testing::pumpUntil([&] { return !downloads.hasActiveRequests(); }, 60s);
}

TEST_F(LiveApplicationWiring, AReportCarriesTheShortenedDeviceIdentifier)
{
    auto& draft = application().state().bugReportDraft();
    draft.setMessage("The pill stays up after a take.");
    draft.send();
    ASSERT_TRUE(testing::pumpUntil([] { return !service->feedbackReports().empty(); }));
    auto report = nlohmann::json::parse(service->feedbackReports().front());
    EXPECT_EQ(report.at("device_hash"),
        platform::Sha256::hex(platform::Sha256::digest(std::string(deviceID))).substr(0, 12));
}

TEST_F(LiveApplicationWiring, LetterHotkeysFollowTheLayoutThroughTheAppsSource)
{
    auto& hotkeys = application().services().hotkeys();
    hotkeys.setLockKey("a");
    EXPECT_EQ(hotkeys.lockKey(), KeySpec::character(0)) << "the US layout types a at its ANSI key";

    setLayout("fr");
    const bool followed = testing::pumpUntil([&] { return hotkeys.lockKey() == KeySpec::character(12); });
    setLayout("us");
    EXPECT_TRUE(followed) << "on AZERTY, a is typed by the key at evdev 16 (ANSI q)";
    EXPECT_TRUE(testing::pumpUntil([&] { return hotkeys.lockKey() == KeySpec::character(0); }));
    hotkeys.setLockKey("space");
}

} // namespace
} // namespace tessary
