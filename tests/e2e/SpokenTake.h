#pragma once

#include "Delivery/ModelPaths.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Process.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Speech/GGUFParakeetWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessary::testing {

// The rate espeak-ng speaks at; the virtual microphone runs at it, so its WAV plays as it is.
constexpr int spokenTakeRate = 22050;
// What the speaker says.
constexpr const char* spokenTakeText = "hello world this is a test";
// Loading the recogniser and running a take under the sanitizers takes a while on a shared machine.
constexpr auto spokenTakeGuard = std::chrono::seconds(120);

// Speaks the sentence into a WAV at `file`. The recogniser's acoustic model is US English, so is the voice;
// a pause after the words, as a speaker leaves before letting the key go.
inline void speakTake(const std::filesystem::path& file)
{
    const auto spoken = Process::run({ "espeak-ng", "-v", "en-us", "-m", "-w", file.string(),
        std::string("<speak>") + spokenTakeText + R"(<break time="700ms"/></speak>)" });
    ASSERT_TRUE(spoken.exit.succeeded()) << "espeak-ng: " << spoken.errorOutput;
}

// Installs the recogniser over a few sentences of a fixed shape where the application looks for its speech
// model under the current XDG_DATA_HOME, so that it keeps to what was said.
inline void installTestGrammar()
{
    const auto build = BuildInfo::compiled();
    const auto folder = ModelPaths::root(build) / GGUFParakeetWorker::modelFolderName;
    AtomicFile::write(folder / "test.gram",
        "#JSGF V1.0;\ngrammar test;\npublic <sentence> = <greeting> <subject> [this is a <thing>];\n"
        "<greeting> = hello | good morning | goodbye;\n<subject> = world | everyone | there;\n"
        "<thing> = test | trial | tone;\n");
    const auto system = platform::SpeechModelDescriptor::defaultSystemRoot();
    const platform::SpeechModelDescriptor descriptor { system / "en-us", system / "cmudict-en-us.dict",
        std::nullopt, std::filesystem::path("test.gram") };
    AtomicFile::write(folder / GGUFParakeetWorker::modelURL(build).filename(), descriptor.serialized());
}

// Switches on the desktop's accessibility bus, as its settings panel does.
inline void enableAssistiveTechnologies()
{
    const auto result = Process::run({ "dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
        "variant:boolean:true" });
    ASSERT_TRUE(result.exit.succeeded()) << "dbus-send: " << result.errorOutput;
}

} // namespace tessary::testing
