// The built application on the Xwayland of a headless sway, as it runs on a Wayland desktop, over the
// private session bus (where the desktop's own portal, which the bus starts on demand, offers no global
// shortcuts) and without /dev/input: with the tests' GlobalShortcuts portal, the dictation key dictates into
// a native Wayland field; with neither portal nor readable keyboards, the application says what is missing
// and what to do, and the key still dictates into an X11 window beside it. The pill rests at the bottom of
// the screen in front of a focused native window, as grim captures the screen; a click beside it reaches
// that window, and one on the pill the pill, with the tests' own mouse on the seat.
#include "Foundation/IniSettingsStore.h"
#include "Foundation/Paths.h"
#include "Foundation/Process.h"
#include "Pill/PillMetrics.h"
#include "Pill/PillWindow.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/GlobalKeys/FakeGlobalShortcutsPortal.h"
#include "Platform/GlobalKeys/GlobalShortcutsKeyEventSource.h"
#include "Platform/Input/WaylandVirtualKeyboard.h"
#include "e2e/SpokenTake.h"
#include "support/AccessibilityTestApp.h"
#include "support/AlsaPulseRoute.h"
#include "support/DesktopSession.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"
#include "support/TestWaylandSession.h"
#include "support/UnlockedKeyring.h"
#include "support/WaylandTestPointer.h"
#include "support/WlPasteOutput.h"
#include "support/XTestKeyPresser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A part of the screen as the compositor shows it: three bytes a pixel, row by row, from grim's binary PPM,
// whose header the pixels end.
std::string screenPixels(const QRect& area)
{
    const auto shot = Process::run({ "grim", "-g",
        std::to_string(area.x()) + "," + std::to_string(area.y()) + " " + std::to_string(area.width()) + "x"
            + std::to_string(area.height()),
        "-t", "ppm", "-" });
    const auto size = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()) * 3;
    EXPECT_TRUE(shot.exit.succeeded() && shot.output.size() > size) << shot.errorOutput;
    return shot.output.size() > size ? shot.output.substr(shot.output.size() - size) : std::string();
}

// The first and the last column in which two captures of one part `width` pixels wide differ; none when
// they are alike.
std::optional<std::pair<int, int>> changedColumns(
    const std::string& before, const std::string& after, int width)
{
    std::optional<std::pair<int, int>> columns;
    for (std::size_t byte = 0; byte < std::min(before.size(), after.size()); ++byte) {
        if (before[byte] != after[byte]) {
            const int column = static_cast<int>(byte / 3 % static_cast<std::size_t>(width));
            columns = columns ? std::pair(std::min(columns->first, column), std::max(columns->second, column))
                              : std::pair(column, column);
        }
    }
    return columns;
}

class XWaylandDictationEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testing::TestWaylandSession::available(testing::TestWaylandSession::XServer::xwayland)) {
            return;
        }
        folder = std::make_unique<testing::TemporaryFolder>();
        const auto& home = folder->path();
        for (const auto* name : { "config", "data", "cache" }) {
            fs::create_directories(home / name);
            fs::permissions(home / name, fs::perms::owner_all);
        }
        environment = testing::desktopSession().environment();
        for (const auto& [name, folderName] :
            std::map<std::string, std::string> { { "XDG_CONFIG_HOME", "config" }, { "XDG_DATA_HOME", "data" },
                { "XDG_CACHE_HOME", "cache" } }) {
            environment[name] = (home / folderName).string();
            setenv(name.c_str(), environment[name].c_str(), 1);
        }
        IniSettingsStore(Paths::settingsFile()).setValue("completedOnboarding", true);
        speechWav = home / "spoken.wav";
        testing::speakTake(speechWav);
        testing::installTestGrammar();
        sound = std::make_unique<testing::PulseAudioServer>(testing::spokenTakeRate);
        route = std::make_unique<testing::AlsaPulseRoute>(home, std::getenv("PULSE_SERVER"));
        environment["PULSE_SERVER"] = std::getenv("PULSE_SERVER");
        environment["ALSA_CONFIG_PATH"] = std::getenv("ALSA_CONFIG_PATH");
        testing::enableAssistiveTechnologies();
        // A logged-in user's keyring, which the history is stored under without a prompt.
        keyring = std::make_unique<testing::UnlockedKeyring>(home / "keyring");

        session
            = std::make_unique<testing::TestWaylandSession>(testing::TestWaylandSession::XServer::xwayland);
        for (const auto& [name, value] : session->environment()) {
            environment[name] = value;
        }
        // A headless seat has no keyboard; this one stands for the user's, so that clients have a keyboard
        // from their start, as on a desktop.
        userKeyboard = platform::WaylandVirtualKeyboard::open();
        ASSERT_NE(userKeyboard, nullptr);
        userKeys = userKeyboard->openSession();
    }

    static void TearDownTestSuite()
    {
        userKeys.reset();
        userKeyboard.reset();
        session.reset();
        keyring.reset();
        route.reset();
        sound.reset();
        folder.reset();
    }

    void SetUp() override
    {
        if (!session) {
            GTEST_SKIP() << testing::TestWaylandSession::xwaylandUnavailableMessage;
        }
    }

    ~XWaylandDictationEndToEnd() override
    {
        // Closing the connection gives up the portal's name, whatever the test left behind; the next test
        // starts once the bus has taken it back.
        if (portal) {
            const auto owner = QDBusConnection(portalConnection).baseService();
            portal.reset();
            QDBusConnection::disconnectFromBus(portalConnection);
            testing::pumpUntil([&] {
                return QDBusConnection::sessionBus()
                           .interface()
                           ->serviceOwner(platform::GlobalShortcutsKeyEventSource::portalService)
                           .value()
                    != owner;
            });
        }
        if (application && application->isRunning()) {
            application->terminate();
            if (!application->waitFor(10s)) {
                application->kill();
                application->wait();
            }
        }
    }

    // Starts the built application on Xwayland. It logs to a terminal only, so it runs on one of script(1),
    // which copies what it shows into a file.
    void launch()
    {
        Process::Options options;
        options.environment = environment;
        options.output = Process::Stream::null;
        application = std::make_unique<Process>(
            std::vector<std::string> { "script", "--quiet", "--flush", "--return", "--command",
                std::string(TESSARY_BINARY_DIR) + "/tessary", logFile().string() },
            options);
    }

    // One for each test, so that no test reads what an earlier one logged.
    fs::path logFile() const
    {
        return folder->path()
            / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
    }

    std::string logText() const
    {
        std::ifstream file(logFile());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    bool logged(const std::string& text) const { return logText().find(text) != std::string::npos; }

    // Starts the editor's window floating, from its start, at the size it chose, so that it never draws
    // itself anew at another, and without decorations, whose colours follow the focus (for the rest of the
    // session); then moves it down to the bottom edge, which keeps its size. Its frame there; none when the
    // compositor did not put it there.
    std::optional<QRect> editorAtTheBottom(testing::AccessibilityTestApp& editor) const
    {
        const QSize screen = session->outputSize();
        const std::string editorWindow = "[pid=" + std::to_string(editor.pid()) + "] ";
        std::optional<QRect> frame;
        const bool placed = testing::pumpUntil([&] {
            frame = session->windowFrame(editor.pid());
            if (!frame || frame->height() >= screen.height()) {
                return false;
            }
            if (frame->bottom() == screen.height() - 1) {
                return true;
            }
            session->command(editorWindow + "move position " + std::to_string(frame->x()) + " "
                + std::to_string(screen.height() - frame->height()));
            return false;
        });
        return placed ? frame : std::nullopt;
    }

    static inline const std::string floatingEditor
        = "for_window [app_id=\"tessary-accessibility-test-app\"] \"floating enable, border none\"";
    // The lowest rows of the pill's panel, where the pill lies, over the width of the editor's `frame`.
    static constexpr int bandHeight = 60;
    QRect pillBand(const QRect& frame) const
    {
        return { frame.x(), session->outputSize().height() - PillWindow::bottomInset - bandHeight,
            frame.width(), bandHeight };
    }

    static inline std::unique_ptr<testing::TemporaryFolder> folder;
    static inline std::map<std::string, std::string> environment;
    static inline fs::path speechWav;
    static inline std::unique_ptr<testing::PulseAudioServer> sound;
    static inline std::unique_ptr<testing::AlsaPulseRoute> route;
    static inline std::unique_ptr<testing::UnlockedKeyring> keyring;
    static inline std::unique_ptr<testing::TestWaylandSession> session;
    static inline std::unique_ptr<platform::WaylandVirtualKeyboard> userKeyboard;
    static inline std::unique_ptr<platform::SyntheticKeySession> userKeys;
    static inline const QString portalConnection = QStringLiteral("portal");
    std::unique_ptr<platform::FakeGlobalShortcutsPortal> portal;
    std::unique_ptr<Process> application;
};

