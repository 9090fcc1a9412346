#include "Pages/ModelsView.h"

#include "App/AppState.h"
#include "App/WMIcon.h"
#include "Components/ActiveTag.h"
#include "Components/Binding.h"
#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Components/DownloadBar.h"
#include "Components/KitText.h"
#include "Components/MBadge.h"
#include "Components/PaneHeader.h"
#include "Components/QuietSticker.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Components/WMToggle.h"
#include "Delivery/ModelPaths.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelStatus.h"
#include "Foundation/Logger.h"
#include "Foundation/Runtime.h"
#include "Foundation/Task.h"
#include "Maker/GateClient.h"
#include "Pages/ModelRow.h"
#include "Pages/ModelSizeText.h"
#include "Pages/ModelsBugReport.h"
#include "Pages/ModelsDownloadControl.h"
#include "Pages/ModelsPageSources.h"
#include "Pages/SpeechCardPlan.h"
#include "Pages/TierControl.h"
#include "Speech/GGUFParakeetWorker.h"
#include "Speech/RunningSpeechModel.h"
#include "Theme/Theme.h"
#include "Theme/ThemeMetrics.h"
#include "Theme/Typography.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>

namespace tessary {

namespace {

const Logger& modelsViewLog()
{
    static const Logger log("wordmere", "models");
    return log;
}

QString modelsQ(const std::string& text)
{
    return QString::fromStdString(text);
}

// The card container of the top row: full width, at least 192 pixels of content, content at the top.
ToyCard* modelsTopCard(QWidget* content)
{
    auto* card = new ToyCard(
        QMargins(static_cast<int>(Theme::Metrics::cardPadH), static_cast<int>(Theme::Metrics::cardPadV),
            static_cast<int>(Theme::Metrics::cardPadH), static_cast<int>(Theme::Metrics::cardPadV)),
        0);
    content->setMinimumHeight(static_cast<int>(ModelsView::cardMinimumHeight));
    card->addContent(content);
    return card;
}

// A card's header row: its items side by side, vertically centred, at least 24 pixels high.
QHBoxLayout* modelsCardHeader(QVBoxLayout* column)
{
    auto* holder = new QWidget;
    holder->setMinimumHeight(24);
    auto* header = new QHBoxLayout(holder);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(static_cast<int>(Theme::Metrics::sitemGap));
    column->addWidget(holder);
    column->addSpacing(static_cast<int>(Theme::Metrics::cardTitleGap));
    return header;
}

QVBoxLayout* modelsCardColumn(QWidget* content)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

ModelsDownloadControl* modelsCapsule(const QString& title, const std::function<void()>& action)
{
    auto* button = new ModelsDownloadControl(title);
    QObject::connect(button, &ModelsDownloadControl::clicked, button, [action] {
        if (action) {
            action();
        }
    });
    return button;
}

// The manifest read off the main thread. The executor and the work are named locals: g++ 12 may destroy
// temporaries of a co_await twice.
Async<std::optional<TierManifest>> modelsReadManifest(BuildInfo build)
{
    auto executor = Runtime::shared().poolExecutor();
    auto work = [build = std::move(build)] { return ModelsView::loadManifest(build); };
    auto manifest = co_await runOn(executor, std::move(work));
    co_return manifest;
}

// The worker engine's installed model; the Parakeet model by name when another engine runs.
Async<RunningSpeechModel> modelsReadRunningSpeech(BuildInfo build, bool worker)
{
    auto executor = Runtime::shared().poolExecutor();
    auto work = [build = std::move(build), worker] {
        return worker ? RunningSpeechModel::at(GGUFParakeetWorker::modelURL(build)) : RunningSpeechModel {};
    };
    auto running = co_await runOn(executor, std::move(work));
    co_return running;
}

Async<bool> modelsReadSpeechInstalled(std::function<bool()> check)
{
    auto executor = Runtime::shared().poolExecutor();
    auto work = [check = std::move(check)] { return check && check(); };
    bool installed = co_await runOn(executor, std::move(work));
    co_return installed;
}

} // namespace

ModelsView::ModelsView(FrameTicker& ticker, AppState& state, ModelsPageServices services, QWidget* parent)
    : KitContainer(parent)
    , ticker_(ticker)
    , state_(state)
    , services_(std::move(services))
    , starter_(state, services_.sources)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PaneHeader(state_, "Models", subtitle));
    cards_ = new QVBoxLayout;
    cards_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(cards_);
    column->addStretch(1);

    auto redraw = [this] { rebuild(); };
    connect(&state_, &AppState::polishTiersChanged, this, redraw);
    // Only the note follows the setting: the switch animates itself, and the rows do not depend on it.
    connect(&state_, &AppState::polishEnabledChanged, this, [this] {
        if (note_) {
            note_->setText(polishNote());
        }
    });
    connect(&state_, &AppState::activatingTierIDChanged, this, redraw);
    connect(&services_.speech, &SpeechModelStatus::phaseChanged, this, [this] {
        refresh();
        // A finished download may have replaced the model that runs.
        if (services_.speech.phase().kind == SpeechModelStatus::Phase::Kind::ready) {
            rereadRunningSpeech();
        }
    });
    connect(&services_.speech, &SpeechModelStatus::isPausedChanged, this, redraw);
    connect(&services_.sources, &ModelsPageSources::modelSetsChanged, this, redraw);
    connect(&services_.sources, &ModelsPageSources::remoteManifestChanged, this, redraw);
    connect(&services_.sources, &ModelsPageSources::statesChanged, this, [this] {
        reactToStates();
        refresh();
    });
    rebuild();

    QPointer<ModelsView> self(this);
    spawn(mainExecutor(), [self]() -> Async<void> {
        if (self) {
            co_await self->appear();
        }
    });
    reactToStates();
}

