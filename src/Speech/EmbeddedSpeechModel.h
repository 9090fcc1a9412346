#pragma once

#include "Foundation/BuildInfo.h"

#include <filesystem>

namespace tessary {

// The system's own English recogniser model is the worker engine's default speech model: when it is
// installed, a descriptor naming it is placed in the worker's model folder, so a fresh machine transcribes
// without a download. Nothing is placed when the build names a GGUF model file.
namespace EmbeddedSpeechModel {

// Writes <models root>/gguf-parakeet/<model file name> when no model file exists yet and the system model is
// installed under `systemRoot`. Returns whether it wrote one; a write failure is logged and ignored.
bool place(const BuildInfo& build, const std::filesystem::path& systemRoot);

} // namespace EmbeddedSpeechModel

} // namespace tessary
