#include "Delivery/ModelPaths.h"

#include "Foundation/Paths.h"
#include "Foundation/PrivateFolder.h"
#include "Foundation/Runtime.h"

#include <boost/asio/post.hpp>

#include <array>
#include <string_view>
#include <system_error>

namespace tessary::ModelPaths {

namespace {

constexpr std::string_view currentFolderName = "parakeet-tdt-0.6b-v3";
constexpr std::string_view legacyFolderName = "parakeet-tdt-0.6b-v3-coreml";

void deleteInBackground(std::filesystem::path folder)
{
    boost::asio::post(Runtime::shared().poolExecutor(), [folder = std::move(folder)] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

bool isInside(const std::filesystem::path& candidate, const std::filesystem::path& folder)
{
    auto prefix = folder.lexically_normal().string();
    if (!prefix.ends_with('/')) {
        prefix += '/';
    }
    auto path = candidate.lexically_normal().string();
    return path.size() > prefix.size() && path.starts_with(prefix);
}

} // namespace

std::filesystem::path appSupport()
{
    auto folder = Paths::appDataDirectory();
    ensureDirectory(folder);
    return folder;
}

std::optional<std::filesystem::path> reviewModelRoot(const BuildInfo& build)
{
    if (!build.TSFastBuild || build.TSReviewModelRoot.empty()) {
        return std::nullopt;
    }
    std::filesystem::path root(build.TSReviewModelRoot);
    if (!root.is_absolute() || !isInside(root, Paths::dataHome())) {
        return std::nullopt;
    }
    return root;
}

std::filesystem::path root(const BuildInfo& build)
{
    auto folder = reviewModelRoot(build);
    if (!folder) {
        folder = appSupport() / "models";
    }
    ensureDirectory(*folder);
    return *folder;
}

std::filesystem::path llmRoot(const BuildInfo& build)
{
    auto folder = root(build) / "llm";
    ensureDirectory(folder);
    return folder;
}

void ensureDirectory(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
        return;
    }
    PrivateFolder::create(folder, error);
}

bool looksLikeCompleteParakeetBundle(const std::filesystem::path& folder)
{
    static constexpr std::array<std::string_view, 4> parts { "Preprocessor.mlmodelc", "Encoder.mlmodelc",
        "Decoder.mlmodelc", "JointDecisionv3.mlmodelc" };
    std::error_code error;
    for (auto part : parts) {
        if (!std::filesystem::is_directory(folder / part, error)) {
            return false;
        }
    }
    return std::filesystem::exists(folder / "parakeet_vocab.json", error);
}

void sweepLegacyParakeetSlugFolder(const BuildInfo& build)
{
    auto models = root(build);
    auto legacy = models / legacyFolderName;
    auto current = models / currentFolderName;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(legacy, error))) {
        return;
    }
    if (looksLikeCompleteParakeetBundle(current)) {
        deleteInBackground(legacy);
        return;
    }
    if (!looksLikeCompleteParakeetBundle(legacy)) {
        deleteInBackground(legacy);
        return;
    }
    // Replaces an incomplete current folder, or moves the former one into its place.
    std::filesystem::remove_all(current, error);
    std::filesystem::rename(legacy, current, error);
}

} // namespace tessary::ModelPaths
