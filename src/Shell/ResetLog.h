#pragma once

#include "Foundation/Logger.h"

namespace tessary {

// The log of the local reset's steps.
inline const Logger& resetLog()
{
    static const Logger log("wordmere", "reset");
    return log;
}

} // namespace tessary
