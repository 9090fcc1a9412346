#pragma once

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace tessary {

// One notice of the maker's notices feed.
struct Notice {
    // The longest valid id, title and body, in user-perceived characters.
    static constexpr std::size_t idLimit = 64;
    static constexpr std::size_t titleLimit = 120;
    static constexpr std::size_t bodyLimit = 1'000;

    std::string id;
    std::string title;
    std::string body;
    std::string kind; // only "news" is interpreted
    std::string createdAt; // carried, never interpreted
    std::optional<std::string> expiresAt;

    // Within the length limits.
    bool hasValidLengths() const;
    // The expiry lies strictly after `now`; an expiry that is absent or does not parse never comes.
    bool isLive(std::chrono::system_clock::time_point now) const;

    bool operator==(const Notice&) const = default;
};

// Strict: every required key present with its type; "expires_at" may be absent or null.
void from_json(const nlohmann::json& json, Notice& notice);
void to_json(nlohmann::json& json, const Notice& notice);

} // namespace tessary
