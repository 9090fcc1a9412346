#include "Onboarding/OnboardingProbes.h"

#include "Delivery/ModelPaths.h"
#include "Delivery/SpeechModelProvider.h"
#include "Delivery/TierManifest.h"
#include "Speech/GGUFParakeetWorker.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace tessary {

namespace {

std::optional<std::int64_t> onboardingFreeBytes()
{
    std::error_code error;
    auto space = std::filesystem::space(ModelPaths::appSupport(), error);
    if (error) {
        return std::nullopt;
    }
    constexpr auto largest = static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(space.available, largest));
}

} // namespace

OnboardingProbes OnboardingProbes::system(const SpeechModelProvider& speech, BuildInfo build)
{
    OnboardingProbes probes;
    probes.freeDiskBytes = onboardingFreeBytes;
    probes.speechInstalledOnDisk = [&speech] { return speech.isBundleInstalled(); };
    probes.tierInstalledOnDisk = [build](const std::string& tier) {
        auto manifest = TierManifest::load(ModelPaths::llmRoot(build) / TierManifest::fileName);
        return manifest && manifest->isDeployed(tier, build);
    };
    probes.speechUsesWorker = speech.usesWorkerEngine();
    probes.workerModel = [build] { return RunningSpeechModel::at(GGUFParakeetWorker::modelURL(build)); };
    return probes;
}

} // namespace tessary
