#include "Components/ToyButton.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchPageFixture.h"
#include "Onboarding/LaunchPermissionCard.h"
#include "Onboarding/LaunchPermissionsStep.h"
#include "Onboarding/OnboardingWrappedText.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using platform::DesktopSettingsPane;
using platform::MicrophoneAuthorization;
using testing::drainMainLoop;
using Rung = LaunchPermissionsStep::Rung;

// The page over permissions whose four values the test sets, recording what the page asks of them.
class LaunchPermissionsStepTest : public testing::LaunchPageFixture {
protected:
    void SetUp() override
    {
        window.reset();
        LaunchPageFixture::SetUp();
        pagePermissions.reset();
        micRequests = 0;
        desktopSettings.opened.clear();
        OnboardingPermissions::Probes checks;
        checks.microphoneStatus = [this] { return micStatus; };
        checks.accessibilityTrust = [this] { return trusted; };
        checks.requestMicrophoneAccess = [this](std::function<void(bool)> completion) {
            ++micRequests;
            completion(false);
        };
        accessibility.trusted = false;
        pagePermissions = std::make_unique<OnboardingPermissions>(
            OnboardingPermissions::Services { audio, accessibility, desktopSettings, defaults, clock },
            std::nullopt, checks);
        model = std::make_unique<OnboardingModel>(script.engine(), *pagePermissions, clock, probes());
        model->setStep(OnboardingStep::permissions);
    }

    void TearDown() override
    {
        LaunchPageFixture::TearDown();
        model.reset();
        pagePermissions.reset();
    }

    LaunchPermissionsStep* page()
    {
        return host(new LaunchPermissionsStep(*model, *pagePermissions, ticker));
    }
    static QString title(const LaunchPermissionsStep& step) { return step.footer()->primary()->text(); }

    MicrophoneAuthorization micStatus = MicrophoneAuthorization::notDetermined;
    int micRequests = 0;
    std::unique_ptr<OnboardingPermissions> pagePermissions;
};

