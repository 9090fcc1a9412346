#include "Delivery/SegmentedArtifactDownload.h"

#include "Delivery/ModelPaths.h"
#include "Delivery/ProgressTracker.h"
#include "Delivery/RangeStream.h"
#include "Delivery/ScopeGate.h"
#include "Foundation/AsyncStream.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFolder.h"
#include "Foundation/Runtime.h"
#include "Platform/Crypto/Sha256.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Http/UrlLoadingError.h"

#include <QUuid>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sys/statvfs.h>
#include <system_error>

namespace tessary {

namespace {

using SegmentError = SegmentedArtifactDownload::SegmentError;

const Logger& segmentsLog()
{
    static const Logger log("wordmere", "models");
    return log;
}

constexpr std::size_t joinChunkBytes = 8 * 1024 * 1024;

// A stop between two chunks of the join: lets a stop posted to the task's executor land, then throws
// CancellationError when it did, so a stop during the join of a large archive does not wait for its end.
Async<void> joinStopPoint()
{
    auto executor = co_await boost::asio::this_coro::executor;
    try {
        co_await boost::asio::post(executor, boost::asio::use_awaitable);
    } catch (const boost::system::system_error& error) {
        if (error.code() != boost::asio::error::operation_aborted) {
            throw;
        }
        throw CancellationError();
    }
    co_await checkCancellation();
}

constexpr auto streamPartialLifetime = std::chrono::hours(24 * 10);

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

std::optional<std::int64_t> statvfsAvailable(const std::filesystem::path& folder)
{
    struct statvfs volume { };
    if (::statvfs(folder.c_str(), &volume) != 0) {
        return std::nullopt;
    }
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(std::uint64_t(volume.f_bavail), std::uint64_t(volume.f_frsize), &bytes)
        || bytes > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return std::int64_t(bytes);
}

double uniformJitter()
{
    static std::mutex mutex;
    static std::mt19937_64 generator { std::random_device {}() };
    std::lock_guard lock(mutex);
    return std::uniform_real_distribution<double>(0.0, 0.5)(generator);
}

locale_t cLocale()
{
    static locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

bool isRetryableUrlCode(platform::UrlLoadingError::Code code)
{
    using Code = platform::UrlLoadingError::Code;
    return code == Code::timedOut || code == Code::networkConnectionLost
        || code == Code::notConnectedToInternet || code == Code::cannotConnectToHost
        || code == Code::cannotFindHost || code == Code::dnsLookupFailed;
}

Async<bool> taskIsCancelled()
{
    auto state = co_await boost::asio::this_coro::cancellation_state;
    co_return state.cancelled() != boost::asio::cancellation_type::none;
}

// The known entity tag of the server copy for one attempt, with the Meta it is written into.
struct KnownETag {
    std::mutex mutex;
    std::optional<std::string> tag;
};

// Removes an archive that did not get joined completely.
struct RemoveUnlessKept {
    std::filesystem::path file;
    bool kept = false;
    ~RemoveUnlessKept()
    {
        if (!kept) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
};

// Releases a scope of the shared gate when the fetch holding it ends, however it ends.
struct ScopeHold {
    std::string scope;
    ~ScopeHold() { ScopeGate::shared().release(scope); }
};

} // namespace

SegmentError::SegmentError(Kind kind, std::string message, long status)
    : std::runtime_error(std::move(message))
    , kind_(kind)
    , status_(status)
{
}

SegmentError SegmentError::badStatus(long status)
{
    return { Kind::badStatus, fmt::format("Gate returned {}", status), status };
}

SegmentError SegmentError::shortRead(int part, std::int64_t got, std::int64_t want)
{
    return { Kind::shortRead, fmt::format("Segment {} ended early ({} of {} bytes)", part, got, want) };
}

SegmentError SegmentError::insufficientDisk(std::int64_t needBytes)
{
    return { Kind::insufficientDisk,
        fmt::format("Not enough free disk space (about {} MB needed)", needBytes / 1'048'576) };
}

SegmentError SegmentError::rangeNotHonored()
{
    return { Kind::rangeNotHonored, "Server didn't honor the range request" };
}

SegmentError SegmentError::staleParts()
{
    return { Kind::staleParts, "The paused download no longer matches the server copy" };
}

std::string SegmentedArtifactDownload::Meta::encoded() const
{
    nlohmann::json object { { "totalBytes", totalBytes } };
    if (etag) {
        object["etag"] = *etag;
    }
    if (partSize) {
        object["partSize"] = *partSize;
    }
    return object.dump();
}

std::optional<SegmentedArtifactDownload::Meta> SegmentedArtifactDownload::Meta::decode(
    const std::string& text)
{
    auto object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto total = object.find("totalBytes");
    if (total == object.end() || !total->is_number_integer()) {
        return std::nullopt;
    }
    Meta meta { total->get<std::int64_t>(), std::nullopt, std::nullopt };
    if (auto etag = object.find("etag"); etag != object.end() && !etag->is_null()) {
        if (!etag->is_string()) {
            return std::nullopt;
        }
        meta.etag = etag->get<std::string>();
    }
    if (auto size = object.find("partSize"); size != object.end() && !size->is_null()) {
        if (!size->is_number_integer()) {
            return std::nullopt;
        }
        meta.partSize = size->get<std::int64_t>();
    }
    return meta;
}

SegmentedArtifactDownload::SegmentedArtifactDownload(
    std::filesystem::path partsRoot, std::filesystem::path temporaryFolder)
    : SegmentedArtifactDownload(std::move(partsRoot), std::move(temporaryFolder), Environment {})
{
}

SegmentedArtifactDownload::SegmentedArtifactDownload(
    std::filesystem::path partsRoot, std::filesystem::path temporaryFolder, Environment environment)
    : partsRoot_(std::move(partsRoot))
    , temporaryFolder_(std::move(temporaryFolder))
    , environment_(std::move(environment))
{
    if (!environment_.jitter) {
        environment_.jitter = uniformJitter;
    }
    if (!environment_.availableSpace) {
        environment_.availableSpace = statvfsAvailable;
    }
}

SegmentedArtifactDownload SegmentedArtifactDownload::live()
{
    auto review = ModelPaths::reviewModelRoot(BuildInfo::compiled());
    auto parts = review ? *review / "download-parts" : Paths::secondDataDirectory() / "Segments";
    return { parts, Paths::secondDataDirectory() / "tmp" };
}

platform::HttpClient& SegmentedArtifactDownload::http() const
{
    return environment_.http ? *environment_.http : platform::HttpClient::shared();
}

Clock& SegmentedArtifactDownload::clock() const
{
    return environment_.clock ? *environment_.clock : SteadyClock::shared();
}

std::vector<SegmentedArtifactDownload::Part> SegmentedArtifactDownload::plan(
    std::int64_t totalBytes, std::int64_t partSize)
{
    std::vector<Part> parts;
    if (totalBytes <= 0 || partSize <= 0) {
        return parts;
    }
    for (std::int64_t offset = 0; offset < totalBytes;) {
        auto length = std::min(partSize, totalBytes - offset);
        parts.push_back({ int(parts.size()), offset, length });
        offset += length;
    }
    return parts;
}

std::int64_t SegmentedArtifactDownload::existingSize(const std::filesystem::path& file)
{
    std::error_code error;
    auto size = std::filesystem::file_size(file, error);
    return error ? 0 : std::int64_t(size);
}

std::string SegmentedArtifactDownload::partFileName(int index)
{
    return fmt::format("part-{:04d}", index);
}

bool SegmentedArtifactDownload::isRetryableStatus(long status)
{
    return status == 408 || status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

std::optional<double> SegmentedArtifactDownload::retryDelay(
    const std::optional<std::string>& header, std::chrono::system_clock::time_point now)
{
    if (!header) {
        return std::nullopt;
    }
    const auto& text = *header;
    if (!text.empty() && !std::isspace(static_cast<unsigned char>(text.front()))) {
        char* end = nullptr;
        auto seconds = ::strtod_l(text.c_str(), &end, cLocale());
        if (end == text.c_str() + text.size() && std::isfinite(seconds)) {
            return std::clamp(seconds, 0.0, 60.0);
        }
    }
    std::tm date {};
    const char* end = ::strptime_l(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &date, cLocale());
    if (!end || *end != '\0') {
        return std::nullopt;
    }
    auto at = std::chrono::system_clock::from_time_t(::timegm(&date));
    auto seconds = std::chrono::duration<double>(at - now).count();
    return std::clamp(seconds, 0.0, 60.0);
}

std::int64_t SegmentedArtifactDownload::partialBytes(const std::string& tier) const
{
    std::int64_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator scope(partsRoot_, error), end; !error && scope != end;
         scope.increment(error)) {
        if (!scope->path().filename().string().starts_with(tier + "-")) {
            continue;
        }
        std::error_code inner;
        for (std::filesystem::directory_iterator file(scope->path(), inner); !inner && file != end;
             file.increment(inner)) {
            if (file->path().filename().string().starts_with("part-")) {
                total = saturatingAdd(total, existingSize(file->path()));
            }
        }
    }
    return total;
}

void SegmentedArtifactDownload::discardPartials(const std::string& tier, const std::string& keeping) const
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(partsRoot_, error)) {
        auto name = entry.path().filename().string();
        if (name.starts_with(tier + "-") && name != keeping) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

Async<void> SegmentedArtifactDownload::discardPartialsAfterDraining(std::string tier) const
{
    std::vector<std::string> scopes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(partsRoot_, error)) {
        auto name = entry.path().filename().string();
        if (name.starts_with(tier + "-")) {
            scopes.push_back(name);
        }
    }
    for (const auto& scope : scopes) {
        co_await ScopeGate::shared().acquire(scope);
        ScopeHold hold { scope };
        std::error_code ignored;
        std::filesystem::remove_all(partsRoot_ / scope, ignored);
    }
}

void SegmentedArtifactDownload::sweepEarlierRuns() const
{
    static std::mutex mutex;
    static std::set<std::filesystem::path> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(temporaryFolder_).second) {
            return;
        }
    }
    auto now = clock().wallNow();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder_, error)) {
        auto name = entry.path().filename().string();
        if (!name.starts_with(temporaryPrefix)) {
            continue;
        }
        std::error_code attribute;
        auto modified = std::chrono::file_clock::to_sys(entry.last_write_time(attribute));
        if (name.ends_with(".part") && !attribute && now - modified < streamPartialLifetime) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

Async<SegmentedArtifactDownload::FetchedArchive> SegmentedArtifactDownload::fetch(HttpGet::Request request,
    std::int64_t totalBytes, std::string scope, int concurrency, std::int64_t partSize,
    Progress progress) const
{
    co_await ScopeGate::shared().acquire(scope);
    ScopeHold hold { scope };
    bool stale = false;
    try {
        co_return co_await fetchOnce(request, totalBytes, scope, concurrency, partSize, progress);
    } catch (const SegmentError& error) {
        if (error.kind() != SegmentError::Kind::staleParts) {
            throw;
        }
        stale = true;
    }
    if (stale) {
        segmentsLog().info("segments[{}]: stale partial \u2014 wiping parts and restarting clean", scope);
        std::error_code ignored;
        std::filesystem::remove_all(partsRoot_ / scope, ignored);
    }
    co_return co_await fetchOnce(request, totalBytes, scope, concurrency, partSize, progress);
}

Async<SegmentedArtifactDownload::FetchedArchive> SegmentedArtifactDownload::fetchOnce(
    const HttpGet::Request& request, std::int64_t totalBytes, const std::string& scope, int concurrency,
    std::int64_t partSize, const Progress& progress) const
{
    auto folder = partsRoot_ / scope;
    PrivateFolder::create(folder);
    PrivateFolder::create(temporaryFolder_);
    sweepEarlierRuns();
    auto metaFile = folder / "meta.json";
    std::optional<Meta> stored;
    try {
        if (auto text = AtomicFile::read(metaFile)) {
            stored = Meta::decode(*text);
        }
    } catch (const std::system_error&) {
    }
    if (stored && (stored->totalBytes != totalBytes || (stored->partSize && *stored->partSize != partSize))) {
        throw SegmentError::staleParts();
    }
    Meta meta = stored.value_or(Meta { totalBytes, std::nullopt, partSize });
    if (!stored) {
        AtomicFile::write(metaFile, meta.encoded());
    }

    // Oversize part files are cut back and the bytes present counted from the files there are, so the disk
    // rule holds before a plan of an absurd size is made.
    std::int64_t present = 0;
    if (totalBytes > 0 && partSize > 0) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            auto name = entry.path().filename().string();
            int index = -1;
            if (!name.starts_with("part-") || name.size() < 9
                || std::from_chars(name.data() + 5, name.data() + name.size(), index).ptr
                    != name.data() + name.size()
                || index < 0 || name != partFileName(index)
                || std::int64_t(index) > (totalBytes - 1) / partSize) {
                continue;
            }
            auto length = std::min(partSize, totalBytes - std::int64_t(index) * partSize);
            auto size = existingSize(entry.path());
            if (size > length) {
                std::error_code ignored;
                std::filesystem::resize_file(entry.path(), std::uintmax_t(length), ignored);
            }
            present += std::min(size, length);
        }
    }
    auto missing = std::max<std::int64_t>(0, totalBytes - present);
    if (auto available = environment_.availableSpace(temporaryFolder_)) {
        auto need = saturatingAdd(saturatingAdd(missing, std::max<std::int64_t>(0, totalBytes)), diskReserve);
        if (*available < need) {
            throw SegmentError::insufficientDisk(need);
        }
    }

    auto parts = plan(totalBytes, partSize);
    auto tracker = std::make_shared<ProgressTracker>(totalBytes, present, progress, clock());
    auto known = std::make_shared<KnownETag>();
    known->tag = meta.etag;
    RecordETag recordETag = [known, meta, metaFile](const std::string& tag) {
        Meta updated = meta;
        {
            std::lock_guard lock(known->mutex);
            if (known->tag && *known->tag != tag) {
                throw SegmentError::staleParts();
            }
            known->tag = tag;
            updated.etag = known->tag;
        }
        try {
            AtomicFile::write(metaFile, updated.encoded());
        } catch (const std::system_error&) {
        }
    };
    std::vector<Part> pending;
    for (const auto& part : parts) {
        if (existingSize(folder / partFileName(part.index)) < part.length) {
            pending.push_back(part);
        }
    }
    co_await downloadParts(
        request, std::move(pending), folder, std::max(1, concurrency), tracker, recordETag);
    tracker->report();
    for (const auto& part : parts) {
        auto size = existingSize(folder / partFileName(part.index));
        if (size != part.length) {
            throw SegmentError::shortRead(part.index, size, part.length);
        }
    }

    auto name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    FetchedArchive archive { temporaryFolder_ / ("wm-segmented-" + name + ".tar.gz"), {} };
    archive.sha256Hex = co_await concatenate(parts, folder, archive.url);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    co_return archive;
}

