#pragma once

#include <string_view>

namespace tessary {

// The words that name the way a polish run went, as logged and stored with each take.
namespace PolishPath {

// Dictation with polishing switched off.
inline constexpr std::string_view disabled = "disabled";
// Dictation with the cleanup level off.
inline constexpr std::string_view cleanupOff = "cleanupOff";
// No manifest, or the active tier is not installed and deployed.
inline constexpr std::string_view notDeployed = "notDeployed";
// The engine failed to load the tier.
inline constexpr std::string_view loadFailed = "loadFailed";
// The prompt does not fit the model's context.
inline constexpr std::string_view contextOverflow = "contextOverflow";
// The engine failed in any other way, or the run was cancelled by the time the engine returned.
inline constexpr std::string_view generateFailed = "generateFailed";
// The output guard found the dictation's output damaged; the raw text is served.
inline constexpr std::string_view modelRejectedStructural = "modelRejectedStructural";
// The model's text is used.
inline constexpr std::string_view modelRan = "modelRan";

} // namespace PolishPath

} // namespace tessary
