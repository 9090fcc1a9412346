#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::platform {

// The status line and header fields of the final answer (after redirects), names in lower case.
struct HttpResponseHead {
    long status = 0;
    std::map<std::string, std::string> headers;

    // The value of a header field, looked up without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

} // namespace tessary::platform
