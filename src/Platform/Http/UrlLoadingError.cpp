#include "Platform/Http/UrlLoadingError.h"

namespace tessary::platform {

UrlLoadingError::UrlLoadingError(Code code)
    : std::runtime_error(sentence(code))
    , code_(code)
{
}

std::string UrlLoadingError::sentence(Code code)
{
    switch (code) {
    case Code::cancelled:
        return "The download was cancelled.";
    case Code::timedOut:
        return "The download server stopped answering.";
    case Code::networkConnectionLost:
        return "The connection to the download server was lost.";
    case Code::cannotConnectToHost:
        return "The download server could not be reached.";
    case Code::cannotFindHost:
        return "The download server's name is unknown.";
    case Code::dnsLookupFailed:
        return "The download server's name could not be looked up.";
    case Code::notConnectedToInternet:
        return "This computer is not connected to the internet.";
    case Code::resourceUnavailable:
        return "The download is not available right now.";
    case Code::badServerResponse:
        return "The download server sent a broken answer.";
    case Code::dataNotAllowed:
        return "Downloads are not allowed on this connection.";
    case Code::internationalRoamingOff:
        return "Downloads are not allowed while roaming.";
    case Code::secureConnectionFailed:
        return "The download server's identity could not be verified.";
    case Code::other:
        break;
    }
    return "The download failed.";
}

} // namespace tessary::platform
