#include "Gallery/OnboardingGallery.h"

#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Gallery/OnboardingGalleryModel.h"
#include "Onboarding/FnKeycap.h"
#include "Onboarding/LaunchDownloadStatus.h"
#include "Onboarding/LaunchPermissionsStep.h"
#include "Onboarding/LongProgressBar.h"
#include "Onboarding/OnboardingDraftField.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Onboarding/StickerLabel.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/GlobalKeys/KeyObservationReport.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tessary {

namespace {

// One presentation of the setup flow over an engine whose downloads the picture drives by hand, and
// permissions read from plain fields.
class OnboardingGalleryFlow : public OnboardingGalleryModel {
public:
    enum class Models { fresh, downloading, paused, failed, warming, ready, speechOnly };

    OnboardingGalleryFlow()
        : OnboardingGalleryModel([this]() -> Async<bool> {
            co_await clock.sleepFor(std::chrono::hours(1));
            co_return true;
        })
    {
    }

    void show(Models state)
    {
        switch (state) {
        case Models::fresh:
            return showDownloads(Downloads::fresh);
        case Models::downloading:
            return showDownloads(Downloads::downloading);
        case Models::paused:
            return showDownloads(Downloads::paused);
        case Models::failed:
            return showDownloads(Downloads::failed);
        case Models::speechOnly:
            showDownloads(Downloads::speechOnly);
            QApplication::processEvents();
            return;
        case Models::warming:
        case Models::ready:
            showDownloads(Downloads::ready);
            clock.advance(std::chrono::seconds(state == Models::ready ? 3600 : 6));
            QApplication::processEvents();
            return;
        }
    }

    void paint(QPainter& painter, QSize size, OnboardingStep step)
    {
        model->setStep(step);
        OnboardingFlowView view(*model, [] {});
        view.resize(size);
        view.show();
        QApplication::processEvents();
        if (auto* status = view.pageSwap()->page()->findChild<LaunchDownloadStatus*>()) {
            status->refresh();
        }
        QApplication::processEvents();
        painter.drawPixmap(0, 0, view.grab());
    }
};

void paintOnboardingFlow(QPainter& painter, QSize size, OnboardingStep step)
{
    OnboardingGalleryFlow().paint(painter, size, step);
}

void paintOnboardingModels(QPainter& painter, QSize size, OnboardingGalleryFlow::Models state)
{
    OnboardingGalleryFlow flow;
    flow.show(state);
    flow.paint(painter, size, OnboardingStep::models);
}

void paintOnboardingPermissions(QPainter& painter, QSize size, LaunchPermissionsStep::Rung rung,
    std::optional<std::string> keyNote = std::nullopt)
{
    using Rung = LaunchPermissionsStep::Rung;
    using platform::MicrophoneAuthorization;
    OnboardingGalleryFlow flow;
    flow.micStatus = rung == Rung::enableMicrophone ? MicrophoneAuthorization::notDetermined
        : rung == Rung::openMicrophoneSettings      ? MicrophoneAuthorization::denied
                                                    : MicrophoneAuthorization::authorized;
    flow.trusted = rung == Rung::next;
    flow.defaults.set(OnboardingPermissions::promptedKey, rung == Rung::openAccessibilitySettings);
    flow.permissions->setKeyObservationNote(std::move(keyNote));
    flow.permissions->refresh();
    flow.paint(painter, size, OnboardingStep::permissions);
}

void paintOnboardingKit(QPainter& painter, QSize size)
{
    KitGalleryStage& stage = KitGalleryStage::shared();
    platform::FakeAppearance appearance;
    QWidget canvas;
    canvas.setAutoFillBackground(true);
    QPalette palette = canvas.palette();
    palette.setColor(QPalette::Window, OnboardingFlowView::background);
    canvas.setPalette(palette);
    auto* column = new QVBoxLayout(&canvas);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->addWidget(new StickerLabel(QStringLiteral("step one"), &canvas));
    column->addWidget(new StickerLabel(QStringLiteral("almost there"), &canvas));
    for (double fraction : { -0.3, 0.35, 1.7 }) {
        auto* bar = new LongProgressBar(stage.ticker(), appearance, Theme::yellow(), &canvas);
        bar->setFraction(fraction);
        column->addWidget(bar);
    }
    auto* keys = new QHBoxLayout;
    keys->setSpacing(16);
    keys->addWidget(
        new FnKeycap({ 26, Theme::card(), 3, QStringLiteral("fn") }, &canvas), 0, Qt::AlignBottom);
    keys->addWidget(
        new FnKeycap({ 52, Theme::yellow(), 5, QStringLiteral("fn") }, &canvas), 0, Qt::AlignBottom);
    keys->addWidget(
        new FnKeycap(
            { 52, Theme::card(), 5, QStringLiteral("fn"), 104.0, QStringLiteral("keyboard") }, &canvas),
        0, Qt::AlignBottom);
    keys->addWidget(new FnKeycap({ 52, Theme::card(), 5, QStringLiteral("control option"), 60.0 }, &canvas),
        0, Qt::AlignBottom);
    keys->addStretch(1);
    column->addLayout(keys);
    auto* empty = new OnboardingDraftField(QStringLiteral("Add a word or name"), &canvas);
    column->addWidget(empty);
    auto* typed = new OnboardingDraftField(QStringLiteral("Add a word or name"), &canvas);
    typed->setBoundText(QStringLiteral("Tessary"));
    column->addWidget(typed);
    column->addStretch(1);
    canvas.resize(size);
    canvas.show();
    typed->setFocus();
    QApplication::processEvents();
    stage.settle();
    QApplication::processEvents();
    painter.drawPixmap(0, 0, canvas.grab());
}

} // namespace