// The portal's shortcut while a native window is in front: the compositor then names no XWayland window, so
// the field is found over the accessibility bus, and the text goes in through the virtual keyboard.
TEST_F(XWaylandDictationEndToEnd, ThePortalShortcutDictatesIntoANativeFieldWhileNoX11WindowIsInFront)
{
    portal = std::make_unique<platform::FakeGlobalShortcutsPortal>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, portalConnection));
    // The bus starts the desktop's own portal for the first application that asks; this test runs first,
    // so the name is still free for the tests' portal.
    ASSERT_EQ(QDBusConnection::sessionBus().interface()->serviceOwner(
                  platform::GlobalShortcutsKeyEventSource::portalService),
        QDBusConnection(portalConnection).baseService());
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("parakeet: GGUF ready"); }, testing::spokenTakeGuard))
        << logText();
    EXPECT_TRUE(logged("dictation key: The dictation key is bound through your desktop's global shortcuts"))
        << logText();
    ASSERT_TRUE(testing::pumpUntil([&] { return !portal->boundShortcuts().isEmpty(); })) << logText();

    const std::string userImage = std::string("\x89PNG\r\n\x1a\n\0\xff image", 17);
    Process userCopy({ "wl-copy", "--type", "image/png" },
        Process::Options { Process::Stream::pipe, Process::Stream::null });
    std::size_t written = 0;
    userCopy.writeInput(userImage, written, 5s);
    userCopy.closeInput();
    ASSERT_TRUE(testing::pumpUntil([&] {
        return testing::runWlPaste({ "--type", "image/png" }) == userImage;
    }));

    // The user clicks into the native editor. sway at times goes on naming the X11 window that had the focus
    // before; a click into that window and back into the editor puts that right, as it does for a user.
    testing::AccessibilityTestApp editor(environment, "wayland");
    editor.run("text lineEdit ");
    editor.run("focus lineEdit");
    ASSERT_TRUE(testing::pumpUntil([&] {
        const auto named = Process::run({ "xdotool", "getactivewindow", "getwindowpid" });
        if (named.exit.succeeded() && !named.output.empty()) {
            session->focusWindowOf(std::stoi(named.output));
        }
        return session->focusWindowOf(editor.pid()) && editor.ask("active lineEdit") == "active yes"
            && !Process::run({ "xdotool", "getactivewindow" }).exit.succeeded();
    })) << "the native editor is in front and no X11 window is; the editor says \""
        << editor.ask("active lineEdit") << "\", the X11 display names \""
        << Process::run({ "xdotool", "getactivewindow", "getwindowname" }).output << "\"";

    const auto portalSession = portal->createdSessions().value(0);
    portal->activate(portalSession, platform::GlobalShortcutsKeyEventSource::shortcutId);
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("recording started"); }, testing::spokenTakeGuard))
        << logText();
    sound->playSamples(speechWav);
    ASSERT_TRUE(testing::pumpUntil([&] { return sound->clipPlayed(); }));
    portal->deactivate(portalSession, platform::GlobalShortcutsKeyEventSource::shortcutId);

    platform::AtspiAccessibilityClient accessibility;
    std::optional<std::string> field;
    EXPECT_TRUE(testing::pumpUntil(
        [&] {
            auto focused = accessibility.focusedElementOfApplication(editor.pid());
            field = focused.value ? accessibility.value(*focused.value) : std::nullopt;
            return field && field->find("world this is a test") != std::string::npos;
        },
        testing::spokenTakeGuard))
        << "the field reads \"" << field.value_or("nothing") << "\"\n"
        << logText();
    EXPECT_TRUE(logged("the compositor names no focused window")) << logText();
    EXPECT_TRUE(testing::pumpUntil([&] {
        return testing::runWlPaste({ "--type", "image/png" }) == userImage;
    })) << "the user's image is back, byte for byte";
}

