#pragma once

#include "App/PolishTier.h"
#include "Maker/RemoteManifest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// The size texts of the models page, in decimal units with a point as the decimal separator whatever the
// locale.
namespace ModelSizeText {

// What the speech card assumes when the remote manifest gives no size.
inline constexpr std::int64_t builtInSpeechBytes = 483'307'520;

// Whole megabytes below a gigabyte, halves rounded away from zero ("965 MB", "1000 MB"); gigabytes with one
// decimal from there on ("2.2 GB").
std::string compactSize(std::int64_t bytes);
// "≈" and the approximate size with one decimal ("≈2.2 GB").
std::string approximateSize(double gigabytes);
// The exact unpacked size of the remote manifest when it gives a positive one, else the tier's approximate
// size.
std::string tierDiskSize(const PolishTier& tier, const std::optional<RemoteManifest>& remote);
// The unpacked size of the speech package in use (the worker engine's or the runtime engine's), as given,
// 0 included; the built-in size when the manifest, the package or its size is missing.
std::int64_t speechBytes(const std::optional<RemoteManifest>& remote, bool useGGUFPrototype);

} // namespace ModelSizeText

} // namespace tessary
