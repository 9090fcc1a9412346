#include "Platform/Http/CurlHttpClient.h"

#include "Foundation/Completion.h"
#include "Foundation/Logger.h"
#include "Foundation/Runtime.h"
#include "Platform/Http/UrlLoadingError.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <curl/curl.h>
#include <map>
#include <optional>

namespace tessary::platform {

namespace {

const Logger& curlHttpLog()
{
    static const Logger log("wordmere", "http");
    return log;
}

using CurlHandler = boost::asio::any_completion_handler<void(std::exception_ptr, HttpClient::Outcome)>;

UrlLoadingError::Code curlCodeOf(CURLcode code)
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
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return Code::secureConnectionFailed;
    default:
        return Code::other;
    }
}

std::string lowercased(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(std::string_view text)
{
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

struct CurlHttpClient::Transfer {
    HttpRequest request;
    Receiver receiver;
    // Emplaced, not assigned: this Boost's move assignment of a type-erased handler recurses.
    std::optional<CurlHandler> handler;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string range;
    std::string redirects;
    HttpResponseHead head;
    bool headDelivered = false;
    bool stopped = false;
    std::atomic<bool> cancelled { false };

    ~Transfer()
    {
        curl_slist_free_all(headerList);
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }

    // Hands the head to the receiver once, before the first piece of the body or at the end.
    bool deliverHead()
    {
        if (headDelivered) {
            return true;
        }
        headDelivered = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &head.status);
        return !receiver.head || receiver.head(head);
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new answer begins (after a redirect or an interim answer): forget the earlier one's fields.
            transfer.head.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            transfer.head.headers[lowercased(std::string(line.substr(0, colon)))]
                = trimmed(line.substr(colon + 1));
        }
        return size * count;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        if (transfer.cancelled) {
            return 0;
        }
        if (!transfer.deliverHead()
            || (transfer.receiver.body && !transfer.receiver.body(std::string_view(data, size * count)))) {
            transfer.stopped = true;
            return 0;
        }
        return size * count;
    }

    void configure()
    {
        easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        redirects = CurlHttpClient::redirectProtocols(request.url);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, CurlHttpClient::maximumRedirects);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirects.c_str());
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!request.certificateAuthorities.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, request.certificateAuthorities.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // A connection is not kept for a later request: servers see every transfer end with its request.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        auto idle = long(request.idleTimeout.count());
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, idle);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idle);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, CurlHttpClient::receiveBufferBytes);
        if (request.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        if (!request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        }
        for (const auto& [name, value] : request.headers) {
            headerList = curl_slist_append(headerList, fmt::format("{}: {}", name, value).c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        if (request.range) {
            range = fmt::format("{}-{}", request.range->first, request.range->second);
            curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
        }
    }

    void finish(CURLcode result)
    {
        if (cancelled) {
            detail::complete(std::move(*handler), std::make_exception_ptr(CancellationError()), Outcome {});
            return;
        }
        if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && stopped)) {
            curlHttpLog().error("http: {} failed: {}", request.url, curl_easy_strerror(result));
            detail::complete(std::move(*handler),
                std::make_exception_ptr(UrlLoadingError(curlCodeOf(result))), Outcome {});
            return;
        }
        if (!stopped) {
            stopped = !deliverHead();
        }
        detail::complete(std::move(*handler), std::exception_ptr(), Outcome { head.status, stopped });
    }
};

CurlHttpClient::CurlHttpClient()
{
    // Completions go to the shared pool: made first, it is destroyed only after this client's thread ended.
    Runtime::shared();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::shared()
{
    static CurlHttpClient client;
    return client;
}

Async<HttpClient::Outcome> CurlHttpClient::perform(HttpRequest request, Receiver receiver)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->receiver = std::move(receiver);
    auto initiate = [this, transfer](auto handler) {
        // The stored handler connects a cancellation state of its own to the caller's slot, so the abort is
        // hooked to its slot once it is stored; hooked before, it would be replaced.
        transfer->handler.emplace(std::move(handler));
        auto slot = boost::asio::get_associated_cancellation_slot(*transfer->handler);
        if (slot.is_connected()) {
            slot.assign([this, weak = std::weak_ptr<Transfer>(transfer)](boost::asio::cancellation_type) {
                if (auto held = weak.lock()) {
                    held->cancelled = true;
                    wake();
                }
            });
        }
        start(transfer);
    };
    co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>,
        void(std::exception_ptr, Outcome)>(std::move(initiate), boost::asio::use_awaitable);
}

void CurlHttpClient::start(std::shared_ptr<Transfer> transfer)
{
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    wake();
}

void CurlHttpClient::wake()
{
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::run()
{
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::shared_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> arrived;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
            arrived.swap(incoming_);
        }
        for (auto& transfer : arrived) {
            transfer->configure();
            curl_multi_add_handle(multi, transfer->easy);
            active.emplace(transfer->easy, std::move(transfer));
        }
        for (auto entry = active.begin(); entry != active.end();) {
            if (entry->second->cancelled) {
                curl_multi_remove_handle(multi, entry->first);
                entry->second->finish(CURLE_ABORTED_BY_CALLBACK);
                entry = active.erase(entry);
            } else {
                ++entry;
            }
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (auto* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            auto found = active.find(message->easy_handle);
            curl_multi_remove_handle(multi, message->easy_handle);
            if (found != active.end()) {
                found->second->finish(message->data.result);
                active.erase(found);
            }
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        transfer->cancelled = true;
        transfer->finish(CURLE_ABORTED_BY_CALLBACK);
    }
}

std::string CurlHttpClient::redirectProtocols(std::string_view url)
{
    for (std::string_view loopback : { "http://127.0.0.1:", "http://127.0.0.1/",
             "http://localhost:", "http://localhost/", "http://[::1]:", "http://[::1]/" }) {
        if (url.starts_with(loopback)) {
            return "http,https";
        }
    }
    return "https";
}

} // namespace tessary::platform
