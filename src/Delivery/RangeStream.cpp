#include "Delivery/RangeStream.h"

#include "Delivery/SegmentedArtifactDownload.h"

#include <charconv>
#include <system_error>

namespace tessary {

RangeStream::RangeStream(platform::HttpRequest request, std::filesystem::path appendingTo,
    std::int64_t expectedOffset, std::int64_t expected, const Clock& clock)
    : request_(std::move(request))
    , fileURL_(std::move(appendingTo))
    , expectedOffset_(expectedOffset)
    , expected_(expected)
    , clock_(clock)
{
}

Async<RangeStream::Outcome> RangeStream::run(platform::HttpClient& http, Delta onDelta)
{
    onDelta_ = std::move(onDelta);
    platform::HttpClient::Receiver receiver {
        [this](const platform::HttpResponseHead& head) { return answerReceived(head); },
        [this](std::string_view data) { return dataReceived(data); },
    };
    std::exception_ptr failure;
    try {
        co_await http.perform(request_, std::move(receiver));
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(lock_);
    if (handle_.is_open()) {
        handle_.close();
    }
    if (writeError_) {
        std::rethrow_exception(writeError_);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return outcome_;
}

std::optional<std::int64_t> RangeStream::rangeStart(const std::string& contentRange)
{
    std::string rest = contentRange;
    for (auto found = rest.find("bytes "); found != std::string::npos; found = rest.find("bytes ")) {
        rest.erase(found, 6);
    }
    auto first = rest.find_first_not_of('-');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    auto piece = rest.substr(first, rest.find('-', first) - first);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

bool RangeStream::answerReceived(const platform::HttpResponseHead& head)
{
    std::lock_guard lock(lock_);
    outcome_.status = head.status;
    outcome_.etag = head.header("ETag");
    outcome_.retryAfter = SegmentedArtifactDownload::retryDelay(head.header("Retry-After"), clock_.wallNow());
    if (head.status != 206) {
        return false;
    }
    if (rangeStart(head.header("Content-Range").value_or("")) != expectedOffset_) {
        writeError_ = std::make_exception_ptr(SegmentedArtifactDownload::SegmentError::rangeNotHonored());
        return false;
    }
    handle_.open(fileURL_, std::ios::binary | std::ios::app);
    if (!handle_) {
        writeError_ = std::make_exception_ptr(std::system_error(
            std::make_error_code(std::errc::io_error), "open the part file " + fileURL_.string()));
        return false;
    }
    return true;
}

bool RangeStream::dataReceived(std::string_view data)
{
    std::lock_guard lock(lock_);
    if (writeError_ || completedEarly_ || !handle_.is_open()) {
        return false;
    }
    auto remaining = expected_ - written_;
    auto chunk = data.substr(0, std::size_t(std::min<std::int64_t>(remaining, std::int64_t(data.size()))));
    if (!chunk.empty()) {
        handle_.write(chunk.data(), std::streamsize(chunk.size()));
        if (!handle_) {
            writeError_ = std::make_exception_ptr(std::system_error(
                std::make_error_code(std::errc::io_error), "write the part file " + fileURL_.string()));
            return false;
        }
        written_ += std::int64_t(chunk.size());
        if (onDelta_) {
            onDelta_(std::int64_t(chunk.size()));
        }
    }
    if (chunk.size() < data.size()) {
        completedEarly_ = true;
        return false;
    }
    return true;
}

} // namespace tessary
