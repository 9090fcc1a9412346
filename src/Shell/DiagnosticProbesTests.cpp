#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Shell/DiagnosticProbes.h"
#include "Shell/FakeDiagnosticProbesServices.h"
#include "support/MainLoop.h"
#include "support/MediaFixtures.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using wordmere::TextCategory;
using wordmere::TextStyle;
using Calls = std::vector<std::string>;

std::exception_ptr probeFailure(const char* text)
{
    return std::make_exception_ptr(std::runtime_error(text));
}

class DiagnosticProbesTest : public ::testing::Test {
protected:
    void start(const char* name)
    {
        ASSERT_TRUE(probes->run(name)) << name;
        testing::drainMainLoop();
    }
    void advance(Clock::Duration duration)
    {
        clock.advance(duration);
        testing::drainMainLoop();
    }
    // The probe's own lines, without the fake's.
    std::vector<LogRecord> lines() const
    {
        std::vector<LogRecord> found;
        for (auto& record : log.sink().records()) {
            if (record.message.starts_with("gguf")) {
                found.push_back(record);
            }
        }
        return found;
    }
    void expectOnlyLine(const std::string& message, LogLevel level) const
    {
        auto found = lines();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].message, message);
        EXPECT_EQ(found[0].level, level);
        EXPECT_EQ(found[0].subsystem, "wordmere");
        EXPECT_EQ(found[0].category, "dictation");
    }

    mutable ScopedLogCapture log;
    ManualClock clock;
    testing::MediaFixtures media;
    FakeDiagnosticProbesServices fake { clock };
    std::unique_ptr<DiagnosticProbes> probes
        = std::make_unique<DiagnosticProbes>(fake.bind(), clock, media.path("recording.wav"));
};

