#pragma once

// The download benchmarks' loopback server: a 256 MB archive of random bytes on 127.0.0.1, ranges answered by
// cpp-httplib itself, and a folder of the run on the data volume.
#include "Foundation/Paths.h"
#include "Platform/Crypto/Sha256.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace tessary::bench {

constexpr std::int64_t benchmarkArchiveBytes = 256LL * 1024 * 1024;

inline std::string benchmarkArchive()
{
    std::mt19937_64 generator(11);
    std::string bytes(std::size_t(benchmarkArchiveBytes), '\0');
    for (std::size_t offset = 0; offset < bytes.size(); offset += sizeof(std::uint64_t)) {
        auto word = generator();
        std::memcpy(bytes.data() + offset, &word, sizeof(word));
    }
    return bytes;
}

// The archive on 127.0.0.1, with ranges answered by cpp-httplib itself.
class BenchmarkServer {
public:
    BenchmarkServer()
        : archive_(std::make_shared<const std::string>(benchmarkArchive()))
        , sha256_(tessary::platform::Sha256::hex(tessary::platform::Sha256::digest(*archive_)))
    {
        server_.Get("/archive.tar.gz", [this](const httplib::Request&, httplib::Response& response) {
            response.set_header("ETag", "\"bench-1\"");
            response.set_content_provider(archive_->size(), "application/gzip",
                [archive = archive_](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    auto piece = std::min<std::size_t>(length, 1 << 20);
                    return sink.write(archive->data() + offset, piece);
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~BenchmarkServer()
    {
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/archive.tar.gz"; }
    const std::string& sha256() const { return sha256_; }

private:
    std::shared_ptr<const std::string> archive_;
    std::string sha256_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

inline BenchmarkServer& benchmarkServer()
{
    static BenchmarkServer server;
    return server;
}

// A folder of this run on the volume of the data home, where the downloader keeps its parts.
inline std::filesystem::path benchmarkFolder(const std::string& name)
{
    auto folder
        = tessary::Paths::dataHome() / ("tessary-download-benchmark-" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace tessary::bench
