#pragma once

#include "Delivery/TierManifest.h"
#include "Foundation/Async.h"
#include "Foundation/BuildInfo.h"
#include "Maker/RemoteManifest.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace tessary {

class AppUpdater;
class Clock;
class JSONFileStore;
class SettingsStore;
class TierDownloads;
namespace platform {
class NotificationCenter;
}

// What the update controller reaches of the rest of the application. Every referenced object outlives the
// controller. An empty door takes the system's own.
struct UpdateServices {
    SettingsStore& defaults;
    Clock& clock;
    AppUpdater& updater;
    TierDownloads& downloads;
    platform::NotificationCenter& notifications;
    JSONFileStore& files;
    BuildInfo build = BuildInfo::compiled();
    // The cached notices feed; empty: notifications/feed.json in the application data folder.
    std::filesystem::path noticesCache;
    // The maker's model manifest; empty: the service of this build.
    std::function<Async<RemoteManifest>()> fetchRemoteManifest;
    // GET v1/notices: the status (0 for an answer that is not HTTP) and the body; throws transport errors.
    std::function<Async<std::pair<long, std::string>>()> fetchNotices;
    // The installed-tier manifest, none when missing or unreadable; empty: llm/manifest.json of the model
    // root.
    std::function<std::optional<TierManifest>()> readTierManifest;
    // The tier's folder is complete; empty: TierManifest::isDeployed.
    std::function<bool(const TierManifest& manifest, const std::string& tier)> isDeployed;
};

} // namespace tessary
