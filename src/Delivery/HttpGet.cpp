#include "Delivery/HttpGet.h"

#include "Delivery/UrlLoadingError.h"
#include "Foundation/Completion.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <thread>

namespace tessary {

namespace {

struct Transfer {
    HttpGet::Request request;
    HttpGet::Sink sink;
    std::atomic<bool> cancelled { false };
    bool sinkRefused = false;
};

using Handler = boost::asio::any_completion_handler<void(std::exception_ptr, long)>;

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.cancelled || !transfer.sink(std::string_view(data, size * count))) {
        transfer.sinkRefused = !transfer.cancelled;
        return 0;
    }
    return size * count;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(user)->cancelled ? 1 : 0;
}

UrlLoadingError::Code codeOf(CURLcode code)
{
    using Code = UrlLoadingError::Code;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return Code::timedOut;
    case CURLE_COULDNT_CONNECT:
        return Code::cannotConnectToHost;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Code::cannotFindHost;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return Code::networkConnectionLost;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return Code::badServerResponse;
    default:
        return Code::other;
    }
}

std::exception_ptr run(Transfer& transfer, long& status)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        return std::make_exception_ptr(UrlLoadingError(UrlLoadingError::Code::other, "no HTTP client"));
    }
    auto* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, transfer.request.url.c_str());
    auto redirects = HttpGet::redirectProtocols(transfer.request.url);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, HttpGet::maximumRedirects);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, redirects.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(transfer.request.timeout.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    std::string range;
    if (transfer.request.range) {
        range = fmt::format("{}-{}", transfer.request.range->first, transfer.request.range->second);
        curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
    }
    auto result = curl_easy_perform(handle);
    if (transfer.cancelled) {
        return std::make_exception_ptr(CancellationError());
    }
    if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.sinkRefused)) {
        return std::make_exception_ptr(UrlLoadingError(codeOf(result), curl_easy_strerror(result)));
    }
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return nullptr;
}

} // namespace

Async<long> HttpGet::perform(Request request, Sink sink)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->sink = std::move(sink);
    auto initiate = [transfer](auto handler) {
        auto slot = boost::asio::get_associated_cancellation_slot(handler);
        if (slot.is_connected()) {
            slot.assign([transfer](boost::asio::cancellation_type) { transfer->cancelled = true; });
        }
        std::thread([transfer, handler = Handler(std::move(handler))]() mutable {
            long status = 0;
            auto error = run(*transfer, status);
            detail::complete(std::move(handler), error, status);
        }).detach();
    };
    co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>,
        void(std::exception_ptr, long)>(std::move(initiate), boost::asio::use_awaitable);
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
        throw UrlLoadingError(UrlLoadingError::Code::other, "the response body is larger than 1 MiB");
    }
    co_return std::make_pair(status, std::move(body->text));
}

std::string HttpGet::redirectProtocols(std::string_view url)
{
    for (std::string_view loopback : { "http://127.0.0.1:", "http://127.0.0.1/",
             "http://localhost:", "http://localhost/", "http://[::1]:", "http://[::1]/" }) {
        if (url.starts_with(loopback)) {
            return "http,https";
        }
    }
    return "https";
}

} // namespace tessary
