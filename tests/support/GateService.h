#pragma once

// The maker's service for the client's tests: a cpp-httplib server on 127.0.0.1 that answers the manifest,
// notices, release-feed and feedback endpoints as told and keeps every feedback request it received. Started
// and stopped with the fixture that owns it.
#include <chrono>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessary::testing {

class GateService {
public:
    struct Answer {
        int status = 200;
        std::string body;
        // The connection closes after the head, before the body it announced.
        bool drop = false;
    };
    struct Received {
        std::string contentType;
        std::string body;
    };

    GateService()
    {
        server_.Get("/v1/manifest", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++manifestRequests_;
            give(manifestAnswer_, response);
        });
        server_.Get("/v1/notices", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            give(noticesAnswer_, response);
        });
        server_.Get("/v1/app/linux", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            give(releaseFeedAnswer_, response);
        });
        server_.Post("/v1/feedback", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            received_.push_back({ request.get_header_value("Content-Type"), request.body });
            give(feedbackAnswer_, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~GateService()
    {
        server_.stop();
        thread_.join();
    }

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    void answerManifest(Answer answer)
    {
        std::lock_guard lock(mutex_);
        manifestAnswer_ = std::move(answer);
    }
    void answerNotices(Answer answer)
    {
        std::lock_guard lock(mutex_);
        noticesAnswer_ = std::move(answer);
    }
    void answerReleaseFeed(Answer answer)
    {
        std::lock_guard lock(mutex_);
        releaseFeedAnswer_ = std::move(answer);
    }
    void answerFeedback(Answer answer)
    {
        std::lock_guard lock(mutex_);
        feedbackAnswer_ = std::move(answer);
    }
    std::vector<Received> feedback() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int manifestRequests() const
    {
        std::lock_guard lock(mutex_);
        return manifestRequests_;
    }

private:
    static void give(const Answer& answer, httplib::Response& response)
    {
        response.status = answer.status;
        if (answer.drop) {
            response.set_content_provider(
                1024, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (!answer.body.empty()) {
            response.set_content(answer.body, "application/json");
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    Answer manifestAnswer_ { 200, R"({"schema":1})" };
    Answer noticesAnswer_ { 404, "" };
    Answer releaseFeedAnswer_ { 404, "" };
    Answer feedbackAnswer_;
    std::vector<Received> received_;
    int manifestRequests_ = 0;
};

} // namespace tessary::testing
