#pragma once

#include "Delivery/ModelDeliveryEvent.h"
#include "Delivery/ModelDeliveryHandle.h"
#include "Delivery/RemoteTier.h"
#include "Foundation/Async.h"
#include "Foundation/BuildInfo.h"
#include "Platform/Http/HttpRequest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

// Everything the tier download queue does to the network, the installer and the installed-tier manifest.
// Events of every delivery reach their handler on the main thread, each through its own post.
struct ModelDeliveryBackend {
    using Event = ModelDeliveryEvent;
    using EventHandler = ModelDeliveryEventHandler;

    std::function<ModelDeliveryHandle(
        platform::HttpRequest request, std::optional<std::string> resumeData, EventHandler event)>
        start;
    std::function<Async<void>(std::filesystem::path archive, std::string tier, std::string sha256)> install;
    std::function<void(const std::string& tier, const RemoteTier& remote)> registerTier;
    // Optional.
    std::function<ModelDeliveryHandle(
        platform::HttpRequest request, std::int64_t totalBytes, std::string scope, EventHandler event)>
        startSegmented;
    // Optional: checks and unpacks an archive, answering the candidate folder.
    std::function<Async<std::filesystem::path>(
        std::filesystem::path archive, std::string tier, std::string sha256)>
        stage;
    // Optional: records a staged folder as the tier's installed version.
    std::function<void(
        const std::string& tier, const RemoteTier& remote, const std::filesystem::path& folder)>
        registerStaged;

    // The application's binding: segmented deliveries and single streams into the downloader's temporary
    // folder, staging through the installer, registration in the tier manifest of the model root.
    static ModelDeliveryBackend live(const BuildInfo& build);
};

} // namespace tessary
