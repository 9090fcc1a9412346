#pragma once

#include "Foundation/Logger.h"

namespace tessary::platform {

// The log of the keychain layer.
inline const Logger& keychainLog()
{
    static const Logger log("wordmere", "keychain");
    return log;
}

} // namespace tessary::platform
