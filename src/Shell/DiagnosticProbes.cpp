#include "Shell/DiagnosticProbes.h"

#include "Foundation/CancellationCheck.h"
#include "Foundation/ExceptionText.h"
#include "Foundation/Logger.h"
#include "Foundation/Runtime.h"
#include "Foundation/Task.h"
#include "Shell/DiagnosticProbesBus.h"
#include "Shell/DiagnosticProbesRecording.h"
#include "Shell/ServiceGraphGone.h"
#include "WordmereEngine/LangID.h"

#include <QPointer>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary {

namespace {

using wordmere::TextCategory;
using wordmere::TextStyle;

// A raw transcript as speech recognition gives it: lower case, no punctuation, one word misspelled.
constexpr const char* shortDictation = "hey maria can you send me the proposal by thursday i thought it was "
                                       "realy great";
constexpr const char* swedishParagraph
    = "Jag tror att felet kan bero p\u00e5 batteriet, men jag \u00e4r inte s\u00e4ker. Vi har inte testat "
      "laddaren \u00e4nnu, s\u00e5 best\u00e4ll inte ett nytt batteri innan vi har unders\u00f6kt b\u00e5da.";
constexpr const char* formalParagraph
    = "Please send the revised proposal by Thursday. The budget numbers are attached, "
      "and I would appreciate your feedback before the meeting.";
constexpr std::array<const char*, 4> promptModes { "general", "casual", "formal", "selectionPolish" };

const Logger& probeLog()
{
    static const Logger logger("wordmere", "dictation");
    return logger;
}

// What every run shares; copied into its task, so a run never reaches back into the probes object.
struct ProbeRun {
    std::shared_ptr<DiagnosticProbesServices> services;
    Clock* clock;
    std::filesystem::path recording;

    std::int64_t millisecondsSince(Clock::TimePoint start) const
    {
        return wholeMilliseconds(clock->now() - start);
    }
    static std::int64_t wholeMilliseconds(Clock::Duration elapsed)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    }
};

// A gone service graph and a cancelled task end a run without a line.
bool endsSilently(const std::exception_ptr& error)
{
    if (isCancellation(error)) {
        return true;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ServiceGraphGone&) {
        return true;
    } catch (...) {
        return false;
    }
}

// User-perceived characters (extended grapheme clusters).
std::int64_t characterCount(const std::string& text)
{
    auto unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return unicode.countChar32();
    }
    breaks->setText(unicode);
    std::int64_t count = 0;
    for (auto at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next()) {
        ++count;
    }
    return count;
}

// Whether the lower-cased text contains the word.
bool heardWord(const std::string& text, std::string_view word)
{
    std::string lower;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower.find(word) != std::string::npos;
}

std::int64_t spaceSeparatedWords(const std::string& text)
{
    std::int64_t words = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = std::min(text.find(' ', start), text.size());
        words += end > start ? 1 : 0;
        start = end + 1;
    }
    return words;
}

Async<void> unload(ProbeRun run)
{
    if (run.services->usesWorkerBackEnd()) {
        co_await run.services->unloadSpeechModel();
    }
}

