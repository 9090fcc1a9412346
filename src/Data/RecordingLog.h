#pragma once

#include "Foundation/Logger.h"

namespace tessary {

// The log the recording store, its ledger and its eraser write to: recordings belong to the dictation.
inline const Logger& recordingLog()
{
    static const Logger log("wordmere", "dictation");
    return log;
}

} // namespace tessary
