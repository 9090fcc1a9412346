#include "Gallery/ModelsGallery.h"

#include "App/WMIcon.h"
#include "Components/KitContainer.h"
#include "Components/KitText.h"
#include "Components/MBadge.h"
#include "Components/QuietSticker.h"
#include "Components/ToyCard.h"
#include "Components/WarmingTag.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelStatus.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Maker/GateClient.h"
#include "Maker/RemoteAsset.h"
#include "Maker/RemoteManifest.h"
#include "Pages/FakeModelsPageSources.h"
#include "Pages/ModelRow.h"
#include "Pages/ModelsView.h"
#include "Pages/TierControl.h"
#include "Platform/Speech/SpeechModelDescriptor.h"
#include "Speech/GGUFParakeetWorker.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace tessary {

namespace {

using ModelsGalleryPhase = ModelsPageSources::TierState::Phase;

// A gallery page in the window's background colour.
class ModelsGalleryPage : public KitContainer {
public:
    explicit ModelsGalleryPage(QSize size) { resize(size); }

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::bg()); }
};

KitText* modelsGalleryCaption(const QString& text)
{
    return new KitText(
        text, Typography::font(Typography::Family::inter, 11, Typography::bold), Theme::muted());
}

void modelsGalleryWrite(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Everything a models page stands on, in a throw-away data home that is in force while it lives.
class ModelsGalleryWorld {
    // First, so that everything below may be made inside it.
    QTemporaryDir folder_;

public:
    ModelsGalleryWorld()
        : savedHome_(std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME"))
                                                  : std::nullopt)
        , savedTiers_(KitGalleryStage::shared().state().polishTiers())
    {
        ::setenv("XDG_DATA_HOME", folder_.path().toLocal8Bit().constData(), 1);
        build.TSFastBuild = true;
        build.TSReviewModelRoot = (root() / "models").string();
        KitGalleryStage::shared().state().setPolishTiers({
            { .id = "qwen4b",
                .name = "D1 Azu",
                .blurb = "Balanced cleanup for everyday dictation.",
                .diskGB = 2.161,
                .active = true },
            { .id = "qwen2b",
                .name = "D1 Mini",
                .blurb = "Lighter and quicker, for older computers.",
                .diskGB = 1.24 },
        });
        speech.startDownload = [] {};
        speech.discardDownload = [] {};
        speech.pauseDownload = [] {};
    }
    ~ModelsGalleryWorld()
    {
        KitGalleryStage::shared().state().setPolishTiers(savedTiers_);
        if (savedHome_) {
            ::setenv("XDG_DATA_HOME", savedHome_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }

    std::filesystem::path root() const { return folder_.path().toStdString(); }

    void install(const std::string& tier)
    {
        auto llm = root() / "models" / "llm";
        modelsGalleryWrite(llm / tier / "config.json", "{}");
        modelsGalleryWrite(llm / tier / "model.safetensors", "w");
        modelsGalleryWrite(
            llm / tier / "system-prompts.json", R"({"general":"g","casual":"c","formal":"f"})");
        TierManifest manifest = TierManifest::load(llm / "manifest.json").value_or(TierManifest {});
        manifest.defaultTier = "qwen4b";
        manifest.tiers[tier]
            = ManifestTier { .displayName = tier, .folder = tier, .version = "1", .blurb = "" };
        manifest.save(llm / "manifest.json");
    }

    BuildInfo build;
    SpeechModelStatus speech;
    GateClient gate { "" };
    SegmentedArtifactDownload segments { root() / "parts", root() / "tmp" };
    FakeModelsPageSources sources;
    bool speechInstalled = false;
    // The worker engine runs the speech model.
    bool worker = false;

private:
    std::optional<std::string> savedHome_;
    std::vector<PolishTier> savedTiers_;
};

void modelsGalleryPump(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
}

// The page, opened over the world the setup prepares, with `after` applied once it has appeared.
void paintModelsPage(QPainter& painter, QSize size, const std::function<void(ModelsGalleryWorld&)>& setup,
    const std::function<void(ModelsGalleryWorld&)>& after)
{
    ModelsGalleryWorld world;
    if (setup) {
        setup(world);
    }
    ModelsGalleryPage page(size);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* view = new ModelsView(KitGalleryStage::shared().ticker(), KitGalleryStage::shared().state(),
        { world.speech, world.gate, world.segments, world.sources,
            [installed = world.speechInstalled] { return installed; }, world.worker, world.build });
    layout->addWidget(view);
    page.show();
    modelsGalleryPump([view] { return view->hasAppeared(); });
    if (after) {
        after(world);
    }
    QApplication::processEvents();
    KitGalleryStage::shared().settle();
    QApplication::processEvents();
    page.render(&painter);
}

void paintSpeechPhase(
    QPainter& painter, QSize size, SpeechModelStatus::Phase phase, bool paused, bool closures)
{
    paintModelsPage(painter, size, nullptr, [=](ModelsGalleryWorld& world) {
        if (!closures) {
            world.speech.startDownload = nullptr;
            world.speech.fallbackDownload = nullptr;
        }
        world.speech.setPaused(paused);
        world.speech.setPhase(phase);
    });
}

// The embedded recogniser as the worker's model: a descriptor naming system files of about 51 MB.
void placeEmbeddedRecogniser(ModelsGalleryWorld& world)
{
    const auto system = world.root() / "system";
    // Sparse files: their sizes are counted, nothing is written.
    const std::pair<const char*, std::uintmax_t> files[] = { { "en-us/mdef", 45'000'000 },
        { "cmudict-en-us.dict", 3'000'000 }, { "en-us.lm.bin", 3'000'000 } };
    for (const auto& [name, bytes] : files) {
        modelsGalleryWrite(system / name, "");
        std::filesystem::resize_file(system / name, bytes);
    }
    modelsGalleryWrite(GGUFParakeetWorker::modelURL(world.build),
        platform::SpeechModelDescriptor::systemEnglish(system).serialized());
    world.worker = true;
    world.speechInstalled = true;
}

struct ModelsGalleryTierCase {
    QString caption;
    std::optional<ModelsPageSources::TierState> state;
    bool deployed;
    bool updatable;
    bool active;
    std::optional<std::string> activating;
    std::int64_t partialBytes;
};

void paintTierControls(QPainter& painter, QSize size)
{
    using Kind = ModelsGalleryPhase::Kind;
    auto state = [](ModelsGalleryPhase phase, double progress = 0, std::string caption = {}) {
        return std::optional<ModelsPageSources::TierState>({ phase, 0, 0, progress, std::move(caption) });
    };
    const std::vector<ModelsGalleryTierCase> cases {
        { "not installed", std::nullopt, false, false, false, {}, 0 },
        { "parts on disk", std::nullopt, false, false, false, {}, 5 },
        { "downloading", state(ModelsGalleryPhase::of(Kind::downloading), 0.42, "612 MB of 1.4 GB"), false,
            false, false, {}, 0 },
        { "verifying", state(ModelsGalleryPhase::of(Kind::verifying), 1, "Verifying\u2026"), false, false,
            false, {}, 0 },
        { "unpacking", state(ModelsGalleryPhase::of(Kind::unpacking), 1, "Unpacking\u2026"), false, false,
            false, {}, 0 },
        { "idle with caption", state(ModelsGalleryPhase::of(Kind::idle), 0, "Waiting for the network\u2026"),
            false, false, false, {}, 0 },
        { "paused", state(ModelsGalleryPhase::paused("Paused \u2014 press Resume to continue")), false, false,
            false, {}, 3 },
        { "failed",
            state(ModelsGalleryPhase::failed(
                "The archive's checksum did not match what the update server announced; the download was "
                "discarded.")),
            false, false, false, {}, 0 },
        { "installed", std::nullopt, true, false, false, {}, 0 },
        { "installed, active", std::nullopt, true, false, true, {}, 0 },
        { "update offered", std::nullopt, true, true, true, {}, 0 },
        { "warming up", std::nullopt, true, false, true, "qwen2b", 0 },
        { "another warming", std::nullopt, true, false, false, "qwen4b", 0 },
    };
    ModelsGalleryPage page(size);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(10);
    for (int index = 0; index < static_cast<int>(cases.size()); ++index) {
        const auto& c = cases[index];
        PolishTier tier {
            .id = "qwen2b", .name = "D1 Mini", .blurb = "Lighter and quicker.", .active = c.active
        };
        auto plan = TierControlPlan::choose(
            c.state, tier, c.deployed, c.updatable, c.activating, [&c] { return c.partialBytes; },
            "Download");
        auto* control = new TierControl(KitGalleryStage::shared().ticker(), plan, tier.id, {});
        std::string status = c.state && c.state->phase.kind == Kind::paused ? c.state->phase.message
                                                                            : "Disk size \u22481.2 GB";
        // The row keeps its own height at the top of a card as tall as its grid row, as in the cleanup card.
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new ModelRow("", &WMIcon::sparkle(), c.deployed && c.active, "D1 Mini",
            "Lighter and quicker.", QString::fromStdString(status), true, control));
        column->addStretch(1);
        auto* card = new ToyCard(QMargins(18, 0, 18, 0), 0);
        card->addContent(content);
        grid->addWidget(modelsGalleryCaption(c.caption), index / 2, (index % 2) * 2, Qt::AlignTop);
        grid->addWidget(card, index / 2, (index % 2) * 2 + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(static_cast<int>(cases.size() + 1) / 2, 1);
    page.show();
    grid->activate();
    QApplication::processEvents();
    KitGalleryStage::shared().settle();
    QApplication::processEvents();
    page.render(&painter);
}

void paintModelTags(QPainter& painter, QSize size)
{
    ModelsGalleryPage page(size);
    auto* grid = new QGridLayout(&page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    grid->addWidget(modelsGalleryCaption("badge"), 0, 0);
    grid->addWidget(new MBadge("T", nullptr, false), 0, 1);
    grid->addWidget(new MBadge("T", nullptr, true), 0, 2);
    grid->addWidget(new MBadge("", &WMIcon::sparkle(), false), 0, 3);
    grid->addWidget(new MBadge("", &WMIcon::sparkle(), true), 0, 4);
    grid->addWidget(new MBadge("", nullptr, false), 0, 5);
    grid->addWidget(modelsGalleryCaption("tags"), 1, 0);
    grid->addWidget(new WarmingTag(KitGalleryStage::shared().ticker()), 1, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QuietSticker("Example release"), 1, 3, 1, 3, Qt::AlignLeft);
    grid->setColumnStretch(6, 1);
    grid->setRowStretch(2, 1);
    page.show();
    QApplication::processEvents();
    page.render(&painter);
}

} // namespace

void ModelsGallery::addItems(Gallery& gallery)
{
    using SP = SpeechModelStatus::Phase;
    const QSize pageSize { 1000, 560 };
    gallery.add({ "models-tags", { 520, 150 }, [](QPainter& painter) {
                     paintModelTags(painter, { 520, 150 });
                 } });
    gallery.add({ "models-tier-controls", { 1000, 1200 }, [](QPainter& painter) {
                     paintTierControls(painter, { 1000, 1200 });
                 } });
    const std::vector<std::tuple<std::string, SP, bool, bool>> speech {
        { "absent", SP::absent(), false, true },
        { "paused", SP::absent(), true, true },
        { "working", SP::working(0.37, "Downloading 179 MB of 483 MB"), false, true },
        { "failed", SP::failed("The connection to the update server was lost."), false, true },
        { "ready", SP::ready(), false, true },
        { "not-installed", SP::absent(), false, false },
    };
    for (const auto& [name, phase, paused, closures] : speech) {
        gallery.add({ "models-speech-" + name, pageSize,
            [pageSize, phase = phase, paused = paused, closures = closures](
                QPainter& painter) { paintSpeechPhase(painter, pageSize, phase, paused, closures); } });
    }
    gallery.add(
        { "models-speech-embedded", pageSize, [pageSize](QPainter& painter) {
             paintModelsPage(painter, pageSize, placeEmbeddedRecogniser,
                 [](ModelsGalleryWorld& world) { world.speech.setPhase(SpeechModelStatus::Phase::ready()); });
         } });
    gallery.add(
        { "models-speech-embedded-served-offered", pageSize, [pageSize](QPainter& painter) {
             paintModelsPage(
                 painter, pageSize,
                 [](ModelsGalleryWorld& world) {
                     placeEmbeddedRecogniser(world);
                     RemoteManifest remote;
                     remote.schema = 1;
                     remote.parakeetGGUF = RemoteAsset { "3.0", "parakeet-gguf", 612'400'000,
                         std::string(64, '0'), 640'000'000 };
                     world.sources.setLastRemoteManifest(remote);
                 },
                 [](ModelsGalleryWorld& world) { world.speech.setPhase(SpeechModelStatus::Phase::ready()); });
         } });
    gallery.add({ "models-page-new-models", { 1000, 900 }, [](QPainter& painter) {
                     paintModelsPage(
                         painter, { 1000, 900 },
                         [](ModelsGalleryWorld& world) {
                             world.install("qwen4b");
                             world.speechInstalled = true;
                         },
                         [](ModelsGalleryWorld& world) {
                             world.sources.setModelSets({}, { "qwen2b" });
                             world.sources.setPreviews(false, true);
                         });
                 } });
    gallery.add({ "models-page-cleanup-off", pageSize, [pageSize](QPainter& painter) {
                     paintModelsPage(
                         painter, pageSize,
                         [](ModelsGalleryWorld& world) {
                             world.install("qwen4b");
                             world.install("qwen2b");
                             world.speechInstalled = true;
                             KitGalleryStage::shared().state().setPolishEnabled(false);
                         },
                         nullptr);
                     KitGalleryStage::shared().state().setPolishEnabled(true);
                 } });
}

} // namespace tessary
