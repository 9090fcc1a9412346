// Key release to text in the field for a 5 s take, in the setup of the end-to-end test (tests/e2e): a private
// desktop and sound server, the speech played into the virtual microphone, the real recorder, recogniser
// worker and paste into the accessibility test application's line edit, the dictation key pressed through
// XTEST. The figure is the time from the key's release until the line edit reads the take's text back, less
// the recogniser's own time (the record's transcribeMs): ending the recording, the hand-offs and the paste.
#include "e2e/EndToEndDictation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tessary::testing::XTestKeyPresser;

constexpr auto takeLength = 5s;
constexpr auto readBackGuard = 30s;
// After a take: the paste's late read-backs, which must still find the text.
constexpr auto afterTake = tessary::ClipboardPasteInserter::firstReadbackDelay
    + tessary::ClipboardPasteInserter::secondReadbackDelay + 500ms;

// Polls the line edit while the main loop runs, until it holds text; none when it stays empty.
std::optional<std::string> textOnceInTheField(tessary::testing::AccessibilityTestApp& app)
{
    const auto deadline = Clock::now() + readBackGuard;
    while (Clock::now() < deadline) {
        if (auto text = app.valueOf("lineEdit"); !text.empty())
            return text;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return std::nullopt;
}

struct TakeTimes {
    double releaseToReadBackMs = 0;
    double transcribeMs = 0;
};

// One take of `takeLength` on a fresh setup: the paste keeps its synthetic key session open until the next
// paste, and the key source ignores the XTEST device while one is open, so a second take's key press on the
// same setup would not be seen.
std::optional<TakeTimes> oneTake()
{
    tessary::testing::EndToEndDictation take;
    take.setUp();
    if (take.hotkeys.status() != tessary::HotkeyManager::Status::active)
        return std::nullopt;
    take.app.run("text lineEdit ");
    take.app.run("focus lineEdit");
    const auto pressed = Clock::now();
    take.presser.press(XTestKeyPresser::rightControl);
    tessary::testing::pumpUntil([&] { return take.isRecording(); });
    take.server.playSamples(take.speechWav);
    tessary::testing::pumpUntil(
        [&] { return take.server.clipPlayed() && Clock::now() - pressed >= takeLength; });

    const auto released = Clock::now();
    take.presser.release(XTestKeyPresser::rightControl);
    const auto text = textOnceInTheField(take.app);
    const auto readBack = Clock::now();
    tessary::testing::pumpUntil(
        [&] { return !take.stages.empty() && take.stages.back() == tessary::DictationStage::done(); });
    const auto settled = Clock::now() + afterTake;
    tessary::testing::pumpUntil([&] { return Clock::now() >= settled; });
    const auto records = take.ledger();
    const auto& history = take.state->sessions().entries();
    const bool delivered = text && records.size() == 1 && history.size() == 1 && history[0].polished == *text;
    take.tearDown();
    if (!delivered)
        return std::nullopt;
    return TakeTimes { std::chrono::duration<double, std::milli>(readBack - released).count(),
        records[0].transcribeMs };
}

void keyReleaseToTextInTheField(benchmark::State& state)
{
    double transcribeMs = 0;
    for (auto _ : state) {
        const auto times = oneTake();
        if (!times) {
            state.SkipWithError("the take's text did not reach the field");
            break;
        }
        transcribeMs += times->transcribeMs;
        state.SetIterationTime((times->releaseToReadBackMs - times->transcribeMs) / 1000.0);
    }
    state.counters["transcribeMs"] = benchmark::Counter(transcribeMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(keyReleaseToTextInTheField)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    tessary::Process::ignoreBrokenPipes();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