Async<void> reload(ProbeRun run)
{
    if (!run.services->isSpeechModelInstalled()) {
        co_return;
    }
    // Released on every way out, failed warm-up included; its end may let a waiting quit go on.
    auto counted = run.services->countLocalWarmUp();
    if (!run.services->isSpeechModelInstalled()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await run.services->warmUpSpeechModel();
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed warm-up is the probe's outcome, not an error of it; a gone graph or a cancellation ends it.
    if (failure && endsSilently(failure)) {
        std::rethrow_exception(failure);
    }
}

Async<void> fetch(ProbeRun run)
{
    try {
        co_await run.services->fetchSpeechModel();
    } catch (...) {
        auto error = std::current_exception();
        if (endsSilently(error)) {
            throw;
        }
        probeLog().error("gguf fresh fetch failed: {}", exceptionText(error));
    }
}

Async<void> selection(ProbeRun run)
{
    // A probe must not take over the pill while the user's own take is on it.
    bool started = !run.services->dictationRunning() && run.services->polishSelectedText();
    probeLog().notice("gguf selection probe started={}", started);
    co_return;
}

Async<void> focus(ProbeRun run)
{
    auto& services = *run.services;
    auto context = services.currentContext();
    const auto& snapshot = context.focusSnapshot;
    bool selected = snapshot && snapshot->capturedSafety == TargetSafety::safe
        && (services.hasSelectedText(context)
            || (snapshot->selectedRangeIsAvailable && snapshot->selectedRangeLength > 0));
    probeLog().notice("gguf focus probe targetPid={} bundle={} captured={} opaqueCodex={} selection={}",
        context.processID, context.bundleID, snapshot.has_value(), services.isOpaqueCodexTarget(context),
        selected);
    if (!snapshot) {
        services.logFocusedWindowTree(context.processID);
    }
    co_return;
}

Async<void> selectionModel(ProbeRun run)
{
    auto& services = *run.services;
    for (const char* mode : promptModes) {
        std::string name = mode;
        if (!co_await services.warmPolishMode(std::move(name))) {
            co_return;
        }
    }
    const std::string dictation = shortDictation;
    const std::string swedish = swedishParagraph;
    const std::string noLanguage;
    for (std::string_view mode : promptModes) {
        auto start = run.clock->now();
        auto category = mode == "general" ? TextCategory::other : TextCategory::email;
        auto style = mode == "casual" ? TextStyle::casual : TextStyle::formal;
        auto purpose = mode == "selectionPolish" ? PolishPurpose::selection : PolishPurpose::dictation;
        auto result = co_await services.polish(dictation, category, style, purpose, noLanguage);
        probeLog().notice("gguf four-prefix probe mode={} totalMs={} path={} outputChars={}", mode,
            run.millisecondsSince(start), result.path, characterCount(result.text));
    }
    auto result = co_await services.polish(
        swedish, TextCategory::other, TextStyle::formal, PolishPurpose::selection, noLanguage);
    probeLog().notice(
        "gguf selection language probe path={} preserved={}", result.path, result.text == swedish);
}

Async<void> pro(ProbeRun run)
{
    const std::string paragraph = formalParagraph;
    const std::string noLanguage;
    auto start = run.clock->now();
    auto result = co_await run.services->polish(
        paragraph, TextCategory::other, TextStyle::formal, PolishPurpose::dictation, noLanguage);
    probeLog().notice("gguf probe Pro totalMs={} path={} outputChars={}", run.millisecondsSince(start),
        result.path, characterCount(result.text));
}

// The capture's part of the microphone probe: warm-up, start, the wait, stop and the timing line. Returns
// the samples.
Async<std::vector<float>> captureAndTime(ProbeRun run, Clock::Duration length)
{
    auto& services = *run.services;
    auto start = run.clock->now();
    auto context = services.currentContext();
    auto contextTime = run.clock->now() - start;
    co_await services.warmUpMicrophone();
    auto permissionTime = run.clock->now() - start - contextTime;
    co_await services.startMicrophone();
    auto readyMs = run.millisecondsSince(start);
    try {
        co_await run.clock->sleepFor(length);
    } catch (const CancellationError&) {
        // A cancelled wait ends the capture early; the take is still stopped and reported.
    }
    auto samples = co_await services.stopMicrophone();
    auto firstSampleMs = std::int64_t(co_await services.lastFirstSampleLatency() * 1000);
    probeLog().notice("gguf mic probe contextMs={} permissionMs={} readyMs={} firstSampleMs={} samples={} "
                      "target={}",
        ProbeRun::wholeMilliseconds(contextTime), ProbeRun::wholeMilliseconds(permissionTime), readyMs,
        firstSampleMs, samples.size(), context.processID > 0);
    co_return samples;
}

Async<void> microphone(ProbeRun run, bool speech)
{
    // Opening the microphone now would end the user's own take and lose it.
    if (run.services->dictationRunning()) {
        probeLog().error("gguf mic probe failed: a dictation is running");
        co_return;
    }
    try {
        Clock::Duration length = speech ? Clock::Duration(DiagnosticProbes::speechCapture)
                                        : Clock::Duration(DiagnosticProbes::micCapture);
        auto samples = co_await captureAndTime(run, length);
        if (!speech) {
            co_return;
        }
        auto text = co_await run.services->transcribe(std::move(samples));
        bool heard = heardWord(text, DiagnosticProbes::fixtureWord);
        probeLog().notice("gguf microphone speech fixture firstWordHeard={} recognizedWords={}", heard,
            spaceSeparatedWords(text));
    } catch (...) {
        auto error = std::current_exception();
        if (endsSilently(error)) {
            throw;
        }
        probeLog().error("gguf mic probe failed: {}", exceptionText(error));
    }
}

Async<void> pipeline(ProbeRun run)
{
    try {
        // Decoding is file work: it runs off the main thread.
        auto pool = Runtime::shared().poolExecutor();
        auto reading = [path = run.recording] { return DiagnosticProbesRecording::read(path); };
        auto samples = co_await runOn(pool, std::move(reading));
        auto start = run.clock->now();
        auto raw = co_await run.services->transcribe(std::move(samples));
        auto asrMs = run.millisecondsSince(start);
        auto language = wordmere::LangID::detect(raw);
        auto result = co_await run.services->polish(
            raw, TextCategory::other, TextStyle::formal, PolishPurpose::dictation, std::move(language));
        probeLog().notice("gguf probe pipeline asrMs={} totalMs={} path={} rawChars={} outputChars={}", asrMs,
            run.millisecondsSince(start), result.path, characterCount(raw), characterCount(result.text));
    } catch (...) {
        auto error = std::current_exception();
        if (endsSilently(error)) {
            throw;
        }
        probeLog().error("gguf probe pipeline failed: {}", exceptionText(error));
    }
}

std::optional<Async<void>> probeNamed(std::string_view name, ProbeRun run)
{
    if (name == "unload") {
        return unload(std::move(run));
    }
    if (name == "reload") {
        return reload(std::move(run));
    }
    if (name == "fetch") {
        return fetch(std::move(run));
    }
    if (name == "selectionprobe") {
        return selection(std::move(run));
    }
    if (name == "focusprobe") {
        return focus(std::move(run));
    }
    if (name == "selectionmodelprobe") {
        return selectionModel(std::move(run));
    }
    if (name == "proprobe") {
        return pro(std::move(run));
    }
    if (name == "micprobe" || name == "micspeechprobe") {
        return microphone(std::move(run), name.ends_with("micspeechprobe"));
    }
    if (name == "pipelineprobe") {
        return pipeline(std::move(run));
    }
    return std::nullopt;
}

// Runs the probe once the task starts, unless the probes are gone by then.
Async<void> runProbe(QPointer<DiagnosticProbes> owner, std::string name, Async<void> probe)
{
    if (!owner) {
        co_return;
    }
    try {
        co_await std::move(probe);
    } catch (...) {
        auto error = std::current_exception();
        if (!endsSilently(error)) {
            probeLog().error("gguf probe {} ended: {}", name, exceptionText(error));
        }
    }
}

} // namespace

DiagnosticProbes::DiagnosticProbes(std::shared_ptr<DiagnosticProbesServices> services, Clock& clock,
    std::filesystem::path recording, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , clock_(clock)
    , recording_(std::move(recording))
{
}

DiagnosticProbes::~DiagnosticProbes() = default;

std::unique_ptr<DiagnosticProbes> DiagnosticProbes::installIfEnabled(const BuildInfo& build,
    std::shared_ptr<DiagnosticProbesServices> services, Clock& clock, QDBusConnection connection,
    uid_t ownUser)
{
    if (!build.TSGGUFDiagnostics) {
        return nullptr;
    }
    auto probes = std::make_unique<DiagnosticProbes>(
        std::move(services), clock, DiagnosticProbesRecording::standardPath());
    probes->bus_ = std::make_unique<DiagnosticProbesBus>(*probes, std::move(connection), ownUser);
    return probes;
}

bool DiagnosticProbes::run(std::string_view name)
{
    auto probe = probeNamed(name, ProbeRun { services_, &clock_, recording_ });
    if (!probe) {
        return false;
    }
    spawn(mainExecutor(), runProbe(QPointer(this), std::string(name), std::move(*probe)));
    return true;
}

} // namespace tessary
