#include "Foundation/AtomicFile.h"
#include "Worker/ParakeetRecogniser.h"
#include "Worker/SpeechWorker.h"
#include "support/ParakeetTestModel.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tessary::worker {
namespace {

// Answers with the sample count, or fails on an empty buffer.
class CountingRecogniser final : public Recogniser {
public:
    std::string recognise(const std::vector<float>& samples) override
    {
        if (samples.empty()) {
            throw std::runtime_error("nothing to hear");
        }
        return "heard " + std::to_string(samples.size());
    }
};

class SpeechWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::pipe2(toWorker, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(fromWorker, O_CLOEXEC), 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "tessary-worker-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override
    {
        for (int fd : { toWorker[0], toWorker[1], fromWorker[0], fromWorker[1] }) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        std::filesystem::remove_all(folder);
    }

    // Runs the worker on the model file with the given frames as its whole input; returns its lines.
    std::vector<nlohmann::json> run(
        const std::string& model, const std::vector<std::vector<float>>& frames, int& status)
    {
        std::string input;
        for (const auto& frame : frames) {
            auto count = std::uint32_t(frame.size());
            input.append(reinterpret_cast<const char*>(&count), 4);
            input.append(reinterpret_cast<const char*>(frame.data()), frame.size() * sizeof(float));
        }
        return runOnInput(model, input, status);
    }

    std::vector<nlohmann::json> runOnInput(const std::string& model, const std::string& input, int& status)
    {
        AtomicFile::write(folder / "model", model);
        std::thread writer([&] {
            std::size_t done = 0;
            while (done < input.size()) {
                done += std::size_t(
                    std::max<ssize_t>(0, ::write(toWorker[1], input.data() + done, input.size() - done)));
            }
            ::close(toWorker[1]);
            toWorker[1] = -1;
        });
        WorkerChannel channel(toWorker[0], fromWorker[1]);
        SpeechWorker worker(
            channel, [this](const platform::SpeechModelDescriptor&) { return makeRecogniser(); },
            [](const std::filesystem::path& file) { return std::make_unique<ParakeetRecogniser>(file); });
        status = worker.run(folder / "model");
        writer.join();
        ::close(fromWorker[1]);
        fromWorker[1] = -1;
        std::string output;
        char chunk[4096];
        for (ssize_t count; (count = ::read(fromWorker[0], chunk, sizeof chunk)) > 0;) {
            output.append(chunk, std::size_t(count));
        }
        std::vector<nlohmann::json> lines;
        for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(nlohmann::json::parse(output.substr(start, end - start)));
        }
        return lines;
    }

    std::function<std::unique_ptr<Recogniser>()> makeRecogniser
        = [] { return std::make_unique<CountingRecogniser>(); };
    int toWorker[2] { -1, -1 };
    int fromWorker[2] { -1, -1 };
    std::filesystem::path folder;
    const std::string descriptor
        = R"({"recogniser": "pocketsphinx", "acousticModel": "am", "dictionary": "d", "languageModel": "lm"})";
};

TEST_F(SpeechWorkerTest, ReportsReadyThenAnswersEveryFrame)
{
    int status = -1;
    auto lines = run(descriptor, { std::vector<float>(1600, 0.1f), {}, std::vector<float>(3, 0.0f) }, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["type"], "ready");
    EXPECT_TRUE(lines[0]["loadMs"].is_number());
    EXPECT_TRUE(lines[0]["probeMs"].is_number());
    EXPECT_EQ(lines[1]["type"], "result");
    EXPECT_EQ(lines[1]["ok"], true);
    EXPECT_EQ(lines[1]["text"], "heard 1600");
    EXPECT_EQ(lines[2]["ok"], false) << "a recognition failure is answered, not fatal";
    EXPECT_EQ(lines[3]["text"], "heard 3");
}

// Fails its first take: the worker's warm-up.
class ColdRecogniser final : public Recogniser {
public:
    std::string recognise(const std::vector<float>& samples) override
    {
        if (!warm_) {
            warm_ = true;
            throw std::runtime_error("cold start of " + std::to_string(samples.size()) + " samples");
        }
        return "warm";
    }

private:
    bool warm_ = false;
};

TEST_F(SpeechWorkerTest, ReadyComesOnlyAfterTheWarmUpTakeSucceeded)
{
    makeRecogniser = [] { return std::make_unique<ColdRecogniser>(); };
    int status = -1;
    auto lines = run(descriptor, { std::vector<float>(1600, 0.1f) }, status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["type"], "error");
    EXPECT_EQ(lines[0]["stage"], "probe");
    EXPECT_EQ(lines[0]["reason"], "cold start of 4800 samples");
}

