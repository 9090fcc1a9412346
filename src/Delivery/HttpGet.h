#pragma once

#include "Foundation/Async.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// One HTTP GET through libcurl on a thread of its own, so the waiting task never blocks its executor. A
// cancellation of the waiting task aborts the transfer and surfaces as CancellationError; transport
// failures are UrlLoadingError. Redirects are followed.
class HttpGet {
public:
    struct Request {
        std::string url;
        std::chrono::seconds timeout { 60 };
        // The inclusive byte range to ask for.
        std::optional<std::pair<std::int64_t, std::int64_t>> range;
    };
    // Receives the body in pieces; returns false to abort.
    using Sink = std::function<bool(std::string_view)>;

    // Returns the HTTP status.
    static Async<long> perform(Request request, Sink sink);
    // The whole body in memory, with the status.
    static Async<std::pair<long, std::string>> text(Request request);
};

} // namespace tessary
