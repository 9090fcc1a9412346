#pragma once

#include "Foundation/BuildInfo.h"

#include <filesystem>
#include <optional>

namespace tessary {

// The folders the models live in. The model root is the review root of a fast build when one is set,
// otherwise <application data>/models/.
namespace ModelPaths {

// <data home>/wordmere/, created when missing.
std::filesystem::path appSupport();

// TSReviewModelRoot, when TSFastBuild is on and the path lies inside the user's data home; nullopt otherwise.
std::optional<std::filesystem::path> reviewModelRoot(const BuildInfo& build);

// The model root, created when missing.
std::filesystem::path root(const BuildInfo& build);

// <model root>/llm/: the language-model tiers and their manifest; created when missing.
std::filesystem::path llmRoot(const BuildInfo& build);

// Creates the folder with its parents unless something exists at its path; a failure is ignored.
void ensureDirectory(const std::filesystem::path& folder);

// The four compiled model folders and the vocabulary file are present.
bool looksLikeCompleteParakeetBundle(const std::filesystem::path& folder);

// Tidies the speech model folder of an earlier name: deletes it in the background unless it is complete and
// the current folder is not, in which case it takes the current name. Failures are ignored.
void sweepLegacyParakeetSlugFolder(const BuildInfo& build);

} // namespace ModelPaths

} // namespace tessary
