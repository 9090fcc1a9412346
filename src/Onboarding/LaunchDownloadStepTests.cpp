#include "Components/ToyButton.h"
#include "Onboarding/LaunchDownloadRow.h"
#include "Onboarding/LaunchDownloadStatus.h"
#include "Onboarding/LaunchDownloadStep.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchPageFixture.h"
#include "Onboarding/LaunchTextButton.h"
#include "Speech/RunningSpeechModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::drainMainLoop;
using Control = LaunchArtifact::Control;

QStringList launchButtonTitles(const LaunchDownloadRow& row)
{
    QStringList titles;
    for (auto* button : row.buttons()) {
        titles << button->text();
    }
    return titles;
}

RemoteManifest launchManifest(
    std::optional<std::int64_t> speech, std::optional<std::int64_t> worker, std::optional<std::int64_t> tier)
{
    RemoteManifest manifest;
    manifest.schema = 1;
    if (speech) {
        manifest.parakeet = RemoteAsset { "3", "parakeet", *speech, "ab", std::nullopt };
    }
    if (worker) {
        manifest.parakeetGGUF = RemoteAsset { "3", "parakeet-gguf", *worker, "cd", std::nullopt };
    }
    if (tier) {
        RemoteTier entry;
        entry.version = "1";
        entry.key = "qwen4b";
        entry.bytes = *tier;
        manifest.tiers["qwen4b"] = entry;
    }
    return manifest;
}

TEST(LaunchArtifact, TheStatusControlTakesTheFirstMatch)
{
    const struct {
        const char* name;
        bool ready, installed, running;
        bool controls, started;
        Control expected;
        bool unavailable = false;
    } cases[] = {
        { "ready beats everything", true, true, false, false, false, Control::readyMark },
        { "no controls", false, false, true, false, true, Control::none },
        { "nothing started", false, false, true, true, false, Control::none },
        { "installed, warming", false, true, true, true, true, Control::none },
        { "running", false, false, true, true, true, Control::pauseCancel },
        { "paused or failed", false, false, false, true, true, Control::resumeCancel },
        { "unavailable", false, false, false, true, true, Control::none, true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        LaunchArtifact artifact;
        artifact.ready = entry.ready;
        artifact.installed = entry.installed;
        artifact.running = entry.running;
        artifact.unavailable = entry.unavailable;
        EXPECT_EQ(artifact.control(entry.controls, entry.started), entry.expected);
    }
}

TEST(LaunchArtifact, TheCaptionLine)
{
    const struct {
        double fraction;
        const char* caption;
        bool failed;
        const char* expected;
        bool unavailable = false;
    } cases[] = {
        { 0.517, "250 MB of 483 MB \u00b7 51%", false, "51% \u00b7 250 MB of 483 MB \u00b7 51%" },
        { 0.999, "Finishing\u2026", false, "99% \u00b7 Finishing\u2026" },
        { 0.3, "", false, "30% \u00b7 Waiting to download" },
        { 0.3, "Download failed. Check your connection.", true, "Download failed. Check your connection." },
        { 1, "Ready", false, "100% \u00b7 Ready" },
        { 0, "The polishing model can't be downloaded now.", false,
            "The polishing model can't be downloaded now.", true },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.expected);
        LaunchArtifact artifact;
        artifact.fraction = entry.fraction;
        artifact.caption = entry.caption;
        artifact.failed = entry.failed;
        artifact.unavailable = entry.unavailable;
        EXPECT_EQ(artifact.captionLine(), QString::fromUtf8(entry.expected));
    }
}

class LaunchDownloadStepTest : public testing::LaunchPageFixture {
protected:
    explicit LaunchDownloadStepTest(bool reportingWarmUp = false)
        : LaunchPageFixture(reportingWarmUp)
    {
    }

    LaunchDownloadStep* page() { return host(new LaunchDownloadStep(*model, ticker)); }
    // The page as it is built after coming back to it.
    LaunchDownloadStep* pageAgain()
    {
        model->setStep(OnboardingStep::models);
        return page();
    }
    static QString footerTitle(const LaunchDownloadStep& step) { return step.footer()->primary()->text(); }
};

