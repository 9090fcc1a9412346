#pragma once

#include "Delivery/LLMDownloadManager.h"
#include "Foundation/ManualClock.h"
#include "Maker/UpdateController.h"
#include "Maker/UpdateControllerTestWorld.h"
#include "Pages/LiveModelsPageSources.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <memory>
#include <vector>

namespace tessary::testing {

// The models page's live sources over a real tier download manager, whose deliveries the test plays by hand,
// and a real update controller, started without its own checks, over the update test world's fakes.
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
    std::unique_ptr<UpdateController> controller = updates.start(false);
    LiveModelsPageSources sources { manager, *controller };
};

} // namespace tessary::testing
