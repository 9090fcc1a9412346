#pragma once

#include "Foundation/Async.h"
#include "Platform/Http/HttpRequest.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessary {

// GETs of the maker's service through the process's HttpClient. A cancellation of the waiting task aborts
// the transfer and surfaces as CancellationError; transport failures are platform::UrlLoadingError.
class HttpGet {
public:
    // The largest body text() keeps; a longer one fails the request.
    static constexpr std::size_t textLimit = 1 << 20;

    struct Request {
        std::string url;
        // An idle limit: to connect, then for every byte after the last.
        std::chrono::seconds timeout { 60 };
        // The inclusive byte range to ask for.
        std::optional<std::pair<std::int64_t, std::int64_t>> range;

        platform::HttpRequest httpRequest() const;
    };
    // Receives the body in pieces; returns false to abort.
    using Sink = std::function<bool(std::string_view)>;

    // Returns the HTTP status.
    static Async<long> perform(Request request, Sink sink);
    // The whole body in memory, with the status. A body above textLimit throws UrlLoadingError.
    static Async<std::pair<long, std::string>> text(Request request);
};

} // namespace tessary
