#pragma once

#include "App/WMIcon.h"

#include <string_view>
#include <vector>

namespace tessary {

// The small symbols that controls show beside the line icons (a check mark, a refresh arrow, a warning
// triangle, ...), drawn from our own path data on the icons' 16-unit grid and found by their names.
class Symbol {
public:
    // The symbol of that name, or none.
    static const WMIcon* named(std::string_view name);
    static const std::vector<const WMIcon*>& all();
};

} // namespace tessary
