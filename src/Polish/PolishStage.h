#pragma once

namespace tessary {

// The model work of a polish as it is reported to the caller: none (or ended in failure), loading the tier
// or preparing a prompt prefix, and generating.
enum class PolishStage { idle, loading, generating };

} // namespace tessary