ModelsView::~ModelsView()
{
    for (const QPointer<QWidget>& widget : retired_) {
        delete widget.data();
    }
}

std::optional<TierManifest> ModelsView::loadManifest(const BuildInfo& build)
{
    auto root = ModelPaths::reviewModelRoot(build).value_or(ModelPaths::appSupport() / "models");
    ModelPaths::ensureDirectory(root);
    ModelPaths::ensureDirectory(root / "llm");
    return TierManifest::load(root / "llm" / TierManifest::fileName);
}

Async<void> ModelsView::appear()
{
    QPointer<ModelsView> self(this);
    std::uint64_t generation = reloads_.begin();
    auto manifest = co_await modelsReadManifest(services_.build);
    if (!self) {
        co_return;
    }
    auto running = co_await modelsReadRunningSpeech(services_.build, services_.useGGUFPrototype);
    if (!self) {
        co_return;
    }
    runningSpeech_ = std::move(running);
    if (reloads_.finish(generation, std::move(manifest))) {
        rebuild();
    }
    watch_.reset(services_.sources.states());

    bool installed = co_await modelsReadSpeechInstalled(services_.speechInstalled);
    if (!self) {
        co_return;
    }
    SpeechModelStatus& speech = services_.speech;
    speech.refresh(installed);
    if (speech.phase().kind == SpeechModelStatus::Phase::Kind::absent) {
        speech.setPaused(services_.segments.partialBytes("parakeet") > 0);
    }

    GateClient gate = services_.gate;
    std::optional<std::string> failure;
    try {
        RemoteManifest remote = co_await gate.fetchRemoteManifest();
        if (!self) {
            co_return;
        }
        services_.sources.setLastRemoteManifest(std::move(remote));
        services_.sources.refreshModelDiff();
    } catch (const std::exception& error) {
        modelsViewLog().info("remote manifest not fetched: {}", error.what());
        failure = std::string("The model list couldn\u2019t be fetched. ") + error.what();
    }
    if (!self) {
        co_return;
    }
    if (manifestFailure_ != failure) {
        manifestFailure_ = std::move(failure);
        rebuild();
    }
    appeared_ = true;
}

void ModelsView::reactToStates()
{
    if (!watch_.receive(services_.sources.states())) {
        return;
    }
    services_.sources.clearCachedLocalManifest();
    reloadManifest();
    services_.sources.refreshModelDiff();
}

void ModelsView::refresh()
{
    if (!followProgress()) {
        rebuild();
    }
}

void ModelsView::rereadRunningSpeech()
{
    QPointer<ModelsView> self(this);
    spawn(mainExecutor(),
        [self, build = services_.build, worker = services_.useGGUFPrototype]() -> Async<void> {
            auto running = co_await modelsReadRunningSpeech(build, worker);
            if (self && running != self->runningSpeech_) {
                self->runningSpeech_ = std::move(running);
                self->rebuild();
            }
        });
}

bool ModelsView::followProgress()
{
    for (const auto& follow : followers_) {
        if (!follow()) {
            return false;
        }
    }
    return true;
}