TEST_F(XWaylandDictationEndToEnd, WithNeitherPortalNorKeyboardsTheAppSaysWhatToDoAndDictatesIntoAnX11Window)
{
    testing::AccessibilityTestApp editor(environment, "xcb");
    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("dictation key:"); }, testing::spokenTakeGuard))
        << logText();
    EXPECT_TRUE(logged("The dictation key works only while an X11 window is in front: use a desktop that "
                       "offers global shortcuts"))
        << logText();
    EXPECT_TRUE(logged("sudo usermod -aG input $USER")) << "what to do, as a command";
    // The recogniser is ready once the launch is through; the windows it opened are up by then, so the
    // editor is brought in front after them.
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("parakeet: GGUF ready"); }, testing::spokenTakeGuard))
        << logText();

    editor.run("text lineEdit ");
    editor.run("focus lineEdit");
    ASSERT_TRUE(testing::pumpUntil([&] {
        const auto active = Process::run({ "xdotool", "getactivewindow", "getwindowpid" });
        return active.output == std::to_string(editor.pid()) + "\n"
            && editor.ask("active lineEdit") == "active yes";
    })) << "the compositor puts the editor in front";

    testing::XTestKeyPresser presser(environment.at("DISPLAY"));
    presser.press(testing::XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("recording started"); }, testing::spokenTakeGuard))
        << logText();
    sound->playSamples(speechWav);
    ASSERT_TRUE(testing::pumpUntil([&] { return sound->clipPlayed(); }));
    presser.release(testing::XTestKeyPresser::rightControl);

    std::string field;
    EXPECT_TRUE(testing::pumpUntil(
        [&] {
            field = editor.valueOf("lineEdit");
            return field.find("hello") != std::string::npos && field.find("test") != std::string::npos;
        },
        testing::spokenTakeGuard))
        << "the field holds \"" << field << "\"\n"
        << logText();
    EXPECT_TRUE(application->isRunning());
}

// The pill's panel is an X11 window, which the compositor would float centred on the screen, focused, and
// behind a floating native window with the focus; it rests where the application puts it, at the bottom
// centre, in front of such a window, which keeps the focus.
TEST_F(XWaylandDictationEndToEnd, ThePillRestsAtTheBottomCentreInFrontOfAFocusedNativeWindow)
{
    ASSERT_TRUE(session->command(floatingEditor));
    testing::AccessibilityTestApp editor(environment, "wayland");
    const QSize screen = session->outputSize();
    const std::optional<QRect> frame = editorAtTheBottom(editor);
    ASSERT_TRUE(frame);
    editor.run("focus lineEdit");
    const auto editorInFront = [&] {
        return session->focusWindowOf(editor.pid()) && editor.ask("active lineEdit") == "active yes";
    };
    ASSERT_TRUE(testing::pumpUntil(editorInFront));
    // The resting pill lies in the lowest rows of its panel, over the middle of the editor.
    const QRect band = pillBand(*frame);
    const int panelLeft = screen.width() / 2 - PillWindow::panelWidth / 2;
    ASSERT_TRUE(band.left() <= panelLeft && band.right() >= panelLeft + PillWindow::panelWidth - 1)
        << "the editor is narrower than the panel";
    std::string bare = screenPixels(band);
    ASSERT_TRUE(testing::pumpUntil([&] { return std::exchange(bare, screenPixels(band)) == bare; }));

    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("parakeet: GGUF ready"); }, testing::spokenTakeGuard))
        << logText();
    // The main window takes the focus as it opens; the user clicks back into the editor.
    ASSERT_TRUE(testing::pumpUntil(editorInFront));
    std::optional<std::pair<int, int>> drawn;
    EXPECT_TRUE(testing::pumpUntil([&] {
        drawn = changedColumns(bare, screenPixels(band), band.width());
        return drawn && band.x() + drawn->first >= panelLeft
            && band.x() + drawn->second < panelLeft + PillWindow::panelWidth;
    })) << "over the editor at the bottom of the screen the application draws "
        << (drawn ? "columns " + std::to_string(band.x() + drawn->first) + " to "
                       + std::to_string(band.x() + drawn->second)
                  : std::string("nothing"))
        << "; the pill's panel spans columns " << panelLeft << " to "
        << panelLeft + PillWindow::panelWidth - 1;
    EXPECT_EQ(editor.ask("active lineEdit"), "active yes") << "the editor keeps the focus";
}

