// Where redirects may lead, and header lookup without regard to case.
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/HttpResponseHead.h"

#include <gtest/gtest.h>

namespace tessary::platform {
namespace {

TEST(CurlHttpClientRedirects, LeadOnlyToHttpsExceptFromPlainLoopback)
{
    struct Case {
        const char* url;
        const char* protocols;
    };
    const Case cases[] = {
        { "https://gate.example/v1/manifest", "https" },
        { "http://gate.example/v1/manifest", "https" },
        { "http://127.0.0.1:8080/v1/manifest", "http,https" },
        { "http://localhost/v1", "http,https" },
        { "http://[::1]:9/v1", "http,https" },
        { "http://127.0.0.1.gate.example/v1", "https" },
        { "http://localhost.gate.example:80/v1", "https" },
        { "https://127.0.0.1:8080/v1", "https" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurlHttpClient::redirectProtocols(c.url), c.protocols) << c.url;
    }
}

TEST(HttpResponseHead, FindsAFieldWhateverItsCase)
{
    HttpResponseHead head { 206, { { "etag", "\"v1\"" }, { "content-range", "bytes 0-9/10" } } };
    EXPECT_EQ(head.header("ETag"), "\"v1\"");
    EXPECT_EQ(head.header("Content-Range"), "bytes 0-9/10");
    EXPECT_EQ(head.header("Retry-After"), std::nullopt);
}

} // namespace
} // namespace tessary::platform
