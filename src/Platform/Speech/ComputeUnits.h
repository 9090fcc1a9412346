#pragma once

namespace tessary::platform {

// Where the speech runtime runs one model part. The raw values are the ones logged.
enum class ComputeUnits { cpuOnly = 0, cpuAndGPU = 1, all = 2, cpuAndNeuralEngine = 3 };

} // namespace tessary::platform
