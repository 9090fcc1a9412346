#pragma once

#include "Foundation/Logger.h"

namespace tessary {

// The log every local store writes to.
inline const Logger& persistenceLog()
{
    static const Logger log("wordmere", "persistence");
    return log;
}

} // namespace tessary