TEST_F(SpeechWorkerTest, ModelsItCannotRunFailAtLoading)
{
    const std::string models[] = { "GGUF\x03\x00\x00\x00 weights", "{}", "not json" };
    for (const auto& model : models) {
        int status = -1;
        auto lines = run(model, {}, status);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["type"], "error");
        EXPECT_EQ(lines[0]["stage"], "loading");
        TearDown();
        SetUp();
    }
}

std::string parakeetFile(const std::string& name)
{
    auto content = AtomicFile::read(testing::ParakeetTestModel::instance().file(name));
    return content ? *content : std::string();
}

// tiny.gguf comes from the reference script's own checkpoint writer, torch.gguf from the committed checkpoint
// that the real torch.save wrote (an OrderedDict with `_metadata`, int64 batch-norm counters).
TEST_F(SpeechWorkerTest, AParakeetGGUFIsRunByTheParakeetRecogniser)
{
    const auto& model = testing::ParakeetTestModel::instance();
    const std::pair<const char*, const char*> cases[]
        = { { "tiny.gguf", "short" }, { "torch.gguf", "torch" } };
    for (const auto& [file, take] : cases) {
        SCOPED_TRACE(file);
        int status = -1;
        auto lines = run(parakeetFile(file), { model.samples(take), {} }, status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0]["type"], "ready");
        EXPECT_EQ(lines[1]["ok"], true);
        EXPECT_EQ(lines[1]["text"], model.text(take));
        EXPECT_FALSE(model.text(take).empty());
        EXPECT_EQ(lines[2]["ok"], true) << "an empty take is empty text";
        EXPECT_EQ(lines[2]["text"], "");
        TearDown();
        SetUp();
    }
}

TEST_F(SpeechWorkerTest, DamagedOrForeignGGUFsFailAtLoading)
{
    for (const char* name : { "wrong-architecture.gguf", "missing-tensor.gguf", "wrong-shape.gguf",
             "wrong-type.gguf", "truncated.gguf" }) {
        SCOPED_TRACE(name);
        int status = -1;
        auto lines = run(parakeetFile(name), { std::vector<float>(1600, 0.1f) }, status);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["type"], "error");
        EXPECT_EQ(lines[0]["stage"], "loading");
        EXPECT_FALSE(lines[0]["reason"].get<std::string>().empty());
        TearDown();
        SetUp();
    }
}

// A count of 0xffffffff would otherwise allocate 16 GiB before reading a sample.
TEST_F(SpeechWorkerTest, AFrameAboveTheClientsLimitIsAnsweredWithoutReadingIt)
{
    std::string frame;
    std::uint32_t justAllowed = WorkerChannel::maximumSamples;
    frame.append(reinterpret_cast<const char*>(&justAllowed), 4);
    frame.append(std::size_t(justAllowed) * sizeof(float), '\0');
    for (std::string oversized : { std::string("\xff\xff\xff\xff"), std::string("\x01\x7b\x92\x00") }) {
        int status = -1;
        auto lines = runOnInput(descriptor, frame + oversized + "trailing bytes", status);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1]["text"], "heard 9600000") << "the largest frame is answered";
        EXPECT_EQ(lines[2]["type"], "result");
        EXPECT_EQ(lines[2]["ok"], false);
        EXPECT_EQ(lines[2]["stage"], "frame");
        TearDown();
        SetUp();
    }
}

// What a library prints on standard output goes to standard error; only the protocol reaches the client.
TEST(WorkerChannel, TakingOverStandardOutputSendsOtherPrintsToStandardError)
{
    int out[2];
    int err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (int fd : { out[0], out[1], err[0], err[1] }) {
            ::close(fd);
        }
        int protocol = WorkerChannel::takeOverStandardOutput();
        std::printf("{\"type\": \"result\", \"ok\": true, \"text\": \"printed\"}\n");
        std::fflush(stdout);
        WorkerChannel(STDIN_FILENO, protocol).send({ { "type", "ready" } });
        ::_exit(0);
    }
    ::close(out[1]);
    ::close(err[1]);
    auto drain = [](int fd) {
        std::string text;
        char chunk[512];
        for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;) {
            text.append(chunk, std::size_t(count));
        }
        ::close(fd);
        return text;
    };
    auto protocol = drain(out[0]);
    auto errors = drain(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(protocol, "{\"type\":\"ready\"}\n");
    EXPECT_NE(errors.find("printed"), std::string::npos);
}

TEST(WorkerChannel, ATruncatedFrameIsAnError)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::uint32_t count = 4;
    float one = 1.0f;
    ASSERT_EQ(::write(fds[1], &count, 4), 4);
    ASSERT_EQ(::write(fds[1], &one, 4), 4);
    ::close(fds[1]);
    WorkerChannel channel(fds[0], -1);
    EXPECT_THROW(channel.readFrame(), WorkerChannel::TruncatedFrame);
    ::close(fds[0]);
}

} // namespace
} // namespace tessary::worker
