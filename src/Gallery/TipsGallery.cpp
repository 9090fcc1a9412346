#include "Gallery/TipsGallery.h"

#include "Components/FakeFileChooser.h"
#include "Components/KitContainer.h"
#include "Components/KitText.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Gallery/Gallery.h"
#include "Gallery/KitGalleryStage.h"
#include "Gallery/OnboardingGalleryModel.h"
#include "Onboarding/LaunchTipDemo.h"
#include "Onboarding/LaunchTipsStep.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/OnboardingPermissions.h"
#include "Pages/AudioExtractor.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Audio/FakeAudioPlatform.h"
#include "Platform/Workspace/FakeDesktopSettings.h"
#include "Theme/Theme.h"
#include "Theme/Typography.h"

#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tessary {

namespace {

using namespace std::chrono_literals;

AudioExtractor& tipsGalleryExtractor()
{
    static QTemporaryDir folder;
    static FakeFileChooser chooser;
    static AudioExtractor extractor(chooser, folder.path().toStdString());
    return extractor;
}

// The setup flow on the tips step over an engine whose downloads the picture sets by hand.
class TipsGalleryFlow : public OnboardingGalleryModel {
public:
    using Models = OnboardingGalleryModel::Downloads;

    void show(Models state) { showDownloads(state); }

    // The page after `skipped` presses of "Next tip" and `seconds` of play, ticks a tenth of a second apart.
    void paint(QPainter& painter, QSize size, double seconds, bool reduceMotion, int skipped = 0)
    {
        appearance.setReduceMotion(reduceMotion);
        model->setStep(OnboardingStep::tips);
        OnboardingFlowView view(
            *model, [] {}, std::nullopt,
            LaunchTipsServices {
                KitGalleryStage::shared().state(), tipsGalleryExtractor(), appearance, [] { return true; } });
        view.resize(size);
        view.show();
        QApplication::processEvents();
        auto* page = qobject_cast<LaunchTipsStep*>(view.pageSwap()->page());
        for (int press = 0; page && press < skipped; ++press) {
            page->runPrimary();
        }
        for (double played = 0; page && played + 0.05 < seconds; played += 0.1) {
            clock.advance(100ms);
            page->tick();
        }
        // Lets the demo's own moves land.
        for (int frame = 0; frame < 60; ++frame) {
            clock.advance(16ms);
            QApplication::processEvents();
        }
        painter.drawPixmap(0, 0, view.grab());
    }
};

// A sheet of one demo at several phases, each under its caption, on the setup window's background.
class TipsDemoSheet : public KitContainer {
public:
    TipsDemoSheet()
    {
        grid = new QGridLayout(this);
        grid->setContentsMargins(24, 20, 24, 20);
        grid->setHorizontalSpacing(28);
        grid->setVerticalSpacing(6);
    }

    QGridLayout* grid;

protected:
    bool paintsOwnBackground() const override { return true; }
    void paintBackground(QPainter& painter) override { painter.fillRect(rect(), Theme::card()); }
};

struct DemoShot {
    std::string caption;
    double phase;
};

void paintDemoSheet(QPainter& painter, QSize size, int tip, const std::vector<DemoShot>& shots, bool reduce,
    const LaunchTipKeyNames& keys)
{
    KitGalleryStage& stage = KitGalleryStage::shared();
    TipsDemoSheet sheet;
    sheet.resize(size);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const int row = static_cast<int>(i / 2) * 2;
        const int column = static_cast<int>(i % 2);
        sheet.grid->addWidget(
            new KitText(QString::fromStdString(shots[i].caption),
                Typography::font(Typography::Family::inter, 11, Typography::bold), Theme::muted()),
            row, column, Qt::AlignLeft | Qt::AlignBottom);
        // Built a little earlier and played up to the phase, as the page does, so moves begun on the way
        // (the pill's growth, a key's press, the captured bars) are there.
        const double start = std::max(shots[i].phase - 0.5, 0.0);
        auto* demo = new LaunchTipDemo({ stage.ticker(), stage.state(), tipsGalleryExtractor() }, tip,
            reduce ? shots[i].phase : start, keys, reduce);
        demo->setFixedWidth(460);
        for (double phase = start; !reduce && phase < shots[i].phase; phase += 1.0 / 30) {
            demo->setPhase(phase);
        }
        demo->setPhase(shots[i].phase);
        sheet.grid->addWidget(demo, row + 1, column);
    }
    sheet.show();
    sheet.grid->activate();
    QApplication::processEvents();
    stage.settle();
    QApplication::processEvents();
    painter.drawPixmap(0, 0, sheet.grab());
}

const LaunchTipKeyNames defaultKeys = LaunchTipKeyNames::fromStored("fn", "space", "left-opt");

} // namespace

