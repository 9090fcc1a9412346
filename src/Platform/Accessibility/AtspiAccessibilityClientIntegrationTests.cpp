#include "Foundation/Process.h"
#include "Platform/Accessibility/AccessibilityRoles.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Accessibility/DBusAccessibilityStatusWatch.h"
#include "support/AccessibilityTestDesktop.h"
#include "support/MainLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tessary::platform {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;

class AtspiAccessibilityClientTest : public ::testing::Test {
protected:
    // Gives the widget the focus and waits until AT-SPI reports it as the application's focused element.
    AccessibilityElement focus(const std::string& widget, std::string_view expectedRole)
    {
        app->run("focus " + widget);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            auto focused = client->focusedElementOfApplication(app->pid());
            if (focused.value && client->role(*focused.value) == expectedRole) {
                return *focused.value;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("the focus did not reach " + widget);
    }

    testing::AccessibilityTestApp* app = &testing::AccessibilityTestDesktop::shared().app;
    std::unique_ptr<AtspiAccessibilityClient> client = std::make_unique<AtspiAccessibilityClient>();
};

TEST_F(AtspiAccessibilityClientTest, ReadsTheFocusedLineEditWithUtf16Ranges)
{
    app->run("text lineEdit héllo 😀 wörld");
    AccessibilityElement field = focus("lineEdit", accessibility_roles::text);
    app->run("select lineEdit 6 2");

    EXPECT_EQ(client->processID(field), app->pid());
    EXPECT_EQ(client->value(field), "héllo 😀 wörld");
    EXPECT_EQ(client->selectedTextRange(field), (TextRange { 6, 2 }));
    EXPECT_EQ(client->selectedText(field), "😀");
    EXPECT_TRUE(client->supportsEditableText(field));
    EXPECT_EQ(client->isFocused(field), true);
    auto names = client->attributeNames(field);
    ASSERT_TRUE(names);
    EXPECT_THAT(*names, Contains(AccessibilityAttribute::selectedTextRange));

    app->run("select lineEdit 14 0");
    EXPECT_EQ(client->selectedTextRange(field), (TextRange { 14, 0 }));
    EXPECT_EQ(client->selectedText(field), "");
}

TEST_F(AtspiAccessibilityClientTest, AStateReadRightAfterAChangeIsTheNewOne)
{
    AccessibilityElement lineEdit = focus("lineEdit", accessibility_roles::text);
    ASSERT_EQ(client->isFocused(lineEdit), true);

    // No event of the change is handled before the read: the main loop does not run in between.
    app->run("focus editor");
    EXPECT_EQ(client->isFocused(lineEdit), false);
    app->run("focus lineEdit");
    EXPECT_EQ(client->isFocused(lineEdit), true);
}

TEST_F(AtspiAccessibilityClientTest, NamesTheWindowAndFrameOfTheFocusedField)
{
    AccessibilityElement field = focus("lineEdit", accessibility_roles::text);
    auto window = client->focusedWindowOfApplication(app->pid());
    ASSERT_TRUE(window.value);
    EXPECT_EQ(client->window(field), *window.value);
    EXPECT_EQ(client->title(*window.value), "Tessary Accessibility Test");
    auto frame = client->frame(field);
    ASSERT_TRUE(frame);
    EXPECT_GT(frame->width, 0);
    EXPECT_GT(frame->height, 0);
    EXPECT_EQ(client->focusedElementOfWindow(*window.value).value, field);
    EXPECT_EQ(client->focusedElementSystemWide().value, field);
}

TEST_F(AtspiAccessibilityClientTest, ReportsThePasswordFieldByItsRole)
{
    AccessibilityElement field = focus("passwordField", accessibility_roles::passwordText);
    EXPECT_EQ(client->processID(field), app->pid());
    EXPECT_FALSE(client->subrole(field));
    EXPECT_FALSE(client->protectedContent(field));
}

TEST_F(AtspiAccessibilityClientTest, ReadsTheEditorAndTheTerminal)
{
    app->run("text editor first line\\nsecond line");
    AccessibilityElement editor = focus("editor", accessibility_roles::text);
    EXPECT_EQ(client->value(editor), "first line\nsecond line");

    app->run("text terminal $ ls\\nREADME");
    AccessibilityElement terminal = focus("terminal", accessibility_roles::terminal);
    EXPECT_EQ(client->value(terminal), "$ ls\nREADME");
    EXPECT_EQ(client->selectedTextRange(terminal), (TextRange { 11, 0 }));
    EXPECT_FALSE(client->supportsEditableText(terminal));
}

TEST_F(AtspiAccessibilityClientTest, AnswersNothingForAProcessWithoutAccessibleInterface)
{
    auto focused = client->focusedElementOfApplication(getpid());
    EXPECT_FALSE(focused.value);
    EXPECT_NE(focused.error, AccessibilityError::success);
    EXPECT_FALSE(client->focusedWindowOfApplication(getpid()).value);
}

// Sets the accessibility bus's switch the way a desktop's settings panel does.
void setAccessibilityBusEnabled(bool enabled)
{
    auto set = Process::run({ "dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
        enabled ? "variant:boolean:true" : "variant:boolean:false" });
    ASSERT_TRUE(set.exit.succeeded()) << set.errorOutput;
}

bool accessibilityBusEnabled()
{
    auto get
        = Process::run({ "dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
            "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status", "string:IsEnabled" });
    EXPECT_TRUE(get.exit.succeeded()) << get.errorOutput;
    return get.output.find("boolean true") != std::string::npos;
}

TEST_F(AtspiAccessibilityClientTest, TrustFollowsTheAccessibilityBusSwitch)
{
    setAccessibilityBusEnabled(false);
    EXPECT_FALSE(client->isTrusted());
    client->requestTrust();
    EXPECT_TRUE(client->isTrusted());
}

TEST_F(AtspiAccessibilityClientTest, TheStatusWatchHearsEachFlipOfTheSwitch)
{
    DBusAccessibilityStatusWatch watch;
    int changes = 0;
    watch.setChangeHandler([&changes] { ++changes; });
    const bool enabled = accessibilityBusEnabled();
    setAccessibilityBusEnabled(!enabled);
    ASSERT_TRUE(testing::pumpUntil([&] { return changes >= 1; }));
    setAccessibilityBusEnabled(enabled);
    ASSERT_TRUE(testing::pumpUntil([&] { return changes >= 2; }));
    EXPECT_EQ(accessibilityBusEnabled(), enabled);
}

} // namespace
} // namespace tessary::platform
