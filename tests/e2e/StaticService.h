#pragma once

#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <string>
#include <thread>

namespace tessary::testing {

// A static file server on 127.0.0.1 over a folder, byte ranges answered as any web server answers them.
class StaticService {
public:
    explicit StaticService(const std::filesystem::path& root)
    {
        server_.set_mount_point("/", root.string());
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StaticService()
    {
        server_.stop();
        thread_.join();
    }
    StaticService(const StaticService&) = delete;
    StaticService& operator=(const StaticService&) = delete;

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace tessary::testing
