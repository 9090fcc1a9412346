// A first start of the application's own graph, as LiveApplication builds and launches it, on the private
// desktop over temporary XDG folders, a private sound server and the model service tree of the tests'
// random-weight models on 127.0.0.1: the user clicks through the setup window to "Try it" and holds the
// dictation key, pressed through XTest, as on a real keyboard, while another client grabs the keyboard.
#include "Components/ToyButton.h"
#include "Foundation/Process.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingStep.h"
#include "Onboarding/OnboardingWindow.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Pill/PillController.h"
#include "Shell/LiveApplication.h"
#include "Shell/ServicesEnvironment.h"
#include "Shell/SystemServices.h"
#include "e2e/LaunchedApplication.h"
#include "e2e/ModelServiceTree.h"
#include "e2e/StaticService.h"
#include "support/MainLoop.h"
#include "support/PrivateXdgFolders.h"
#include "support/PulseAudioServer.h"
#include "support/TemporaryFolder.h"
#include "support/UnlockedKeyring.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace tessary {
namespace {

constexpr const char* setupTier = "qwen4b";
// Downloading, installing and warming the models under the sanitizers takes a while on a shared machine.
constexpr auto setupGuard = std::chrono::seconds(240);

void setupXdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command { "xdotool" };
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = Process::run(command);
    ASSERT_TRUE(result.exit.succeeded()) << "xdotool: " << result.errorOutput;
}

// The window the server sends the keyboard's input to.
std::uint32_t setupInputFocus()
{
    const auto text = Process::run({ "xdotool", "getwindowfocus", "-f" }).output;
    return text.empty() ? 0 : std::uint32_t(std::stoul(text));
}

// Another client's active grab of the keyboard, as a window manager's move or another application's open
// menu holds it: the server sends the focused window a focus-out of the grab, though its input focus stays.
class OtherClientsKeyboardGrab {
public:
    OtherClientsKeyboardGrab()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto* reply = xcb_grab_keyboard_reply(connection_,
            xcb_grab_keyboard(
                connection_, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        held_ = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
    }
    ~OtherClientsKeyboardGrab()
    {
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        xcb_disconnect(connection_);
    }
    OtherClientsKeyboardGrab(const OtherClientsKeyboardGrab&) = delete;
    OtherClientsKeyboardGrab& operator=(const OtherClientsKeyboardGrab&) = delete;

    bool held() const { return held_; }

private:
    xcb_connection_t* connection_;
    bool held_ = false;
};

class SetupTryItEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<testing::TemporaryFolder>();
        const auto& home = folder->path();
        testing::usePrivateXdgFolders(home);
        // The desktop's switch for assistive technologies, as its settings panel sets it.
        const auto switched = Process::run({ "dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
            "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
            "string:IsEnabled", "variant:boolean:true" });
        ASSERT_TRUE(switched.exit.succeeded()) << switched.errorOutput;

        service
            = std::make_unique<testing::StaticService>(testing::writeServiceTree(home / "maker", setupTier));
        sound = std::make_unique<testing::PulseAudioServer>();
        keyring = std::make_unique<testing::UnlockedKeyring>(home / "keyring");
        launched = std::make_unique<testing::LaunchedApplication>(service->baseURL());
    }

    static void TearDownTestSuite()
    {
        launched.reset();
        keyring.reset();
        sound.reset();
        service.reset();
        folder.reset();
    }

    static OnboardingWindowController& setup() { return application().setup(); }
    static OnboardingModel& model() { return *setup().model(); }

    static std::uint32_t setupWindow() { return std::uint32_t(setup().loadedWindow()->winId()); }

    // The footer's primary button of the step the flow shows.
    static ToyButton* primaryButton()
    {
        for (auto* footer : setup().loadedWindow()->findChildren<LaunchFooter*>()) {
            if (footer->step() == model().step() && footer->isVisible()) {
                return footer->primary();
            }
        }
        return nullptr;
    }

    // Clicks the step's primary button with the pointer once it can be pressed; the flow moves on.
    static void clickPrimary()
    {
        const OnboardingStep step = model().step();
        ASSERT_TRUE(testing::pumpUntil([] {
            auto* button = primaryButton();
            return button != nullptr && button->isEnabled();
        })) << "step "
            << OnboardingSteps::rawValue(step);
        auto* button = primaryButton();
        const QPoint centre = button->mapToGlobal(button->rect().center());
        setupXdotool({ "mousemove", std::to_string(centre.x()), std::to_string(centre.y()), "click", "1" });
        ASSERT_TRUE(testing::pumpUntil([step] { return model().step() != step; }));
    }

    static bool qtSeesTheSetupWindowActive()
    {
        return QGuiApplication::focusWindow() == setup().loadedWindow()->windowHandle();
    }

    static bool refusedForSetup()
    {
        auto* pill = application().services().environment().pillController();
        return pill != nullptr && pill->notice() == "finish setup first";
    }

    static LiveApplication& application() { return launched->application(); }

    static inline std::unique_ptr<testing::TemporaryFolder> folder;
    static inline std::unique_ptr<testing::StaticService> service;
    static inline std::unique_ptr<testing::PulseAudioServer> sound;
    static inline std::unique_ptr<testing::UnlockedKeyring> keyring;
    static inline std::unique_ptr<testing::LaunchedApplication> launched;
};

