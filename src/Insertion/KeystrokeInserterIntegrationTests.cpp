// The keystroke inserter typing with XTest into the accessibility test application, every check answered
// through AT-SPI and the X11 workspace of a private desktop.
#include "Foundation/Clock.h"
#include "Insertion/AppContext.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/KeystrokeInserter.h"
#include "Insertion/TextInsertionError.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Platform/Workspace/X11Workspace.h"
#include "support/AccessibilityTestDesktop.h"
#include "support/MainLoop.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using Case = TextInsertionError::Case;

// The X keyboard, recording each text it typed and calling a hook after it.
class ObservedKeyboard final : public platform::SyntheticKeyboard {
public:
    explicit ObservedKeyboard(platform::SyntheticKeyboard& keyboard)
        : keyboard_(keyboard)
    {
    }

    bool isAvailable() override { return keyboard_.isAvailable(); }
    std::optional<int> eventSourceDevice() override { return keyboard_.eventSourceDevice(); }
    std::unique_ptr<platform::SyntheticKeySession> openSession() override
    {
        return std::make_unique<Session>(keyboard_.openSession(), *this);
    }

    std::vector<std::string> typed;
    std::function<void()> afterText;

private:
    class Session final : public platform::SyntheticKeySession {
    public:
        Session(std::unique_ptr<platform::SyntheticKeySession> session, ObservedKeyboard& owner)
            : session_(std::move(session))
            , owner_(owner)
        {
        }

        void keyDown(const platform::KeyChord& chord) override { session_->keyDown(chord); }
        void keyUp(const platform::KeyChord& chord) override { session_->keyUp(chord); }
        void typeText(std::string_view text) override
        {
            session_->typeText(text);
            owner_.typed.emplace_back(text);
            if (owner_.afterText) {
                owner_.afterText();
            }
        }

    private:
        std::unique_ptr<platform::SyntheticKeySession> session_;
        ObservedKeyboard& owner_;
    };

    platform::SyntheticKeyboard& keyboard_;
};

class KeystrokeInserterIntegrationTest : public ::testing::Test {
protected:
    KeystrokeInserterIntegrationTest()
    {
        accessibility.requestTrust();
        workspace = std::make_unique<platform::X11Workspace>();
        verifier = std::make_unique<InsertionVerifier>(accessibility, *workspace);
        keyboard = std::make_unique<platform::XTestSyntheticKeyboard>();
        observed = std::make_unique<ObservedKeyboard>(*keyboard);
        inserter = std::make_unique<KeystrokeInserter>(*observed, *verifier, SteadyClock::shared());
    }

    // Empties the editor, focuses it and captures once AT-SPI shows the focus in the empty field (the line
    // edit, the other field of the same role, is not empty).
    AppContext captureEmptyEditor()
    {
        app->run("text lineEdit not the editor");
        app->run("text editor ");
        app->run("focus editor");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            AppContext context = AppContext::current(*verifier);
            const auto& snapshot = context.focusSnapshot;
            if (context.processID == app->pid() && snapshot && !snapshot->roleDescriptor.empty()
                && snapshot->roleDescriptor.front() == "text" && snapshot->value == "") {
                return context;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("no context with the focus on the editor");
    }

    std::optional<Case> type(const std::string& text, const AppContext& context)
    {
        auto task = spawn(mainExecutor(),
            [this, text, context]() -> Async<void> { co_await inserter->insert(text, context, 0); });
        testing::pumpUntil([&] { return task.isFinished(); }, 120s);
        try {
            task.get();
        } catch (const TextInsertionError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    }

    // The widget's text once it equals `expected`, or what it held when the guard ran out.
    std::string valueOnceItShows(const std::string& widget, const std::string& expected)
    {
        std::string value;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            value = app->valueOf(widget);
            if (value == expected) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        return value;
    }

    testing::AccessibilityTestApp* app = &testing::AccessibilityTestDesktop::shared().app;
    platform::AtspiAccessibilityClient accessibility;
    std::unique_ptr<platform::X11Workspace> workspace;
    std::unique_ptr<InsertionVerifier> verifier;
    std::unique_ptr<platform::XTestSyntheticKeyboard> keyboard;
    std::unique_ptr<ObservedKeyboard> observed;
    std::unique_ptr<KeystrokeInserter> inserter;
};

TEST_F(KeystrokeInserterIntegrationTest, TypesUnicodeAndALineBreakIntoTheEditor)
{
    const std::string text = "Gr\u00FC\u00DFe \U0001F44B\nok";
    const AppContext context = captureEmptyEditor();

    EXPECT_EQ(type(text, context), std::nullopt);

    EXPECT_EQ(valueOnceItShows("editor", text), text);
    EXPECT_EQ(verifier->readBackDelivery(context.focusSnapshot, text, 0), ReadbackResult::delivered);
}

TEST_F(KeystrokeInserterIntegrationTest, MovingTheFocusAwayMidTextStopsTyping)
{
    app->run("text passwordField ");
    const AppContext context = captureEmptyEditor();
    const std::string firstChunk = "abcdefghijklmnopqrst";
    bool focusMoved = false;
    observed->afterText = [&] {
        if (focusMoved) {
            return;
        }
        focusMoved = true;
        ASSERT_EQ(valueOnceItShows("editor", firstChunk), firstChunk);
        app->run("focus passwordField");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline
            && verifier->isEquivalentElement(*context.focusSnapshot)) {
            std::this_thread::sleep_for(20ms);
        }
    };

    EXPECT_EQ(type(firstChunk + firstChunk + firstChunk, context), Case::targetUnavailable);

    EXPECT_THAT(observed->typed, ::testing::ElementsAre(firstChunk));
    EXPECT_EQ(app->valueOf("editor"), firstChunk);
    EXPECT_EQ(app->valueOf("passwordField"), "");
}

// Not a test of speed: prints the typing rate of a 200-character dictation into the editor, whose goal is
// at least 500 characters per second, with every re-check going over AT-SPI.
TEST_F(KeystrokeInserterIntegrationTest, TypingRateIntoTheEditor)
{
    const std::string sentence = "Gr\u00FC\u00DFe from the caf\u00E9, we meet at 10:30 and bring the notes. ";
    std::string text;
    while (KeystrokeInserter::chunks(text, 1).size() < 200) {
        text += sentence;
    }
    const auto characters = KeystrokeInserter::chunks(text, 1).size();
    const AppContext context = captureEmptyEditor();

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(type(text, context), std::nullopt);
    EXPECT_EQ(valueOnceItShows("editor", text), text);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;

    const auto rate = static_cast<long>(static_cast<double>(characters) / elapsed.count());
    RecordProperty("typingCharactersPerSecond", std::to_string(rate));
    std::cout << "typing benchmark: " << characters << " characters in "
              << static_cast<long>(elapsed.count() * 1000) << " ms = " << rate
              << " characters per second (goal: at least 500)" << std::endl;
}

} // namespace
} // namespace tessary
