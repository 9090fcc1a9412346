// tessary-fake-gguf-worker: a scriptable stand-in for the speech worker, for tests and benchmarks. The model
// file it is given holds its script, one "key value" line each:
//   ready normal | split | fail | with-result | loadms-string | flood | none
//   ready-delay-ms N        wait before the ready line
//   stage NAME              the stage of "ready fail" (none: no stage field)
//   answer echo | twice | text | fail | garbage | array | none
//                           (twice: the echo, then a stray line; truncated: a result cut inside its text)
//   text "JSON string"      the text of "answer text" and "ready with-result"
//   answer-delay-ms N       wait before each answer
//   die-once MARKER         exit without answering the first frame (once: the marker file remembers)
//   die-always              exit without answering any frame
//   ignore-sigterm MARKER   ignore SIGTERM, touching the marker file when it arrives
//   stop-reading            after ready, never read the input again
//   announce FOLDER         create FOLDER/<process id> once the script is read
//   received MARKER         create the marker file whenever a frame has been read
#include "Foundation/AtomicFile.h"
#include "Worker/WorkerChannel.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Script = std::map<std::string, std::string>;

const char* sigtermMarker = nullptr;

void noteSigterm(int)
{
    if (sigtermMarker != nullptr) {
        int fd = ::open(sigtermMarker, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

Script readScript(const char* path)
{
    Script script;
    std::istringstream lines(tessary::AtomicFile::read(path).value_or(""));
    std::string line;
    while (std::getline(lines, line)) {
        auto space = line.find(' ');
        script[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return script;
}

std::string value(const Script& script, const std::string& key, const std::string& fallback = "")
{
    auto found = script.find(key);
    return found == script.end() ? fallback : found->second;
}

void writeRaw(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        auto count = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (count <= 0) {
            return;
        }
        done += std::size_t(count);
    }
}

void pauseFor(const Script& script, const std::string& key)
{
    auto milliseconds = std::stoi(value(script, key, "0"));
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string line(const nlohmann::json& message)
{
    return message.dump() + "\n";
}

nlohmann::json result(const std::string& text)
{
    return { { "type", "result" }, { "ok", true }, { "text", text }, { "ms", 0 } };
}

std::string scriptedText(const Script& script)
{
    return nlohmann::json::parse(value(script, "text", "\"\"")).get<std::string>();
}

void sayReady(const Script& script)
{
    pauseFor(script, "ready-delay-ms");
    auto mode = value(script, "ready", "normal");
    auto ready = line({ { "type", "ready" }, { "loadMs", 12 }, { "probeMs", 3 } });
    if (mode == "split") {
        writeRaw(ready.substr(0, 9));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        writeRaw(ready.substr(9));
    } else if (mode == "fail") {
        nlohmann::json failure { { "type", "error" } };
        if (auto stage = value(script, "stage"); !stage.empty() && stage != "none") {
            failure["stage"] = stage;
        }
        writeRaw(line(failure));
    } else if (mode == "with-result") {
        writeRaw(ready + line(result(scriptedText(script))));
    } else if (mode == "loadms-string") {
        writeRaw(line({ { "type", "ready" }, { "loadMs", "slow" }, { "probeMs", 3 } }));
    } else if (mode == "flood") {
        writeRaw(std::string(1'000'000, 'x'));
    } else if (mode != "none") {
        writeRaw(ready);
    }
}

std::string echo(const std::vector<float>& samples)
{
    auto sum = std::accumulate(samples.begin(), samples.end(), 0.0);
    return fmt::format("samples={} first={} last={} sum={}", samples.size(),
        samples.empty() ? 0.0f : samples.front(), samples.empty() ? 0.0f : samples.back(), sum);
}

void answer(const Script& script, const std::vector<float>& samples)
{
    pauseFor(script, "answer-delay-ms");
    auto mode = value(script, "answer", "echo");
    if (mode == "echo") {
        writeRaw(line(result(echo(samples))));
    } else if (mode == "twice") {
        writeRaw(line(result(echo(samples))) + line(result("stray")));
    } else if (mode == "text") {
        writeRaw(line(result(scriptedText(script))));
    } else if (mode == "fail") {
        writeRaw(line({ { "type", "result" }, { "ok", false }, { "stage", "decoder" } }));
    } else if (mode == "truncated") {
        writeRaw(R"({"type": "result", "ok": true, "text": ")" + scriptedText(script) + "\n");
    } else if (mode == "garbage") {
        writeRaw("this is not json\n");
    } else if (mode == "array") {
        writeRaw("[1,2,3]\n");
    }
}

bool shouldDie(const Script& script)
{
    if (script.contains("die-always")) {
        return true;
    }
    auto marker = value(script, "die-once");
    if (marker.empty() || ::access(marker.c_str(), F_OK) == 0) {
        return false;
    }
    tessary::AtomicFile::write(marker, "died\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    auto script = readScript(argv[1]);
    static std::string marker = value(script, "ignore-sigterm");
    if (script.contains("ignore-sigterm")) {
        sigtermMarker = marker.c_str();
        std::signal(SIGTERM, noteSigterm);
    }
    if (auto folder = value(script, "announce"); !folder.empty()) {
        auto file = folder + "/" + std::to_string(::getpid());
        ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    }
    sayReady(script);
    if (script.contains("stop-reading") || value(script, "ready") == "flood"
        || value(script, "ready") == "none") {
        for (;;) {
            ::pause();
        }
    }
    tessary::worker::WorkerChannel channel(STDIN_FILENO, STDOUT_FILENO);
    while (auto samples = channel.readFrame()) {
        if (auto marker = value(script, "received"); !marker.empty()) {
            tessary::AtomicFile::write(marker, "frame\n");
        }
        if (shouldDie(script)) {
            return 3;
        }
        answer(script, *samples);
    }
    // A worker that ignores termination outlives the end of its input too.
    while (script.contains("ignore-sigterm")) {
        ::pause();
    }
    return 0;
}