void TipsGallery::addItems(Gallery& gallery)
{
    const QSize window(640, 600);
    using Models = TipsGalleryFlow::Models;
    const std::tuple<const char*, Models, double> pages[] = {
        { "onboarding-tips-fresh", Models::fresh, 3.2 },
        { "onboarding-tips-downloading", Models::downloading, 3.2 },
        { "onboarding-tips-paused", Models::paused, 3.2 },
        { "onboarding-tips-failed", Models::failed, 3.2 },
        { "onboarding-tips-ready", Models::ready, 3.2 },
        { "onboarding-tips-speech-only", Models::speechOnly, 3.2 },
    };
    for (const auto& [name, models, seconds] : pages) {
        gallery.add({ name, window, [window, models = models, seconds = seconds](QPainter& painter) {
                         TipsGalleryFlow flow;
                         flow.show(models);
                         flow.paint(painter, window, seconds, false);
                     } });
    }
    const std::pair<const char*, int> tips[] = { { "onboarding-tips-handsfree", 1 },
        { "onboarding-tips-polish", 2 }, { "onboarding-tips-history", 3 } };
    for (const auto& [name, skipped] : tips) {
        gallery.add({ name, window, [window, skipped = skipped](QPainter& painter) {
                         TipsGalleryFlow flow;
                         flow.show(Models::downloading);
                         flow.paint(painter, window, 4.5, false, skipped);
                     } });
    }
    gallery.add({ "onboarding-tips-reduce-motion", window, [window](QPainter& painter) {
                     TipsGalleryFlow flow;
                     flow.paint(painter, window, 3.2, true);
                 } });

    const QSize sheet(1000, 880);
    const std::tuple<const char*, int, std::vector<DemoShot>> demos[] = {
        { "onboarding-tip-transcribe", 1,
            { { "0.0 s: the file waits", 0 }, { "1.2 s: over the drop zone", 1.2 }, { "2.6 s: dropped", 2.6 },
                { "3.3 s: paragraphs rise", 3.3 }, { "6.8 s: transcript", 6.8 } } },
        { "onboarding-tip-handsfree", 2,
            { { "0.3 s: at rest", 0.3 }, { "1.5 s: recording", 1.5 }, { "2.5 s: lock key tapped", 2.5 },
                { "4.0 s: locked", 4.0 }, { "5.1 s: processing", 5.1 }, { "6.8 s: processing", 6.8 } } },
        { "onboarding-tip-polish", 0,
            { { "0.3 s: raw text", 0.3 }, { "1.3 s: half selected", 1.3 },
                { "2.7 s: key down, polishing", 2.7 }, { "3.5 s: polishing", 3.5 },
                { "4.2 s: clean text", 4.2 } } },
        { "onboarding-tip-history", 3,
            { { "0.5 s: one row", 0.5 }, { "1.75 s: second row comes in", 1.75 },
                { "3.5 s: three rows", 3.5 } } },
    };
    for (const auto& [name, tip, shots] : demos) {
        gallery.add({ name, sheet, [sheet, tip = tip, shots = shots](QPainter& painter) {
                         paintDemoSheet(painter, sheet, tip, shots, false, defaultKeys);
                     } });
    }
    gallery.add(
        { "onboarding-tip-stills-reduce-motion", sheet, [sheet](QPainter& painter) {
             KitGalleryStage& stage = KitGalleryStage::shared();
             TipsDemoSheet page;
             page.resize(sheet);
             const char* captions[] = { "polish", "transcribe", "hands free", "history" };
             for (int tip = 0; tip < 4; ++tip) {
                 const int row = (tip / 2) * 2;
                 page.grid->addWidget(
                     new KitText(captions[tip],
                         Typography::font(Typography::Family::inter, 11, Typography::bold), Theme::muted()),
                     row, tip % 2, Qt::AlignLeft | Qt::AlignBottom);
                 auto* demo = new LaunchTipDemo({ stage.ticker(), stage.state(), tipsGalleryExtractor() },
                     tip, LaunchTipsStep::stillPhase, defaultKeys, true);
                 demo->setFixedWidth(460);
                 page.grid->addWidget(demo, row + 1, tip % 2);
             }
             page.show();
             page.grid->activate();
             QApplication::processEvents();
             painter.drawPixmap(0, 0, page.grab());
         } });
    const std::vector<DemoShot> keyShots { { "right-opt, key down", 2.7 }, { "right-opt, clean", 6.8 } };
    gallery.add({ "onboarding-tip-polish-custom-key", QSize(1000, 330), [keyShots](QPainter& painter) {
                     paintDemoSheet(painter, QSize(1000, 330), 0, keyShots, false,
                         LaunchTipKeyNames::fromStored("ctrl", "F13", "right-opt"));
                 } });
}

} // namespace tessary
