// HTTP GETs against a cpp-httplib server on 127.0.0.1: redirect limits, the text cap and parts cut at their
// range.
#include "Delivery/HttpGet.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Foundation/Task.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/UrlLoadingError.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <thread>

namespace tessary {
namespace {

class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Get("/loop", [this](const httplib::Request&, httplib::Response& response) {
            ++loopHits;
            response.set_redirect("/loop");
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        server.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/json", [](std::size_t, httplib::DataSink& sink) {
                    std::string block(64 * 1024, ' ');
                    return sink.write(block.data(), block.size());
                });
        });
        server.Get("/capped", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(HttpGet::textLimit, 'x'), "application/json");
        });
        // A part server that answers every range with the range and then a megabyte it was not asked for.
        server.Get("/archive", [this](const httplib::Request& request, httplib::Response& response) {
            auto range = request.get_header_value("Range");
            std::size_t first = 0;
            std::size_t last = 0;
            std::sscanf(range.c_str(), "bytes=%zu-%zu", &first, &last);
            // cpp-httplib would cut the body to the asked range itself; this server must not.
            const_cast<httplib::Request&>(request).ranges.clear();
            response.status = 206;
            response.set_header("Content-Range",
                "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/"
                    + std::to_string(archive.size()));
            response.set_content(archive.substr(first, last - first + 1) + std::string(1 << 20, '!'),
                "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-http-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        server.stop();
        thread.join();
        std::filesystem::remove_all(folder);
    }

    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    std::string textFailure(const std::string& path)
    {
        try {
            // Named, not a temporary of the co_await: g++ 12 destroys those twice.
            HttpGet::Request request { url(path) };
            testing::runOnMain([&]() -> Async<void> { co_await HttpGet::text(request); });
        } catch (const platform::UrlLoadingError& error) {
            return error.what();
        }
        return "no failure";
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::atomic<int> loopHits { 0 };
    std::string archive = std::string(300'000, 'a') + std::string(300'000, 'b');
    std::filesystem::path folder;
};

TEST_F(HttpGetTest, ARedirectLoopEndsAfterFiveRedirects)
{
    EXPECT_NE(textFailure("/loop"), "no failure");
    EXPECT_EQ(loopHits.load(), 1 + platform::CurlHttpClient::maximumRedirects);
}

TEST_F(HttpGetTest, ARedirectToAnotherProtocolIsRefused)
{
    EXPECT_NE(textFailure("/to-file"), "no failure");
}

TEST_F(HttpGetTest, AnEndlessTextBodyEndsAtTheCap)
{
    EXPECT_EQ(textFailure("/endless"),
        platform::UrlLoadingError::sentence(platform::UrlLoadingError::Code::badServerResponse));
    HttpGet::Request capped { url("/capped") };
    auto [status, body] = testing::runOnMain(
        [&]() -> Async<std::pair<long, std::string>> { co_return co_await HttpGet::text(capped); });
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body.size(), HttpGet::textLimit) << "a body of exactly the cap is kept";
}

TEST_F(HttpGetTest, AnOverLongPartIsCutAtItsRangeAndLeavesNoSideFile)
{
    SegmentedArtifactDownload downloader(folder / "parts", folder / "tmp");
    HttpGet::Request request { url("/archive") };
    auto fetched = testing::runOnMain([&]() -> Async<SegmentedArtifactDownload::FetchedArchive> {
        co_return co_await downloader.fetch(
            request, std::int64_t(archive.size()), "tier-scope", 2, 250'000, nullptr);
    });
    std::ifstream stream(fetched.url, std::ios::binary);
    std::string joined((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(joined.size(), archive.size());
    EXPECT_TRUE(joined == archive) << "each part holds its range and nothing beyond it";
    std::filesystem::remove(fetched.url);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        EXPECT_FALSE(entry.path().string().ends_with(".incoming")) << entry.path();
    }
}

} // namespace
} // namespace tessary
