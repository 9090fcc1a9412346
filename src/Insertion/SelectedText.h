#pragma once

#include "Insertion/AppContext.h"

#include <string>

namespace tessary {

// A selection read from a target: the text exactly as read (not trimmed) and the context it was read in.
struct SelectedText {
    std::string text;
    AppContext context;
};

} // namespace tessary
