#pragma once

namespace tessary {

// The progress a polish run reports: no model work (or model work that ended in failure), loading the tier or
// preparing a prompt prefix, and generating.
enum class PolishStage { idle, loading, generating };

} // namespace tessary
