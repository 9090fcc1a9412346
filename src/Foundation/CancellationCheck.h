#pragma once

#include "Foundation/Async.h"

#include <exception>

namespace tessary {

// Whether a caught failure is a cancellation, which is passed on and never shown.
inline bool isCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tessary
