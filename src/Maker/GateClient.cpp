#include "Maker/GateClient.h"

#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Foundation/OperatingSystemVersion.h"
#include "Foundation/Strings.h"
#include "Maker/ModelServiceAddress.h"
#include "Platform/Crypto/Sha256.h"
#include "Platform/Http/HttpClient.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <memory>

namespace tessary {

namespace {

const Logger& gateLog()
{
    static const Logger log("wordmere", "gate");
    return log;
}

std::string gateErrorSentence(GateClient::GateError::Kind kind, long status)
{
    switch (kind) {
    case GateClient::GateError::Kind::httpStatus:
        return "The model service answered with status " + std::to_string(status) + ".";
    case GateClient::GateError::Kind::badResponse:
        return "The model service sent a response that is not HTTP.";
    case GateClient::GateError::Kind::notConfigured:
        return "This build has no model service address.";
    }
    return {};
}

// Every byte but the unreserved characters as %XX, so that "/" and "?" cannot leave the path component;
// "." and ".." are encoded whole, so that they cannot climb the path either.
std::string pathComponent(std::string_view text)
{
    bool dotsOnly
        = !text.empty() && text.size() <= 2 && text.find_first_not_of('.') == std::string_view::npos;
    std::string encoded;
    for (unsigned char c : text) {
        bool unreserved = std::isalnum(c) || c == '-' || c == '_' || c == '~' || (c == '.' && !dotsOnly);
        if (unreserved && c < 0x80) {
            encoded += char(c);
        } else {
            encoded += fmt::format("%{:02X}", c);
        }
    }
    return encoded;
}

std::optional<std::string> deviceHash(const GateClient::Installation& installation)
{
    auto identifier = installation.deviceID ? installation.deviceID() : std::nullopt;
    if (!identifier || identifier->empty()) {
        return std::nullopt;
    }
    return platform::Sha256::hex(platform::Sha256::digest(*identifier)).substr(0, 12);
}

} // namespace

GateClient::GateError::GateError(Kind kind, long status, std::optional<std::string> reason)
    : std::runtime_error(reason ? std::move(*reason) : gateErrorSentence(kind, status))
    , kind_(kind)
    , status_(status)
{
}

GateClient::GateClient(std::string baseURL, Installation installation)
    : baseURL_(std::move(baseURL))
    , installation_(std::move(installation))
{
    if (!baseURL_.empty() && !baseURL_.ends_with('/')) {
        baseURL_ += '/';
    }
    if (!installation_.appVersion) {
        installation_.appVersion = BuildInfo::compiled().version;
    }
    if (!installation_.osVersion) {
        installation_.osVersion = [] { return operatingSystemVersion(); };
    }
}

GateClient::GateClient(const ModelServiceAddress& address, Installation installation)
    : GateClient(address.address, std::move(installation))
{
    if (address.address.empty()) {
        refusal_ = address.refusal;
    }
}

GateClient GateClient::live(std::function<std::optional<std::string>()> deviceID)
{
    return GateClient(
        ModelServiceAddress::live(), Installation { std::nullopt, std::move(deviceID), nullptr });
}

std::string GateClient::url(const std::string& path) const
{
    if (baseURL_.empty()) {
        throw GateError(GateError::Kind::notConfigured, 0, refusal_);
    }
    return baseURL_ + path;
}

Async<RemoteManifest> GateClient::fetchRemoteManifest() const
{
    HttpGet::Request request { url("v1/manifest"), std::chrono::seconds(15), std::nullopt };
    auto [status, body] = co_await HttpGet::text(std::move(request));
    if (status == 0) {
        throw GateError(GateError::Kind::badResponse);
    }
    if (status != 200) {
        throw GateError(GateError::Kind::httpStatus, status);
    }
    co_return RemoteManifest::decode(body);
}

Async<std::pair<long, std::string>> GateClient::fetchNotices() const
{
    HttpGet::Request request { url("v1/notices"), std::chrono::seconds(10), std::nullopt };
    co_return co_await HttpGet::text(std::move(request));
}

HttpGet::Request GateClient::modelRequest(const std::string& tier) const
{
    return { url("v1/model/" + pathComponent(tier)), std::chrono::seconds(60), std::nullopt };
}

std::optional<std::string> GateClient::feedbackBody(
    const std::string& kind, const std::string& message, const std::optional<std::string>& email) const
{
    nlohmann::ordered_json body {
        { "kind", kind },
        { "message", firstCharacters(message, messageCharacterLimit) },
    };
    if (email && !email->empty()) {
        body["email"] = *email;
    }
    if (installation_.appVersion && !installation_.appVersion->empty()) {
        body["app_version"] = *installation_.appVersion;
    }
    body["os_version"] = installation_.osVersion();
    if (auto hash = deviceHash(installation_)) {
        body["device_hash"] = *hash;
    }
    try {
        return body.dump();
    } catch (const nlohmann::json::type_error&) {
        return std::nullopt;
    }
}

Async<bool> GateClient::sendFeedback(
    std::string kind, std::string message, std::optional<std::string> email) const
{
    if (baseURL_.empty()) {
        co_return false;
    }
    auto body = feedbackBody(kind, message, email);
    if (!body) {
        co_return false;
    }
    platform::HttpRequest request;
    request.url = url("v1/feedback");
    request.method = "POST";
    request.headers = { { "Content-Type", "application/json" } };
    request.body = std::move(*body);
    request.idleTimeout = std::chrono::seconds(15);
    // The answer's body is never read.
    platform::HttpClient::Receiver receiver { nullptr, [](std::string_view) { return true; } };
    long status = 0;
    try {
        auto outcome
            = co_await platform::HttpClient::shared().perform(std::move(request), std::move(receiver));
        status = outcome.status;
    } catch (...) {
        // The description may carry what the user wrote; our log has no private fields, so it stays out.
        gateLog().error("feedback send failed: <private>");
        co_return false;
    }
    if (status == 0) {
        co_return false;
    }
    gateLog().info("feedback response status={}", status);
    co_return status == 200;
}

} // namespace tessary
