#pragma once

#include "Foundation/Async.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponseHead.h"

#include <functional>
#include <string_view>

namespace tessary::platform {

// Performs HTTP requests. The receiver's callbacks run on the client's own thread: first the head of the
// answer, then the body in pieces; either may return false to stop the transfer, which then ends as a
// result, not an error. A cancellation of the waiting task aborts the transfer and throws CancellationError;
// transport failures throw UrlLoadingError.
class HttpClient {
public:
    struct Receiver {
        std::function<bool(const HttpResponseHead&)> head;
        std::function<bool(std::string_view)> body;
    };
    struct Outcome {
        long status = 0;
        // The receiver stopped the transfer.
        bool stopped = false;
    };

    virtual ~HttpClient() = default;
    virtual Async<Outcome> perform(HttpRequest request, Receiver receiver) = 0;

    // The process's client over libcurl.
    static HttpClient& shared();
};

} // namespace tessary::platform
