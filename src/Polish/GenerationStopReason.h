#pragma once

namespace tessary {

// Why a generation ended: the model's own end, its token budget used up, or its task cancelled.
enum class GenerationStopReason { natural, tokenBudget, cancelled };

} // namespace tessary
