#pragma once

#include "Delivery/HttpGet.h"
#include "Foundation/Async.h"
#include "Maker/RemoteManifest.h"

#include <stdexcept>
#include <string>

namespace tessary {

// The client of the maker's web service, as far as the speech model needs it: the model manifest and the
// request of a model file.
class GateClient {
public:
    class GateError : public std::runtime_error {
    public:
        enum class Kind { httpStatus, badResponse, notConfigured };

        GateError(Kind kind, long status = 0);
        Kind kind() const { return kind_; }
        long status() const { return status_; }

    private:
        Kind kind_;
        long status_;
    };

    // The service at this base address (ending in "/").
    explicit GateClient(std::string baseURL);
    // The service of this build.
    static GateClient live();

    const std::string& baseURL() const { return baseURL_; }

    // GET <base>/v1/manifest with a 15-second time-out.
    Async<RemoteManifest> fetchRemoteManifest() const;
    // The request of a model file (not sent): GET <base>/v1/model/<tier> with a 60-second time-out.
    HttpGet::Request modelRequest(const std::string& tier) const;

private:
    std::string url(const std::string& path) const;

    std::string baseURL_;
};

} // namespace tessary
