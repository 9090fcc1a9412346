#pragma once

#include <functional>

namespace wordmere {

// Supplied by the caller of a long engine pass: returns true once the work that runs the pass has been
// cancelled. An empty check never cancels.
using CancellationCheck = std::function<bool()>;

} // namespace wordmere