TEST_F(LaunchPermissionsStepTest, TheLadderPicksTheTitleAndTheCall)
{
    const struct {
        const char* name;
        MicrophoneAuthorization status;
        bool axTrusted;
        bool axAsked;
        Rung rung;
        const char* title;
    } cases[] = {
        { "fresh", MicrophoneAuthorization::notDetermined, false, false, Rung::enableMicrophone,
            "Enable microphone" },
        { "denied", MicrophoneAuthorization::denied, false, false, Rung::openMicrophoneSettings,
            "Open microphone settings" },
        { "restricted", MicrophoneAuthorization::restricted, false, true, Rung::openMicrophoneSettings,
            "Open microphone settings" },
        { "trusted without a microphone", MicrophoneAuthorization::denied, true, false,
            Rung::openMicrophoneSettings, "Open microphone settings" },
        { "microphone, trust never asked", MicrophoneAuthorization::authorized, false, false,
            Rung::enableAccessibility, "Enable Accessibility" },
        { "microphone, trust asked", MicrophoneAuthorization::authorized, false, true,
            Rung::openAccessibilitySettings, "Open Accessibility settings" },
        { "both", MicrophoneAuthorization::authorized, true, true, Rung::next, "Next" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        SetUp();
        micStatus = entry.status;
        trusted = entry.axTrusted;
        defaults.set(OnboardingPermissions::promptedKey, entry.axAsked);
        auto* step = page();
        EXPECT_EQ(LaunchPermissionsStep::rung(*pagePermissions), entry.rung);
        EXPECT_EQ(title(*step), QString::fromUtf8(entry.title));
        EXPECT_EQ(step->microphoneCard()->showsBadge(), entry.status == MicrophoneAuthorization::authorized);
        EXPECT_EQ(step->accessibilityCard()->showsBadge(), entry.axTrusted);

        const auto trustRequests = accessibility.trustRequests;
        step->footer()->primary()->click();
        drainMainLoop();
        switch (entry.rung) {
        case Rung::enableMicrophone:
            EXPECT_EQ(micRequests, 1);
            EXPECT_TRUE(desktopSettings.opened.empty());
            break;
        case Rung::openMicrophoneSettings:
            EXPECT_EQ(desktopSettings.opened, std::vector { DesktopSettingsPane::microphone });
            EXPECT_EQ(accessibility.trustRequests, trustRequests);
            break;
        case Rung::enableAccessibility:
            EXPECT_EQ(accessibility.trustRequests, trustRequests + 1);
            EXPECT_EQ(defaults.boolean(OnboardingPermissions::promptedKey), true);
            EXPECT_TRUE(desktopSettings.opened.empty()) << "the settings wait 0.8 s";
            break;
        case Rung::openAccessibilitySettings:
            EXPECT_EQ(accessibility.trustRequests, trustRequests + 1);
            EXPECT_EQ(desktopSettings.opened, std::vector { DesktopSettingsPane::accessibility });
            break;
        case Rung::next:
            EXPECT_EQ(model->step(), OnboardingStep::vocabulary);
            break;
        }
        if (entry.rung != Rung::next) {
            EXPECT_EQ(model->step(), OnboardingStep::permissions);
        }
        window.reset();
    }
}

TEST_F(LaunchPermissionsStepTest, PollingRunsFromShowToHideAndTheCardsFollowIt)
{
    micStatus = MicrophoneAuthorization::denied;
    trusted = false;
    auto* step = page();
    EXPECT_TRUE(pagePermissions->isPolling());
    EXPECT_FALSE(step->microphoneCard()->showsBadge());

    micStatus = MicrophoneAuthorization::authorized;
    clock.advance(OnboardingPermissions::pollingInterval);
    drainMainLoop();
    EXPECT_TRUE(step->microphoneCard()->showsBadge());
    EXPECT_EQ(title(*step), "Enable Accessibility");

    trusted = true;
    clock.advance(OnboardingPermissions::pollingInterval);
    drainMainLoop();
    EXPECT_TRUE(step->accessibilityCard()->showsBadge());
    EXPECT_EQ(title(*step), "Next");
    EXPECT_EQ(model->step(), OnboardingStep::permissions) << "never moves on by itself";

    window->hide();
    EXPECT_FALSE(pagePermissions->isPolling());
    trusted = false;
    clock.advance(OnboardingPermissions::pollingInterval);
    drainMainLoop();
    EXPECT_TRUE(step->accessibilityCard()->showsBadge()) << "no refresh while hidden";

    window->show();
    drainMainLoop();
    EXPECT_TRUE(pagePermissions->isPolling());
    EXPECT_FALSE(step->accessibilityCard()->showsBadge()) << "an immediate refresh on show";
}

TEST_F(LaunchPermissionsStepTest, WithBothGrantedReturnAdvances)
{
    micStatus = MicrophoneAuthorization::authorized;
    trusted = true;
    page();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(model->step(), OnboardingStep::vocabulary);
}

TEST_F(LaunchPermissionsStepTest, LeavingThePageStopsPolling)
{
    auto* step = page();
    ASSERT_TRUE(pagePermissions->isPolling());
    delete step;
    EXPECT_FALSE(pagePermissions->isPolling());
}

TEST_F(LaunchPermissionsStepTest, AHiddenPageDeletedLaterLeavesTheNextPagesPollingAlone)
{
    auto* step = page();
    step->hide();
    ASSERT_FALSE(pagePermissions->isPolling());
    pagePermissions->startPolling();
    delete step;
    EXPECT_TRUE(pagePermissions->isPolling());
}

TEST_F(LaunchPermissionsStepTest, TheDictationKeysSentenceShowsUnderTheCardsOnlyWhenThereIsOne)
{
    EXPECT_EQ(page()->keyNote(), nullptr) << "an X11 session has no sentence";

    const std::string note = "The dictation key works only while an X11 window is in front: run \"sudo "
                             "usermod -aG input $USER\" and log in again.";
    pagePermissions->setKeyObservationNote(note);
    auto* step = page();
    ASSERT_NE(step->keyNote(), nullptr);
    EXPECT_EQ(step->keyNote()->text().toStdString(), note);
    EXPECT_TRUE(step->keyNote()->isVisibleTo(step));
    EXPECT_GT(step->keyNote()->geometry().top(), step->accessibilityCard()->geometry().bottom());
}

} // namespace
} // namespace tessary
