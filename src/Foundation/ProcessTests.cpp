#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace tessary {
namespace {

using namespace std::chrono_literals;

TEST(ProcessTests, RunCollectsOutputAndExitStatusWithoutAShell)
{
    auto result = Process::run({ "/bin/sh", "-c", "printf out; printf err >&2; exit 3" });
    EXPECT_EQ(result.output, "out");
    EXPECT_EQ(result.errorOutput, "err");
    EXPECT_EQ(result.exit.code, 3);
    EXPECT_FALSE(result.exit.succeeded());

    // Arguments reach the program as they are: no word splitting, globbing or substitution.
    auto literal = Process::run({ "printf", "%s|", "a b", "*", "$(id)" });
    EXPECT_EQ(literal.output, "a b|*|$(id)|");
    EXPECT_TRUE(literal.exit.succeeded());
}

TEST(ProcessTests, MissingProgramThrows)
{
    EXPECT_THROW(Process({ "/nonexistent/tessary-no-such-program" }, {}), std::system_error);
    EXPECT_THROW(Process({}, {}), std::invalid_argument);
}

TEST(ProcessTests, PipesCarryInputAndOutput)
{
    Process cat({ "cat" }, { Process::Stream::pipe, Process::Stream::pipe, Process::Stream::null });
    std::size_t written = 0;
    ASSERT_EQ(cat.writeInput("hello\n", written, 1s), Process::IOResult::ready);
    EXPECT_EQ(written, 6u);
    std::string received;
    while (received.size() < 6) {
        ASSERT_EQ(cat.readOutput(received, 5s), Process::IOResult::ready);
    }
    EXPECT_EQ(received, "hello\n");
    cat.closeInput();
    std::string rest;
    EXPECT_EQ(cat.readOutput(rest, 5s), Process::IOResult::closed);
    EXPECT_TRUE(cat.wait().succeeded());
}

TEST(ProcessTests, WritingToAChildThatStoppedReadingTimesOutInsteadOfBlocking)
{
    Process sleeper(
        { "sleep", "30" }, { Process::Stream::pipe, Process::Stream::null, Process::Stream::null });
    std::string big(4 * 1024 * 1024, 'x');
    std::size_t written = 0;
    EXPECT_EQ(sleeper.writeInput(big, written, 50ms), Process::IOResult::timedOut);
    EXPECT_LT(written, big.size());
    sleeper.kill();
    EXPECT_EQ(sleeper.wait().signal, SIGKILL);
}

TEST(ProcessTests, WritingToADeadChildReportsClosedNotACrash)
{
    Process child({ "true" }, { Process::Stream::pipe, Process::Stream::null, Process::Stream::null });
    child.wait();
    std::size_t written = 0;
    auto result = child.writeInput(std::string(1 << 20, 'x'), written, 1s);
    EXPECT_EQ(result, Process::IOResult::closed);
}

TEST(ProcessTests, TerminateAndKill)
{
    Process polite({ "sleep", "30" }, {});
    EXPECT_TRUE(polite.isRunning());
    polite.terminate();
    EXPECT_EQ(polite.wait().signal, SIGTERM);

    Process stubborn({ "/bin/sh", "-c", "trap '' TERM; echo ready; while :; do sleep 1; done" },
        { Process::Stream::null, Process::Stream::pipe, Process::Stream::null });
    std::string ready;
    while (ready.find("ready") == std::string::npos) {
        ASSERT_EQ(stubborn.readOutput(ready, 5s), Process::IOResult::ready);
    }
    stubborn.terminate();
    EXPECT_FALSE(stubborn.waitFor(200ms)) << "the child ignores SIGTERM";
    stubborn.kill();
    EXPECT_EQ(stubborn.wait().signal, SIGKILL);
}

TEST(ProcessTests, EnvironmentAndWorkingDirectory)
{
    Process::Options options { Process::Stream::null, Process::Stream::pipe, Process::Stream::null };
    options.environment["TESSARY_PROBE"] = "value with spaces";
    options.workingDirectory = "/";
    auto result = Process::run({ "/bin/sh", "-c", "printf '%s@%s' \"$TESSARY_PROBE\" \"$(pwd)\"" }, options);
    EXPECT_EQ(result.output, "value with spaces@/");
}

TEST(ProcessTests, UnsetNamesAreLeftOutOfTheChildEnvironment)
{
    ::setenv("TESSARY_PROBE_UNSET", "inherited", 1);
    Process::Options options { Process::Stream::null, Process::Stream::pipe, Process::Stream::null };
    options.unsetEnvironment = { "TESSARY_PROBE_UNSET" };
    auto result = Process::run({ "/bin/sh", "-c", "printf '%s' \"${TESSARY_PROBE_UNSET-unset}\"" }, options);
    ::unsetenv("TESSARY_PROBE_UNSET");
    EXPECT_EQ(result.output, "unset");
}

// What a descriptor refers to ("/dev/null", "pipe:[1234]"); empty once it is gone.
std::string descriptorTarget(const std::filesystem::path& link)
{
    std::error_code error;
    auto target = std::filesystem::read_symlink(link, error);
    return error ? std::string() : target.string();
}

// Descriptors the parent holds without close-on-exec, as another thread's open file or socket would be,
// stay out of the child. The child's own start-up may open files of its own for a moment (the loader, the
// locale), so the check is on what the descriptors refer to, not on how many there are.
TEST(ProcessTests, ChildSeesOnlyTheStandardDescriptors)
{
    int leaked = ::open("/dev/null", O_RDONLY);
    int pipeEnds[2];
    ASSERT_GE(leaked, 0);
    ASSERT_EQ(::pipe(pipeEnds), 0);
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's spawn returns before the child has closed its descriptors and exec'd, so the listing
    // could see the child half-way; the other builds check it.
    GTEST_SKIP() << "the spawn under ThreadSanitizer returns before the exec";
#endif
    std::set<std::string> parentPipes;
    for (int end : pipeEnds) {
        parentPipes.insert(descriptorTarget("/proc/self/fd/" + std::to_string(end)));
    }
    Process child({ "sleep", "30" }, { Process::Stream::pipe, Process::Stream::pipe, Process::Stream::null });
    std::set<std::string> standard;
    std::set<std::string> inherited;
    for (const auto& entry :
        std::filesystem::directory_iterator("/proc/" + std::to_string(child.pid()) + "/fd")) {
        auto name = entry.path().filename().string();
        auto target = descriptorTarget(entry.path());
        if (name == "0" || name == "1" || name == "2") {
            standard.insert(name);
        } else if (target == "/dev/null" || parentPipes.contains(target)) {
            inherited.insert(name + " -> " + target);
        }
    }
    child.kill();
    child.wait();
    ::close(leaked);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(standard, (std::set<std::string> { "0", "1", "2" }));
    EXPECT_EQ(inherited, std::set<std::string>());
}

} // namespace
} // namespace tessary
