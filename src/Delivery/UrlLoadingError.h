#pragma once

#include <stdexcept>
#include <string>

namespace tessary {

// A transfer that failed below HTTP: no connection, a time-out, a broken reply.
class UrlLoadingError : public std::runtime_error {
public:
    enum class Code {
        cancelled,
        timedOut,
        networkConnectionLost,
        cannotConnectToHost,
        cannotFindHost,
        dnsLookupFailed,
        notConnectedToInternet,
        resourceUnavailable,
        badServerResponse,
        dataNotAllowed,
        internationalRoamingOff,
        other,
    };

    UrlLoadingError(Code code, const std::string& detail);
    Code code() const { return code_; }

private:
    Code code_;
};

} // namespace tessary
