#include "Delivery/SegmentedArtifactDownload.h"

#include "Foundation/AsyncStream.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFolder.h"
#include "Foundation/Runtime.h"
#include "Platform/Crypto/Sha256.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

namespace tessary {

namespace {

constexpr auto progressInterval = std::chrono::milliseconds(100);

// Counts the bytes on disk and reports them to the caller at most every 0.1 s.
class ProgressTracker {
public:
    ProgressTracker(std::int64_t total, SegmentedArtifactDownload::Progress progress)
        : total_(total)
        , progress_(std::move(progress))
    {
    }

    void add(std::int64_t bytes)
    {
        auto completed = completed_ += bytes;
        std::lock_guard lock(mutex_);
        auto now = std::chrono::steady_clock::now();
        if (progress_ && now - lastReport_ >= progressInterval) {
            lastReport_ = now;
            progress_(std::min(completed, total_), total_);
        }
    }

private:
    std::int64_t total_;
    SegmentedArtifactDownload::Progress progress_;
    std::atomic<std::int64_t> completed_ { 0 };
    std::mutex mutex_;
    std::chrono::steady_clock::time_point lastReport_;
};

struct Part {
    int index = 0;
    std::int64_t start = 0;
    std::int64_t size = 0;
    std::filesystem::path file;
};

std::int64_t sizeOf(const std::filesystem::path& file)
{
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    return error ? 0 : std::int64_t(size);
}

std::string randomName()
{
    std::random_device random;
    return fmt::format("{:08x}{:08x}", random(), random());
}

// The side file of a part's transfer; removed whenever the transfer ends, appended or not.
struct IncomingPartFile {
    std::filesystem::path file;
    ~IncomingPartFile()
    {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
};

// Fetches what is missing of one part: a ranged GET into a side file, appended to the part once it is good.
Async<void> fetchPart(HttpGet::Request request, Part part, std::shared_ptr<ProgressTracker> tracker)
{
    auto have = sizeOf(part.file);
    if (have > part.size) {
        std::filesystem::remove(part.file);
        have = 0;
    }
    tracker->add(have);
    if (have == part.size) {
        co_return;
    }
    auto incoming = part.file;
    incoming += ".incoming";
    IncomingPartFile removeIncoming { incoming };
    auto stream = std::make_shared<std::ofstream>(incoming, std::ios::binary | std::ios::trunc);
    request.range = std::make_pair(part.start + have, part.start + part.size - 1);
    // Bytes beyond the asked range are refused: the body is cut there and the transfer ends.
    auto room = std::make_shared<std::int64_t>(part.size - have);
    HttpGet::Sink sink = [stream, tracker, room](std::string_view bytes) {
        auto taken = std::min<std::int64_t>(std::int64_t(bytes.size()), *room);
        stream->write(bytes.data(), std::streamsize(taken));
        tracker->add(taken);
        *room -= taken;
        return bool(*stream) && taken == std::int64_t(bytes.size());
    };
    auto status = co_await HttpGet::perform(std::move(request), std::move(sink));
    stream->close();
    auto got = sizeOf(incoming);
    if (status != 206) {
        throw status == 200 ? SegmentedArtifactDownload::SegmentError::rangeNotHonored()
                            : SegmentedArtifactDownload::SegmentError::badStatus(status);
    }
    {
        std::ofstream target(part.file, std::ios::binary | std::ios::app);
        std::ifstream source(incoming, std::ios::binary);
        target << source.rdbuf();
    }
    if (have + got < part.size) {
        throw SegmentedArtifactDownload::SegmentError::shortRead(part.index, have + got, part.size);
    }
}

// Runs one wave of parts at once and waits for all of them; the first error ends the fetch. A cancellation
// of the caller reaches every part, and the wave is still waited for, so nothing outlives the fetch.
Async<void> fetchWave(
    const HttpGet::Request& request, const std::vector<Part>& wave, std::shared_ptr<ProgressTracker> tracker)
{
    auto executor = Runtime::shared().poolExecutor();
    AsyncStream<std::exception_ptr> finished;
    std::vector<std::unique_ptr<boost::asio::cancellation_signal>> signals;
    for (const auto& part : wave) {
        signals.push_back(std::make_unique<boost::asio::cancellation_signal>());
        auto done = [finished](std::exception_ptr error) { finished.send(error); };
        boost::asio::co_spawn(executor, fetchPart(request, part, tracker),
            boost::asio::bind_cancellation_slot(signals.back()->slot(), std::move(done)));
    }
    std::exception_ptr failure;
    std::size_t ended = 0;
    bool cancelled = false;
    try {
        for (; ended < wave.size(); ++ended) {
            auto error = co_await finished.next();
            if (*error && !failure) {
                failure = *error;
            }
        }
    } catch (const CancellationError&) {
        cancelled = true;
    }
    if (cancelled) {
        for (auto& signal : signals) {
            boost::asio::post(
                executor, [&signal] { signal->emit(boost::asio::cancellation_type::terminal); });
        }
        co_await boost::asio::this_coro::reset_cancellation_state();
        for (; ended < wave.size(); ++ended) {
            co_await finished.next();
        }
        throw CancellationError();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Runs the parts `concurrency` at a time.
Async<void> fetchParts(const HttpGet::Request& request, const std::vector<Part>& parts, int concurrency,
    std::shared_ptr<ProgressTracker> tracker)
{
    for (std::size_t first = 0; first < parts.size(); first += std::size_t(concurrency)) {
        auto last = std::min(parts.size(), first + std::size_t(concurrency));
        std::vector<Part> wave(parts.begin() + std::ptrdiff_t(first), parts.begin() + std::ptrdiff_t(last));
        co_await fetchWave(request, wave, tracker);
    }
}

} // namespace

SegmentedArtifactDownload::SegmentError::SegmentError(Kind kind, std::string message, long status)
    : std::runtime_error(std::move(message))
    , kind_(kind)
    , status_(status)
{
}

SegmentedArtifactDownload::SegmentError SegmentedArtifactDownload::SegmentError::badStatus(long status)
{
    return { Kind::badStatus, fmt::format("The download server answered with status {}.", status), status };
}

SegmentedArtifactDownload::SegmentError SegmentedArtifactDownload::SegmentError::shortRead(
    int part, std::int64_t got, std::int64_t want)
{
    return { Kind::shortRead,
        fmt::format("Part {} of the download ended after {} of {} bytes.", part, got, want) };
}

SegmentedArtifactDownload::SegmentError SegmentedArtifactDownload::SegmentError::insufficientDisk(
    std::int64_t needBytes)
{
    return { Kind::insufficientDisk,
        fmt::format("The download needs {} more bytes of free disk space.", needBytes) };
}

SegmentedArtifactDownload::SegmentError SegmentedArtifactDownload::SegmentError::rangeNotHonored()
{
    return { Kind::rangeNotHonored, "The download server does not send parts of the file." };
}

SegmentedArtifactDownload::SegmentedArtifactDownload(
    std::filesystem::path partsRoot, std::filesystem::path temporaryFolder)
    : partsRoot_(std::move(partsRoot))
    , temporaryFolder_(std::move(temporaryFolder))
{
}

SegmentedArtifactDownload SegmentedArtifactDownload::live()
{
    return { Paths::secondDataDirectory() / "Downloads", Paths::cacheDirectory() / "downloads" };
}

void SegmentedArtifactDownload::discardPartials(const std::string& tier, const std::string& keeping) const
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(partsRoot_, error)) {
        auto name = entry.path().filename().string();
        if (name.starts_with(tier + "-") && name != keeping) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

Async<SegmentedArtifactDownload::FetchedArchive> SegmentedArtifactDownload::fetch(HttpGet::Request request,
    std::int64_t totalBytes, std::string scope, int concurrency, std::int64_t partSize,
    Progress progress) const
{
    auto folder = partsRoot_ / scope;
    PrivateFolder::create(folder);
    PrivateFolder::create(temporaryFolder_);
    std::vector<Part> parts;
    std::int64_t onDisk = 0;
    for (std::int64_t start = 0, index = 0; start < totalBytes; start += partSize, ++index) {
        Part part { int(index), start, std::min(partSize, totalBytes - start),
            folder / fmt::format("part-{}", index) };
        onDisk += std::min(sizeOf(part.file), part.size);
        parts.push_back(part);
    }
    auto need = (totalBytes - onDisk) + totalBytes;
    if (std::int64_t(std::filesystem::space(folder).available) < need) {
        throw SegmentError::insufficientDisk(need);
    }
    auto tracker = std::make_shared<ProgressTracker>(totalBytes, std::move(progress));
    co_await fetchParts(request, parts, std::max(1, concurrency), tracker);

    FetchedArchive archive { temporaryFolder_ / (temporaryPrefix + randomName()), {} };
    platform::Sha256 digest;
    std::ofstream joined(archive.url, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 20);
    for (const auto& part : parts) {
        std::ifstream source(part.file, std::ios::binary);
        while (source.read(buffer.data(), std::streamsize(buffer.size())) || source.gcount() > 0) {
            std::string_view bytes(buffer.data(), std::size_t(source.gcount()));
            digest.update(bytes);
            joined.write(bytes.data(), std::streamsize(bytes.size()));
        }
    }
    joined.close();
    if (!joined) {
        std::filesystem::remove(archive.url);
        throw std::system_error(std::make_error_code(std::errc::io_error), "write the joined download");
    }
    archive.sha256Hex = platform::Sha256::hex(digest.finish());
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    co_return archive;
}

} // namespace tessary