void ModelsView::reloadManifest()
{
    QPointer<ModelsView> self(this);
    std::uint64_t generation = reloads_.begin();
    BuildInfo build = services_.build;
    spawn(mainExecutor(), [self, generation, build]() -> Async<void> {
        auto manifest = co_await modelsReadManifest(build);
        if (self && self->reloads_.finish(generation, std::move(manifest))) {
            self->rebuild();
        }
    });
}

void ModelsView::rebuild()
{
    if (content_) {
        // A control of the old cards may be running its click right now: let it finish first.
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
        std::erase_if(retired_, [](const QPointer<QWidget>& widget) { return widget.isNull(); });
        retired_.emplace_back(content_);
    }
    followers_.clear();
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(static_cast<int>(Theme::s16));
    top->addWidget(speechCard(), 1);
    top->addWidget(polishCard(), 1);
    column->addLayout(top);
    const auto& offered = services_.sources.newModelsAvailable();
    for (const PolishTier& tier : state_.polishTiers()) {
        if (offered.contains(tier.id)) {
            column->addSpacing(static_cast<int>(Theme::s16));
            column->addWidget(newModelCard(tier));
        }
    }
    if (services_.sources.previewNewModelAvailable()) {
        column->addSpacing(static_cast<int>(Theme::s16));
        column->addWidget(newModelPreviewCard());
    }
    cards_->addWidget(content_);
}

bool ModelsView::isDeployed(const PolishTier& tier) const
{
    const auto& manifest = reloads_.manifest();
    return manifest && manifest->isDeployed(tier.id, services_.build);
}

bool ModelsView::isUpdatable(const PolishTier& tier) const
{
    return services_.sources.modelUpdatesAvailable().contains(tier.id)
        || services_.sources.previewModelAvailable();
}

std::string ModelsView::tierStatus(const PolishTier& tier) const
{
    const auto& states = services_.sources.states();
    auto found = states.find(tier.id);
    if (found != states.end()
        && found->second.phase.kind == ModelsPageSources::TierState::Phase::Kind::paused) {
        return found->second.phase.message;
    }
    return "Disk size " + ModelSizeText::tierDiskSize(tier, services_.sources.lastRemoteManifest());
}

QWidget* ModelsView::speechCard()
{
    auto* content = new QWidget;
    auto* column = modelsCardColumn(content);
    modelsCardHeader(column)->addWidget(new CardTitle("Speech model"));
    column->addWidget(new CardNote("Turns your speech into raw text. The cleanup model refines it next."));
    column->addSpacing(static_cast<int>(Theme::s4));
    SpeechCardPlan plan = speechPlan();
    DownloadBar* bar = nullptr;
    auto* row = new ModelRow("T", nullptr, plan.badgeActive, QString::fromStdString(runningSpeech_.name),
        "Transcription", modelsQ(plan.status), true, speechControl(plan, bar));
    column->addWidget(row);
    column->addStretch(1);
    followers_.push_back(
        [this, shown = plan, row = QPointer<ModelRow>(row), bar = QPointer<DownloadBar>(bar)]() mutable {
            SpeechCardPlan now = speechPlan();
            SpeechCardPlan moved = shown;
            moved.status = now.status;
            moved.fraction = now.fraction;
            moved.caption = now.caption;
            if (moved != now || !row) {
                return false;
            }
            shown = now;
            row->setStatus(modelsQ(now.status));
            if (bar) {
                bar->setFraction(now.fraction);
                bar->setCaption(modelsQ(now.caption));
            }
            return true;
        });
    return modelsTopCard(content);
}

SpeechCardPlan ModelsView::speechPlan() const
{
    const SpeechModelStatus& speech = services_.speech;
    return SpeechCardPlan::of({ speech.phase(), speech.isPaused(),
        bool(speech.startDownload) || bool(speech.fallbackDownload), &services_.sources.lastRemoteManifest(),
        services_.useGGUFPrototype, [this] { return services_.segments.partialBytes("parakeet"); },
        runningSpeech_.bytes, runningSpeech_.embedded });
}

