#pragma once

#include "Delivery/LLMDownloadManager.h"
#include "Foundation/ManualClock.h"
#include "Maker/LiveTierDownloads.h"
#include "Maker/UpdateController.h"
#include "Maker/UpdateControllerTestWorld.h"
#include "Pages/LiveModelsPageSources.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <memory>
#include <vector>

namespace tessary::testing {

// The models page's live sources over a real tier download manager, whose deliveries the test plays by hand,
// and a real update controller, started without its own checks, that downloads through that manager and
// reaches the update test world's fakes for the rest.
struct LiveModelsPageSourcesTestWorld {
    LiveModelsPageSourcesTestWorld() { updates.tierManifest = TierManifest { 1, "qwen4b", {} }; }

    ModelDeliveryBackend backend()
    {
        ModelDeliveryBackend result;
        result.start
            = [this](platform::HttpRequest, std::optional<std::string>, ModelDeliveryEventHandler event) {
                  deliveries.push_back(std::move(event));
                  return ModelDeliveryHandle();
              };
        return result;
    }

    std::unique_ptr<UpdateController> startController()
    {
        auto fakes = updates.services();
        auto controller = std::make_unique<UpdateController>(
            UpdateServices { fakes.defaults, fakes.clock, fakes.updater, tierDownloads, fakes.notifications,
                fakes.files, fakes.build, fakes.noticesCache, fakes.fetchRemoteManifest, fakes.fetchNotices,
                fakes.readTierManifest, fakes.isDeployed },
            false);
        updates.settle();
        return controller;
    }

    // Marks the tier as installed at a version, as the update controller reads the installed tiers.
    void installAt(const std::string& tier, const std::string& version)
    {
        updates.tierManifest->tiers[tier]
            = ManifestTier { .displayName = tier, .folder = tier, .version = version };
        updates.deployed.insert(tier);
    }

    TemporaryFolder home;
    UpdateControllerTestWorld updates;
    ManualClock clock;
    std::vector<ModelDeliveryEventHandler> deliveries;
    LLMDownloadManager manager { backend(), LLMResumeDataStore { home.path() / "resume" },
        std::chrono::seconds(5), clock,
        SegmentedArtifactDownload { home.path() / "parts", home.path() / "tmp" } };
    LiveTierDownloads tierDownloads { manager };
    std::unique_ptr<UpdateController> controller = startController();
    LiveModelsPageSources sources { manager, *controller };
};

} // namespace tessary::testing
