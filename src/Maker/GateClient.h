#pragma once

#include "Delivery/HttpGet.h"
#include "Foundation/Async.h"
#include "Maker/ModelServiceAddress.h"
#include "Maker/RemoteManifest.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace tessary {

// The client of the maker's web service: the model manifest, the request of a model archive and feedback
// reports. Every endpoint is a path below one base address. Holds no mutable state: copies may be used from
// any thread, and any number of requests may be in flight at once.
class GateClient {
public:
    // The service's failure. The message is for logs; callers word their own sentences.
    class GateError : public std::runtime_error {
    public:
        enum class Kind {
            httpStatus, // an HTTP answer with a status other than 200
            badResponse, // an answer that is not HTTP
            notConfigured, // this build has no service address
        };

        // The message is the kind's sentence, or `reason` when given.
        GateError(Kind kind, long status = 0, std::optional<std::string> reason = std::nullopt);
        Kind kind() const { return kind_; }
        long status() const { return status_; }

    private:
        Kind kind_;
        long status_;
    };

    // What a feedback report says about this installation.
    struct Installation {
        // The application's version; none or empty leaves it out.
        std::optional<std::string> appVersion;
        // The stored device identifier (only a digest of it is sent); empty, or none or empty returned,
        // leaves it out. Called from any thread.
        std::function<std::optional<std::string>()> deviceID;
        // The operating system's version string.
        std::function<std::string()> osVersion;
    };

    // The longest message a report carries, in user-perceived characters.
    static constexpr std::size_t messageCharacterLimit = 4'000;

    // The service at this base address; a missing final "/" is added. An empty address makes every
    // operation fail with notConfigured. The installation's version defaults to this build's, its
    // operating system to the running one's.
    explicit GateClient(std::string baseURL, Installation installation = {});
    // The service at the chosen address; when a run-time address was refused and no other is left, every
    // operation fails with notConfigured carrying the refusal sentence.
    explicit GateClient(const ModelServiceAddress& address, Installation installation = {});
    // The service at this build's address or the run-time one that overrides it, with the installation's
    // device identifier.
    static GateClient live(std::function<std::optional<std::string>()> deviceID = {});

    const std::string& baseURL() const { return baseURL_; }

    // GET <base>v1/manifest with a 15-second time-out. Throws GateError for an answer other than 200, the
    // manifest's DecodingError for a body it cannot decode, and the transport's error unchanged.
    Async<RemoteManifest> fetchRemoteManifest() const;
    // GET <base>v1/notices with a 10-second time-out: the status (0 for an answer that is not HTTP) and the
    // body. Throws the transport's error unchanged.
    Async<std::pair<long, std::string>> fetchNotices() const;
    // The request of a model archive (not sent): GET <base>v1/model/<tier> with a 60-second time-out, the
    // tier percent-encoded so that it stays one path component.
    HttpGet::Request modelRequest(const std::string& tier) const;
    // POSTs a report to <base>v1/feedback; true only when the service answers 200. Never throws: a report
    // that cannot be encoded is not sent, a failed send is logged.
    Async<bool> sendFeedback(std::string kind, std::string message, std::optional<std::string> email) const;

    // The report's JSON body, keys in the order written; none when the text is not valid UTF-8.
    std::optional<std::string> feedbackBody(
        const std::string& kind, const std::string& message, const std::optional<std::string>& email) const;

private:
    std::string url(const std::string& path) const;

    std::string baseURL_;
    Installation installation_;
    std::optional<std::string> refusal_;
};

} // namespace tessary