QWidget* ModelsView::speechControl(const SpeechCardPlan& plan, DownloadBar*& bar)
{
    SpeechModelStatus& speech = services_.speech;
    auto call = [&speech](std::function<void()> SpeechModelStatus::*member) {
        return [&speech, member] {
            if (speech.*member) {
                (speech.*member)();
            }
        };
    };
    switch (plan.control) {
    case SpeechCardPlan::Control::active:
        return new ActiveTag("ACTIVE");
    case SpeechCardPlan::Control::notInstalled:
        return new KitText("Not installed",
            Typography::font(Typography::Family::inter, 9.5, Typography::bold), Theme::bad());
    case SpeechCardPlan::Control::working: {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        bar = new DownloadBar(ticker_, plan.fraction, modelsQ(plan.caption), TierControl::barWidth);
        column->addWidget(bar, 0, Qt::AlignRight);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        auto* pause = modelsCapsule("Pause", call(&SpeechModelStatus::pauseDownload));
        pause->setEnabled(plan.pauseEnabled);
        buttons->addWidget(pause);
        buttons->addWidget(modelsCapsule("Cancel", call(&SpeechModelStatus::discardDownload)));
        column->addLayout(buttons);
        column->setAlignment(buttons, Qt::AlignRight);
        return holder;
    }
    case SpeechCardPlan::Control::offer:
        break;
    }
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(Theme::s8));
    auto* main = new ToyButton(ticker_, modelsQ(plan.mainTitle), ToyButtonKind::primary);
    main->setObjectName("models.speech.download");
    connect(main, &ToyButton::clicked, main, [&speech] {
        if (speech.startDownload) {
            speech.startDownload();
        } else if (speech.fallbackDownload) {
            speech.fallbackDownload();
        }
    });
    column->addWidget(main, 0, Qt::AlignRight);
    if (plan.offersReport) {
        auto* report = new ToyButton(ticker_, "Report issue", ToyButtonKind::lite);
        connect(report, &ToyButton::clicked, report, [&state = state_, message = plan.failureMessage] {
            ModelsBugReport::file(state, ModelsBugReport::speechMessage(message));
        });
        column->addWidget(report, 0, Qt::AlignRight);
    }
    if (plan.offersCancel) {
        column->addWidget(
            modelsCapsule("Cancel", call(&SpeechModelStatus::discardDownload)), 0, Qt::AlignRight);
    }
    return holder;
}

QWidget* ModelsView::polishCard()
{
    auto* content = new QWidget;
    auto* column = modelsCardColumn(content);
    auto* header = modelsCardHeader(column);
    header->addWidget(new CardTitle("Cleanup model"));
    header->addSpacing(static_cast<int>(Theme::s8));
    header->addStretch(1);
    Binding<bool> on { [this] { return state_.polishEnabled(); }, [this](bool value) { setPolishOn(value); },
        [this](QObject* context, std::function<void()> changed) {
            return connect(&state_, &AppState::polishEnabledChanged, context, std::move(changed));
        } };
    auto* toggle = new WMToggle(ticker_, on);
    toggle->setObjectName("models.polishToggle");
    header->addWidget(toggle);
    note_ = new CardNote(polishNote());
    note_->setObjectName("models.polishNote");
    column->addWidget(note_);
    if (manifestFailure_) {
        auto* failure = new CardNote(QString::fromStdString(*manifestFailure_));
        failure->setObjectName("models.manifestFailure");
        column->addWidget(failure);
    }
    column->addSpacing(static_cast<int>(Theme::s4));
    std::vector<const PolishTier*> rows;
    for (const PolishTier& tier : state_.polishTiers()) {
        if (!services_.sources.newModelsAvailable().contains(tier.id)) {
            rows.push_back(&tier);
        }
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        column->addWidget(polishRow(*rows[index], index + 1 == rows.size()));
    }
    column->addStretch(1);
    return modelsTopCard(content);
}

QString ModelsView::polishNote() const
{
    return state_.polishEnabled() ? "D1 Azu cleans up and formats what you say on this computer."
                                  : "Cleanup is off \u2014 dictations come through word-for-word.";
}

void ModelsView::setPolishOn(bool on)
{
    AppState& state = state_;
    if (on) {
        state.setPolishEnabled(true);
        state.persist();
        state.actions().setPolishEnabled(true);
        return;
    }
    state.setConfirm(ConfirmRequest { QUuid::createUuid(), "Turn off cleanup?",
        "Cleanup off means raw transcription only: exactly what you said, fillers and all. Most people keep "
        "it "
        "on.",
        "Turn off", ToyButtonKind::primary, [&state] {
            state.setPolishEnabled(false);
            state.persist();
            state.actions().setPolishEnabled(false);
        } });
}

QWidget* ModelsView::polishRow(const PolishTier& tier, bool isLast)
{
    bool deployed = isDeployed(tier);
    auto* row = new ModelRow("", &WMIcon::sparkle(), deployed && tier.active, modelsQ(tier.name),
        modelsQ(tier.blurb), modelsQ(tierStatus(tier)), isLast,
        polishControl(tier, deployed, isUpdatable(tier), "Download"));
    row->setObjectName(modelsQ("models.tier." + tier.id));
    return row;
}

