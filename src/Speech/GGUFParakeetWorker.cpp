#include "Speech/GGUFParakeetWorker.h"

#include "Delivery/ModelPaths.h"
#include "Foundation/Strings.h"
#include "Foundation/Task.h"
#include "Speech/WorkerExecutableLocation.h"

#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace tessary {

namespace {

static_assert(std::endian::native == std::endian::little, "the worker frame is little-endian");

constexpr std::size_t readChunk = 4096;
constexpr std::size_t bufferCap = 1'000'000;
constexpr auto pollSlice = std::chrono::milliseconds(250);
constexpr auto stopGrace = std::chrono::seconds(1);
constexpr auto stopCheck = std::chrono::milliseconds(20);

using Kind = GGUFParakeetWorker::WorkerError::Kind;

std::string describe(Kind kind, const std::string& stage)
{
    switch (kind) {
    case Kind::failed:
        return "Speech recognition failed during " + stage + ".";
    case Kind::missingArtifact:
        return "The speech model is missing. Download it in Models.";
    case Kind::missingExecutable:
        return "The speech engine is missing. Reinstall Tessary.";
    case Kind::unexpectedResponse:
        return "The speech engine stopped responding. Try again.";
    case Kind::timedOut:
        return "The speech engine took too long. Try again.";
    }
    return {};
}

Clock::Duration seconds(double value)
{
    return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(value));
}

// How long the take lasts when played: the share of the answer's deadline that grows with the take.
Clock::Duration takeLength(std::size_t samples)
{
    return seconds(double(samples) / double(GGUFParakeetWorker::samplesPerSecond));
}

// The time left until the deadline as a poll wait: at least 1 ms, at most one slice.
std::chrono::milliseconds pollWait(Clock::Duration left)
{
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(left);
    return std::clamp(milliseconds, std::chrono::milliseconds(1), pollSlice);
}

// A logged figure of a message: a whole number, or -1 when absent, not a number or out of range.
long wholeNumber(const nlohmann::json& message, const char* key)
{
    auto found = message.find(key);
    if (found == message.end()) {
        return -1;
    }
    if (found->is_number_unsigned()) {
        auto value = found->get<std::uint64_t>();
        return value <= std::uint64_t(std::numeric_limits<long>::max()) ? long(value) : -1;
    }
    if (found->is_number_integer()) {
        return found->get<long>();
    }
    if (found->is_number_float()) {
        auto value = found->get<double>();
        bool fits = std::isfinite(value) && std::abs(value) < 9.2e18;
        return fits ? long(value) : -1;
    }
    return -1;
}

// Lets work queued on the actor's strand run between two blocking polls; a cancellation of the caller reaches
// this operation that way.
Async<void> yieldToStrand()
{
    co_await boost::asio::post(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
}

bool isString(const nlohmann::json& message, const char* key)
{
    auto found = message.find(key);
    return found != message.end() && found->is_string();
}

} // namespace

GGUFParakeetWorker::WorkerError::WorkerError(Kind kind, std::string stage)
    : std::runtime_error(describe(kind, stage))
    , kind_(kind)
    , stage_(std::move(stage))
{
}

GGUFParakeetWorker::GGUFParakeetWorker(std::optional<std::filesystem::path> modelURL,
    std::optional<std::filesystem::path> workerURL, double readyTimeout, double resultTimeout,
    BuildInfo build, Clock& clock)
    : build_(std::move(build))
    , clock_(clock)
    , artifactURL_(modelURL ? *modelURL : GGUFParakeetWorker::modelURL(build_))
    , executableOverride_(std::move(workerURL))
    , readyTimeout_(seconds(readyTimeout))
    , resultTimeout_(seconds(resultTimeout))
{
}

std::filesystem::path GGUFParakeetWorker::modelURL(const BuildInfo& build)
{
    auto name
        = build.TSGGUFModelFilename.empty() ? std::string(defaultModelFilename) : build.TSGGUFModelFilename;
    auto root = ModelPaths::root(build);
    auto inFolder = root / modelFolderName / name;
    std::error_code error;
    if (std::filesystem::exists(inFolder, error)) {
        return inFolder;
    }
    return root / name;
}

std::optional<std::filesystem::path> GGUFParakeetWorker::defaultExecutable()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) {
        return std::nullopt;
    }
    return WorkerExecutableLocation::forProgram(program);
}

