// The libcurl client against cpp-httplib servers on 127.0.0.1: the head before the body, a refused body,
// request fields, transport failures, and certificates checked over TLS.
#include "Foundation/Task.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/UrlLoadingError.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <httplib.h>
#include <optional>
#include <string>
#include <thread>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;

template <typename Server> class LoopbackServer {
public:
    template <typename... Args>
    explicit LoopbackServer(Args&&... args)
        : server(std::forward<Args>(args)...)
    {
    }
    ~LoopbackServer()
    {
        server.stop();
        if (thread.joinable()) {
            thread.join();
        }
    }
    void start()
    {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }

    Server server;
    int port = 0;
    std::thread thread;
};

struct Collected {
    HttpResponseHead head;
    std::string body;
    bool headBeforeBody = true;
    HttpClient::Outcome outcome;
};

Collected collect(HttpRequest request, bool takeBody = true)
{
    CurlHttpClient client;
    Collected collected;
    HttpClient::Receiver receiver {
        [&](const HttpResponseHead& head) {
            collected.head = head;
            return takeBody;
        },
        [&](std::string_view piece) {
            collected.headBeforeBody = collected.headBeforeBody && collected.head.status != 0;
            collected.body.append(piece);
            return true;
        },
    };
    collected.outcome = testing::runOnMain(
        [&]() -> Async<HttpClient::Outcome> { co_return co_await client.perform(request, receiver); });
    return collected;
}

class CurlHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        http.server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Method", request.method);
            response.set_header("X-Token", request.get_header_value("X-Token"));
            response.set_content(request.body, "text/plain");
        });
        http.server.Get("/big", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(1 << 26, "application/octet-stream",
                [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                    std::string block(1 << 16, 'b');
                    sent += block.size();
                    return sink.write(block.data(), block.size());
                });
        });
        // A body that trickles: a small piece every 20 ms, until the client goes away.
        http.server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                1 << 26, "application/octet-stream",
                [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(20ms);
                    std::string block(64, 's');
                    sent += block.size();
                    return sink.write(block.data(), block.size());
                },
                [this](bool) { slowEnded = true; });
        });
        http.start();
    }
    std::string url(const std::string& path)
    {
        return "http://127.0.0.1:" + std::to_string(http.port) + path;
    }

    LoopbackServer<httplib::Server> http;
    std::atomic<std::size_t> sent { 0 };
    std::atomic<bool> slowEnded { false };
};

TEST_F(CurlHttpClientTest, SendsMethodHeadersAndBodyAndHandsTheHeadOverFirst)
{
    HttpRequest request { url("/echo") };
    request.method = "POST";
    request.headers = { { "X-Token", "abc" }, { "Content-Type", "text/plain" } };
    request.body = "hello";
    auto collected = collect(request);
    EXPECT_EQ(collected.outcome.status, 200);
    EXPECT_FALSE(collected.outcome.stopped);
    EXPECT_EQ(collected.head.header("x-method"), "POST");
    EXPECT_EQ(collected.head.header("X-TOKEN"), "abc");
    EXPECT_EQ(collected.body, "hello");
    EXPECT_TRUE(collected.headBeforeBody);
}

TEST_F(CurlHttpClientTest, ARefusedBodyEndsTheTransferAsAResult)
{
    auto collected = collect(HttpRequest { url("/big") }, false);
    EXPECT_EQ(collected.outcome.status, 200);
    EXPECT_TRUE(collected.outcome.stopped);
    EXPECT_TRUE(collected.body.empty());
    EXPECT_LT(sent.load(), std::size_t(1) << 26) << "the body was not read to its end";
}

