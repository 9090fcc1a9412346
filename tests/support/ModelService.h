#pragma once

// The one model service of the tests: a cpp-httplib server on 127.0.0.1 that serves the maker's manifest
// and one archive, the notices and release feeds when given, and takes feedback reports, started and stopped
// with the fixture that owns it. Model requests are answered as asked
// (206 with the range, or 200 with the whole archive), or from a script of answers, one per request.
#include "Maker/RemoteAsset.h"
#include "Platform/Crypto/Sha256.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessary::testing {

// A model service: the manifest and one archive, with answers to give the model requests first.
class ModelService {
public:
    // One scripted answer to a model request.
    struct Answer {
        int status = 0; // 0: the archive as asked, 206 for a range and 200 without
        std::optional<std::string> retryAfter;
        std::optional<std::int64_t> claimedStart; // the start Content-Range names instead of the asked one
        std::size_t extraBytes = 0; // sent beyond the asked range
        std::optional<std::size_t> cutAfter; // the connection closes after this many body bytes
        bool ignoreRange = false; // the whole archive at 200
        std::string errorBody; // the body of an answer with `status`
    };

    ModelService()
    {
        server_.Get("/v1/manifest", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            response.set_content(manifest_, "application/json");
        });
        server_.Get(R"(/v1/(notices|app/linux))",
            [this](const httplib::Request& request, httplib::Response& response) {
                std::lock_guard lock(mutex_);
                auto feed = feeds_.find(request.matches[1]);
                if (feed == feeds_.end()) {
                    response.status = 404;
                    return;
                }
                response.set_content(feed->second, "application/json");
            });
        server_.Post("/v1/feedback", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            feedback_.push_back(request.body);
            response.status = 200;
        });
        server_.Get(R"(/v1/model/([A-Za-z0-9_-]+))",
            [this](const httplib::Request& request, httplib::Response& response) {
                answerModelRequest(request, response);
            });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~ModelService()
    {
        endHeldAnswers();
        server_.stop();
        thread_.join();
    }

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // Serves the archive under an asset of the manifest, with its digest in upper case.
    RemoteAsset offer(
        const std::string& field, std::string archive, std::optional<std::string> sha256 = std::nullopt)
    {
        auto asset = assetOf("speech-" + field, archive, std::move(sha256));
        serve(nlohmann::json { { "schema", 1 }, { field, entryOf(asset) } }, std::move(archive));
        return asset;
    }
    // Serves the archive as the one tier of the manifest's "tiers", under the tier's name.
    RemoteAsset offerTier(const std::string& tier, std::string archive)
    {
        auto asset = assetOf("tier-" + tier, archive, std::nullopt);
        serve(nlohmann::json { { "schema", 1 }, { "tiers", { { tier, entryOf(asset) } } } },
            std::move(archive));
        return asset;
    }
    // Serves a feed below v1/: "notices" or "app/linux".
    void serveFeed(const std::string& path, std::string body)
    {
        std::lock_guard lock(mutex_);
        feeds_[path] = std::move(body);
    }
    void answerFirst(std::vector<int> statuses)
    {
        std::vector<Answer> answers;
        for (auto status : statuses) {
            answers.push_back({ .status = status });
        }
        script(std::move(answers));
    }
    void script(std::vector<Answer> answers)
    {
        std::lock_guard lock(mutex_);
        answers_.assign(answers.begin(), answers.end());
    }
    // The entity tag of the archive; none when nullopt.
    void setETag(std::optional<std::string> etag)
    {
        std::lock_guard lock(mutex_);
        etag_ = std::move(etag);
    }
    // Body bytes per second of every answer from now on; 0 for no limit.
    void limitRate(std::size_t bytesPerSecond)
    {
        std::lock_guard lock(mutex_);
        rate_ = bytesPerSecond;
    }
    // The next archive answer sends this many body bytes, then holds its connection open until
    // `endHeldAnswers`: a transfer stopped there has been sent exactly these bytes.
    void holdNextAnswerAfter(std::size_t bodyBytes)
    {
        std::lock_guard lock(mutex_);
        holdNext_ = bodyBytes;
    }
    // Ends the held answers where they stand; their connections close.
    void endHeldAnswers()
    {
        {
            std::lock_guard lock(mutex_);
            ++holdGeneration_;
        }
        released_.notify_all();
    }
    // The archive answers waiting at their hold.
    int heldAnswers() const
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    // The Range header of every model request, in order ("" when there was none).
    std::vector<std::string> ranges() const
    {
        std::lock_guard lock(mutex_);
        return ranges_;
    }
    // The most archive answers that were being sent at once.
    int peakInFlight() const
    {
        std::lock_guard lock(mutex_);
        return peakInFlight_;
    }
    // The archive answers being sent now.
    int inFlight() const
    {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }
    // Body bytes of model answers the server wrote.
    std::int64_t bodyBytes() const
    {
        std::lock_guard lock(mutex_);
        return bodyBytes_;
    }
    // The bodies of the feedback reports received, in order.
    std::vector<std::string> feedbackReports() const
    {
        std::lock_guard lock(mutex_);
        return feedback_;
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
    static RemoteAsset assetOf(std::string key, const std::string& archive, std::optional<std::string> sha256)
    {
        RemoteAsset asset { "1.0", std::move(key), std::int64_t(archive.size()),
            sha256.value_or(platform::Sha256::hex(platform::Sha256::digest(archive))) };
        std::transform(asset.sha256.begin(), asset.sha256.end(), asset.sha256.begin(),
            [](unsigned char c) { return char(std::toupper(c)); });
        return asset;
    }
    static nlohmann::json entryOf(const RemoteAsset& asset)
    {
        return { { "version", asset.version }, { "key", asset.key }, { "bytes", asset.bytes },
            { "sha256", asset.sha256 } };
    }
    void serve(const nlohmann::json& manifest, std::string archive)
    {
        std::lock_guard lock(mutex_);
        archive_ = std::move(archive);
        manifest_ = manifest.dump();
    }

    void answerModelRequest(const httplib::Request& request, httplib::Response& response)
    {
        std::lock_guard lock(mutex_);
        ++modelRequests_;
        tiers_.push_back(request.matches[1]);
        auto rangeHeader = request.get_header_value("Range");
        ranges_.push_back(rangeHeader);
        // The service answers ranges itself, so that it can answer them wrongly.
        const_cast<httplib::Request&>(request).ranges.clear();
        Answer answer;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        if (answer.status != 0) {
            response.status = answer.status;
            if (answer.retryAfter) {
                response.set_header("Retry-After", *answer.retryAfter);
            }
            response.set_content(answer.errorBody, "text/plain");
            return;
        }
        std::size_t first = 0;
        std::size_t last = archive_.empty() ? 0 : archive_.size() - 1;
        // An open-ended range runs to the end; an If-Range of another entity tag asks for the whole archive.
        auto ifRange = request.get_header_value("If-Range");
        bool sameEntity = ifRange.empty() || (etag_ && ifRange == *etag_);
        bool ranged = !answer.ignoreRange && sameEntity
            && std::sscanf(rangeHeader.c_str(), "bytes=%zu-%zu", &first, &last) >= 1 && first <= last
            && first < archive_.size();
        last = std::min(last, archive_.size() - 1);
        std::string body = ranged ? archive_.substr(first, last - first + 1) : archive_;
        response.status = ranged ? 206 : 200;
        if (ranged) {
            response.set_header("Content-Range",
                "bytes " + std::to_string(answer.claimedStart.value_or(std::int64_t(first))) + "-"
                    + std::to_string(last) + "/" + std::to_string(archive_.size()));
        }
        if (etag_) {
            response.set_header("ETag", *etag_);
        }
        body += std::string(answer.extraBytes, '!');
        auto length = body.size();
        auto sendable = std::min(length, answer.cutAfter.value_or(length));
        auto shared = std::make_shared<std::string>(std::move(body));
        auto holdAt = std::exchange(holdNext_, std::nullopt);
        ++inFlight_;
        peakInFlight_ = std::max(peakInFlight_, inFlight_);
        response.set_content_provider(
            length, "application/gzip",
            [this, shared, sendable, holdAt, rate = rate_](
                std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (holdAt && offset >= *holdAt) {
                    return waitAtHold();
                }
                if (offset >= sendable) {
                    return false;
                }
                auto piece = std::min<std::size_t>(
                    sendable - offset, rate ? std::max<std::size_t>(rate / 20, 1) : 1 << 16);
                if (holdAt) {
                    piece = std::min(piece, *holdAt - offset);
                }
                if (rate) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                if (!sink.write(shared->data() + offset, piece)) {
                    return false;
                }
                std::lock_guard lock(mutex_);
                bodyBytes_ += std::int64_t(piece);
                return true;
            },
            [this](bool) {
                std::lock_guard lock(mutex_);
                --inFlight_;
            });
    }

    // Holds an answer until the held answers end; it ends there.
    bool waitAtHold()
    {
        std::unique_lock lock(mutex_);
        ++held_;
        auto generation = holdGeneration_;
        released_.wait(lock, [&] { return holdGeneration_ != generation; });
        --held_;
        return false;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string manifest_ = R"({"schema":1})";
    std::string archive_;
    std::map<std::string, std::string> feeds_;
    std::vector<std::string> feedback_;
    std::deque<Answer> answers_;
    std::optional<std::string> etag_ = "\"archive-1\"";
    std::size_t rate_ = 0;
    std::optional<std::size_t> holdNext_;
    std::uint64_t holdGeneration_ = 0;
    int held_ = 0;
    std::condition_variable released_;
    std::vector<std::string> ranges_;
    std::int64_t bodyBytes_ = 0;
    int inFlight_ = 0;
    int peakInFlight_ = 0;
    int modelRequests_ = 0;
    std::vector<std::string> tiers_;
};

} // namespace tessary::testing
