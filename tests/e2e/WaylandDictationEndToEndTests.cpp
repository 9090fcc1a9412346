// One take in a Wayland session through the graph LiveApplication builds: a headless sway with the
// accessibility test application as a native Wayland client, the GlobalShortcuts portal of the tests on the
// session bus, the speech played into the virtual microphone and recognised by the real worker over a small
// test grammar. The application's own windows go to the private X display, which stands for XWayland: this
// machine has no kwin (so no real portal), no /dev/uinput and no /dev/input (so no evdev keyboard), and
// Xwayland refuses connections from any user but the compositor's.
#include "App/AppState.h"
#include "Audio/AudioRecorder.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Logger.h"
#include "Foundation/Paths.h"
#include "Foundation/Process.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/GlobalKeys/FakeGlobalShortcutsPortal.h"
#include "Platform/GlobalKeys/GlobalShortcutsKeyEventSource.h"
#include "Platform/Input/WaylandVirtualKeyboard.h"
#include "Platform/SingleInstance/SingleInstance.h"
#include "Shell/LiveApplication.h"
#include "Shell/SystemServices.h"
#include "e2e/SpokenTake.h"
#include "support/AccessibilityTestApp.h"
#include "support/AlsaPulseRoute.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"
#include "support/TestWaylandSession.h"
#include "support/UnlockedKeyring.h"
#include "support/WlPasteOutput.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WaylandDictationEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testing::TestWaylandSession::available()) {
            return;
        }
        folder = std::make_unique<testing::TemporaryFolder>();
        const auto& home = folder->path();
        for (const auto* name : { "config", "data", "cache" }) {
            fs::create_directories(home / name);
            fs::permissions(home / name, fs::perms::owner_all);
        }
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
        IniSettingsStore(Paths::settingsFile()).setValue("completedOnboarding", true);
        LogSinks::add(log);

        speechWav = home / "spoken.wav";
        testing::speakTake(speechWav);
        testing::installTestGrammar();
        sound = std::make_unique<testing::PulseAudioServer>(testing::spokenTakeRate);
        route = std::make_unique<testing::AlsaPulseRoute>(home, std::getenv("PULSE_SERVER"));
        testing::enableAssistiveTechnologies();
        // A logged-in user's keyring, which the history is stored under without a prompt.
        keyring = std::make_unique<testing::UnlockedKeyring>(home / "keyring");

        session = std::make_unique<testing::TestWaylandSession>();
        // A headless seat has no keyboard; this one stands for the user's, so that clients have a keyboard
        // from their start, as on a desktop.
        userKeyboard = platform::WaylandVirtualKeyboard::open();
        ASSERT_NE(userKeyboard, nullptr);
        userKeys = userKeyboard->openSession();
        portal = std::make_unique<platform::FakeGlobalShortcutsPortal>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal"));
        editor = std::make_unique<testing::AccessibilityTestApp>(session->environment(), "wayland");

        instance = platform::SingleInstance::standard(BuildInfo::compiled());
        ASSERT_EQ(instance->claim(), platform::InstanceRole::primary);
        // A service that answers nothing: nothing of the test leaves the machine.
        application = std::make_unique<LiveApplication>(*instance, "http://127.0.0.1:9/");
        application->launch();
    }

    static void TearDownTestSuite()
    {
        testing::drainMainLoop();
        application.reset();
        testing::drainMainLoop();
        instance.reset();
        editor.reset();
        portal.reset();
        QDBusConnection::disconnectFromBus("portal");
        userKeys.reset();
        userKeyboard.reset();
        session.reset();
        keyring.reset();
        route.reset();
        sound.reset();
        folder.reset();
        LogSinks::remove(log);
    }

    void SetUp() override
    {
        if (!session) {
            GTEST_SKIP() << testing::TestWaylandSession::unavailableMessage;
        }
    }

    static bool logged(const std::string& text)
    {
        const auto records = log->records();
        return std::any_of(records.begin(), records.end(),
            [&](const LogRecord& record) { return record.message.find(text) != std::string::npos; });
    }

    static std::string logText()
    {
        std::ostringstream text;
        for (const auto& record : log->records()) {
            text << record.message << "\n";
        }
        return text.str();
    }

    bool isRecording()
    {
        return testing::runOnMain([recorder = application->services().recorder()]() -> Async<bool> {
            co_return co_await recorder->isRecording();
        });
    }

    // A click into a native window leaves no XWayland window active. On the X display that stands for
    // XWayland, the windows the application opened at launch are put away as that click would.
    static bool leaveNoXWindowActive()
    {
        return testing::pumpUntil([] {
            const auto active = Process::run({ "xdotool", "getactivewindow" });
            if (!active.exit.succeeded() || active.output.empty()) {
                return true;
            }
            Process::run({ "xdotool", "windowminimize", active.output.substr(0, active.output.find('\n')) });
            return false;
        });
    }

    // The focused field's text in the editor as the accessibility bus reads it.
    std::optional<std::string> readBack()
    {
        auto focused = accessibility.focusedElementOfApplication(editor->pid());
        return focused.value ? accessibility.value(*focused.value) : std::nullopt;
    }

    // Puts a binary image on the user's clipboard, as an image editor copies one; the copying process
    // serves it until the clipboard changes hands.
    std::unique_ptr<Process> copyUserImage(const std::string& bytes)
    {
        auto copy = std::make_unique<Process>(std::vector<std::string> { "wl-copy", "--type", "image/png" },
            Process::Options { Process::Stream::pipe, Process::Stream::null });
        std::size_t written = 0;
        copy->writeInput(bytes, written, 5s);
        copy->closeInput();
        return copy;
    }

    static inline std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    static inline std::unique_ptr<testing::TemporaryFolder> folder;
    static inline fs::path speechWav;
    static inline std::unique_ptr<testing::PulseAudioServer> sound;
    static inline std::unique_ptr<testing::AlsaPulseRoute> route;
    static inline std::unique_ptr<testing::UnlockedKeyring> keyring;
    static inline std::unique_ptr<testing::TestWaylandSession> session;
    static inline std::unique_ptr<platform::WaylandVirtualKeyboard> userKeyboard;
    static inline std::unique_ptr<platform::SyntheticKeySession> userKeys;
    static inline std::unique_ptr<platform::FakeGlobalShortcutsPortal> portal;
    static inline std::unique_ptr<testing::AccessibilityTestApp> editor;
    static inline std::unique_ptr<platform::SingleInstance> instance;
    static inline std::unique_ptr<LiveApplication> application;
    platform::AtspiAccessibilityClient accessibility;
};