void OnboardingGallery::addItems(Gallery& gallery)
{
    const QSize window(640, 600);
    using Models = OnboardingGalleryFlow::Models;
    const std::pair<const char*, Models> models[] = { { "onboarding-models-fresh", Models::fresh },
        { "onboarding-models-downloading", Models::downloading },
        { "onboarding-models-paused", Models::paused }, { "onboarding-models-failed", Models::failed },
        { "onboarding-models-warming", Models::warming }, { "onboarding-models-ready", Models::ready },
        { "onboarding-models-speech-only", Models::speechOnly } };
    for (const auto& [name, state] : models) {
        gallery.add({ name, window,
            [window, state = state](QPainter& painter) { paintOnboardingModels(painter, window, state); } });
    }
    using Rung = LaunchPermissionsStep::Rung;
    const std::pair<const char*, Rung> rungs[]
        = { { "onboarding-permissions-enable-microphone", Rung::enableMicrophone },
              { "onboarding-permissions-microphone-settings", Rung::openMicrophoneSettings },
              { "onboarding-permissions-enable-accessibility", Rung::enableAccessibility },
              { "onboarding-permissions-accessibility-settings", Rung::openAccessibilitySettings },
              { "onboarding-permissions-next", Rung::next } };
    for (const auto& [name, rung] : rungs) {
        gallery.add({ name, window, [window, rung = rung](QPainter& painter) {
                         paintOnboardingPermissions(painter, window, rung);
                     } });
    }
    gallery.add(
        { "onboarding-permissions-wayland-no-key-path", window, [window](QPainter& painter) {
             paintOnboardingPermissions(painter, window, Rung::next,
                 platform::KeyObservationReport::of(platform::KeyObservationReport::Path::x11, true).summary);
         } });
    gallery.add({ "onboarding-finish", window,
        [window](QPainter& painter) { paintOnboardingFlow(painter, window, OnboardingStep::done); } });
    gallery.add({ "onboarding-root-tryit", window,
        [window](QPainter& painter) { paintOnboardingFlow(painter, window, OnboardingStep::tryIt); } });
    const QSize enlarged(900, 720);
    gallery.add({ "onboarding-root-enlarged", enlarged, [enlarged](QPainter& painter) {
                     paintOnboardingFlow(painter, enlarged, OnboardingStep::vocabulary);
                 } });
    const QSize kit(560, 460);
    gallery.add({ "onboarding-kit", kit, [kit](QPainter& painter) { paintOnboardingKit(painter, kit); } });
    // The bars and fields take the width offered; the keys and stickers keep their own size.
    const QSize narrowKit(360, 460);
    gallery.add({ "onboarding-kit-narrow", narrowKit,
        [narrowKit](QPainter& painter) { paintOnboardingKit(painter, narrowKit); } });
}

} // namespace tessary
