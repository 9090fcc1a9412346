// The real speech worker executable on the system's English model, driven through its pipes.
#include "Foundation/Process.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Speech/SpeechTestSupport.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace tessary {
namespace {

using namespace std::chrono_literals;

// `printf '\xff\xff\xff\xff' | tessary-gguf-worker model`: a frame of 4,294,967,295 samples is answered
// with the frame error at once, without allocating 16 GiB for it.
TEST(SpeechWorkerExecutable, AnOversizedFrameIsAnsweredWithTheFrameError)
{
    testing::SpeechTestFolder folder;
    auto system = platform::SpeechModelDescriptor::defaultSystemRoot();
    auto grammar = folder.root() / "model" / "test.gram";
    testing::writeScript(grammar, { "#JSGF V1.0;", "grammar test;", "public <sentence> = hello | world;" });
    platform::SpeechModelDescriptor descriptor { system / "en-us", system / "cmudict-en-us.dict",
        std::nullopt, std::filesystem::path("test.gram") };
    AtomicFile::write(folder.root() / "model" / "test.model", descriptor.serialized());

    Process worker({ testing::realWorker().string(), (folder.root() / "model" / "test.model").string() },
        { Process::Stream::pipe, Process::Stream::pipe, Process::Stream::null });
    std::size_t written = 0;
    ASSERT_EQ(worker.writeInput("\xff\xff\xff\xff", written, 5s), Process::IOResult::ready);
    worker.closeInput();
    std::string output;
    while (worker.readOutput(output, 30s) == Process::IOResult::ready) { }
    auto exit = worker.wait();
    EXPECT_EQ(exit.code, 1);

    std::vector<nlohmann::json> lines;
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(nlohmann::json::parse(output.substr(start, end - start)));
    }
    ASSERT_EQ(lines.size(), 2u) << output;
    EXPECT_EQ(lines[0]["type"], "ready");
    EXPECT_EQ(lines[1]["type"], "result");
    EXPECT_EQ(lines[1]["ok"], false);
    EXPECT_EQ(lines[1]["stage"], "frame");
}

} // namespace
} // namespace tessary