TEST_F(WaylandDictationEndToEnd,
    ThePortalShortcutHeldAndReleasedDictatesIntoANativeFieldAndTheClipboardComesBack)
{
    EXPECT_TRUE(logged("synthetic keys: the compositor's virtual keyboard")) << logText();
    EXPECT_TRUE(logged("clipboard: the compositor's, through data-control")) << logText();
    ASSERT_TRUE(testing::pumpUntil([&] { return !portal->boundShortcuts().isEmpty(); }))
        << "the dictation key is bound through the portal\n"
        << logText();
    const auto portalSession = portal->createdSessions().value(0);

    const std::string userImage = std::string("\x89PNG\r\n\x1a\n\0\xff image", 17);
    auto userCopy = copyUserImage(userImage);
    ASSERT_TRUE(testing::pumpUntil([&] {
        return testing::runWlPaste({ "--type", "image/png" }) == userImage;
    }));

    ASSERT_TRUE(leaveNoXWindowActive());
    editor->run("text lineEdit ");
    // A busy editor takes the paste key late: the text must still be on the clipboard when it reads.
    editor->run("pastedelay lineEdit 800");
    editor->run("focus lineEdit");
    ASSERT_TRUE(testing::pumpUntil([&] { return editor->ask("active lineEdit") == "active yes"; }));

    portal->activate(portalSession, platform::GlobalShortcutsKeyEventSource::shortcutId);
    ASSERT_TRUE(testing::pumpUntil([&] { return isRecording(); }, testing::spokenTakeGuard)) << logText();
    sound->playSamples(speechWav);
    ASSERT_TRUE(testing::pumpUntil([&] { return sound->clipPlayed(); }));
    portal->deactivate(portalSession, platform::GlobalShortcutsKeyEventSource::shortcutId);

    auto& history = application->state().sessions();
    ASSERT_TRUE(testing::pumpUntil([&] { return !history.entries().empty(); }, testing::spokenTakeGuard))
        << logText();
    const auto entry = history.entries().front();
    EXPECT_EQ(entry.raw, testing::spokenTakeText);
    // The editor blocks in its read of the clipboard, which this thread serves: its field is read over
    // accessibility only once the paste settled, so no read-back holds that read up.
    EXPECT_TRUE(testing::pumpUntil([&] { return logged("clipboard settled "); })) << logText();
    std::optional<std::string> field;
    EXPECT_TRUE(testing::pumpUntil([&] {
        field = readBack();
        return field && field->find(entry.polished) != std::string::npos;
    })) << "the field reads "
        << field.value_or("nothing") << "; the take gave " << entry.polished << "\n"
        << logText();
    EXPECT_TRUE(logged("the compositor names no focused window")) << logText();

    EXPECT_TRUE(testing::pumpUntil([&] {
        return testing::runWlPaste({ "--type", "image/png" }) == userImage;
    })) << "the user's image is back, byte for byte";
    EXPECT_EQ(testing::runWlPaste({ "--list-types" }), "image/png\n") << "our marker types are gone";
}

} // namespace
} // namespace tessary
