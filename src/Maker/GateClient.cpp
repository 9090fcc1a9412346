#include "Maker/GateClient.h"

namespace tessary {

namespace {

std::string sentence(GateClient::GateError::Kind kind, long status)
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

} // namespace

GateClient::GateError::GateError(Kind kind, long status)
    : std::runtime_error(sentence(kind, status))
    , kind_(kind)
    , status_(status)
{
}

GateClient::GateClient(std::string baseURL)
    : baseURL_(std::move(baseURL))
{
    if (!baseURL_.empty() && !baseURL_.ends_with('/')) {
        baseURL_ += '/';
    }
}

GateClient GateClient::live()
{
    return GateClient(TESSARY_SERVICE_BASE_URL);
}

std::string GateClient::url(const std::string& path) const
{
    if (baseURL_.empty()) {
        throw GateError(GateError::Kind::notConfigured);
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

HttpGet::Request GateClient::modelRequest(const std::string& tier) const
{
    return { url("v1/model/" + tier), std::chrono::seconds(60), std::nullopt };
}

} // namespace tessary
