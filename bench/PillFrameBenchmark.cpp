// One painted frame of the floating pill, offscreen: the recording pill with the level changing every frame,
// and the processing pill's writing drawing, at device pixel ratios 1 and 2. A frame has 16.7 ms at 60 Hz.
#include "App/PillState.h"
#include "Gallery/PillGalleryStage.h"
#include "Theme/Typography.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using tessary::PillGalleryStage;

QImage pillFrameCanvas(double ratio)
{
    QImage image(QSize(400, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void paintPillFrame(PillGalleryStage& stage, QImage& image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    stage.view().render(&painter, {}, {}, QWidget::DrawChildren);
}

// A frame counts only when the pill still shows what the benchmark means to measure.
void expectPillState(benchmark::State& state, PillGalleryStage& stage, tessary::PillState expected)
{
    if (stage.pill().state() != expected) {
        state.SkipWithError("the pill left the state it was measured in");
    }
}

void recordingFrame(benchmark::State& state)
{
    PillGalleryStage stage;
    stage.view().resize(400, 120);
    stage.pill().startRecording(false);
    stage.advance(1s);
    QImage image = pillFrameCanvas(static_cast<double>(state.range(0)));
    float level = 0;
    for (auto _ : state) {
        level = level > 0.9F ? 0.1F : level + 0.07F;
        stage.level().set(level);
        stage.advance(16ms);
        paintPillFrame(stage, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    expectPillState(state, stage, tessary::PillState::rec);
}

void paperFlowFrame(benchmark::State& state)
{
    PillGalleryStage stage;
    stage.view().resize(400, 120);
    stage.pill().startRecording(false);
    stage.level().set(0.6F);
    stage.advance(500ms);
    stage.pill().finishRecording();
    QImage image = pillFrameCanvas(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        stage.advance(16ms);
        paintPillFrame(stage, image);
        benchmark::DoNotOptimize(image.constBits());
    }
    expectPillState(state, stage, tessary::PillState::stt);
}

BENCHMARK(recordingFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(paperFlowFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    tessary::Typography::pinLogicalDpi();
    QApplication application(argc, argv);
    tessary::Typography::registerBundledFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
