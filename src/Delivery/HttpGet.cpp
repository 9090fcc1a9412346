#include "Delivery/HttpGet.h"

#include "Platform/Http/HttpClient.h"
#include "Platform/Http/UrlLoadingError.h"

#include <memory>

namespace tessary {

platform::HttpRequest HttpGet::Request::httpRequest() const
{
    platform::HttpRequest request;
    request.url = url;
    request.range = range;
    request.idleTimeout = timeout;
    return request;
}

Async<long> HttpGet::perform(Request request, Sink sink)
{
    platform::HttpClient::Receiver receiver { nullptr, std::move(sink) };
    // Named: g++ 12 destroys temporaries of a co_await expression twice.
    auto httpRequest = request.httpRequest();
    auto outcome
        = co_await platform::HttpClient::shared().perform(std::move(httpRequest), std::move(receiver));
    co_return outcome.status;
}

Async<std::pair<long, std::string>> HttpGet::text(Request request)
{
    struct Body {
        std::string text;
        bool overflowed = false;
    };
    auto body = std::make_shared<Body>();
    Sink sink = [body](std::string_view piece) {
        if (body->text.size() + piece.size() > textLimit) {
            body->overflowed = true;
            return false;
        }
        body->text.append(piece);
        return true;
    };
    auto status = co_await perform(std::move(request), std::move(sink));
    if (body->overflowed) {
        throw platform::UrlLoadingError(platform::UrlLoadingError::Code::badServerResponse);
    }
    co_return std::make_pair(status, std::move(body->text));
}

} // namespace tessary
