#pragma once

// The one model service of the tests: a cpp-httplib server on 127.0.0.1 that serves the maker's manifest
// and one archive, started and stopped with the fixture that owns it.
#include "Maker/RemoteAsset.h"
#include "Platform/Crypto/Sha256.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessary::testing {

// A model service: the manifest and one archive, with statuses to answer the model requests with first.
class ModelService {
public:
    ModelService()
    {
        server_.Get("/v1/manifest", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            response.set_content(manifest_, "application/json");
        });
        server_.Get(
            R"(/v1/model/([a-z-]+))", [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard lock(mutex_);
                ++modelRequests_;
                tiers_.push_back(request.matches[1]);
                if (!statuses_.empty()) {
                    response.status = statuses_.front();
                    statuses_.pop_front();
                    return;
                }
                response.set_content(archive_, "application/gzip");
            });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~ModelService()
    {
        server_.stop();
        thread_.join();
    }

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // Serves the archive under an asset of the manifest, with its digest in upper case.
    RemoteAsset offer(
        const std::string& field, std::string archive, std::optional<std::string> sha256 = std::nullopt)
    {
        RemoteAsset asset { "1.0", "speech-" + field, std::int64_t(archive.size()),
            sha256.value_or(platform::Sha256::hex(platform::Sha256::digest(archive))) };
        std::transform(asset.sha256.begin(), asset.sha256.end(), asset.sha256.begin(),
            [](unsigned char c) { return char(std::toupper(c)); });
        std::lock_guard lock(mutex_);
        archive_ = std::move(archive);
        manifest_ = nlohmann::json {
            { field,
                { { "version", asset.version }, { "key", asset.key }, { "bytes", asset.bytes },
                    { "sha256", asset.sha256 } } }
        }.dump();
        return asset;
    }
    void answerFirst(std::vector<int> statuses)
    {
        std::lock_guard lock(mutex_);
        statuses_.assign(statuses.begin(), statuses.end());
    }
    int modelRequests() const
    {
        std::lock_guard lock(mutex_);
        return modelRequests_;
    }
    // The names the model requests asked for, in order.
    std::vector<std::string> requestedModels() const
    {
        std::lock_guard lock(mutex_);
        return tiers_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string manifest_ = "{}";
    std::string archive_;
    std::deque<int> statuses_;
    int modelRequests_ = 0;
    std::vector<std::string> tiers_;
};

} // namespace tessary::testing
