// The maker-service client against a service on 127.0.0.1: the manifest fetch and the feedback report.
#include "Foundation/Logger.h"
#include "Foundation/MemorySettingsStore.h"
#include "Maker/GateClient.h"
#include "Platform/Http/UrlLoadingError.h"
#include "Platform/Keychain/FakeKeychain.h"
#include "Platform/Keychain/KeychainStore.h"
#include "support/GateService.h"
#include "support/MainLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

namespace tessary {
namespace {

using Json = nlohmann::json;

class GateClientTest : public ::testing::Test {
protected:
    testing::GateService service;
    ScopedLogCapture log;
    std::optional<std::string> deviceID;

    GateClient client()
    {
        GateClient::Installation installation { "2.4.1", [this] { return deviceID; },
            [] { return std::string("Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64"); } };
        return GateClient(service.baseURL(), std::move(installation));
    }

    RemoteManifest fetch()
    {
        auto gate = client();
        return testing::runOnMain(
            [&]() -> Async<RemoteManifest> { co_return co_await gate.fetchRemoteManifest(); });
    }

    bool send(std::string kind, std::string message, std::optional<std::string> email)
    {
        auto gate = client();
        return testing::runOnMain([&]() -> Async<bool> {
            co_return co_await gate.sendFeedback(std::move(kind), std::move(message), std::move(email));
        });
    }

