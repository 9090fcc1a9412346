#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary::platform {

// One HTTP request. The time-out is an idle limit: the connection must open within it, and then at least
// one byte must arrive in every such interval; a long transfer that keeps moving never times out.
struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The inclusive byte range to ask for.
    std::optional<std::pair<std::int64_t, std::int64_t>> range;
    std::chrono::seconds idleTimeout { 60 };
    // Certificate authorities to trust instead of the system's; empty for the system's.
    std::filesystem::path certificateAuthorities;
};

} // namespace tessary::platform
