#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>

namespace tessary {
namespace {

// The quit test program, its output read line by line.
class QuitApp {
public:
    QuitApp()
        : process_({ TESSARY_BINARY_DIR "/tests/tessary-quit-test-app" },
            Process::Options { Process::Stream::pipe, Process::Stream::pipe, Process::Stream::null })
    {
    }

    // Reads until the output holds `count` lines equal to `line`; false when it did not within the guard.
    bool waitFor(const std::string& line, std::size_t count = 1)
    {
        for (int attempt = 0; attempt < 200 && lines(line) < count; ++attempt) {
            process_.readOutput(output_, std::chrono::milliseconds(50));
        }
        return lines(line) >= count;
    }

    std::size_t lines(const std::string& line) const
    {
        std::size_t found = 0;
        for (std::size_t start = 0; start < output_.size();) {
            auto end = output_.find('\n', start);
            if (end == std::string::npos) {
                break;
            }
            found += output_.compare(start, end - start, line) == 0 ? 1 : 0;
            start = end + 1;
        }
        return found;
    }

    void signal(int number) { ::kill(process_.pid(), number); }
    void reportRecordings()
    {
        std::size_t written = 0;
        process_.writeInput("drained\n", written, std::chrono::seconds(5));
    }
    Process& process() { return process_; }

private:
    Process process_;
    std::string output_;
};

TEST(QuitControllerProgramTest, SigtermQuitsWithStatusZeroOnceTheJoinReportsAndASecondChangesNothing)
{
    for (int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signalNumber);
        QuitApp app;
        ASSERT_TRUE(app.waitFor("ready"));
        app.signal(signalNumber);
        ASSERT_TRUE(app.waitFor("joining"));
        app.signal(SIGTERM);
        ASSERT_TRUE(app.waitFor("flushed", 2));
        EXPECT_TRUE(app.process().isRunning());
        EXPECT_EQ(app.lines("joining"), 1u);

        app.reportRecordings();
        auto exit = app.process().waitFor(std::chrono::seconds(10));
        ASSERT_TRUE(exit.has_value());
        EXPECT_TRUE(exit->succeeded()) << exit->code << " " << exit->signal;
    }
}

} // namespace
} // namespace tessary
