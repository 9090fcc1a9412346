#include "Delivery/ModelDeliveryBackend.h"

#include "App/PolishTierNames.h"
#include "Delivery/LLMInstaller.h"
#include "Delivery/LiveModelDownload.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SegmentedModelDelivery.h"
#include "Delivery/TierManifest.h"

#include <algorithm>
#include <cctype>

namespace tessary {

namespace {

namespace fs = std::filesystem;

std::string lowerCaseDigest(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void registerInManifest(const BuildInfo& build, const std::string& tier, const RemoteTier& remote,
    const std::optional<std::string>& folder)
{
    auto llmRoot = ModelPaths::llmRoot(build);
    TierManifest::upsert(tier, PolishTierNames::publicName(tier), remote.version, remote.blurb, folder,
        llmRoot / "manifest.json", llmRoot);
}

Async<fs::path> stageArchive(BuildInfo build, fs::path archive, std::string tier, std::string sha256)
{
    auto digest = co_await LLMInstaller::sha256Hex(archive);
    if (digest != lowerCaseDigest(sha256)) {
        throw LLMInstaller::InstallError(LLMInstaller::InstallError::Case::checksumMismatch);
    }
    co_return co_await LLMInstaller::unpackCandidate(archive, tier, ModelPaths::llmRoot(build));
}

} // namespace

ModelDeliveryBackend ModelDeliveryBackend::live(const BuildInfo& build)
{
    ModelDeliveryBackend backend;
    backend.start
        = [](platform::HttpRequest request, std::optional<std::string> resumeData, EventHandler event) {
              return LiveModelDownload::start({ nullptr, std::move(request), std::move(resumeData),
                  std::move(event), SegmentedArtifactDownload::live().temporaryFolder() });
          };
    backend.startSegmented
        = [](platform::HttpRequest request, std::int64_t totalBytes, std::string scope, EventHandler event) {
              auto downloader = SegmentedArtifactDownload::live();
              auto archiveFolder = downloader.temporaryFolder();
              return SegmentedModelDelivery::start({ std::move(downloader), std::move(request), totalBytes,
                  std::move(scope), std::move(event), std::move(archiveFolder) });
          };
    backend.install = [](fs::path, std::string, std::string) -> Async<void> {
        throw LLMInstaller::InstallError(LLMInstaller::InstallError::Case::validationUnavailable);
        co_return;
    };
    backend.registerTier = [build](const std::string& tier, const RemoteTier& remote) {
        registerInManifest(build, tier, remote, std::nullopt);
    };
    backend.stage = [build](fs::path archive, std::string tier, std::string sha256) {
        return stageArchive(build, std::move(archive), std::move(tier), std::move(sha256));
    };
    backend.registerStaged
        = [build](const std::string& tier, const RemoteTier& remote, const fs::path& folder) {
              auto name = folder.has_filename() ? folder.filename() : folder.parent_path().filename();
              registerInManifest(build, tier, remote, ".versions/" + name.string());
          };
    return backend;
}

} // namespace tessary
