#pragma once

#include "Foundation/Async.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// One HTTP GET through libcurl on a thread of its own, so the waiting task never blocks its executor. A
// cancellation of the waiting task aborts the transfer and surfaces as CancellationError; transport
// failures are UrlLoadingError. At most five redirects are followed, and only to https, except that a
// plain-http request to the loopback interface (a local test service) may be redirected to plain http.
class HttpGet {
public:
    static constexpr long maximumRedirects = 5;
    // The largest body text() keeps; a longer one fails the request.
    static constexpr std::size_t textLimit = 1 << 20;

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
    // The whole body in memory, with the status. A body above textLimit throws UrlLoadingError.
    static Async<std::pair<long, std::string>> text(Request request);

    // The protocols a redirect of a request for `url` may lead to, in libcurl's notation.
    static std::string redirectProtocols(std::string_view url);
};

} // namespace tessary