// Each operation names its lambda before awaiting it: g++ 12 destroys a lambda temporary of a co_await
// expression twice.
Async<void> GGUFParakeetWorker::prepare()
{
    auto work = [this]() -> Async<void> {
        auto turn = co_await awaitTurn();
        co_await prepareHere();
    };
    co_await enter(executor_, std::move(work));
}

Async<std::string> GGUFParakeetWorker::transcribe(std::vector<float> samples)
{
    auto work = [this, samples = std::move(samples)]() -> Async<std::string> {
        auto turn = co_await awaitTurn();
        co_return co_await transcribeHere(samples);
    };
    co_return co_await enter(executor_, std::move(work));
}

Async<void> GGUFParakeetWorker::stop()
{
    auto work = [this]() -> Async<void> {
        auto turn = co_await awaitTurn();
        stopHere();
    };
    co_await enter(executor_, std::move(work));
}

Async<std::optional<pid_t>> GGUFParakeetWorker::processID()
{
    auto work = [this]() -> std::optional<pid_t> {
        return process_ ? std::optional<pid_t>(process_->pid()) : std::nullopt;
    };
    co_return co_await enter(executor_, std::move(work));
}

Async<GGUFParakeetWorker::Turn> GGUFParakeetWorker::awaitTurn()
{
    co_await checkCancellation();
    co_await turns_.acquire();
    // Handed the process; a cancellation that came meanwhile passes it straight on.
    Turn turn(turns_);
    co_await checkCancellation();
    co_return turn;
}

std::filesystem::path GGUFParakeetWorker::executable() const
{
    auto candidate = executableOverride_ ? executableOverride_ : defaultExecutable();
    std::error_code error;
    if (!candidate || !std::filesystem::is_regular_file(*candidate, error)
        || ::access(candidate->c_str(), X_OK) != 0) {
        throw WorkerError(Kind::missingExecutable);
    }
    return *candidate;
}

Async<void> GGUFParakeetWorker::prepareHere()
{
    if (process_) {
        if (process_->isRunning()) {
            co_return;
        }
        stopHere();
    }
    std::error_code error;
    if (!std::filesystem::exists(artifactURL_, error)) {
        throw WorkerError(Kind::missingArtifact);
    }
    auto program = executable();
    process_ = std::make_unique<Process>(std::vector<std::string> { program.string(), artifactURL_.string() },
        Process::Options { Process::Stream::pipe, Process::Stream::pipe, Process::Stream::null });

    Message message;
    try {
        message = co_await readResponse(clock_.now() + readyTimeout_);
    } catch (...) {
        stopHere();
        throw;
    }
    if (isString(message, "type") && message["type"] == "ready") {
        log_.notice("gguf speech ready loadMs={} probeMs={}", wholeNumber(message, "loadMs"),
            wholeNumber(message, "probeMs"));
        co_return;
    }
    auto stage = isString(message, "stage") ? message["stage"].get<std::string>() : std::string("loading");
    stopHere();
    throw WorkerError::failed(stage);
}

Async<std::string> GGUFParakeetWorker::transcribeHere(const std::vector<float>& samples)
{
    if (samples.size() > maximumSamples) {
        throw WorkerError(Kind::unexpectedResponse);
    }
    std::exception_ptr first;
    try {
        co_return co_await transcribeOnce(samples);
    } catch (...) {
        first = std::current_exception();
    }
    stopHere();
    try {
        std::rethrow_exception(first);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
    }
    co_await checkCancellation();
    co_await prepareHere();
    try {
        co_return co_await transcribeOnce(samples);
    } catch (...) {
        stopHere();
        throw;
    }
}

Async<std::string> GGUFParakeetWorker::transcribeOnce(const std::vector<float>& samples)
{
    co_await prepareHere();
    if (!process_ || process_->inputDescriptor() < 0 || !process_->isRunning()) {
        throw WorkerError(Kind::unexpectedResponse);
    }
    discardStrayOutput();
    // The answer's deadline bounds the frame's write too, so a worker that stops reading cannot hang us.
    auto deadline = clock_.now() + resultTimeout_ + takeLength(samples.size());
    co_await writeFrame(samples, deadline);
    auto message = co_await readResponse(deadline);
    auto ok = message.find("ok");
    bool succeeded = isString(message, "type") && message["type"] == "result" && ok != message.end()
        && ok->is_boolean() && ok->get<bool>() && isString(message, "text");
    if (!succeeded) {
        throw WorkerError::failed("recognition");
    }
    log_.info("gguf speech inferenceMs={} samples={}", wholeNumber(message, "ms"), samples.size());
    co_return trimmed(message["text"].get_ref<const std::string&>());
}

