#include "Worker/SpeechWorker.h"

#include "Foundation/AtomicFile.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace tessary::worker {

namespace {

constexpr std::size_t probeSamples = 4'800;
// A descriptor is a few hundred bytes; a larger file that is not GGUF is no model this worker runs.
constexpr std::uintmax_t largestDescriptor = 1 << 20;

class ModelFileMissing : public std::runtime_error {
public:
    ModelFileMissing()
        : std::runtime_error("model file missing")
    {
    }
};

// GGUF model files start with these four bytes.
bool isGGUF(const std::filesystem::path& modelFile)
{
    std::ifstream in(modelFile, std::ios::binary);
    if (!in) {
        throw ModelFileMissing();
    }
    char magic[4] = {};
    in.read(magic, sizeof magic);
    return in.gcount() == 4 && std::string_view(magic, 4) == "GGUF";
}

long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

nlohmann::json startFailure(const std::string& reason)
{
    return { { "type", "error" }, { "stage", "loading" }, { "reason", reason } };
}

} // namespace

SpeechWorker::SpeechWorker(
    WorkerChannel& channel, RecogniserFactory makeRecogniser, GGUFRecogniserFactory makeGGUFRecogniser)
    : channel_(channel)
    , makeRecogniser_(std::move(makeRecogniser))
    , makeGGUFRecogniser_(std::move(makeGGUFRecogniser))
{
}

int SpeechWorker::run(const std::filesystem::path& modelFile)
{
    auto recogniser = load(modelFile);
    if (!recogniser) {
        return 1;
    }
    try {
        while (auto samples = channel_.readFrame()) {
            answer(*recogniser, *samples);
        }
    } catch (const WorkerChannel::OversizedFrame& failure) {
        // The rest of the input cannot be framed any more: answer once and end.
        channel_.send(
            { { "type", "result" }, { "ok", false }, { "stage", "frame" }, { "reason", failure.what() } });
        return 1;
    }
    return 0;
}

std::unique_ptr<Recogniser> SpeechWorker::load(const std::filesystem::path& modelFile)
{
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Recogniser> recogniser;
    try {
        recogniser = makeRecogniser(modelFile);
    } catch (const std::exception& failure) {
        channel_.send(startFailure(failure.what()));
        return nullptr;
    }
    auto loadMs = millisecondsSince(start);
    auto probeStart = std::chrono::steady_clock::now();
    try {
        recogniser->recognise(std::vector<float>(probeSamples, 0.0f));
    } catch (const std::exception& failure) {
        channel_.send({ { "type", "error" }, { "stage", "probe" }, { "reason", failure.what() } });
        return nullptr;
    }
    channel_.send(
        { { "type", "ready" }, { "loadMs", loadMs }, { "probeMs", millisecondsSince(probeStart) } });
    return recogniser;
}

std::unique_ptr<Recogniser> SpeechWorker::makeRecogniser(const std::filesystem::path& modelFile)
{
    if (isGGUF(modelFile)) {
        return makeGGUFRecogniser_(modelFile);
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(modelFile, error);
    if (!error && size > largestDescriptor) {
        throw std::runtime_error("model file is neither GGUF nor a speech model descriptor");
    }
    auto content = AtomicFile::read(modelFile);
    if (!content) {
        throw ModelFileMissing();
    }
    return makeRecogniser_(platform::SpeechModelDescriptor::parse(*content, modelFile.parent_path()));
}

void SpeechWorker::answer(Recogniser& recogniser, const std::vector<float>& samples)
{
    auto start = std::chrono::steady_clock::now();
    try {
        auto text = recogniser.recognise(samples);
        channel_.send(
            { { "type", "result" }, { "ok", true }, { "text", text }, { "ms", millisecondsSince(start) } });
    } catch (const std::exception& failure) {
        channel_.send({ { "type", "result" }, { "ok", false }, { "stage", "recognition" },
            { "reason", failure.what() } });
    }
}

} // namespace tessary::worker