TEST_F(LaunchDownloadStepTest, TheFreshPageShowsSizesAndBadgesButNoProgress)
{
    auto* step = page();
    auto* speech = step->status()->speechRow();
    auto* polish = step->status()->polishRow();
    EXPECT_EQ(speech->sizeText(), "\u22480.48 GB");
    EXPECT_EQ(polish->sizeText(), "\u22482.16 GB");
    for (auto* row : { speech, polish }) {
        EXPECT_TRUE(row->showsRequired());
        EXPECT_FALSE(row->showsProgress());
        EXPECT_TRUE(row->buttons().empty());
        EXPECT_EQ(row->control(), Control::none);
    }
    EXPECT_EQ(footerTitle(*step), "Download both models");
    EXPECT_EQ(script.count("fetchManifest"), 1u) << "the page asks for the manifest when it appears";
    window->hide();
    window->show();
    model->loadManifestIfNeeded();
    drainMainLoop();
    EXPECT_EQ(script.count("fetchManifest"), 1u)
        << "no second fetch while one runs, nor for the window's return";
}

TEST_F(LaunchDownloadStepTest, TheButtonStartsBothDownloadsAndMovesOn)
{
    auto* step = page();
    step->footer()->primary()->click();
    EXPECT_EQ(script.count("startParakeetDownload"), 1u);
    EXPECT_EQ(script.count("startTierDownloads"), 1u);
    EXPECT_TRUE(model->downloadWasStarted());
    EXPECT_EQ(model->step(), OnboardingStep::permissions);

    step->footer()->primary()->click();
    EXPECT_EQ(script.count("startParakeetDownload"), 1u) << "the replaced page does nothing";
}

