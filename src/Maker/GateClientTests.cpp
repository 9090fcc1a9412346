#include "Maker/GateClient.h"
#include "Maker/ModelServiceAddress.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace tessary {
namespace {

TEST(GateClientTests, AModelRequestIsOneComponentBelowTheBase)
{
    struct Case {
        std::string tier;
        std::string path;
    };
    const std::vector<Case> cases = {
        { "qwen4b", "v1/model/qwen4b" },
        { "parakeet-gguf", "v1/model/parakeet-gguf" },
        { "a/b?c", "v1/model/a%2Fb%3Fc" },
        { "x#y z%", "v1/model/x%23y%20z%25" },
        { "v1.2_~", "v1/model/v1.2_~" },
        { "..", "v1/model/%2E%2E" },
        { ".", "v1/model/%2E" },
        { "é", "v1/model/%C3%A9" },
    };
    GateClient gate("https://service.example/api");
    for (const auto& [tier, path] : cases) {
        auto request = gate.modelRequest(tier);
        EXPECT_EQ(request.url, "https://service.example/api/" + path) << tier;
        EXPECT_EQ(request.timeout, std::chrono::seconds(60));
        EXPECT_EQ(request.range, std::nullopt);
    }
}

TEST(GateClientTests, TheBaseAddressEndsInOneSlash)
{
    EXPECT_EQ(GateClient("https://service.example/").baseURL(), "https://service.example/");
    EXPECT_EQ(GateClient("https://service.example").baseURL(), "https://service.example/");
}

TEST(GateClientTests, WithoutAnAddressNothingIsRequested)
{
    GateClient gate("");
    try {
        gate.modelRequest("qwen4b");
        ADD_FAILURE() << "a request without an address";
    } catch (const GateClient::GateError& error) {
        EXPECT_EQ(error.kind(), GateClient::GateError::Kind::notConfigured);
    }
    EXPECT_THROW(
        testing::runOnMain([&]() -> Async<RemoteManifest> { co_return co_await gate.fetchRemoteManifest(); }),
        GateClient::GateError);
    EXPECT_FALSE(testing::runOnMain(
        [&]() -> Async<bool> { co_return co_await gate.sendFeedback("feedback", "hello", std::nullopt); }));
}

TEST(GateClientTests, ARefusedAddressIsNamedWhereTheRequestFails)
{
    const std::string refused = "http://example.org/";
    struct Case {
        std::string build;
        bool fails;
    };
    for (const auto& [build, fails] : { Case { "", true }, Case { "https://service.example/", false } }) {
        const auto address = ModelServiceAddress::choose(build, std::nullopt, refused);
        GateClient gate(address);
        if (!fails) {
            EXPECT_EQ(gate.modelRequest("qwen4b").url, "https://service.example/v1/model/qwen4b");
            continue;
        }
        try {
            gate.modelRequest("qwen4b");
            ADD_FAILURE() << "a request to a refused address";
        } catch (const GateClient::GateError& error) {
            EXPECT_EQ(error.kind(), GateClient::GateError::Kind::notConfigured);
            EXPECT_EQ(std::string(error.what()), *ModelServiceAddress::check(refused));
        }
    }
}

TEST(GateClientTests, AReportLeavesOutAnEmptyVersion)
{
    GateClient gate("https://service.example/", { "", nullptr, [] { return std::string("Linux 6.1"); } });
    EXPECT_EQ(gate.feedbackBody("feedback", "hi", std::nullopt),
        R"({"kind":"feedback","message":"hi","os_version":"Linux 6.1"})");
}

} // namespace
} // namespace tessary