Async<std::string> SegmentedArtifactDownload::concatenate(const std::vector<Part>& parts,
    const std::filesystem::path& folder, const std::filesystem::path& destination) const
{
    RemoveUnlessKept cleanup { destination };
    std::ofstream joined(destination, std::ios::binary | std::ios::trunc);
    if (!joined) {
        throw std::system_error(std::make_error_code(std::errc::io_error), "create " + destination.string());
    }
    platform::Sha256 digest;
    std::vector<char> buffer(joinChunkBytes);
    for (const auto& part : parts) {
        std::ifstream source(folder / partFileName(part.index), std::ios::binary);
        if (!source) {
            throw std::system_error(std::make_error_code(std::errc::io_error), "read a part of the download");
        }
        co_await joinStopPoint();
        while (source.read(buffer.data(), std::streamsize(buffer.size())) || source.gcount() > 0) {
            std::string_view bytes(buffer.data(), std::size_t(source.gcount()));
            digest.update(bytes);
            joined.write(bytes.data(), std::streamsize(bytes.size()));
            co_await joinStopPoint();
        }
        if (source.bad()) {
            throw std::system_error(std::make_error_code(std::errc::io_error), "read a part of the download");
        }
    }
    joined.close();
    if (!joined) {
        throw std::system_error(std::make_error_code(std::errc::io_error), "write the joined download");
    }
    cleanup.kept = true;
    co_return platform::Sha256::hex(digest.finish());
}