TEST_F(LaunchDownloadStepTest, ADiskFailureBeforeAnyStartKeepsThePage)
{
    loadManifest(launchManifest(500'000'000, std::nullopt, 1'500'000'000));
    freeBytes = 100'000'000;
    auto* step = page();
    step->footer()->primary()->click();
    EXPECT_EQ(model->step(), OnboardingStep::models);
    EXPECT_FALSE(model->downloadWasStarted());
    EXPECT_EQ(script.count("startParakeetDownload"), 0u);
    EXPECT_EQ(footerTitle(*step), "Download both models");
    for (auto* row : { step->status()->speechRow(), step->status()->polishRow() }) {
        EXPECT_FALSE(row->showsProgress());
        EXPECT_TRUE(row->buttons().empty());
    }
}

TEST_F(LaunchDownloadStepTest, AfterAStartTheRowsShowProgressAndTheirControls)
{
    model->downloadSelectedModels();
    script.speechProgress(250, 483);
    script.reportTier(
        "qwen4b", { OnboardingEngine::TierProgress::Phase::downloading(), 0.25, "Downloading" });
    auto* step = pageAgain();
    EXPECT_EQ(footerTitle(*step), "Continue");
    auto* speech = step->status()->speechRow();
    auto* polish = step->status()->polishRow();
    EXPECT_TRUE(speech->showsProgress());
    EXPECT_EQ(speech->captionText(), "46% \u00b7 Downloading\u2026");
    EXPECT_EQ(speech->captionHelp(), "Downloading\u2026");
    EXPECT_FALSE(speech->captionIsError());
    EXPECT_NEAR(speech->barFraction(), 0.9 * 250 / 483, 1e-9);
    EXPECT_EQ(launchButtonTitles(*speech), QStringList({ "Pause", "Cancel" }));
    EXPECT_EQ(launchButtonTitles(*polish), QStringList({ "Pause", "Cancel" }));
    EXPECT_EQ(polish->captionText(), "22% \u00b7 Downloading\u2026");

    script.reportTier("qwen4b", { OnboardingEngine::TierProgress::Phase::finishing(), 1, "Finishing" });
    EXPECT_EQ(launchButtonTitles(*polish), QStringList({ "Cancel" })) << "finishing cannot pause";
    step->footer()->primary()->click();
    EXPECT_EQ(model->step(), OnboardingStep::permissions);
    EXPECT_EQ(script.count("startParakeetDownload"), 1u) << "Continue starts nothing";
}

TEST_F(LaunchDownloadStepTest, PausedAndFailedRowsOfferResumeOrRetry)
{
    model->downloadSelectedModels();
    auto* step = pageAgain();
    auto* speech = step->status()->speechRow();
    speech->buttons().at(0)->click();
    drainMainLoop();
    EXPECT_EQ(script.count("cancelParakeetDownload"), 1u);
    EXPECT_EQ(launchButtonTitles(*speech), QStringList({ "Resume", "Cancel" }));
    EXPECT_EQ(speech->captionText(), "0% \u00b7 Paused");
    EXPECT_TRUE(speech->buttons().at(0)->isFilled());

    speech->buttons().at(0)->click();
    drainMainLoop();
    EXPECT_EQ(script.count("startParakeetDownload"), 2u);
    script.finishSpeech(OnboardingEngine::DownloadResult::failure("The server is busy."));
    EXPECT_EQ(launchButtonTitles(*speech), QStringList({ "Retry", "Cancel" }));
    EXPECT_EQ(speech->captionText(), "The server is busy.");
    EXPECT_TRUE(speech->captionIsError());
    EXPECT_EQ(footerTitle(*step), "Download both models");

    step->footer()->primary()->click();
    EXPECT_EQ(script.count("startParakeetDownload"), 3u) << "the footer retries";
    EXPECT_EQ(model->step(), OnboardingStep::permissions);
}

TEST_F(LaunchDownloadStepTest, AFailedTierTurnsTheFooterBackAndAFailedRetryKeepsThePage)
{
    model->downloadSelectedModels();
    auto* step = pageAgain();
    script.manifests.send(launchManifest(500'000'000, std::nullopt, 1'500'000'000));
    drainMainLoop();
    script.reportTier("qwen4b", { OnboardingEngine::TierProgress::Phase::failed("No connection."), 0.4, "" });
    auto* polish = step->status()->polishRow();
    EXPECT_EQ(launchButtonTitles(*polish), QStringList({ "Retry", "Cancel" }));
    EXPECT_EQ(polish->captionText(), "No connection.");
    EXPECT_EQ(footerTitle(*step), "Download both models");

    model->cancelSpeechDownload();
    freeBytes = 1;
    step->footer()->primary()->click();
    EXPECT_EQ(model->step(), OnboardingStep::models) << "the retry failed its disk check";
    EXPECT_EQ(footerTitle(*step), "Download both models");
}

TEST_F(LaunchDownloadStepTest, AnUnavailableTierShowsItsSentenceAloneWithoutButtons)
{
    model->downloadSelectedModels();
    auto* step = pageAgain();
    const std::string sentence = "The polishing model can't be downloaded now.";
    script.reportTier(
        "qwen4b", { OnboardingEngine::TierProgress::Phase::unavailable(sentence), 0, sentence });
    auto* polish = step->status()->polishRow();
    EXPECT_EQ(launchButtonTitles(*polish), QStringList()) << "neither Resume nor Cancel";
    EXPECT_EQ(polish->captionText(), QString::fromStdString(sentence)) << "no \"0% \u00b7\" before it";
    EXPECT_FALSE(polish->captionIsError());
}

TEST_F(LaunchDownloadStepTest, CancelDiscardsTheSpeechDownloadInOrder)
{
    model->downloadSelectedModels();
    script.speechProgress(100, 483);
    auto* step = pageAgain();
    auto* speech = step->status()->speechRow();
    script.calls.clear();
    speech->buttons().at(1)->click();
    drainMainLoop();
    EXPECT_EQ(
        script.calls, (std::vector<std::string> { "cancelParakeetDownload", "discardParakeetDownload" }));
    EXPECT_EQ(model->speechFraction(), 0);
    EXPECT_EQ(model->speechCaption(), "");
    EXPECT_EQ(speech->captionText(), "0% \u00b7 Waiting to download");
    EXPECT_EQ(launchButtonTitles(*speech), QStringList({ "Resume", "Cancel" }));
}

TEST_F(LaunchDownloadStepTest, TheTierButtonsPauseResumeAndDiscard)
{
    model->downloadSelectedModels();
    auto* step = pageAgain();
    auto* polish = step->status()->polishRow();
    polish->buttons().at(0)->click();
    drainMainLoop();
    EXPECT_EQ(script.count("cancelTier qwen4b"), 1u);
    EXPECT_EQ(launchButtonTitles(*polish), QStringList({ "Resume", "Cancel" }));
    polish->buttons().at(0)->click();
    drainMainLoop();
    EXPECT_EQ(script.count("startTierDownloads"), 2u);
    polish->buttons().back()->click();
    drainMainLoop();
    EXPECT_EQ(script.count("discardTier qwen4b"), 1u);
}

class LaunchWarmingRowTest : public LaunchDownloadStepTest {
protected:
    LaunchWarmingRowTest()
        : LaunchDownloadStepTest(true)
    {
    }
};

TEST_F(LaunchWarmingRowTest, AnInstalledRowCreepsOnClockTicksAndAReadyRowShowsItsMark)
{
    installBoth();
    ASSERT_TRUE(model->warmingUpModels());
    auto* step = pageAgain();
    auto* speech = step->status()->speechRow();
    EXPECT_TRUE(speech->buttons().empty());
    EXPECT_EQ(speech->control(), Control::none);
    EXPECT_DOUBLE_EQ(speech->barFraction(), 0.9);
    EXPECT_EQ(speech->captionText(), "90% \u00b7 Loading model\u2026");
    EXPECT_TRUE(step->status()->isTicking());

    clock.advance(8s);
    drainMainLoop();
    EXPECT_NEAR(speech->barFraction(), 0.9 + 0.09 * (1 - std::exp(-1.0)), 1e-9);
    const double before = speech->barFraction();
    clock.advance(LaunchDownloadStatus::repaintInterval);
    drainMainLoop();
    EXPECT_GT(speech->barFraction(), before);
    EXPECT_LE(speech->barFraction(), 0.99);

    script.warmReports.back()(OnboardingEngine::WarmModel::speech);
    drainMainLoop();
    EXPECT_TRUE(speech->showsReadyMark());
    EXPECT_FALSE(speech->showsProgress());
    EXPECT_FALSE(step->status()->polishRow()->showsReadyMark());

    window->hide();
    EXPECT_FALSE(step->status()->isTicking());
}

class LaunchSizeTest : public LaunchDownloadStepTest { };

TEST_F(LaunchSizeTest, SizesComeFromTheManifestElseTheEstimates)
{
    const struct {
        const char* name;
        std::optional<RemoteManifest> manifest;
        bool worker;
        std::optional<std::int64_t> workerFile;
        const char* speech;
        const char* polish;
        bool embedded;
        const char* model;
    } cases[] = {
        { "no manifest", std::nullopt, false, std::nullopt, "\u22480.48 GB", "\u22482.16 GB", false,
            RunningSpeechModel::parakeetName },
        { "runtime package", launchManifest(600'000'000, 700'000'000, 2'400'000'000), false, std::nullopt,
            "0.60 GB", "2.40 GB", false, RunningSpeechModel::parakeetName },
        { "worker package", launchManifest(600'000'000, 700'000'000, 2'400'000'000), true, std::nullopt,
            "0.70 GB", "2.40 GB", false, RunningSpeechModel::parakeetName },
        { "worker without its package", launchManifest(600'000'000, std::nullopt, std::nullopt), true,
            650'000'000, "\u22480.65 GB", "\u22482.16 GB", false, RunningSpeechModel::parakeetName },
        { "worker file unreadable", std::nullopt, true, std::nullopt, "Size loading\u2026", "\u22482.16 GB",
            false, RunningSpeechModel::parakeetName },
        { "the embedded recogniser runs, whatever the service offers",
            launchManifest(600'000'000, 700'000'000, 2'400'000'000), true, 51'000'000, "\u22480.05 GB",
            "2.40 GB", true, RunningSpeechModel::embeddedName },
        { "the embedded recogniser without a manifest", std::nullopt, true, 51'000'000, "\u22480.05 GB",
            "\u22482.16 GB", true, RunningSpeechModel::embeddedName },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        SetUp();
        model->probes().speechUsesWorker = entry.worker;
        RunningSpeechModel running;
        running.bytes = entry.workerFile;
        running.embedded = entry.embedded;
        running.name = entry.model;
        model->probes().workerModel = [running] { return running; };
        if (entry.manifest) {
            loadManifest(entry.manifest);
        }
        EXPECT_EQ(LaunchDownloadStatus::speechSize(*model), QString::fromUtf8(entry.speech));
        EXPECT_EQ(LaunchDownloadStatus::polishSize(*model), QString::fromUtf8(entry.polish));
        EXPECT_EQ(LaunchDownloadStatus::speechName(*model), QString::fromUtf8(entry.model));
    }
}

TEST_F(LaunchSizeTest, TheRowsSwitchToTheManifestOnceItArrives)
{
    auto* step = page();
    EXPECT_EQ(step->status()->speechRow()->sizeText(), "\u22480.48 GB");
    script.manifests.send(launchManifest(612'000'000, std::nullopt, 2'345'000'000));
    drainMainLoop();
    EXPECT_EQ(step->status()->speechRow()->sizeText(), "0.61 GB");
    EXPECT_EQ(step->status()->polishRow()->sizeText(), "2.35 GB");
}

} // namespace
} // namespace tessary
