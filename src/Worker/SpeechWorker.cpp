#include "Worker/SpeechWorker.h"

#include "Foundation/AtomicFile.h"

#include <chrono>

namespace tessary::worker {

namespace {

constexpr std::size_t probeSamples = 4'800;

// GGUF model files start with these four bytes; this worker cannot run them.
bool isGGUF(const std::string& content)
{
    return content.starts_with("GGUF");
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

SpeechWorker::SpeechWorker(WorkerChannel& channel, RecogniserFactory makeRecogniser)
    : channel_(channel)
    , makeRecogniser_(std::move(makeRecogniser))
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
        auto content = AtomicFile::read(modelFile);
        if (!content) {
            channel_.send(startFailure("model file missing"));
            return nullptr;
        }
        if (isGGUF(*content)) {
            channel_.send(startFailure("GGUF models are not supported by this worker"));
            return nullptr;
        }
        auto descriptor = platform::SpeechModelDescriptor::parse(*content, modelFile.parent_path());
        recogniser = makeRecogniser_(descriptor);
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
