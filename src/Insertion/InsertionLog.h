#pragma once

#include "Foundation/Logger.h"

#include <string>
#include <vector>

namespace tessary {

// The log of text insertion: subsystem "wordmere", category "dictation".
const Logger& insertionLog();

// A role descriptor as log lines show it: the entries joined with "+".
std::string joinedRoles(const std::vector<std::string>& roleDescriptor);

} // namespace tessary
