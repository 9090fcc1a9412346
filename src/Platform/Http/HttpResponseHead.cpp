#include "Platform/Http/HttpResponseHead.h"

#include <algorithm>
#include <cctype>

namespace tessary::platform {

std::optional<std::string> HttpResponseHead::header(std::string_view name) const
{
    std::string key(name);
    std::transform(
        key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto found = headers.find(key);
    if (found == headers.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace tessary::platform