// A sliding window over the pending parts: at most `concurrency` in flight, the next one starting as soon as
// any ends, in index order. The first failure cancels the others, which are waited for before it is thrown;
// so is a cancellation of the caller.
Async<void> SegmentedArtifactDownload::downloadParts(const HttpGet::Request& request,
    std::vector<Part> pending, const std::filesystem::path& folder, int concurrency,
    std::shared_ptr<ProgressTracker> tracker, RecordETag recordETag) const
{
    auto pool = Runtime::shared().poolExecutor();
    AsyncStream<std::pair<int, std::exception_ptr>> finished;
    struct Running {
        boost::asio::strand<boost::asio::any_io_executor> strand;
        std::shared_ptr<boost::asio::cancellation_signal> signal;
    };
    std::map<int, Running> running;
    std::size_t next = 0;
    auto startNext = [&] {
        const auto& part = pending[next++];
        auto strand = boost::asio::make_strand(pool);
        auto signal = std::make_shared<boost::asio::cancellation_signal>();
        auto index = part.index;
        auto done = [finished, index](std::exception_ptr error) { finished.send({ index, error }); };
        boost::asio::co_spawn(strand, downloadPartWithRetry(part, request, folder, tracker, recordETag),
            boost::asio::bind_cancellation_slot(signal->slot(), std::move(done)));
        running.emplace(index, Running { strand, std::move(signal) });
    };
    auto cancelRunning = [&] {
        for (auto& [index, task] : running) {
            auto signal = task.signal;
            boost::asio::post(
                task.strand, [signal] { signal->emit(boost::asio::cancellation_type::terminal); });
        }
    };
    while (next < pending.size() && running.size() < std::size_t(concurrency)) {
        startNext();
    }
    std::exception_ptr failure;
    bool cancelled = false;
    while (!running.empty()) {
        std::optional<std::pair<int, std::exception_ptr>> ended;
        try {
            ended = co_await finished.next();
        } catch (const CancellationError&) {
            cancelled = true;
        }
        if (!ended) {
            cancelRunning();
            co_await boost::asio::this_coro::reset_cancellation_state();
            continue;
        }
        running.erase(ended->first);
        if (ended->second && !failure && !cancelled) {
            failure = ended->second;
            cancelRunning();
        }
        if (!failure && !cancelled && next < pending.size()) {
            startNext();
        }
    }
    if (cancelled) {
        throw CancellationError();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

Async<void> SegmentedArtifactDownload::downloadPartWithRetry(Part part, HttpGet::Request request,
    std::filesystem::path folder, std::shared_ptr<ProgressTracker> tracker, RecordETag recordETag) const
{
    for (int attempt = 0;; ++attempt) {
        if (co_await taskIsCancelled()) {
            throw CancellationError();
        }
        std::exception_ptr failure;
        std::optional<double> delay;
        try {
            co_await downloadPart(part, request, folder, tracker, recordETag);
            co_return;
        } catch (const RetryableResponse& response) {
            if (attempt + 1 >= maximumAttempts) {
                failure = std::make_exception_ptr(SegmentError::badStatus(response.status));
            } else {
                delay = response.delay;
                failure = std::current_exception();
            }
        } catch (const platform::UrlLoadingError& error) {
            if (!isRetryableUrlCode(error.code())) {
                throw;
            }
            failure = std::current_exception();
        } catch (const SegmentError& error) {
            if (error.kind() != SegmentError::Kind::shortRead) {
                throw;
            }
            failure = std::current_exception();
        }
        if (co_await taskIsCancelled()) {
            throw CancellationError();
        }
        if (attempt + 1 >= maximumAttempts) {
            std::rethrow_exception(failure);
        }
        auto seconds = delay.value_or(std::ldexp(1.0, attempt) + environment_.jitter());
        co_await clock().sleepFor(
            std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(seconds)));
    }
}

Async<void> SegmentedArtifactDownload::downloadPart(const Part& part, const HttpGet::Request& request,
    const std::filesystem::path& folder, const std::shared_ptr<ProgressTracker>& tracker,
    const RecordETag& recordETag) const
{
    auto file = folder / partFileName(part.index);
    auto have = existingSize(file);
    if (have >= part.length) {
        co_return;
    }
    if (!std::filesystem::exists(file)) {
        std::ofstream create(file, std::ios::binary);
    }
    auto ranged = request.httpRequest();
    ranged.range = std::make_pair(part.start + have, part.start + part.length - 1);
    RangeStream stream(std::move(ranged), file, part.start + have, part.length - have, clock());
    // Named: g++ 12 destroys temporaries of a co_await expression twice.
    RangeStream::Delta onDelta = [tracker](std::int64_t delta) { tracker->add(delta); };
    auto outcome = co_await stream.run(http(), std::move(onDelta));
    switch (outcome.status) {
    case 206: {
        if (outcome.etag) {
            recordETag(*outcome.etag);
        }
        auto size = existingSize(file);
        if (size != part.length) {
            throw SegmentError::shortRead(part.index, size, part.length);
        }
        co_return;
    }
    case 200: {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw SegmentError::staleParts();
    }
    case 416:
        throw SegmentError::staleParts();
    default:
        if (isRetryableStatus(outcome.status)) {
            throw RetryableResponse { outcome.status, outcome.retryAfter };
        }
        throw SegmentError::badStatus(outcome.status);
    }
}

} // namespace tessary
