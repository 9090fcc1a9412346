#include "Onboarding/LaunchTipFrames.h"

#include "Dictation/DisplayKeyName.h"
#include "Dictation/LowerCased.h"
#include "Dictation/SelectionChord.h"
#include "Pill/PillMetrics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessary {

LaunchTipKeyNames LaunchTipKeyNames::fromStored(
    std::string_view dictation, std::string_view lock, std::string_view selection)
{
    const std::string lockName = lowerCased(lock) == "space" ? std::string("Space") : displayKeyName(lock);
    return { QString::fromStdString(displayKeyName(dictation)), QString::fromStdString(lockName),
        QString::fromStdString(SelectionChord::displayName(selection)) };
}

namespace LaunchTipFrames {

namespace {

// The lock key name that gets the long space bar.
const char* const spaceName = "Space";
// The selection key shown as the option-key cap.
const char* const leftAltName = "Left Alt";

bool within(double phase, double from, double to)
{
    return phase >= from && phase < to;
}

} // namespace

Script script(int tip)
{
    switch (tip) {
    case 0:
        return Script::polish;
    case 1:
        return Script::transcribe;
    case 2:
        return Script::recordingLock;
    default:
        return Script::historyReplay;
    }
}

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

double smooth(double x)
{
    return x * x * (3 - 2 * x);
}

Transcribe transcribe(double phase)
{
    Transcribe frame;
    frame.hovering = phase >= hoverAt;
    frame.dropOpacity = 1 - clamp01((phase - 2.4) / 0.45);
    const double rest = 1 - smooth(clamp01((phase - 0.3) / 1.7));
    frame.chipOffset = QPointF(120 * rest, -52 * rest);
    const double vanish = clamp01((phase - 2.1) / 0.4);
    frame.chipScale = 1 - 0.08 * vanish;
    frame.chipOpacity = 1 - vanish;
    frame.cardOpacity = clamp01((phase - 2.4) / 0.45);
    constexpr std::array<double, 3> starts { 2.7, 3.1, 3.5 };
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const double p = clamp01((phase - starts[k]) / 0.55);
        frame.paragraphOpacity[k] = p;
        frame.paragraphDrop[k] = 8 * (1 - smooth(p));
    }
    return frame;
}

float level(double phase)
{
    return static_cast<float>(0.4 + 0.25 * std::sin(7 * phase));
}

RecordingLock recordingLock(double phase, const LaunchTipKeyNames& keys, bool reduceMotion)
{
    RecordingLock frame;
    frame.dictationKey = LaunchTipKeycap::key(keys.dictation, within(phase, 0.7, 2.9), {}, reduceMotion);
    frame.lockKey = LaunchTipKeycap::key(keys.lock, within(phase, 2.35, 2.85),
        keys.lock == QLatin1String(spaceName) ? std::optional(154.0) : std::nullopt, reduceMotion);
    if (phase < 0.7) {
        frame.stage = PillStage::rest;
        frame.pillSize = QSizeF(PillMetrics::microW, PillMetrics::microH);
    } else if (phase < 2.35) {
        frame.stage = PillStage::recording;
        frame.pillSize = QSizeF(PillMetrics::bodyW, PillMetrics::bodyH);
    } else if (phase < processingAt) {
        frame.stage = PillStage::locked;
        frame.pillSize = QSizeF(PillMetrics::lockW, PillMetrics::bodyH);
    } else {
        frame.stage = PillStage::processing;
        frame.pillSize = QSizeF(PillMetrics::bodyW, PillMetrics::bodyH);
    }
    frame.borderWidth = phase >= 0.7 ? 2 : 1.5;
    frame.level = level(phase);
    frame.processingElapsed = std::max(phase - processingAt, 0.0);
    return frame;
}

Polish polish(double phase, const LaunchTipKeyNames& keys, int rawClusters, bool reduceMotion)
{
    Polish frame;
    frame.showsClean = phase >= cleanAt;
    if (within(phase, 0.7, cleanAt)) {
        frame.highlighted = static_cast<int>(std::floor(smooth(clamp01((phase - 0.7) / 1.2)) * rawClusters));
    }
    const bool pressed = within(phase, 2.5, 3.1);
    frame.key = keys.selection == QLatin1String(leftAltName)
        ? LaunchTipKeycap::key(QStringLiteral("Alt"), pressed, LaunchTipKeycap::size, reduceMotion)
        : LaunchTipKeycap::key(keys.selection, pressed, {}, reduceMotion);
    frame.pillOpacity = within(phase, 2.5, cleanAt) ? 1 : 0;
    frame.pillElapsed = std::max(phase - 2.5, 0.0);
    return frame;
}

HistoryReplay historyReplay(double phase)
{
    HistoryReplay frame;
    for (double arrival : rowArrivals) {
        frame.rows += phase >= arrival ? 1 : 0;
    }
    return frame;
}

} // namespace LaunchTipFrames

} // namespace tessary
