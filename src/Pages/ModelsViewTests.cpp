#include "App/EngineActions.h"
#include "Components/CardNote.h"
#include "Components/DownloadBar.h"
#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/PageFactory.h"
#include "Components/WMToggle.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelStatus.h"
#include "Maker/GateClient.h"
#include "Maker/UpdateController.h"
#include "Pages/FakeModelsPageSources.h"
#include "Pages/ModelRow.h"
#include "Pages/ModelsPages.h"
#include "Pages/ModelsView.h"
#include "Pages/TierDownloadStarter.h"
#include "Pages/TierFailureText.h"
#include "support/TemporaryFolder.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace tessary {
namespace {

using ViewTestPhase = ModelsPageSources::TierState::Phase;

void modelsTestWrite(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The models page over fake sources, a speech status of its own, an unconfigured maker's service (every
// fetch fails) and a model root in a temporary data home.
class ModelsViewTest : public ::testing::Test {
protected:
    ModelsViewTest()
    {
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        build.TSFastBuild = true;
        build.TSReviewModelRoot = (home.path() / "models").string();
        EngineActions actions;
        actions.setPolishEnabled = [this](bool on) { calls.push_back(on ? "polish:on" : "polish:off"); };
        actions.makePolishModelActive = [this](const std::string& id) { calls.push_back("activate:" + id); };
        state().setActions(actions);
        state().setPolishTiers({ tierRow("qwen4b", "D1 Azu", true), tierRow("qwen2b", "D1 Mini", false) });
        speech.startDownload = [this] { calls.push_back("speech:start"); };
        speech.discardDownload = [this] { calls.push_back("speech:discard"); };
    }
    ~ModelsViewTest() override
    {
        delete page;
        testing::drainMainLoop();
        ::unsetenv("XDG_DATA_HOME");
    }

    static PolishTier tierRow(std::string id, std::string name, bool active)
    {
        return { .id = id, .name = name, .blurb = name + " blurb", .diskGB = 2.161, .active = active };
    }

    AppState& state() { return test.state; }
    std::filesystem::path llm() const { return home.path() / "models" / "llm"; }

    void open()
    {
        auto* layout = stage.root.layout() ? stage.root.layout() : new QVBoxLayout(&stage.root);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ModelsView(stage.ticker, state(),
            { speech, gate, segments, sources, [this] { return speechInstalled; }, false, build });
        layout->addWidget(page);
        stage.show();
        testing::pumpUntil([this] { return page->hasAppeared(); });
    }

    // Installs a complete tier folder and registers it in the manifest.
    void install(const std::string& tier)
    {
        auto folder = llm() / tier;
        modelsTestWrite(folder / "config.json", "{}");
        modelsTestWrite(folder / "model.safetensors", "weights");
        modelsTestWrite(folder / "system-prompts.json", R"({"general":"g","casual":"c","formal":"f"})");
        TierManifest manifest = TierManifest::load(llm() / "manifest.json").value_or(TierManifest {});
        manifest.defaultTier = "qwen4b";
        manifest.tiers[tier]
            = ManifestTier { .displayName = tier, .folder = tier, .version = "1", .blurb = "b" };
        manifest.save(llm() / "manifest.json");
    }

    QAbstractButton* button(const QString& title, QWidget* within = nullptr) const
    {
        for (auto* candidate : (within ? within : page)->findChildren<QAbstractButton*>()) {
            if (candidate->text() == title) {
                return candidate;
            }
        }
        return nullptr;
    }
    QWidget* named(const QString& name) const { return page->findChild<QWidget*>(name); }
    ModelRow* row(const std::string& tier) const
    {
        return page->findChild<ModelRow*>(QString::fromStdString("models.tier." + tier));
    }
    void settle() { testing::drainMainLoop(); }

    testing::TemporaryFolder home;
    BuildInfo build;
    testing::KitStage stage { { 1000, 900 } };
    testing::KitTestState test { stage.clock };
    SpeechModelStatus speech;
    GateClient gate { "" };
    SegmentedArtifactDownload segments { home.path() / "parts", home.path() / "tmp" };
    FakeModelsPageSources sources;
    bool speechInstalled = false;
    ModelsView* page = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ModelsViewTest, ThePageFactoryBuildsTheModelsPageOverTheGivenSources)
{
    PageFactory pages;
    ModelsPages::install(pages, { speech, gate, segments, sources, [] { return true; }, false, build });
    UpdateController updates;
    auto built = pages.build(Pane::models, { state(), stage.clock, stage.ticker, updates, 0 });
    auto* models = dynamic_cast<ModelsView*>(built.get());
    ASSERT_NE(models, nullptr);
    testing::pumpUntil([models] { return models->hasAppeared(); });
    EXPECT_EQ(speech.phase().kind, SpeechModelStatus::Phase::Kind::ready) << "the given speech check ran";
}

TEST_F(ModelsViewTest, AFailedManifestFetchShowsItsError)
{
    open();
    auto* failure = page->findChild<CardNote*>("models.manifestFailure");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text().toStdString(),
        "The model list couldn\u2019t be fetched. This build has no model service address.");
}

TEST_F(ModelsViewTest, OnlyPhaseChangesReloadAndDiff)
{
    open();
    EXPECT_EQ(sources.count("clearCache"), 0) << "the first, empty value equals the empty map";
    EXPECT_EQ(sources.count("refreshDiff"), 0);

    auto tick = [](ViewTestPhase phase, std::int64_t bytes) {
        return ModelsPageSources::TierState { phase, bytes, 100 };
    };
    sources.setState("qwen2b", tick(ViewTestPhase::of(ViewTestPhase::Kind::downloading), 1));
    EXPECT_EQ(sources.count("clearCache"), 1);
    EXPECT_EQ(sources.count("refreshDiff"), 1);
    sources.setState("qwen2b", tick(ViewTestPhase::of(ViewTestPhase::Kind::downloading), 50));
    EXPECT_EQ(sources.count("refreshDiff"), 1) << "a progress tick";
    sources.setState("qwen2b", tick(ViewTestPhase::of(ViewTestPhase::Kind::verifying), 100));
    EXPECT_EQ(sources.count("clearCache"), 2);
    EXPECT_EQ(sources.count("refreshDiff"), 2);
    sources.setState("qwen2b", tick(ViewTestPhase::failed("Disk full"), 100));
    sources.setState("qwen2b", tick(ViewTestPhase::failed("Disk full"), 70));
    EXPECT_EQ(sources.count("refreshDiff"), 3) << "the same failure again";
    sources.setState("qwen2b", tick(ViewTestPhase::failed("Checksum mismatch"), 70));
    EXPECT_EQ(sources.count("clearCache"), 4);
    EXPECT_EQ(sources.count("refreshDiff"), 4);
    EXPECT_EQ(sources.calls().back(), "refreshDiff") << "the cache is cleared before the diff";
}

TEST_F(ModelsViewTest, APressSurvivesProgressTicks)
{
    speech.pauseDownload = [this] { calls.push_back("speech:pause"); };
    auto downloading = [](double progress, std::string caption) {
        return ModelsPageSources::TierState { ViewTestPhase::of(ViewTestPhase::Kind::downloading), 0, 100,
            progress, std::move(caption) };
    };
    sources.setState("qwen2b", downloading(0.2, "20 of 100 MB"));
    speech.setPhase(SpeechModelStatus::Phase::working(0.1, "Downloading 10%"));
    open();

    QPointer<QAbstractButton> tierPause = button("Pause", row("qwen2b"));
    ASSERT_TRUE(tierPause);
    QTest::mousePress(tierPause, Qt::LeftButton);
    sources.setState("qwen2b", downloading(0.5, "50 of 100 MB"));
    ASSERT_TRUE(tierPause) << "a tick keeps the control";
    QTest::mouseRelease(tierPause, Qt::LeftButton);
    EXPECT_EQ(sources.count("cancel:qwen2b"), 1);
    auto* bar = row("qwen2b")->findChild<DownloadBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(bar->targetFraction(), 0.5);
    EXPECT_EQ(bar->caption().text(), "50 of 100 MB");

    QPointer<QAbstractButton> speechPause = button("Pause", page->findChild<ModelRow*>());
    ASSERT_TRUE(speechPause);
    QTest::mousePress(speechPause, Qt::LeftButton);
    speech.setPhase(SpeechModelStatus::Phase::working(0.6, "Downloading 60%"));
    ASSERT_TRUE(speechPause);
    QTest::mouseRelease(speechPause, Qt::LeftButton);
    EXPECT_EQ(calls, std::vector<std::string>({ "speech:pause" }));
    EXPECT_EQ(page->findChild<ModelRow*>()->status(), "Downloading 60%");
    EXPECT_EQ(page->findChild<ModelRow*>()->findChild<DownloadBar*>()->caption().text(), "Downloading 60%");

    sources.setState("qwen2b", downloading(1, "Verifying"));
    sources.setState(
        "qwen2b", { ViewTestPhase::of(ViewTestPhase::Kind::verifying), 100, 100, 1, "Verifying" });
    settle();
    EXPECT_EQ(button("Pause", row("qwen2b")), nullptr) << "a new phase builds a new control";
    EXPECT_NE(button("Cancel", row("qwen2b")), nullptr);
    speech.setPhase(SpeechModelStatus::Phase::working(1, "Preparing"));
    EXPECT_FALSE(button("Pause", page->findChild<ModelRow*>())->isEnabled());
}

TEST_F(ModelsViewTest, OpeningReadsTheManifestAndSettlesTheSpeechModel)
{
    sources.setStates({ { "qwen2b", { ViewTestPhase::paused("Paused \u2014 press Resume to continue") } } });
    modelsTestWrite(home.path() / "parts" / "parakeet-abc" / "part-0", "12345");
    open();
    EXPECT_FALSE(page->manifest().has_value()) << "no manifest file";
    EXPECT_TRUE(std::filesystem::is_directory(llm()));
    EXPECT_EQ(page->phases().lastPhases(), TierPhaseWatch::phasesOf(sources.states()));
    EXPECT_EQ(speech.phase().kind, SpeechModelStatus::Phase::Kind::absent);
    EXPECT_TRUE(speech.isPaused()) << "parts of the parakeet scope are on disk";
    EXPECT_EQ(row("qwen2b")->status(), "Paused \u2014 press Resume to continue");
    EXPECT_EQ(row("qwen4b")->status(), "Disk size \u22482.2 GB");
}

TEST_F(ModelsViewTest, SpeechPhaseOnOpening)
{
    struct Case {
        const char* name;
        SpeechModelStatus::Phase before;
        bool wasPaused;
        bool installed;
        SpeechModelStatus::Phase after;
        bool paused;
    };
    using SP = SpeechModelStatus::Phase;
    const Case cases[] = {
        { "absent, no parts", SP::absent(), true, false, SP::absent(), false },
        { "installed", SP::failed("x"), true, true, SP::ready(), true },
        { "working is left alone", SP::working(0.3, "Downloading"), true, false,
            SP::working(0.3, "Downloading"), true },
    };
    for (const Case& c : cases) {
        speech.setPhase(c.before);
        speech.setPaused(c.wasPaused);
        speechInstalled = c.installed;
        delete page;
        page = nullptr;
        open();
        EXPECT_EQ(speech.phase(), c.after) << c.name;
        EXPECT_EQ(speech.isPaused(), c.paused) << c.name;
    }
}

TEST_F(ModelsViewTest, SpeechButtonsCallTheRegisteredClosures)
{
    speech.pauseDownload = [this] { calls.push_back("speech:pause"); };
    open();
    auto press = [this](const QString& title) {
        auto* pressed = button(title, page->findChild<ModelRow*>());
        EXPECT_NE(pressed, nullptr) << title.toStdString();
        if (pressed) {
            pressed->click();
        }
        return pressed;
    };
    press("Download");
    EXPECT_EQ(calls, std::vector<std::string>({ "speech:start" }));

    speech.setPaused(true);
    press("Resume");
    press("Cancel");
    EXPECT_EQ(calls, std::vector<std::string>({ "speech:start", "speech:start", "speech:discard" }));

    calls.clear();
    speech.startDownload = nullptr;
    speech.fallbackDownload = [this] { calls.push_back("speech:fallback"); };
    speech.setPaused(false);
    speech.setPhase(SpeechModelStatus::Phase::failed("Network lost"));
    press("Retry");
    EXPECT_EQ(calls, std::vector<std::string>({ "speech:fallback" })) << "the fallback when no start is set";

    calls.clear();
    speech.setPhase(SpeechModelStatus::Phase::working(0.5, "Downloading"));
    press("Pause");
    press("Cancel");
    EXPECT_EQ(calls, std::vector<std::string>({ "speech:pause", "speech:discard" }));
    speech.setPhase(SpeechModelStatus::Phase::working(1.0, "Preparing"));
    EXPECT_FALSE(button("Pause", page->findChild<ModelRow*>())->isEnabled());
    EXPECT_TRUE(button("Cancel", page->findChild<ModelRow*>())->isEnabled());
    EXPECT_EQ(button("Pause", page->findChild<ModelRow*>())->accessibleName(), "Pause download");
}

TEST_F(ModelsViewTest, ReportIssueDraftsAreExact)
{
    state().bugReportDraft().setMessage("an older draft");
    sources.setStates({ { "qwen2b", { ViewTestPhase::failed("Checksum mismatch") } } });
    open();
    button("Report issue", row("qwen2b"))->click();
    EXPECT_EQ(state().bugReportDraft().kindIndex(), 1);
    EXPECT_EQ(state().bugReportDraft().message(),
        "Model download issue: D1 Mini\nError: Checksum mismatch\nWhat I was doing: ");
    EXPECT_EQ(state().pane(), Pane::reportBug);

    state().setPane(Pane::models);
    state().bugReportDraft().setKindIndex(0);
    speech.setPhase(SpeechModelStatus::Phase::failed("Network lost"));
    ModelRow* speechRow = page->findChild<ModelRow*>();
    ASSERT_NE(speechRow, nullptr);
    ASSERT_NE(button("Retry"), nullptr);
    QAbstractButton* report = nullptr;
    for (auto* candidate : page->findChildren<QAbstractButton*>()) {
        if (candidate->text() == "Report issue" && !row("qwen2b")->isAncestorOf(candidate)) {
            report = candidate;
        }
    }
    ASSERT_NE(report, nullptr);
    report->click();
    EXPECT_EQ(state().bugReportDraft().kindIndex(), 1);
    EXPECT_EQ(state().bugReportDraft().message(),
        "Speech model download issue\nError: Network lost\nWhat I was doing: ");
    EXPECT_EQ(state().pane(), Pane::reportBug);
}

TEST_F(ModelsViewTest, LongFailureIsCutToTwoLinesWithTheWholeTextAsTooltip)
{
    std::string message
        = "The download stopped because the connection to the update server was reset several "
          "times in a row and the partial data could not be verified afterwards.";
    sources.setStates({ { "qwen2b", { ViewTestPhase::failed(message) } } });
    open();
    auto* text = row("qwen2b")->findChild<TierFailureText*>();
    ASSERT_NE(text, nullptr);
    QStringList lines = text->linesAt(text->width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_EQ(text->toolTip().toStdString(), message);
    EXPECT_LE(text->width(), TierFailureText::preferredWidth);
}

TEST_F(ModelsViewTest, PreviewGateStopsOnlyAnUpdateThePreviewAloneOffers)
{
    install("qwen4b");
    sources.setPreviews(true, false);
    open();
    ASSERT_TRUE(page->isDeployed(state().polishTiers()[0]));
    button("Download update", row("qwen4b"))->click();
    settle();
    EXPECT_EQ(state().toast(), std::optional<std::string>(TierDownloadStarter::previewToast));
    EXPECT_EQ(sources.count("start:qwen4b"), 0);

    button("Download", row("qwen2b"))->click();
    settle();
    EXPECT_EQ(sources.count("start:qwen2b"), 1)
        << "a tier that is not installed downloads in review builds too";

    sources.setModelSets({ "qwen4b" }, {});
    button("Download update", row("qwen4b"))->click();
    settle();
    EXPECT_EQ(sources.count("start:qwen4b"), 1);
}

TEST_F(ModelsViewTest, RefusedStartIsShownAsAToast)
{
    sources.startAnswer = "Couldn't reach the update server";
    open();
    button("Download", row("qwen2b"))->click();
    testing::pumpUntil([this] { return state().toast().has_value(); });
    EXPECT_EQ(state().toast(), sources.startAnswer);
}

TEST_F(ModelsViewTest, PausedTierResumesThroughTheStartAndCancelsByDiscarding)
{
    sources.setStates({ { "qwen2b", { ViewTestPhase::paused("Paused") } } });
    open();
    auto* resume = qobject_cast<QAbstractButton*>(named("models.resume.qwen2b"));
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->text(), "Resume");
    EXPECT_EQ(resume->accessibleName(), "Resume download");
    resume->click();
    settle();
    button("Cancel", row("qwen2b"))->click();
    EXPECT_EQ(sources.count("start:qwen2b"), 1);
    EXPECT_EQ(sources.count("discard:qwen2b"), 1);
}

TEST_F(ModelsViewTest, NewModelCardsFollowTheTierOrder)
{
    state().setPolishTiers({ tierRow("qwen4b", "D1 Azu", true), tierRow("qwen2b", "D1 Mini", false),
        tierRow("qwen1b", "D1 Micro", false) });
    sources.setModelSets({}, { "qwen1b", "qwen2b", "ghost" });
    sources.setPreviews(false, true);
    open();
    EXPECT_EQ(row("qwen2b"), nullptr) << "an offered tier is not a cleanup row";
    EXPECT_EQ(row("qwen1b"), nullptr);
    ASSERT_NE(row("qwen4b"), nullptr);
    EXPECT_TRUE(row("qwen4b")->isLast());
    auto* first = named("models.newModel.qwen2b");
    auto* second = named("models.newModel.qwen1b");
    auto* preview = named("models.newModelPreview");
    ASSERT_TRUE(first && second && preview);
    EXPECT_LT(first->mapTo(page, QPoint()).y(), second->mapTo(page, QPoint()).y());
    EXPECT_LT(second->mapTo(page, QPoint()).y(), preview->mapTo(page, QPoint()).y());
    EXPECT_NE(button("Download D1 Mini", first), nullptr);
    EXPECT_EQ(page->findChildren<QWidget*>(QRegularExpression("models\\.newModel\\..*")).size(), 2);

    qobject_cast<QAbstractButton*>(named("models.previewNewRelease"))->click();
    EXPECT_EQ(state().toast(),
        std::optional<std::string>(
            "Preview only \u2014 Z1.5 Ozere is an example release. No model will be downloaded."));
    EXPECT_TRUE(sources.calls().empty() || sources.count("start:qwen2b") == 0);
}

TEST_F(ModelsViewTest, TurningCleanupOffAsksFirst)
{
    open();
    auto* toggle = qobject_cast<QAbstractButton*>(named("models.polishToggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    ASSERT_TRUE(state().confirm().has_value());
    EXPECT_EQ(state().confirm()->title, "Turn off cleanup?");
    EXPECT_EQ(state().confirm()->confirmLabel, "Turn off");
    EXPECT_TRUE(state().polishEnabled()) << "nothing changes before the answer";
    EXPECT_TRUE(calls.empty());

    state().setConfirm(std::nullopt); // Cancel
    EXPECT_TRUE(state().polishEnabled());
    EXPECT_TRUE(calls.empty());

    qobject_cast<QAbstractButton*>(named("models.polishToggle"))->click();
    auto action = state().confirm()->action;
    state().setConfirm(std::nullopt);
    action();
    EXPECT_FALSE(state().polishEnabled());
    EXPECT_EQ(calls, std::vector<std::string>({ "polish:off" }));

    qobject_cast<QAbstractButton*>(named("models.polishToggle"))->click();
    EXPECT_TRUE(state().polishEnabled());
    EXPECT_FALSE(state().confirm().has_value());
    EXPECT_EQ(calls, std::vector<std::string>({ "polish:off", "polish:on" }));
}

TEST_F(ModelsViewTest, TheSwitchSlidesAndTheNoteChangesWhenCleanupTurnsOffAndOn)
{
    open();
    QPointer<WMToggle> toggle = page->findChild<WMToggle*>("models.polishToggle");
    ASSERT_FALSE(toggle.isNull());
    stage.settle();
    double onKnob = toggle->knobOffset();
    QPointer<ModelRow> firstRow = row("qwen4b");

    toggle->click();
    auto action = state().confirm()->action;
    state().setConfirm(std::nullopt);
    action();
    ASSERT_FALSE(toggle.isNull()) << "the switch stays to animate its knob";
    EXPECT_TRUE(toggle->isVisible());
    EXPECT_EQ(firstRow.data(), row("qwen4b")) << "the rows do not depend on the setting";
    auto* note = page->findChild<CardNote*>("models.polishNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Cleanup is off \u2014 dictations come through word-for-word.");
    stage.advance(0.05);
    testing::drainMainLoop();
    double midway = toggle->knobOffset();
    EXPECT_NE(midway, onKnob);
    stage.settle();
    double offKnob = toggle->knobOffset();
    EXPECT_NE(midway, offKnob);

    toggle->click();
    EXPECT_EQ(note->text(), "D1 Azu cleans up and formats what you say on this computer.");
    EXPECT_DOUBLE_EQ(toggle->knobOffset(), offKnob) << "the knob leaves from where it was";
    stage.settle();
    EXPECT_DOUBLE_EQ(toggle->knobOffset(), onKnob);
}

TEST_F(ModelsViewTest, DownloadedTierMovesFromItsCardToTheCleanupCard)
{
    // The diff of the fake: a remote tier not in the installed manifest is new, except the default tier.
    sources.onRefreshModelDiff = [this](FakeModelsPageSources& fake) {
        auto installed = TierManifest::load(llm() / "manifest.json");
        FakeModelsPageSources::TierIDs offered;
        if (!installed || !installed->tiers.contains("qwen2b")) {
            offered.insert("qwen2b");
        }
        fake.setModelSets({}, offered);
    };
    install("qwen4b");
    sources.refreshModelDiff();
    open();
    ASSERT_NE(named("models.newModel.qwen2b"), nullptr);
    button("Download D1 Mini")->click();
    settle();
    EXPECT_EQ(sources.count("start:qwen2b"), 1);

    auto step = [this](ViewTestPhase::Kind kind, double progress) {
        sources.setState("qwen2b", { ViewTestPhase::of(kind), 0, 100, progress, "step" });
        settle();
    };
    step(ViewTestPhase::Kind::downloading, 0.2);
    EXPECT_NE(button("Pause", named("models.newModel.qwen2b")), nullptr);
    step(ViewTestPhase::Kind::verifying, 1);
    EXPECT_EQ(button("Pause", named("models.newModel.qwen2b")), nullptr);
    step(ViewTestPhase::Kind::unpacking, 1);
    install("qwen2b");
    step(ViewTestPhase::Kind::ready, 1);
    testing::pumpUntil([this] { return page->manifest() && page->manifest()->tiers.contains("qwen2b"); });
    settle();

    EXPECT_EQ(named("models.newModel.qwen2b"), nullptr);
    ASSERT_NE(row("qwen2b"), nullptr);
    auto* makeActive = button("Make active", row("qwen2b"));
    ASSERT_NE(makeActive, nullptr);
    EXPECT_TRUE(makeActive->isEnabled());
    makeActive->click();
    EXPECT_EQ(calls, std::vector<std::string>({ "activate:qwen2b" }));

    state().setActivatingTierID("qwen2b");
    EXPECT_FALSE(button("Make active", row("qwen2b")));
    EXPECT_EQ(button("Make active", row("qwen4b")), nullptr) << "the active tier shows its tag";
}

} // namespace
} // namespace tessary