    // The last report the service received.
    Json report()
    {
        auto received = service.feedback();
        EXPECT_FALSE(received.empty());
        return received.empty() ? Json() : Json::parse(received.back().body);
    }
};

TEST_F(GateClientTest, AManifestAnsweredWith200Decodes)
{
    service.answerManifest({ 200,
        R"({"schema":3,"tiers":{"qwen4b":{"version":"2","key":"k","bytes":5000000000,"sha256":"ab"}}})" });
    auto manifest = fetch();
    EXPECT_EQ(manifest.schema, 3);
    ASSERT_TRUE(manifest.tiers.contains("qwen4b"));
    EXPECT_EQ(manifest.tiers.at("qwen4b").bytes, 5'000'000'000);
    EXPECT_EQ(manifest.tiers.at("qwen4b").displayName, "D1 Azu");
}

TEST_F(GateClientTest, EveryOtherStatusIsAnHttpStatusError)
{
    for (int status : { 204, 304, 500, 201 }) {
        service.answerManifest({ status, status == 500 || status == 201 ? R"({"schema":1})" : "" });
        try {
            fetch();
            ADD_FAILURE() << "status " << status << " decoded";
        } catch (const GateClient::GateError& error) {
            EXPECT_EQ(error.kind(), GateClient::GateError::Kind::httpStatus) << status;
            EXPECT_EQ(error.status(), status);
        }
    }
    EXPECT_EQ(service.manifestRequests(), 4);
    EXPECT_TRUE(log->records().empty());
}

TEST_F(GateClientTest, ABodyThatIsNotAnObjectIsTheDecodersError)
{
    for (const char* body : { "[1,2]", "\"schema\"", "<html>", R"({"schema":"1"})" }) {
        service.answerManifest({ 200, body });
        EXPECT_THROW(fetch(), RemoteManifest::DecodingError) << body;
    }
}

TEST_F(GateClientTest, ADroppedConnectionIsTheTransportsError)
{
    service.answerManifest({ 200, "", true });
    EXPECT_THROW(fetch(), platform::UrlLoadingError);
}

TEST_F(GateClientTest, AReportCarriesExactlyTheAllowedKeysAsJson)
{
    deviceID = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    EXPECT_TRUE(send("bug", "It crashed", "me@example.org"));
    auto received = service.feedback();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].contentType, "application/json");
    auto body = Json::parse(received[0].body);
    std::set<std::string> keys;
    for (const auto& [key, value] : body.items()) {
        keys.insert(key);
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(keys,
        (std::set<std::string> { "kind", "message", "email", "app_version", "os_version", "device_hash" }));
    EXPECT_EQ(body["kind"], "bug");
    EXPECT_EQ(body["message"], "It crashed");
    EXPECT_EQ(body["email"], "me@example.org");
    EXPECT_EQ(body["app_version"], "2.4.1");
    EXPECT_EQ(body["os_version"], "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64");
    EXPECT_EQ(log->count("feedback response status=200", LogLevel::info), 1u);
}

TEST_F(GateClientTest, OnlyStatus200IsASuccess)
{
    struct Case {
        int status;
        std::string body;
        bool expected;
    };
    const std::vector<Case> cases = {
        { 200, R"({"ok":false})", true },
        { 200, "", true },
        { 201, "", false },
        { 204, "", false },
        { 500, "", false },
    };
    for (const auto& [status, body, expected] : cases) {
        log->clear();
        service.answerFeedback({ status, body });
        EXPECT_EQ(send("feedback", "hello", std::nullopt), expected) << status;
        EXPECT_EQ(log->count("feedback response status=" + std::to_string(status), LogLevel::info), 1u);
    }
}

TEST_F(GateClientTest, ADroppedConnectionIsAFailureWithTheErrorLine)
{
    service.answerFeedback({ 200, "", true });
    EXPECT_FALSE(send("feedback", "my secret words", "me@example.org"));
    EXPECT_EQ(log->count("feedback send failed: <private>", LogLevel::error), 1u);
    EXPECT_EQ(log->count("my secret words"), 0u);
    EXPECT_EQ(log->count("feedback response status="), 0u);
    for (const auto& record : log->records()) {
        if (record.message == "feedback send failed: <private>") {
            EXPECT_EQ(record.category, "gate");
        }
    }
}

TEST_F(GateClientTest, TheEmailIsSentAsGivenUnlessAbsentOrEmpty)
{
    struct Case {
        std::optional<std::string> email;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        { std::nullopt, std::nullopt },
        { "", std::nullopt },
        { "  ", "  " },
        { " me@example.org ", " me@example.org " },
    };
    for (const auto& [email, expected] : cases) {
        ASSERT_TRUE(send("feedback", "hi", email));
        auto body = report();
        if (expected) {
            EXPECT_EQ(body.value("email", "(none)"), *expected);
        } else {
            EXPECT_FALSE(body.contains("email")) << body.dump();
        }
    }
}

TEST_F(GateClientTest, TheMessageIsCutToItsFirst4000WholeCharacters)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string message;
    for (int index = 0; index < 4'500; ++index) {
        message += family;
    }
    ASSERT_TRUE(send("feedback", message, std::nullopt));
    auto sent = report()["message"].get<std::string>();
    EXPECT_EQ(sent.size(), 4'000 * family.size());
    EXPECT_EQ(sent, message.substr(0, sent.size()));
}

TEST_F(GateClientTest, InvalidUtf8IsNotSent)
{
    EXPECT_FALSE(send("feedback", "broken \xFF\xFE text", std::nullopt));
    EXPECT_FALSE(send("feedback", "fine", "\xC3("));
    EXPECT_TRUE(service.feedback().empty());
    EXPECT_TRUE(log->records().empty());
}

TEST_F(GateClientTest, TheDeviceHashIsTwelveHexDigitsOfAStoredIdentifier)
{
    for (const std::optional<std::string>& identifier :
        { std::optional<std::string>(), std::optional<std::string>("") }) {
        deviceID = identifier;
        ASSERT_TRUE(send("feedback", "hi", std::nullopt));
        EXPECT_FALSE(report().contains("device_hash"));
    }

    platform::FakeKeychain keychain;
    MemorySettingsStore defaults;
    platform::KeychainStore store(keychain, defaults);
    store.setDeviceID("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    GateClient::Installation installation { std::nullopt, [&store] { return store.deviceID(); }, nullptr };
    GateClient gate(service.baseURL(), std::move(installation));
    std::vector<std::string> hashes;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(testing::runOnMain(
            [&]() -> Async<bool> { co_return co_await gate.sendFeedback("bug", "hi", std::nullopt); }));
        hashes.push_back(report().value("device_hash", ""));
    }
    EXPECT_TRUE(std::regex_match(hashes[0], std::regex("[0-9a-f]{12}"))) << hashes[0];
    EXPECT_EQ(hashes[0], hashes[1]);
    // The first six bytes of SHA-256("3F2504E0-4F89-11D3-9A0C-0305E82C3301").
    EXPECT_EQ(hashes[0], "4ce2fd613784");
}

} // namespace
} // namespace tessary