// The compositor hands a click anywhere on an X11 window to the X server, whatever the window's input shape:
// the pill's window there is no bigger than what the pill draws, so a click beside the pill, on its panel,
// reaches the native window below, and a click on the pill reaches the pill, which draws at the bottom
// centre as it rests, as the pointer over it opens its prompt, and as it records.
TEST_F(XWaylandDictationEndToEnd, AClickBesideThePillReachesTheNativeWindowBelowAndOnDictateThePill)
{
    const QSize screen = session->outputSize();
    testing::WaylandTestPointer mouse(screen);
    ASSERT_TRUE(session->command(floatingEditor));
    testing::AccessibilityTestApp editor(environment, "wayland");
    const std::optional<QRect> frame = editorAtTheBottom(editor);
    ASSERT_TRUE(frame);
    const int panelLeft = screen.width() / 2 - PillWindow::panelWidth / 2;
    const int panelBottom = screen.height() - PillWindow::bottomInset;
    const QPoint beside(panelLeft + 20, panelBottom - 30);
    ASSERT_TRUE(frame->contains(beside)) << "the editor lies under the panel's lower left corner";
    // The field along the editor's bottom, which lies there, has the focus the click gives it, so the
    // editor looks the same before the application starts and after the click.
    editor.run("focus copyRefusingEditor");
    const auto editorActive = [&] { return editor.ask("active copyRefusingEditor") == "active yes"; };
    ASSERT_TRUE(testing::pumpUntil([&] { return session->focusWindowOf(editor.pid()) && editorActive(); }));
    const QRect band = pillBand(*frame);
    std::string bare = screenPixels(band);
    ASSERT_TRUE(testing::pumpUntil([&] { return std::exchange(bare, screenPixels(band)) == bare; }));

    launch();
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("parakeet: GGUF ready"); }, testing::spokenTakeGuard))
        << logText();
    ASSERT_TRUE(testing::pumpUntil([&] { return !editorActive(); })) << "the main window takes the focus";
    mouse.moveTo(beside);
    mouse.click();
    EXPECT_TRUE(testing::pumpUntil(editorActive)) << "the click beside the pill reaches the editor";
    // Out of the captured rows, where the compositor draws the pointer.
    mouse.moveTo({ beside.x(), band.top() - 40 });

    std::optional<std::pair<int, int>> drawn;
    const auto drawsCentred = [&](double width) {
        return [&, width] {
            drawn = changedColumns(bare, screenPixels(band), band.width());
            if (!drawn) {
                return false;
            }
            const int left = band.x() + drawn->first;
            const int right = band.x() + drawn->second;
            return std::abs(left + right + 1 - screen.width()) <= 2
                && std::abs(right - left + 1 - width) <= 3;
        };
    };
    const auto columns = [&] {
        return drawn ? "columns " + std::to_string(band.x() + drawn->first) + " to "
                + std::to_string(band.x() + drawn->second)
                     : std::string("nothing");
    };
    EXPECT_TRUE(testing::pumpUntil(drawsCentred(PillMetrics::microW)))
        << "at rest the application draws " << columns();

    mouse.moveTo({ screen.width() / 2, panelBottom - static_cast<int>(PillMetrics::microH) / 2 });
    ASSERT_TRUE(testing::pumpUntil(drawsCentred(PillMetrics::promptW)))
        << "with the pointer over the pill the application draws " << columns();
    // Dictate is the left one of the prompt's two halves.
    const double half = (PillMetrics::promptW - 24) / 2;
    mouse.moveTo({ static_cast<int>(screen.width() / 2.0 - PillMetrics::promptW / 2 + 8 + half / 2),
        panelBottom - static_cast<int>(PillMetrics::bodyH) / 2 });
    mouse.click();
    ASSERT_TRUE(testing::pumpUntil([&] { return logged("recording started"); }, testing::spokenTakeGuard))
        << "the click on Dictate reaches the pill\n"
        << logText();
    EXPECT_TRUE(testing::pumpUntil(drawsCentred(PillMetrics::lockW)))
        << "recording hands-free the application draws " << columns();
}

} // namespace
} // namespace tessary
