#pragma once

#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Http/HttpRequest.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace tessary {

// One ranged transfer of a part: checks that a partial answer starts at the expected offset, appends at
// most the expected bytes to the part file as they arrive and drops anything beyond them. Any other answer
// is not read; its status reaches the caller.
class RangeStream {
public:
    struct Outcome {
        long status = 0;
        std::optional<std::string> etag;
        std::optional<double> retryAfter;
    };
    using Delta = std::function<void(std::int64_t)>;

    RangeStream(platform::HttpRequest request, std::filesystem::path appendingTo, std::int64_t expectedOffset,
        std::int64_t expected, const Clock& clock);

    Async<Outcome> run(platform::HttpClient& http, Delta onDelta);

    // The first number of a Content-Range value such as "bytes 230-329/1000".
    static std::optional<std::int64_t> rangeStart(const std::string& contentRange);

private:
    bool answerReceived(const platform::HttpResponseHead& head);
    bool dataReceived(std::string_view data);

    platform::HttpRequest request_;
    std::filesystem::path fileURL_;
    std::int64_t expectedOffset_;
    std::int64_t expected_;
    const Clock& clock_;
    std::mutex lock_;
    std::ofstream handle_;
    Outcome outcome_;
    std::int64_t written_ = 0;
    Delta onDelta_;
    std::exception_ptr writeError_;
    bool completedEarly_ = false;
};

} // namespace tessary
