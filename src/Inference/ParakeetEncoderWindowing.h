#pragma once

#include <cstdint>

namespace tessary::inference {

// How a long take is encoded. Attention costs the square of the encoder steps (80 ms each), so a take of
// more than `wholeSteps` steps is encoded in windows: each window yields `coreSteps` steps of output and is
// run with up to `contextSteps` more steps of input on either side, whose outputs are dropped. The cores
// tile the take without gap or overlap and are joined into one sequence, which is decoded once, so no word
// is doubled or lost at a seam.
struct ParakeetEncoderWindowing {
    std::int64_t wholeSteps = 500; // 40 s
    std::int64_t coreSteps = 375; // 30 s
    std::int64_t contextSteps = 50; // 4 s
};

} // namespace tessary::inference