TEST_F(SetupTryItEndToEnd, HoldingTheKeyOnTryItReachedByClicksStartsTheTestTake)
{
    ASSERT_TRUE(testing::pumpUntil([] { return setup().isActive() && setup().loadedWindow() != nullptr; }));
    ASSERT_TRUE(testing::pumpUntil([] { return setupInputFocus() == setupWindow(); }))
        << "the setup window has the keyboard at launch";

    const std::vector<OnboardingStep> pages { OnboardingStep::models, OnboardingStep::permissions,
        OnboardingStep::vocabulary, OnboardingStep::replacements, OnboardingStep::tips };
    for (auto page : pages) {
        ASSERT_EQ(model().step(), page);
        if (page == OnboardingStep::tips) {
            ASSERT_TRUE(testing::pumpUntil([] { return model().modelsReadyForTryIt(); }, setupGuard))
                << "both models downloaded, installed and warm";
        }
        clickPrimary();
    }
    ASSERT_EQ(model().step(), OnboardingStep::tryIt);
    ASSERT_TRUE(model().modelsReadyForTryIt());
    ASSERT_TRUE(qtSeesTheSetupWindowActive());

    // Qt takes the grab's focus-out for the window losing the keyboard; the server's input focus stays on
    // the setup window, and the dictation key's raw events still reach the application.
    auto grab = std::make_unique<OtherClientsKeyboardGrab>();
    ASSERT_TRUE(grab->held());
    ASSERT_TRUE(testing::pumpUntil([] { return !qtSeesTheSetupWindowActive(); }));
    ASSERT_EQ(setupInputFocus(), setupWindow()) << "the keys still go to the setup window";

    setupXdotool({ "keydown", "Control_R" });
    const bool answered = testing::pumpUntil(
        [] { return model().tryPhase() == OnboardingModel::TryPhase::recording || refusedForSetup(); });
    const bool recording = model().tryPhase() == OnboardingModel::TryPhase::recording;
    const bool refused = refusedForSetup();
    setupXdotool({ "keyup", "Control_R" });
    ASSERT_TRUE(answered);
    EXPECT_FALSE(refused) << "the press was refused as ordinary dictation";
    EXPECT_TRUE(recording) << "the test take began";
    EXPECT_TRUE(testing::pumpUntil([] { return model().tryPhase() != OnboardingModel::TryPhase::recording; }))
        << "the release ends the test take";
    EXPECT_FALSE(setup().tryItHotkeyRecording());
    // The silent microphone gives the recogniser nothing: the take ends without a text.
    EXPECT_TRUE(testing::pumpUntil(
        [] {
            const auto phase = model().tryPhase();
            return phase == OnboardingModel::TryPhase::idle || phase == OnboardingModel::TryPhase::done;
        },
        setupGuard));
    grab.reset();
    EXPECT_TRUE(testing::pumpUntil(qtSeesTheSetupWindowActive)) << "the grab's end gives Qt the window back";
}

} // namespace
} // namespace tessary
