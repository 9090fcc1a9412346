#pragma once

#include <stdexcept>
#include <string>

namespace tessary::platform {

// A transfer that failed below HTTP: no connection, a time-out, a broken reply. The message is one sentence
// for the code; the transport's own text goes to the log.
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
        secureConnectionFailed,
        other,
    };

    explicit UrlLoadingError(Code code);
    Code code() const { return code_; }

    static std::string sentence(Code code);

private:
    Code code_;
};

} // namespace tessary::platform