TEST_F(DiagnosticProbesTest, EachNameStartsItsProbeAndNoOtherNameStartsAny)
{
    for (auto name : DiagnosticProbes::names) {
        EXPECT_TRUE(probes->run(name)) << name;
    }
    for (const char* other : { "", "gguf.unload", "Unload", "micspeechprobe2", "probe" }) {
        EXPECT_FALSE(probes->run(other)) << other;
    }
    // Every run ends within the test: the captures on the clock, the pipeline on its missing recording.
    testing::drainMainLoop();
    advance(DiagnosticProbes::speechCapture);
    testing::pumpUntil([this] { return log->contains("gguf probe pipeline failed"); });
    testing::drainMainLoop();
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST_F(DiagnosticProbesTest, UnloadActsOnlyWithTheWorkerBackEnd)
{
    for (bool worker : { true, false }) {
        fake.calls.clear();
        fake.workerBackEnd = worker;
        start("unload");
        Calls expected
            = worker ? Calls { "usesWorkerBackEnd", "unloadSpeechModel" } : Calls { "usesWorkerBackEnd" };
        EXPECT_EQ(fake.calls, expected);
    }
    EXPECT_TRUE(lines().empty());
}

struct ProbeReloadCase {
    const char* name;
    bool installed;
    bool uninstalledOnCount;
    bool warmUpFails;
    bool graphGoneDuringWarmUp;
    bool counts;
    bool warms;
};

class DiagnosticProbesReloadTest : public DiagnosticProbesTest,
                                   public ::testing::WithParamInterface<ProbeReloadCase> { };

TEST_P(DiagnosticProbesReloadTest, TheWarmUpIsCountedAndReleasedOnEveryPath)
{
    const auto& given = GetParam();
    fake.installed = given.installed;
    fake.uninstalledOnCount = given.uninstalledOnCount;
    if (given.warmUpFails) {
        fake.speechWarmUpFailure = probeFailure("load failed");
    }
    if (given.graphGoneDuringWarmUp) {
        fake.speechWarmUpFailure = std::make_exception_ptr(ServiceGraphGone());
    }

    start("reload");

    EXPECT_EQ(fake.mostLocalWarmUps, given.counts ? 1 : 0);
    EXPECT_EQ(fake.localWarmUps, 0) << "the count is given back";
    bool warmed = std::find(fake.calls.begin(), fake.calls.end(), "warmUpSpeechModel") != fake.calls.end();
    EXPECT_EQ(warmed, given.warms);
    EXPECT_TRUE(lines().empty());
}

const ProbeReloadCase probeReloadCases[] = {
    { "warms", true, false, false, false, true, true },
    { "notInstalled", false, false, false, false, false, false },
    { "goneOnceCounted", true, true, false, false, true, false },
    { "warmUpFails", true, false, true, false, true, true },
    { "graphGone", true, false, false, true, true, true },
};

INSTANTIATE_TEST_SUITE_P(Paths, DiagnosticProbesReloadTest, ::testing::ValuesIn(probeReloadCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticProbesTest, FetchLogsOnlyAFailure)
{
    start("fetch");
    EXPECT_EQ(fake.calls, Calls { "fetchSpeechModel" });
    EXPECT_TRUE(lines().empty());

    fake.fetchFailure = probeFailure("The network connection was lost.");
    start("fetch");
    expectOnlyLine("gguf fresh fetch failed: The network connection was lost.", LogLevel::error);
}

struct ProbeSelectionCase {
    const char* name;
    bool dictationRunning;
    bool pillStarts;
    bool asksPill;
    bool started;
};

class DiagnosticProbesSelectionTest : public DiagnosticProbesTest,
                                      public ::testing::WithParamInterface<ProbeSelectionCase> { };

TEST_P(DiagnosticProbesSelectionTest, StartsOnThePillUnlessATakeIsOnIt)
{
    const auto& given = GetParam();
    fake.dictationRunning = given.dictationRunning;
    fake.pillStartsPolish = given.pillStarts;

    start("selectionprobe");

    bool asked = std::find(fake.calls.begin(), fake.calls.end(), "polishSelectedText") != fake.calls.end();
    EXPECT_EQ(asked, given.asksPill);
    expectOnlyLine(
        std::string("gguf selection probe started=") + (given.started ? "true" : "false"), LogLevel::notice);
}

const ProbeSelectionCase probeSelectionCases[] = {
    { "starts", false, true, true, true },
    { "pillRefuses", false, false, true, false },
    { "dictationRunning", true, true, false, false },
};

INSTANTIATE_TEST_SUITE_P(Pill, DiagnosticProbesSelectionTest, ::testing::ValuesIn(probeSelectionCases),
    [](const auto& info) { return std::string(info.param.name); });

struct ProbeFocusCase {
    const char* name;
    bool snapshot;
    TargetSafety safety;
    bool rangeAvailable;
    std::int64_t rangeLength;
    bool selectedText;
    bool selection;
};

class DiagnosticProbesFocusTest : public DiagnosticProbesTest,
                                  public ::testing::WithParamInterface<ProbeFocusCase> { };

TEST_P(DiagnosticProbesFocusTest, ReportsTheTargetAndItsSelection)
{
    const auto& given = GetParam();
    fake.context.processID = 4242;
    fake.context.bundleID = "org.gnome.TextEditor";
    fake.opaqueTarget = true;
    fake.selectedText = given.selectedText;
    if (given.snapshot) {
        FocusSnapshot snapshot { .element = platform::AccessibilityElement("field") };
        snapshot.capturedSafety = given.safety;
        snapshot.selectedRangeIsAvailable = given.rangeAvailable;
        snapshot.selectedRangeLength = given.rangeLength;
        fake.context.focusSnapshot = snapshot;
    }

    start("focusprobe");

    expectOnlyLine(std::string("gguf focus probe targetPid=4242 bundle=org.gnome.TextEditor captured=")
            + (given.snapshot ? "true" : "false")
            + " opaqueCodex=true selection=" + (given.selection ? "true" : "false"),
        LogLevel::notice);
    EXPECT_EQ(
        fake.treeLogs, given.snapshot ? std::vector<std::int32_t> {} : std::vector<std::int32_t> { 4242 });
}

const ProbeFocusCase probeFocusCases[] = {
    { "noSnapshot", false, TargetSafety::safe, true, 5, true, false },
    { "selectedText", true, TargetSafety::safe, false, 0, true, true },
    { "selectedRange", true, TargetSafety::safe, true, 3, false, true },
    { "emptyRange", true, TargetSafety::safe, true, 0, false, false },
    { "rangeUnavailable", true, TargetSafety::safe, false, 3, false, false },
    { "secureField", true, TargetSafety::secure, true, 3, true, false },
    { "unclassifiable", true, TargetSafety::unclassifiable, true, 3, true, false },
};

INSTANTIATE_TEST_SUITE_P(Targets, DiagnosticProbesFocusTest, ::testing::ValuesIn(probeFocusCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticProbesTest, SelectionModelWarmsFourModesThenTimesOnePolishEach)
{
    fake.polishCost = 250ms;
    fake.polishResult = { .text = "Hej då – Maria", .path = "model" };

    start("selectionmodelprobe");

    EXPECT_EQ(fake.warmedModes, (Calls { "general", "casual", "formal", "selectionPolish" }));
    ASSERT_EQ(fake.polishCalls.size(), 5u);
    struct Expected {
        TextCategory category;
        TextStyle style;
        PolishPurpose purpose;
    };
    const Expected expected[] = {
        { TextCategory::other, TextStyle::formal, PolishPurpose::dictation },
        { TextCategory::email, TextStyle::casual, PolishPurpose::dictation },
        { TextCategory::email, TextStyle::formal, PolishPurpose::dictation },
        { TextCategory::email, TextStyle::formal, PolishPurpose::selection },
        { TextCategory::other, TextStyle::formal, PolishPurpose::selection },
    };
    for (std::size_t run = 0; run < 5; ++run) {
        EXPECT_EQ(fake.polishCalls[run].category, expected[run].category) << run;
        EXPECT_EQ(fake.polishCalls[run].style, expected[run].style) << run;
        EXPECT_EQ(fake.polishCalls[run].purpose, expected[run].purpose) << run;
    }
    const auto& dictation = fake.polishCalls[0].raw;
    EXPECT_EQ(dictation.size(), 79u);
    EXPECT_EQ(dictation.find_first_of(".,!?'"), std::string::npos);
    EXPECT_TRUE(fake.polishCalls[4].raw.starts_with("Jag tror att felet"));

    std::vector<std::string> messages;
    for (auto& line : lines()) {
        messages.push_back(line.message);
        EXPECT_EQ(line.level, LogLevel::notice);
    }
    EXPECT_EQ(messages,
        (Calls {
            "gguf four-prefix probe mode=general totalMs=250 path=model outputChars=14",
            "gguf four-prefix probe mode=casual totalMs=250 path=model outputChars=14",
            "gguf four-prefix probe mode=formal totalMs=250 path=model outputChars=14",
            "gguf four-prefix probe mode=selectionPolish totalMs=250 path=model outputChars=14",
            "gguf selection language probe path=model preserved=false",
        }));
}

TEST_F(DiagnosticProbesTest, AnUnchangedSwedishSelectionIsPreserved)
{
    fake.polishResult = { .path = "guard" };
    start("selectionmodelprobe");
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back().message, "gguf selection language probe path=guard preserved=true");
}

TEST_F(DiagnosticProbesTest, TheFirstModeThatFailsToWarmEndsTheSelectionModelProbeSilently)
{
    fake.warmResults = { { "casual", false }, { "formal", false } };
    start("selectionmodelprobe");
    EXPECT_EQ(fake.warmedModes, (Calls { "general", "casual" }));
    EXPECT_TRUE(fake.polishCalls.empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(DiagnosticProbesTest, ProTimesOnePolishOfTheFormalParagraph)
{
    fake.polishCost = 1234567us;
    fake.polishResult = { .text = "Kindly send it.", .path = "model" };
    start("proprobe");
    ASSERT_EQ(fake.polishCalls.size(), 1u);
    EXPECT_TRUE(fake.polishCalls[0].raw.starts_with("Please send the revised proposal by Thursday."));
    EXPECT_EQ(fake.polishCalls[0].category, TextCategory::other);
    EXPECT_EQ(fake.polishCalls[0].style, TextStyle::formal);
    EXPECT_EQ(fake.polishCalls[0].purpose, PolishPurpose::dictation);
    expectOnlyLine("gguf probe Pro totalMs=1234 path=model outputChars=15", LogLevel::notice);
}

class DiagnosticProbesMicTest : public DiagnosticProbesTest {
protected:
    DiagnosticProbesMicTest()
    {
        fake.context.processID = 77;
        fake.contextCost = 5ms;
        fake.micWarmUpCost = 30ms;
        fake.micStartCost = 40700us;
        fake.firstSampleLatency = 0.0429;
        fake.capturedSamples = std::vector<float>(64000, 0.2f);
    }
    bool stopped() const
    {
        return std::find(fake.calls.begin(), fake.calls.end(), "stopMicrophone") != fake.calls.end();
    }

    const std::string timingLine
        = "gguf mic probe contextMs=5 permissionMs=30 readyMs=75 firstSampleMs=42 samples=64000 target=true";
};

TEST_F(DiagnosticProbesMicTest, MicProbeCapturesForOnePointTwoSecondsAndLogsOneLine)
{
    start("micprobe");
    EXPECT_EQ(clock.sleeperCount(), 1u);
    advance(1199ms);
    EXPECT_FALSE(stopped());
    advance(1ms);
    EXPECT_TRUE(stopped());
    expectOnlyLine(timingLine, LogLevel::notice);
    EXPECT_TRUE(fake.transcribedSamples.empty());
}

TEST_F(DiagnosticProbesMicTest, MicSpeechProbeCapturesForFourSecondsThenChecksTheFixtureWord)
{
    fake.transcript = "Purple  is the colour";
    start("micspeechprobe");
    advance(3999ms);
    EXPECT_FALSE(stopped());
    advance(1ms);
    EXPECT_EQ(fake.transcribedSamples, std::vector<std::size_t> { 64000 });
    auto found = lines();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, timingLine);
    EXPECT_EQ(found[1].message, "gguf microphone speech fixture firstWordHeard=true recognizedWords=4");
    EXPECT_EQ(found[1].level, LogLevel::notice);
}

TEST_F(DiagnosticProbesMicTest, AMissingFixtureWordAndNoTargetAreReported)
{
    fake.context.processID = -1;
    fake.transcript = "";
    start("micspeechprobe");
    advance(4s);
    auto found = lines();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].message.ends_with("target=false"));
    EXPECT_EQ(found[1].message, "gguf microphone speech fixture firstWordHeard=false recognizedWords=0");
}

struct ProbeMicFailureCase {
    const char* name;
    std::exception_ptr FakeDiagnosticProbesServices::*failure;
    const char* probe;
    bool timed;
};

class DiagnosticProbesMicFailureTest : public DiagnosticProbesMicTest,
                                       public ::testing::WithParamInterface<ProbeMicFailureCase> { };

TEST_P(DiagnosticProbesMicFailureTest, AFailedStepLogsOneFailureAndEndsTheProbe)
{
    const auto& given = GetParam();
    fake.*given.failure = probeFailure("Microphone access is off.");
    start(given.probe);
    advance(4s);
    auto found = lines();
    ASSERT_EQ(found.size(), given.timed ? 2u : 1u);
    EXPECT_EQ(found.back().message, "gguf mic probe failed: Microphone access is off.");
    EXPECT_EQ(found.back().level, LogLevel::error);
}

const ProbeMicFailureCase probeMicFailureCases[] = {
    { "warmUp", &FakeDiagnosticProbesServices::micWarmUpFailure, "micprobe", false },
    { "start", &FakeDiagnosticProbesServices::micStartFailure, "micspeechprobe", false },
    { "stop", &FakeDiagnosticProbesServices::micStopFailure, "micprobe", false },
    { "transcribe", &FakeDiagnosticProbesServices::transcribeFailure, "micspeechprobe", true },
};

INSTANTIATE_TEST_SUITE_P(Steps, DiagnosticProbesMicFailureTest, ::testing::ValuesIn(probeMicFailureCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticProbesMicTest, TheMicrophoneIsLeftAloneWhileADictationRuns)
{
    fake.dictationRunning = true;
    for (const char* probe : { "micprobe", "micspeechprobe" }) {
        log->clear();
        start(probe);
        expectOnlyLine("gguf mic probe failed: a dictation is running", LogLevel::error);
    }
    EXPECT_EQ(fake.calls, (Calls { "dictationRunning", "dictationRunning" }));
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

class DiagnosticProbesPipelineTest : public DiagnosticProbesTest {
protected:
    void startAndFinish()
    {
        start("pipelineprobe");
        testing::pumpUntil([this] { return !lines().empty(); });
        testing::drainMainLoop();
    }
};

TEST_F(DiagnosticProbesPipelineTest, TranscribesAndPolishesTheRecording)
{
    media.writeFloatWav("recording.wav", testing::MediaFixtures::tone(1.5));
    fake.transcript = "Please send the revised proposal.";
    fake.transcribeCost = 812ms;
    fake.polishCost = 400ms;
    fake.polishResult = { .text = "Please send the proposal.", .path = "model" };

    startAndFinish();

    EXPECT_EQ(fake.transcribedSamples, std::vector<std::size_t> { 24000 });
    ASSERT_EQ(fake.polishCalls.size(), 1u);
    EXPECT_EQ(fake.polishCalls[0].raw, "Please send the revised proposal.");
    EXPECT_EQ(fake.polishCalls[0].category, TextCategory::other);
    EXPECT_EQ(fake.polishCalls[0].style, TextStyle::formal);
    EXPECT_EQ(fake.polishCalls[0].purpose, PolishPurpose::dictation);
    EXPECT_EQ(fake.polishCalls[0].language, "en");
    expectOnlyLine(
        "gguf probe pipeline asrMs=812 totalMs=1212 path=model rawChars=33 outputChars=25", LogLevel::notice);
}

struct ProbeRecordingCase {
    const char* name;
    int rate;
    int channels;
};

class DiagnosticProbesRecordingFormatTest : public DiagnosticProbesPipelineTest,
                                            public ::testing::WithParamInterface<ProbeRecordingCase> { };

TEST_P(DiagnosticProbesRecordingFormatTest, AnyOtherFormatFailsOnceWithoutPolish)
{
    const auto& given = GetParam();
    auto frames = testing::MediaFixtures::tone(1.0, 440, 0.5, given.rate);
    std::vector<float> interleaved;
    for (float sample : frames) {
        interleaved.insert(interleaved.end(), std::size_t(given.channels), sample);
    }
    media.writeFloatWav("recording.wav", interleaved, given.rate, given.channels);

    startAndFinish();

    expectOnlyLine(
        "gguf probe pipeline failed: The file \u201crecording.wav\u201d couldn\u2019t be opened because "
        "it isn\u2019t in the correct format.",
        LogLevel::error);
    EXPECT_TRUE(fake.transcribedSamples.empty());
    EXPECT_TRUE(fake.polishCalls.empty());
}

const ProbeRecordingCase probeRecordingCases[] = {
    { "cd44100", 44100, 1 },
    { "stereo16k", 16000, 2 },
    { "stereo48k", 48000, 2 },
};

INSTANTIATE_TEST_SUITE_P(Formats, DiagnosticProbesRecordingFormatTest,
    ::testing::ValuesIn(probeRecordingCases), [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticProbesPipelineTest, AMissingRecordingFailsWithoutTranscribing)
{
    startAndFinish();
    expectOnlyLine(
        "gguf probe pipeline failed: The file \u201crecording.wav\u201d couldn\u2019t be opened because "
        "there is no such file.",
        LogLevel::error);
    EXPECT_TRUE(fake.transcribedSamples.empty());
}

TEST_F(DiagnosticProbesTest, ProbesEndWithoutALineOnceTheServicesAreGone)
{
    media.writeFloatWav("recording.wav", testing::MediaFixtures::tone(1.0));
    fake.gone = true;
    for (auto name : DiagnosticProbes::names) {
        start(std::string(name).c_str());
    }
    // Each probe is refused at its first use of the services; the pipeline probe reads its file first.
    testing::pumpUntil([this] { return fake.refusals == int(DiagnosticProbes::names.size()); });
    testing::drainMainLoop();
    EXPECT_TRUE(lines().empty()) << lines().front().message;
}

TEST_F(DiagnosticProbesTest, AProbeStartedJustBeforeTheProbesGoDoesNothing)
{
    probes->run("proprobe");
    probes->run("selectionprobe");
    probes.reset();
    testing::drainMainLoop();
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(DiagnosticProbesTest, WithTheSwitchOffNoProbesExist)
{
    BuildInfo build = BuildInfo::compiled();
    build.TSGGUFDiagnostics = false;
    EXPECT_EQ(DiagnosticProbes::installIfEnabled(
                  build, fake.bind(), clock, QDBusConnection::sessionBus(), ::getuid()),
        nullptr);
}

} // namespace
} // namespace tessary
