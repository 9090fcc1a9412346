#pragma once

#include <cstdint>

namespace tessary {

// The wired-memory budget, in bytes, held for the large tier on a machine with `physicalMemory` bytes and a
// device working set of `workingSet` bytes (0 without a device): at most half the working set (a quarter of
// memory without one), a quarter of memory, and 2 GiB plus a sixteenth of the memory above 8 GiB, up to 3
// GiB. 0, no reservation, below 8 GiB of memory.
std::uint64_t residencyBudget(std::uint64_t physicalMemory, std::uint64_t workingSet);

} // namespace tessary