QWidget* ModelsView::polishControl(
    const PolishTier& tier, bool deployed, bool updatable, const std::string& downloadTitle)
{
    auto plan = tierPlan(tier, deployed, updatable, downloadTitle);
    std::string id = tier.id;
    ModelsPageSources& sources = services_.sources;
    AppState& app = state_;
    TierDownloadStarter starter = starter_;
    TierControl::Actions actions {
        [starter, id] { starter.start(id, TierDownloadStarter::Request::download); },
        [starter, id] { starter.start(id, TierDownloadStarter::Request::update); },
        [&sources, id] { sources.cancelDownload(id); },
        [&sources, id] { sources.discardDownload(id); },
        [&app, name = tier.name, message = plan.message] {
            ModelsBugReport::file(app, ModelsBugReport::tierMessage(name, message));
        },
        [&app, id] { app.actions().makePolishModelActive(id); },
    };
    auto* control = new TierControl(ticker_, plan, tier.id, std::move(actions));
    followers_.push_back(
        [this, control = QPointer<TierControl>(control), tier, deployed, updatable, downloadTitle] {
            return control && control->follow(tierPlan(tier, deployed, updatable, downloadTitle));
        });
    return control;
}

TierControlPlan ModelsView::tierPlan(
    const PolishTier& tier, bool deployed, bool updatable, const std::string& downloadTitle) const
{
    const auto& states = services_.sources.states();
    auto found = states.find(tier.id);
    std::optional<ModelsPageSources::TierState> state;
    if (found != states.end()) {
        state = found->second;
    }
    return TierControlPlan::choose(
        state, tier, deployed, updatable, state_.activatingTierID(),
        [this, id = tier.id] { return services_.segments.partialBytes(id); }, downloadTitle);
}

QWidget* ModelsView::newModelCardFrame(
    const QString& name, const QString& detail, const QString& size, bool preview, QWidget* control)
{
    auto* card = new ToyCard(
        QMargins(static_cast<int>(Theme::Metrics::cardPadH), static_cast<int>(Theme::Metrics::cardPadV),
            static_cast<int>(Theme::Metrics::cardPadH), static_cast<int>(Theme::Metrics::cardPadV)),
        0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(Theme::s16));
    auto* title = new QHBoxLayout;
    title->addWidget(new CardTitle("New model available"), 0, Qt::AlignVCenter);
    title->addStretch(1);
    if (preview) {
        title->addWidget(new QuietSticker("Example release"), 0, Qt::AlignVCenter);
    }
    column->addLayout(title);
    auto* model = new QHBoxLayout;
    model->setSpacing(static_cast<int>(Theme::s16));
    model->addWidget(new MBadge("", &WMIcon::sparkle(), false), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(
        new KitText(name, Typography::font(Typography::Family::inter, 16, Typography::bold), Theme::ink()));
    texts->addWidget(new KitText(
        detail, Typography::font(Typography::Family::inter, 12), Theme::muted(), KitText::Lines::wrap));
    texts->addWidget(new KitText(
        "Disk size " + size, Typography::font(Typography::Family::inter, 11.5, 600), Theme::muted()));
    model->addLayout(texts, 1);
    model->addSpacing(static_cast<int>(Theme::s12));
    model->addWidget(control, 0, Qt::AlignVCenter);
    column->addLayout(model);
    column->addWidget(new CardNote("Your current model stays available."));
    card->addContent(content);
    return card;
}

QWidget* ModelsView::newModelCard(const PolishTier& tier)
{
    QWidget* card = newModelCardFrame(modelsQ(tier.name), modelsQ(tier.blurb),
        modelsQ(ModelSizeText::tierDiskSize(tier, services_.sources.lastRemoteManifest())), false,
        polishControl(tier, false, false, "Download " + tier.name));
    card->setObjectName(modelsQ("models.newModel." + tier.id));
    return card;
}

QWidget* ModelsView::newModelPreviewCard()
{
    auto* button = new ToyButton(ticker_, "Download Z1.5 Ozere", ToyButtonKind::primary);
    button->setObjectName("models.previewNewRelease");
    connect(button, &ToyButton::clicked, button, [&state = state_] {
        state.showToast("Preview only \u2014 Z1.5 Ozere is an example release. No model will be downloaded.");
    });
    QWidget* card = newModelCardFrame(
        "Z1.5 Ozere", "A smaller polishing model for your dictations.", "1.1 GB", true, button);
    card->setObjectName("models.newModelPreview");
    return card;
}

} // namespace tessary