Async<void> GGUFParakeetWorker::writeFrame(const std::vector<float>& samples, Clock::TimePoint deadline)
{
    auto count = std::uint32_t(samples.size());
    co_await writeAll(std::string_view(reinterpret_cast<const char*>(&count), sizeof count), deadline);
    co_await writeAll(
        std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float)),
        deadline);
}

Async<void> GGUFParakeetWorker::writeAll(std::string_view bytes, Clock::TimePoint deadline)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        co_await yieldToStrand();
        co_await checkCancellation();
        switch (process_->writeInput(bytes, written, pollWait(deadline - clock_.now()))) {
        case Process::IOResult::ready:
            break;
        case Process::IOResult::timedOut:
            if (clock_.now() >= deadline) {
                throw WorkerError(Kind::timedOut);
            }
            break;
        case Process::IOResult::closed:
            throw std::system_error(EPIPE, std::generic_category(), "write to the speech engine");
        case Process::IOResult::failed:
            throw std::system_error(errno, std::generic_category(), "write to the speech engine");
        }
    }
}

// Whatever the worker wrote beyond its last answer (buffered here or waiting in the pipe) belongs to no
// request; it is dropped so that it cannot be taken for the answer to the next frame.
void GGUFParakeetWorker::discardStrayOutput()
{
    std::size_t stray = readBuffer_.size();
    readBuffer_.clear();
    std::string pending;
    while (pending.size() < bufferCap
        && process_->readOutput(pending, std::chrono::milliseconds(0), readChunk)
            == Process::IOResult::ready) { }
    stray += pending.size();
    if (stray > 0) {
        log_.info("gguf speech discarded {} stray bytes before a request", stray);
    }
}

std::optional<GGUFParakeetWorker::Message> GGUFParakeetWorker::takeBufferedLine()
{
    auto end = readBuffer_.find('\n');
    if (end == std::string::npos) {
        return std::nullopt;
    }
    auto line = readBuffer_.substr(0, end);
    readBuffer_.erase(0, end + 1);
    Message message;
    try {
        message = Message::parse(line);
    } catch (const Message::parse_error& failure) {
        // The parser's own text quotes the line, which may be dictated text: keep its id and offset only.
        throw Message::parse_error::create(failure.id, failure.byte, "the line is not JSON", nullptr);
    }
    if (message.is_primitive()) {
        throw Message::parse_error::create(101, line.size(), "a JSON line must be an object", nullptr);
    }
    if (!message.is_object()) {
        throw WorkerError(Kind::unexpectedResponse);
    }
    return message;
}

Async<GGUFParakeetWorker::Message> GGUFParakeetWorker::readResponse(Clock::TimePoint deadline)
{
    if (!process_ || process_->outputDescriptor() < 0) {
        throw WorkerError(Kind::unexpectedResponse);
    }
    for (;;) {
        co_await yieldToStrand();
        co_await checkCancellation();
        if (auto message = takeBufferedLine()) {
            co_return std::move(*message);
        }
        auto left = deadline - clock_.now();
        if (left <= Clock::Duration::zero()) {
            throw WorkerError(Kind::timedOut);
        }
        switch (process_->readOutput(readBuffer_, pollWait(left), readChunk)) {
        case Process::IOResult::timedOut:
            continue;
        case Process::IOResult::closed:
        case Process::IOResult::failed:
            throw WorkerError(Kind::unexpectedResponse);
        case Process::IOResult::ready:
            break;
        }
        if (readBuffer_.size() >= bufferCap) {
            throw WorkerError(Kind::unexpectedResponse);
        }
    }
}

void GGUFParakeetWorker::stopHere()
{
    if (process_) {
        process_->closeInput();
        if (process_->isRunning()) {
            // The grace starts before the signal: read after it, a slow thread would give the worker more.
            auto deadline = clock_.now() + stopGrace;
            process_->terminate();
            while (!process_->waitFor(stopCheck) && clock_.now() < deadline) { }
            if (process_->isRunning()) {
                process_->kill();
            }
        }
        process_->wait();
    }
    process_.reset();
    readBuffer_.clear();
}

} // namespace tessary
