#pragma once

#include "Platform/Http/HttpClient.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tessary::platform {

// HttpClient on one libcurl multi handle driven by a thread of its own; completions are posted to the
// waiting task's executor. Certificates are always checked. At most five redirects are followed, and only
// to https, except that a plain-http request to the loopback interface (a local service) may be redirected
// to plain http.
class CurlHttpClient final : public HttpClient {
public:
    static constexpr long maximumRedirects = 5;
    // Bytes a transfer reads from its connection at a time, and so the largest piece handed to a receiver:
    // large model bodies arrive in a few thousand pieces instead of tens of thousands.
    static constexpr long receiveBufferBytes = 256 * 1024;

    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    Async<Outcome> perform(HttpRequest request, Receiver receiver) override;

    // The protocols a redirect of a request for `url` may lead to, in libcurl's notation.
    static std::string redirectProtocols(std::string_view url);

    struct Transfer;

private:
    void start(std::shared_ptr<Transfer> transfer);
    void wake();
    void run();

    void* multi_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace tessary::platform