TEST_F(CurlHttpClientTest, ACancelledTaskAbortsTheTransferInFlight)
{
    CurlHttpClient client;
    std::atomic<std::size_t> received { 0 };
    HttpClient::Receiver receiver { nullptr, [&](std::string_view piece) {
                                       received += piece.size();
                                       return true;
                                   } };
    auto task = spawn(mainExecutor(), [&]() -> Async<HttpClient::Outcome> {
        // Named: g++ 12 destroys temporaries of a co_await expression twice.
        HttpRequest request { url("/slow") };
        co_return co_await client.perform(std::move(request), receiver);
    });
    ASSERT_TRUE(testing::pumpUntil([&] { return received > 0; }));
    task.cancel();
    ASSERT_TRUE(testing::pumpUntil([&] { return task.isFinished(); }));
    EXPECT_THROW(task.get(), CancellationError);
    EXPECT_TRUE(testing::pumpUntil([&] { return slowEnded.load(); })) << "the server saw the client go";
    EXPECT_LT(sent.load(), std::size_t(1) << 20);
}

TEST_F(CurlHttpClientTest, ATransportFailureIsOneSentence)
{
    HttpRequest request { "http://127.0.0.1:1/closed" };
    try {
        collect(request);
        ADD_FAILURE() << "a closed port answered";
    } catch (const UrlLoadingError& error) {
        EXPECT_EQ(error.code(), UrlLoadingError::Code::cannotConnectToHost);
        EXPECT_STREQ(error.what(), "The download server could not be reached.");
    }
}

// An https server on 127.0.0.1 with a certificate made for the test by `openssl req`.
class CurlHttpClientTlsTest : public ::testing::Test {
protected:
    CurlHttpClientTlsTest()
    {
        auto command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                       "subjectAltName=IP:127.0.0.1 -keyout '"
            + key + "' -out '" + certificate + "' 2>/dev/null";
        made = std::system(command.c_str()) == 0;
    }
    void SetUp() override
    {
        ASSERT_TRUE(made) << "openssl req failed";
        https.emplace(certificate.c_str(), key.c_str());
        plain.server.Get("/hello", [this](const httplib::Request&, httplib::Response& response) {
            ++plainRequests;
            response.set_content("in the clear", "text/plain");
        });
        plain.start();
        https->server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secret", "text/plain");
        });
        https->server.Get("/to-plain", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("http://127.0.0.1:" + std::to_string(plain.port) + "/hello");
        });
        https->server.Get("/to-https",
            [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/hello"); });
        https->start();
    }
    std::string url(const std::string& path)
    {
        return "https://127.0.0.1:" + std::to_string(https->port) + path;
    }

    testing::TemporaryFolder folder { "tessary-tls" };
    std::string certificate = (folder / "certificate.pem").string();
    std::string key = (folder / "key.pem").string();
    bool made = false;
    std::optional<LoopbackServer<httplib::SSLServer>> https;
    // Where the https server redirects in the clear.
    LoopbackServer<httplib::Server> plain;
    std::atomic<int> plainRequests { 0 };
};

TEST_F(CurlHttpClientTlsTest, ACertificateIsAcceptedOnlyFromATrustedAuthority)
{
    HttpRequest request { url("/hello") };
    try {
        collect(request);
        ADD_FAILURE() << "an unknown certificate was accepted";
    } catch (const UrlLoadingError& error) {
        EXPECT_EQ(error.code(), UrlLoadingError::Code::secureConnectionFailed);
    }
    request.certificateAuthorities = certificate;
    auto collected = collect(request);
    EXPECT_EQ(collected.outcome.status, 200);
    EXPECT_EQ(collected.body, "secret");
}

TEST_F(CurlHttpClientTlsTest, ARedirectFromHttpsToPlainHttpIsRefused)
{
    HttpRequest request { url("/to-plain") };
    request.certificateAuthorities = certificate;
    EXPECT_THROW(collect(request), UrlLoadingError);
    EXPECT_EQ(plainRequests.load(), 0) << "nothing was asked over plain http";

    request.url = url("/to-https");
    auto collected = collect(request);
    EXPECT_EQ(collected.outcome.status, 200) << "a redirect that stays on https is followed";
    EXPECT_EQ(collected.body, "secret");
}

} // namespace
} // namespace tessary::platform
